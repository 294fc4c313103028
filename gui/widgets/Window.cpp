#include "gui/widgets/Window.h"

#include <QMouseEvent>
#include <unordered_map>

#include "gui/MessageTarget.h"

namespace Calyxon::GUI {
namespace {

// Windows live on the user-interface thread only, so the table needs no lock.
std::unordered_map<LPARAM, Window*>& HandleTable() {
  static std::unordered_map<LPARAM, Window*> table;
  return table;
}

LPARAM NextHandle() {
  static LPARAM next = 0x10000;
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
  auto it = table.find(handle);
  return it == table.end() ? nullptr : it->second;
}

int Window::ControlIdFromHandle(LPARAM handle) {
  Window* w = FromHandle(handle);
  return w ? w->ControlId() : 0;
}

MessageTarget* Window::Target() const {
  if (target_) return target_;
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

void Window::mousePressEvent(QMouseEvent* event) { event->accept(); }
void Window::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void Window::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace Calyxon::GUI
