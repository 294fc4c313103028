// The base of every skinned widget: a child QWidget with a control id, a handle value
// that travels in a message's lParam to name the source window, and the route of its
// reports to the parent window's MessageTarget.
#pragma once

#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "gui/Message.h"

class QPainter;

namespace Calyxon::GUI {

class MessageTarget;

// How far one key press, wheel notch or reset moves a fader or knob.
enum class StepSize { Fine, Normal, Coarse };

// The value a key moves a fader or knob to from `value`: Up/Right and Down/Left one step of
// `arrowSize`, PageUp/PageDown a coarse step, Home/End the ends of the range; nothing for
// any other key. `stepped(value, steps, size)` is the control's own step rule.
template <class SteppedFn>
std::optional<std::int32_t> KeyTarget(int key, std::int32_t value, std::int32_t minimum,
                                      std::int32_t maximum, StepSize arrowSize, SteppedFn stepped) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
      return stepped(value, 1, arrowSize);
    case Qt::Key_Down:
    case Qt::Key_Left:
      return stepped(value, -1, arrowSize);
    case Qt::Key_PageUp:
      return stepped(value, 1, StepSize::Coarse);
    case Qt::Key_PageDown:
      return stepped(value, -1, StepSize::Coarse);
    case Qt::Key_Home:
      return minimum;
    case Qt::Key_End:
      return maximum;
    default:
      return std::nullopt;
  }
}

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

  // The focus ring shows on the focused control only while the keyboard is in use: a key
  // press turns it on, a mouse press anywhere on the panel's windows turns it off.
  bool ShowsFocusRing() const;
  static bool KeyboardInUse();
  // A part of a composite control (a selector's arrow or text) draws its owner's ring over
  // the area it covers and never takes the focus itself.
  void SetPartOfParent(bool part);
  bool IsPartOfParent() const { return partOfParent_; }

  // What the widgets tell screen readers. A watcher, when one is set, hears every
  // announcement whether or not an assistive tool listens (the tests count them).
  enum class Announcement { Value, Checked };
  using AnnouncementWatcher = void (*)(const Window& window, Announcement what);
  static AnnouncementWatcher SetAnnouncementWatcher(AnnouncementWatcher watcher);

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

  // Draws the focus ring over what the widget painted, when it shows one (its own or, for
  // a part, its owner's): a one-pixel frame in the skin's cyan with a dark line inside,
  // kept inside the widget so that the widget's painting rules stay as they are.
  void PaintFocusRing(QPainter& painter) const;

  // Tell screen readers that the value or the checked state changed, whatever changed it;
  // nothing is built while no assistive tool listens.
  void AnnounceValueChange();
  void AnnounceCheckedChange();

  bool event(QEvent* event) override;

  // A child window keeps the clicks that reach it, as a window of its own does: a press on
  // a meter or a picture does nothing, and does not reach the view beneath.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int controlId_;
  LPARAM handle_;
  MessageTarget* target_ = nullptr;
  bool partOfParent_ = false;
};

}  // namespace Calyxon::GUI
