// ChangeFeed: turns the unit model's change reports into changes of automation members,
// so that clients can follow the unit without polling. Which item reports which member
// is the member table's report column (MemberHandlers.cpp). It listens to the directory and
// to the selected unit, and moves to the newly selected unit on every selection. Meters
// are never reported (clients read them with GetLevel).
//
// The sink runs on the thread that made the change (the user-interface thread, a unit's
// worker or the directory's worker) while the sender holds its locks: it must only hand
// the change on (the D-Bus server posts it to its own thread).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "automation/Members.h"
#include "hardware/EventListener.h"

namespace Calyxon::Automation {

struct Change {
  // The member whose value changed; null when the selected unit changed, which changes
  // every member (params[0] then holds the new unit index, -1 for none).
  const Member* member = nullptr;
  std::array<int32_t, 2> params{};
  uint8_t paramCount = 0;
  friend bool operator==(const Change&, const Change&) = default;
};

class ChangeFeed : public Hardware::EventListener {
 public:
  using Sink = std::function<void(const Change&)>;

  // Attaches to the directory and its selected unit.
  explicit ChangeFeed(Sink sink);
  // Detaches from both, taking away only this listener. No sink call runs after it.
  ~ChangeFeed() override;
  ChangeFeed(const ChangeFeed&) = delete;
  ChangeFeed& operator=(const ChangeFeed&) = delete;

  void OnEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) override;

  // The member changes that one event means, as the member table's report column says
  // (a whole-mix or whole-unit event several; an event no member shows none).
  [[nodiscard]] static std::vector<Change> ChangesOf(uint32_t event, uintptr_t wParam,
                                                     intptr_t lParam);
  // Whether a put of the member is signalled by its caller rather than by the model's
  // reports (the member table's "after put" mark: the name, the ADAT mode, the page).
  [[nodiscard]] static bool SignalledAfterPut(const Member& member);

 private:
  Sink sink_;
};

}  // namespace Calyxon::Automation
