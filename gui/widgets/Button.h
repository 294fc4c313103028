// A two-frame skin button (off frame left, on frame right) with an optional label drawn in
// the shared font. Push buttons report every click; toggles flip; latches only turn on,
// and only the view turns them off again. Page tabs, switches, indicators and the parts
// of the selectors are all Buttons.
#pragma once

#include <QString>

#include "gui/widgets/TextFormat.h"
#include "gui/widgets/Window.h"

namespace Calyxon::GUI {

class SkinBitmap;

class FontControl;

enum ButtonMode : int { Push = 0, Toggle = 1, Latch = 2 };

class Button : public Window {
 public:
  explicit Button(QWidget* parent = nullptr, int controlId = 0);

  // Takes the strip `bitmapId` and the click behaviour. When the strip cannot be loaded,
  // the button is left without one (it paints nothing), the mode is kept and false is
  // returned. Called again to change the picture.
  [[nodiscard]] virtual bool Load(int bitmapId, int mode);

  // A lamp that the view switches at the meters' rate paints opaquely, as the meters do,
  // so that switching it never repaints the page beneath it.
  void SetRepaintedOften(bool often);

  // Toggle and latch buttons only; repaints when the state changes. Never reports.
  void SetOn(bool on);
  // What a completed click inside the button does (Space and Return do the same): a push
  // reports, a toggle flips and reports, a latch turns on and reports unless it is on.
  void Click();
  bool IsOn() const { return on_; }
  int Mode() const { return mode_; }

  void SetTextColorOff(COLORREF c) { colorOff_ = c; }
  void SetTextColorOn(COLORREF c) { colorOn_ = c; }
  void SetFont(const FontControl* font) { font_ = font; }
  void SetTextFormat(std::uint32_t format) { textFormat_ = format; }
  std::uint32_t TextFormat() const { return textFormat_; }

  // The label, drawn over the strip in the shared font; repaints when it changes.
  void SetText(const QString& text);
  const QString& Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // A completed click: reports BN_CLICKED to the parent. A number display takes its own
  // clicks instead (they start its editor and never reach the view).
  virtual void OnClicked();

  // The rectangle taken at Load: what counts as inside for toggles and latches.
  const QRect& ClientRect() const { return clientRect_; }
  // The strip loaded last (null without one) and the label colour of the off frame.
  const SkinBitmap* Strip() const { return strip_; }
  COLORREF TextColorOff() const { return colorOff_; }

 private:
  const SkinBitmap* strip_ = nullptr;
  QRect clientRect_;
  bool repaintedOften_ = false;
  COLORREF colorOff_ = 0;
  COLORREF colorOn_ = 0;
  const FontControl* font_ = nullptr;
  int mode_ = Push;
  bool on_ = false;
  std::uint32_t textFormat_ = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  QString text_;
};

}  // namespace Calyxon::GUI
