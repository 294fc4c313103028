// The interface-subscription registry of a driver: the subscribers a Driver reports unit
// interfaces arriving and going to. Every driver behind Calyxon::Platform::Driver keeps one.
//
// Report calls the subscribers of the interface class in the order they subscribed, on
// the reporting thread. Once Unsubscribe returns, no callback of that subscription runs:
// it waits out a report in progress (a callback may unsubscribe itself or another one;
// the wait lock is recursive), and a subscriber removed by an earlier callback of the same
// report is not called.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/Driver.h"

namespace Calyxon::Platform {

class InterfaceSubscriptions {
 public:
  [[nodiscard]] uint64_t Subscribe(const Guid& interfaceClass, InterfaceCallback callback);
  void Unsubscribe(uint64_t subscription);
  void Report(const Guid& interfaceClass, InterfaceChange change, const std::string& devicePath);

 private:
  struct Subscription {
    Guid interfaceClass;
    InterfaceCallback callback;
  };

  // Held while callbacks run; taken before mutex_, never while holding it.
  std::recursive_mutex reporting_;
  std::mutex mutex_;
  std::map<uint64_t, Subscription> subscriptions_;
  uint64_t next_ = 1;
};

}  // namespace Calyxon::Platform
