// The view's message map: which handler each message goes to. A row names the controls it
// takes by their member array and element range in the control table, never by bare
// control ids, so the ids are written down once (in the table) and a test can walk the
// table against the map.
//
// Seven ids are shared by two controls of the mix strips. The playback pair (strips 10
// and 11) is driven through strip 10's controls, which act on both strips; strip 11's
// controls and link switch 5 never act on their own, and their ids belong to the bus
// controls, link switch 0 and the mix source selector. Each of those controls has an
// explicit row without a handler, so the map says what becomes of every control.
#pragma once

#include <cstdint>
#include <span>

#include "gui/Message.h"
#include "gui/view/ControlTable.h"

namespace Calyxon::GUI {

class MainView;

struct MessageRoute {
  static constexpr int kAnyCode = -1;
  static constexpr int kAnyId = -1;
  // A handler gets the message and the element of the row's member array that sent it
  // (for a row that names no control: the id the message carries, e.g. the timer's).
  using Handler = LRESULT (MainView::*)(const Message& m, int index);

  std::uint32_t message;
  int code;       // WM_COMMAND's notification code, or kAnyCode
  Member member;  // Member::Count: the message names no control
  int first;      // elements first…last of `member`; for no control: an id range or kAnyId
  int last;
  Handler handler;  // null: the control shares its id with another row's control, whose
                    // handler its messages reach

  bool NamesControl() const { return member != Member::Count; }
};

// Every row, tried in order; the first that matches handles the message.
std::span<const MessageRoute> MessageRoutes();

// The id a message names: the sender of a command or scroll message, the control of a
// typed number or rename, the timer of WM_TIMER; kAnyId for the others.
int MessageRouteId(const Message& m);

// The row that handles a message with `code` (WM_COMMAND's notification) from `id`, and
// the element (or id) it passes on; a null route when no row takes the message.
struct RouteHit {
  const MessageRoute* route = nullptr;
  int index = 0;
};
RouteHit FindRoute(std::uint32_t message, int code, int id);

}  // namespace Calyxon::GUI
