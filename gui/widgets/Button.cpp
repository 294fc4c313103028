/*
 * Shows one of two frames of a skin strip and turns mouse releases and key presses into clicks.
 * Load supplies the strip and the mode, and the mode decides whether a click reports, flips or
 * latches. User clicks end in the virtual OnClicked, while SetOn changes the same on_ state
 * without reaching it.
 */
#include "gui/widgets/Button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/widgets/FontControl.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {

Button::Button(QWidget* parent, int controlId) : Window(parent, controlId) {
  setFocusPolicy(Qt::StrongFocus);
}

bool Button::Load(int bitmapId, int mode) {
  strip_ = SkinBitmapCache::Instance().LoadSkinBitmap(bitmapId);
  SetPaintsOpaquely(strip_ != nullptr && repaintedOften_);
  update();
  if (!strip_) return false;
  mode_ = mode;
  clientRect_ = rect();
  return true;
}

void Button::SetRepaintedOften(bool often) {
  repaintedOften_ = often;
  SetPaintsOpaquely(strip_ != nullptr && repaintedOften_);
}

void Button::SetOn(bool on) {
  // The mode starts as Push and only a successful Load changes it, so calls made before that are
  // ignored.
  if (mode_ != Toggle && mode_ != Latch) return;
  if (on == on_) return;
  on_ = on;
  update();
  AnnounceCheckedChange();
}

void Button::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void Button::paintEvent(QPaintEvent*) {
  if (!strip_) return;
  QPainter p(this);
  // The on frame starts one widget width into the strip: a button 40 wide draws from x = 40 when
  // on and from 0 when off.
  const int x = on_ ? width() : 0;
  strip_->Draw(p, QPoint(0, 0), QRect(QPoint(x, 0), size()));
  if (!text_.isEmpty() && font_ && font_->GetFont()) {
    p.setPen(ColorFromColorRef(on_ ? colorOn_ : colorOff_));
    p.setFont(*font_->GetFont());
    QRect r = rect();
    // Only text that is not centred needs to be kept off the edges.
    if (!(textFormat_ & DT_CENTER)) r.adjust(kTextInset, 0, -kTextInset, 0);
    p.drawText(r, QtTextFlags(textFormat_), text_);
  }
  PaintFocusRing(p);
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool inside = clientRect_.contains(event->position().toPoint());
  switch (mode_) {
    case Push:
      OnClicked();
      break;
    case Toggle:
      if (!inside) return;
      on_ = !on_;
      // Unlike update, repaint draws before it returns, so the new frame shows before the click is
      // reported.
      repaint();
      AnnounceCheckedChange();
      OnClicked();
      break;
    case Latch:
      if (on_ || !inside) return;
      on_ = true;
      repaint();
      AnnounceCheckedChange();
      OnClicked();
      break;
    default:
      break;
  }
}

void Button::Click() {
  switch (mode_) {
    case Push:
      OnClicked();
      break;
    case Toggle:
      on_ = !on_;
      repaint();
      AnnounceCheckedChange();
      OnClicked();
      break;
    case Latch:
      if (on_) return;
      on_ = true;
      repaint();
      AnnounceCheckedChange();
      OnClicked();
      break;
    default:
      break;
  }
}

void Button::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Ignoring auto-repeat makes a held key count as one click; otherwise a toggle would keep
  // flipping.
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
    Click();
    return;
  }
  Window::keyPressEvent(event);
}

// The low word carries the control id and the high word the code, which is how Combo::OnMessage
// tells its parts apart.
void Button::OnClicked() {
  SendToParent(WM_COMMAND, MakeWParam(static_cast<std::uint32_t>(ControlId()), BN_CLICKED),
               Handle());
}

}  // namespace Calyxon::GUI
