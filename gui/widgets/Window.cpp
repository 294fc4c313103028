/*
 * Gives every window a number when it is constructed and keeps it in a table until destruction, so
 * that a message can name its source without a pointer. Reports look up their target at the moment
 * they are sent. One keyboard-or-mouse flag, shared by all windows, is updated in event() and read
 * when the focus ring is painted; changing it repaints the focused window and its parts.
 * Announcements reach the watcher first, then Qt's accessibility layer.
 */
#include "gui/widgets/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <unordered_map>
#include <utility>

#include "gui/MessageTarget.h"

namespace Calyxon::GUI {
namespace {

// Windows live on the user-interface thread only, so the table needs no lock.
std::unordered_map<LPARAM, Window*>& HandleTable() {
  static std::unordered_map<LPARAM, Window*> table;
  return table;
}

Window::AnnouncementWatcher announcementWatcher = nullptr;

// Whether the keyboard was used last (a key press on a window) rather than the mouse.
bool keyboardInUse = false;

// The cyan of the skin's lit labels, and the dark line that keeps it apart from light faces.
constexpr QRgb kRingColour = 0xFF00FFFF;
constexpr QRgb kRingShadow = 0xFF002828;

// Repaints the focused window and its parts when the ring appears or goes.
void RepaintFocused() {
  // The cast gives null both when nothing has the focus and when the focused widget is not a
  // Window.
  auto* focused = dynamic_cast<Window*>(QApplication::focusWidget());
  if (!focused) return;
  focused->update();
  for (QObject* child : focused->children())
    if (auto* part = dynamic_cast<Window*>(child); part && part->IsPartOfParent()) part->update();
}

void SetKeyboardInUse(bool inUse) {
  // Repeated key presses stop here, so typing does not repaint the control each time.
  if (keyboardInUse == inUse) return;
  keyboardInUse = inUse;
  RepaintFocused();
}

LPARAM NextHandle() {
  static LPARAM next = 0x10000;
  // The first window gets 0x10004 and each later one 4 more. Numbers of destroyed windows are not
  // handed out again, so an old message cannot name a newer window.
  return next += 4;
}

}  // namespace

Window::Window(QWidget* parent, int controlId)
    : QWidget(parent), controlId_(controlId), handle_(NextHandle()) {
  HandleTable().emplace(handle_, this);
}

Window::~Window() { HandleTable().erase(handle_); }

Window* Window::FromHandle(LPARAM handle) {
  auto& table = HandleTable();
  // A lookup with operator[] would add a null entry for every unknown handle.
  auto it = table.find(handle);
  return it == table.end() ? nullptr : it->second;
}

int Window::ControlIdFromHandle(LPARAM handle) {
  Window* w = FromHandle(handle);
  return w ? w->ControlId() : 0;
}

MessageTarget* Window::Target() const {
  if (target_) return target_;
  // The search starts at the parent, so a window that is itself a MessageTarget does not receive
  // its own reports. Nothing is cached, so a new parent takes effect with the next message.
  for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (auto* t = dynamic_cast<MessageTarget*>(p)) return t;
  }
  return nullptr;
}

LRESULT Window::SendToParent(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  MessageTarget* t = Target();
  return t ? Send(*t, Message{message, wParam, lParam}) : 0;
}

void Window::PostToParent(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (MessageTarget* t = Target()) Post(*t, Message{message, wParam, lParam});
}

void Window::SetPaintsOpaquely(bool opaque) {
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  setAttribute(Qt::WA_NoSystemBackground, opaque);
}

bool Window::KeyboardInUse() { return keyboardInUse; }

bool Window::ShowsFocusRing() const { return keyboardInUse && hasFocus(); }

void Window::SetPartOfParent(bool part) {
  partOfParent_ = part;
  // Clearing the flag later does not bring the earlier focus policy back.
  if (part) setFocusPolicy(Qt::NoFocus);
}

void Window::PaintFocusRing(QPainter& p) const {
  const Window* owner = this;
  QPoint offset;
  if (partOfParent_) {
    owner = dynamic_cast<const Window*>(parentWidget());
    if (!owner) return;
    // Moves the owner's origin into the part's coordinates. For a part at (60, 2) the ring starts
    // at (-60, -2), and clipping leaves just the piece that crosses the part.
    offset = -pos();
  }
  if (!owner->ShowsFocusRing()) return;
  // A one-pixel pen draws one pixel beyond the rectangle's width and height, so an 80 by 20 owner
  // needs 79 by 19 to keep the right and bottom edges visible.
  const QRect ring = QRect(offset, owner->size()).adjusted(0, 0, -1, -1);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor::fromRgb(kRingShadow));
  p.drawRect(ring.adjusted(1, 1, -1, -1));
  p.setPen(QColor::fromRgb(kRingColour));
  p.drawRect(ring);
  p.restore();
}

Window::AnnouncementWatcher Window::SetAnnouncementWatcher(AnnouncementWatcher watcher) {
  // Returns the previous watcher, so a caller can put it back afterwards.
  return std::exchange(announcementWatcher, watcher);
}

void Window::AnnounceValueChange() {
  if (announcementWatcher) announcementWatcher(*this, Announcement::Value);
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(this, QVariant());
  QAccessible::updateAccessibility(&event);
}

void Window::AnnounceCheckedChange() {
  if (announcementWatcher) announcementWatcher(*this, Announcement::Checked);
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  // The bits in this event say which states changed, not their new values, so checked is set for
  // unchecking too.
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

bool Window::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
      // Set before QWidget::event dispatches the key, so key handlers already see the new state.
      SetKeyboardInUse(true);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      SetKeyboardInUse(false);
      break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      // Focus moved by Tab is keyboard use, even before the first key reaches a window.
      if (e->type() == QEvent::FocusIn &&
          (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        keyboardInUse = true;
      // Runs on gain and loss of focus, so the ring appears on one window and vanishes from the
      // other. It also covers the flag set directly above, which bypasses SetKeyboardInUse and its
      // repaint.
      update();
      for (QObject* child : children())
        if (auto* part = dynamic_cast<Window*>(child); part && part->IsPartOfParent())
          part->update();
      break;
    }
    default:
      break;
  }
  // The cases above only observe; every event still goes on to its normal handler.
  return QWidget::event(e);
}

void Window::mousePressEvent(QMouseEvent* event) { event->accept(); }
void Window::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void Window::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace Calyxon::GUI
