// The small single-line editor that opens over a selector's text (unit rename) or over a
// number display (typed value). It keeps every key to itself, closes on Enter or on a
// press outside it, and Esc cancels: however it closes, the owner is told once that the
// edit ended and reads the text, unless it was cancelled. A key that closes it gives the
// focus back to the owner, so that the keyboard carries on where it was.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <functional>

namespace Calyxon::GUI {

class InlineEdit : public QLineEdit {
 public:
  explicit InlineEdit(QWidget* parent = nullptr, int controlId = 0);

  int ControlId() const { return controlId_; }

  // Makes the editor look like the display it opens over: its background is `face`
  // (the area of the display's skin that the editor covers), its text `ink`, and a
  // selection is shown inverted, in the face's own colour on the ink, instead of the
  // desktop's selection colours.
  void MatchDisplay(const QImage& face, QColor ink);

  // Opens the editor on `text`: all of it selected, shown, focused, holding the mouse.
  void Begin(const QString& text);
  bool IsEditing() const { return editing_; }
  // The last edit ended with Esc: the owner keeps what it had.
  bool WasCancelled() const { return cancelled_; }

  // Called once per edit when it ends (focus lost or editor hidden), after the mouse is
  // released and the editor hidden.
  std::function<void()> onEnded;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void End();
  void ReleaseMouseIfHeld();
  // Closes from a key, handing the focus back to the owner.
  void CloseFromKey(bool cancel);

  int controlId_;
  bool editing_ = false;
  bool cancelled_ = false;
};

}  // namespace Calyxon::GUI
