// The interface-subscription registry every driver keeps: who is told of a change, in
// which order, and that an ended subscription is never called again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/InterfaceSubscriptions.h"

namespace Calyxon::Platform {
namespace {

constexpr Guid kUnits{0x6F1C3A52, 0x8E47, 0x4B0D, {0x9A, 0x3E, 0xC4, 0x1A, 0x7E, 0x2B, 0x5D, 0x90}};
constexpr Guid kOther{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST(InterfaceSubscriptions, ReportsToTheClassSubscribersInOrderUntilTheyUnsubscribe) {
  InterfaceSubscriptions subscriptions;
  std::vector<std::string> calls;
  // Makes a callback that logs its name, the kind of change and the path, so an arrival of "a"
  // told to "first" becomes "first +a". The name is captured by copy because the parameter is gone
  // by the time the callback runs.
  const auto record = [&](std::string who) {
    return [&calls, who](InterfaceChange change, const std::string& path) {
      calls.push_back(who + (change == InterfaceChange::Arrival ? " +" : " -") + path);
    };
  };
  const uint64_t first = subscriptions.Subscribe(kUnits, record("first"));
  (void)subscriptions.Subscribe(kOther, record("other"));
  const uint64_t second = subscriptions.Subscribe(kUnits, record("second"));
  EXPECT_NE(first, second);
  subscriptions.Report(kUnits, InterfaceChange::Arrival, "a");
  subscriptions.Unsubscribe(first);
  subscriptions.Report(kUnits, InterfaceChange::Removal, "a");
  // "other" is missing because no report was made for its class, and "first" has no removal entry
  // because it unsubscribed before that report.
  EXPECT_EQ(calls, (std::vector<std::string>{"first +a", "second +a", "second -a"}));
}

TEST(InterfaceSubscriptions, ASubscriberEndedByAnEarlierCallbackIsNotCalled) {
  InterfaceSubscriptions subscriptions;
  std::vector<std::string> calls;
  // Declared ahead of both subscriptions: the first callback holds it by reference and reads it
  // only during the report, when it already has the second id.
  uint64_t second = 0;
  (void)subscriptions.Subscribe(kUnits, [&](InterfaceChange, const std::string&) {
    calls.push_back("first");
    subscriptions.Unsubscribe(second);  // on the reporting thread: must not deadlock
  });
  second = subscriptions.Subscribe(
      kUnits, [&](InterfaceChange, const std::string&) { calls.push_back("second"); });
  // Both are subscribed when the report starts. A registry that called everyone on the list as it
  // stood then would log "second" too.
  subscriptions.Report(kUnits, InterfaceChange::Arrival, "a");
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace Calyxon::Platform
