#include "platform/InterfaceSubscriptions.h"

#include <vector>

namespace Calyxon::Platform {

uint64_t InterfaceSubscriptions::Subscribe(const Guid& interfaceClass, InterfaceCallback callback) {
  std::lock_guard lock(mutex_);
  const uint64_t id = next_++;
  subscriptions_.emplace(id, Subscription{interfaceClass, std::move(callback)});
  return id;
}

void InterfaceSubscriptions::Unsubscribe(uint64_t subscription) {
  {
    std::lock_guard lock(mutex_);
    subscriptions_.erase(subscription);
  }
  // Waits for a report in progress, so that no callback runs once this returns.
  std::lock_guard wait(reporting_);
}

void InterfaceSubscriptions::Report(const Guid& interfaceClass, InterfaceChange change,
                                    const std::string& devicePath) {
  std::lock_guard reporting(reporting_);
  std::vector<uint64_t> ids;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, subscription] : subscriptions_) {
      if (subscription.interfaceClass == interfaceClass) ids.push_back(id);
    }
  }
  for (const uint64_t id : ids) {
    InterfaceCallback callback;
    {
      std::lock_guard lock(mutex_);
      auto it = subscriptions_.find(id);
      if (it == subscriptions_.end()) continue;  // unsubscribed by an earlier callback
      callback = it->second.callback;
    }
    // Called without mutex_: a callback may subscribe or unsubscribe.
    callback(change, devicePath);
  }
}

}  // namespace Calyxon::Platform
