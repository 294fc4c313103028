// The message map walked against the control table: every control the user can work is
// reached by exactly one row, its messages arrive at that row with its own element, and
// the seven ids that two controls share are settled by explicit rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "gui/view/ControlTable.h"
#include "gui/view/MessageMap.h"

namespace Calyxon::GUI {
namespace {

// One message as a control sends it. The code is kAnyCode where the message has no notification
// code, and Takes compares it literally, so it must be written here just as the route table writes
// it.
struct Sent {
  std::uint32_t message;
  int code;
};

// What a control of each kind sends when the user works it (indicators send nothing).
std::vector<Sent> MessagesOf(const ControlRow& row) {
  // Id 0 gives FindRoute nothing to look up, so such a control counts as silent whatever its kind.
  if (row.id == 0) return {};
  switch (row.kind) {
    case ControlKind::Button:
      // A disabled button is a lamp: it takes no click, so no row is expected for it.
      if (row.setup.flags & kDisabled) return {};
      return {{WM_COMMAND, BN_CLICKED}};
    case ControlKind::Bitmap:
    case ControlKind::Meter:
      return {};
    case ControlKind::DeviceCombo:
      // The one kind with two messages. The switch returns both here, before the general selector
      // case below could answer with the selection change alone.
      return {{WM_COMMAND, CBN_SELCHANGE}, {WM_APP_ITEM_RENAMED, MessageRoute::kAnyCode}};
    case ControlKind::MicSlider:
    case ControlKind::InstSlider:
    case ControlKind::MixSlider:
      return {{WM_VSCROLL, MessageRoute::kAnyCode}};
    case ControlKind::Pot:
    case ControlKind::MasterVolKnob:
      return {{WM_HSCROLL, MessageRoute::kAnyCode}};
    default:
      break;
  }
  if (IsSelector(row.kind)) return {{WM_COMMAND, CBN_SELCHANGE}};
  if (IsNumberDisplay(row.kind)) return {{WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode}};
  // A kind that neither the switch nor the two predicates know fails the test that asks, where a
  // bare empty list would let it pass as an indicator.
  ADD_FAILURE() << "kind " << static_cast<int>(row.kind) << " has no messages";
  return {};
}

// Tells whether a route row claims this message from this element. It reads the table directly and
// not through FindRoute, so a row counts even when another row wins the lookup. The range includes
// both ends: with first 0 and last 11, element 11 matches and element 12 does not.
bool Takes(const MessageRoute& route, const Sent& sent, Member member, int index) {
  return route.NamesControl() && route.message == sent.message && route.code == sent.code &&
         route.member == member && index >= route.first && index <= route.last;
}

std::string Name(const ControlRow& row) {
  return "control id " + std::to_string(row.id) + ", member " +
         std::to_string(static_cast<int>(row.member)) + "[" + std::to_string(row.index) + "]";
}

TEST(MessageMap, EveryControlTheUserCanWorkHasExactlyOneRowPerMessage) {
  int controls = 0;
  for (const ControlRow& row : ControlTable()) {
    for (const Sent& sent : MessagesOf(row)) {
      SCOPED_TRACE(Name(row) + ", message " + std::to_string(sent.message));
      int rows = 0;
      for (const MessageRoute& route : MessageRoutes())
        rows += Takes(route, sent, row.member, row.index);
      // Zero rows would mean that the message is lost, two that the ranges of two rows overlap on
      // this element.
      EXPECT_EQ(rows, 1);
      // Counts pairs of control and message. The fixed total below also catches a MessagesOf that
      // returns too little, which would leave this loop with nothing to check.
      ++controls;
    }
  }
  // 203 controls (196 ids, seven of them shared) send one message each; the unit
  // selector also reports a rename.
  EXPECT_EQ(controls, 204);
}

// The reverse of the test above: a row whose range runs past the real controls, or that waits for
// a message they never send, fails here.
TEST(MessageMap, EveryRowNamesControlsThatSendItsMessage) {
  for (const MessageRoute& route : MessageRoutes()) {
    // Rows for timers and application events have no control to look up.
    if (!route.NamesControl()) continue;
    SCOPED_TRACE(testing::Message() << "member " << static_cast<int>(route.member) << "["
                                    << route.first << "-" << route.last << "]");
    // A reversed range would run the loop below zero times and pass unnoticed, so the order is
    // asserted first.
    ASSERT_LE(route.first, route.last);
    // The last index is part of the range, so it must be strictly below the member's size.
    ASSERT_LT(route.last, MemberSize(route.member));
    for (int i = route.first; i <= route.last; ++i) {
      bool sends = false;
      for (const ControlRow& row : ControlTable()) {
        if (row.member != route.member || row.index != i) continue;
        for (const Sent& sent : MessagesOf(row))
          sends = sends || (sent.message == route.message && sent.code == route.code);
      }
      EXPECT_TRUE(sends) << "element " << i;
    }
  }
}

TEST(MessageMap, AControlWithAHandlerReceivesItsOwnMessagesAsItsElement) {
  for (const ControlRow& row : ControlTable()) {
    for (const Sent& sent : MessagesOf(row)) {
      SCOPED_TRACE(Name(row));
      const MessageRoute* own = nullptr;
      for (const MessageRoute& route : MessageRoutes())
        if (Takes(route, sent, row.member, row.index)) own = &route;
      // A row without a handler belongs to the control that gives way on a shared id. FindRoute
      // may then rightly return the other control's row, so there is nothing to compare.
      if (!own || !own->handler) continue;
      // The lookup gets only the id, as it does at run time, and must find its way back to both
      // the row and the element within it.
      const RouteHit hit = FindRoute(sent.message, sent.code, row.id);
      EXPECT_EQ(hit.route, own);
      EXPECT_EQ(hit.index, row.index);
    }
  }
}

TEST(MessageMap, TheSevenSharedIdsGoToTheControlsThatActOnThem) {
  // Only controls that send something are grouped, so a picture or lamp with the same id does not
  // make that id shared.
  std::map<int, std::vector<const ControlRow*>> byId;
  for (const ControlRow& row : ControlTable())
    if (!MessagesOf(row).empty()) byId[row.id].push_back(&row);
  std::set<int> shared;
  for (const auto& [id, rows] : byId)
    if (rows.size() > 1) shared.insert(id);
  // The whole set is compared: a newly shared id fails here until its case is added below, and so
  // does one that is no longer shared.
  EXPECT_EQ(shared, (std::set<int>{242, 254, 266, 277, 288, 300, 305}));

  // The control whose handler an id's message reaches, by (id, message).
  struct Case {
    int id;
    Sent sent;
    Member member;  // Member::Count: not handled
    int index;
  };
  // The message often separates the two controls: id 266 is MixKnobs[11] when it scrolls and
  // MixPans[0] when a number is typed. For 277 and 305 one of the two messages must find no route
  // at all.
  const Case cases[] = {
      {242, {WM_VSCROLL, MessageRoute::kAnyCode}, Member::MixFaders, 12},
      {254, {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode}, Member::MixGains, 12},
      {266, {WM_HSCROLL, MessageRoute::kAnyCode}, Member::MixKnobs, 11},
      {266, {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode}, Member::MixPans, 0},
      {277, {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode}, Member::Count, 0},
      {277, {WM_COMMAND, BN_CLICKED}, Member::MixMutes, 0},
      {288, {WM_COMMAND, BN_CLICKED}, Member::MixMutes, 12},
      {300, {WM_COMMAND, BN_CLICKED}, Member::Links, 0},
      {305, {WM_COMMAND, BN_CLICKED}, Member::Count, 0},
      {305, {WM_COMMAND, CBN_SELCHANGE}, Member::MixSource, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << ", message " << c.sent.message);
    const RouteHit hit = FindRoute(c.sent.message, c.sent.code, c.id);
    if (c.member == Member::Count) {
      EXPECT_EQ(hit.route, nullptr);
      // There is no route to look into, and the index of such a case is not used.
      continue;
    }
    ASSERT_NE(hit.route, nullptr);
    EXPECT_EQ(hit.route->member, c.member);
    EXPECT_EQ(hit.index, c.index);
  }
  // The other control of each shared id has its own row, without a handler.
  for (int id : shared) {
    for (const ControlRow* row : byId[id]) {
      for (const Sent& sent : MessagesOf(*row)) {
        const RouteHit hit = FindRoute(sent.message, sent.code, id);
        // This control is the one that the id reaches. Member and index are both compared, since
        // either alone could fit the other control.
        if (hit.route && hit.route->member == row->member && hit.index == row->index) continue;
        SCOPED_TRACE(Name(*row));
        int silent = 0;
        for (const MessageRoute& route : MessageRoutes())
          silent += Takes(route, sent, row->member, row->index) && !route.handler;
        // Exactly one row must name the control that gives way, and that row must have no handler;
        // this keeps the choice visible in the table.
        EXPECT_EQ(silent, 1);
      }
    }
  }
}

TEST(MessageMap, MessagesOfNoControlAndUnknownIdsFindTheirRowsOrNone) {
  // For a timer the third argument is the timer's number, and it comes back as the index: 3 is in
  // a row's range, 5 is in none.
  EXPECT_EQ(FindRoute(WM_TIMER, MessageRoute::kAnyCode, 3).index, 3);
  EXPECT_EQ(FindRoute(WM_TIMER, MessageRoute::kAnyCode, 5).route, nullptr);
  EXPECT_NE(FindRoute(WM_APP_MIX_CHANGED, MessageRoute::kAnyCode, MessageRoute::kAnyId).route,
            nullptr);
  // A click from no control, from an id the table lacks, or with another code.
  EXPECT_EQ(FindRoute(WM_COMMAND, BN_CLICKED, 0).route, nullptr);
  EXPECT_EQ(FindRoute(WM_COMMAND, BN_CLICKED, 170).route, nullptr);
  EXPECT_EQ(FindRoute(WM_COMMAND, CBN_SELCHANGE, 102).route, nullptr);
}

}  // namespace
}  // namespace Calyxon::GUI
