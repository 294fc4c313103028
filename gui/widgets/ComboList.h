// The pop-up list of a selector: one row per item, directly below the selector and as
// wide, never scrolled. As a pop-up it holds the mouse and keeps input from the rest of
// the panel: a release on a row chooses it, a release anywhere else closes the list with
// no change. It runs no event loop of its own, so events posted meanwhile (a unit's
// changes) are handled by the program's loop as usual; one of them may hide or delete the
// selector, and the list, a child of the selector, then goes with it.
#pragma once

#include <QPointer>
#include <QWidget>

namespace Calyxon::GUI {

class SkinBitmap;

class Combo;

class ComboList : public QWidget {
 public:
  ~ComboList() override;

  // Opens a list below `owner` and returns at once; the list deletes itself when it
  // closes and hands a chosen row to the owner, if the owner still exists. Null when the
  // platform could not show it.
  // `highlight` is the row lit at the start (−1: none, as a pointer opens it); Up and Down
  // move it, Home and End go to the ends, Return chooses it and Esc closes the list.
  static ComboList* Open(Combo& owner, int highlight = -1);

  int Hover() const { return hover_; }
  int RowHeight() const { return rowHeight_; }
  // The list's own area: item count × row height high (zero with no items).
  QRect ListRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  explicit ComboList(Combo& owner);

  int RowAt(QPoint p) const;
  void Close(bool chosen);

  QPointer<Combo> owner_;
  const SkinBitmap* strip_ = nullptr;
  int highlightOffset_ = 0;
  int rowHeight_ = 0;
  int hover_ = -1;
};

}  // namespace Calyxon::GUI
