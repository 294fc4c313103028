// The base of every skinned widget: a child QWidget with a control id, a handle value
// that travels in a message's lParam to name the source window, and the route of its
// reports to the parent window's MessageTarget.
#pragma once

#include <QWidget>

#include "gui/Message.h"

namespace Calyxon::GUI {

class MessageTarget;

class Window : public QWidget {
 public:
  explicit Window(QWidget* parent = nullptr, int controlId = 0);
  ~Window() override;

  int ControlId() const { return controlId_; }
  void SetControlId(int id) { controlId_ = id; }

  // The window's handle: a process-wide number, never 0, that names this window in the
  // lParam of the messages it sends, and that FromHandle turns back into the window as
  // long as it exists.
  LPARAM Handle() const { return handle_; }
  static Window* FromHandle(LPARAM handle);
  // The control id of the window a handle names; 0 when it no longer exists.
  static int ControlIdFromHandle(LPARAM handle);

  // Where reports go: the target set here, else the nearest ancestor widget that is a
  // MessageTarget (page containers between a widget and the view are passed over).
  void SetMessageTarget(MessageTarget* target) { target_ = target; }
  MessageTarget* Target() const;

 protected:
  // Sends to the target now; 0 when there is none.
  LRESULT SendToParent(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  // Queues for the target; dropped when there is none.
  void PostToParent(std::uint32_t message, WPARAM wParam, LPARAM lParam);

  // Skinned widgets paint over their page's background without claiming opacity: the page
  // container's dirty area then stays one rectangle, painted with one image copy, however
  // many controls it holds. Only a widget repainted many times a second (a meter, a lamp)
  // claims it: Qt then neither erases under it nor repaints the page beneath it, which
  // would cost more than the page's region does. Such a widget covers its whole client
  // area from its skin; without one it draws nothing and the page shows through.
  void SetPaintsOpaquely(bool opaque);

  // A child window keeps the clicks that reach it, as a window of its own does: a press on
  // a meter or a picture does nothing, and does not reach the view beneath.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int controlId_;
  LPARAM handle_;
  MessageTarget* target_ = nullptr;
};

}  // namespace Calyxon::GUI
