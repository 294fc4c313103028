// Enumerating and monitoring FireWire nodes through libudev.
#include "firewire/UdevWatcher.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace Calyxon::FireWire {
namespace {

// What the monitor thread works with. The thread holds it too: the change callback may
// release the last owner of the watcher on this very thread, and the loop must then end
// without touching the watcher again.
struct MonitorLoop {
  // Takes its own reference to the udev context but takes over the caller's monitor and stopFd,
  // which the destructor releases.
  MonitorLoop(udev* context, udev_monitor* m, int fd)
      : udev_(udev_ref(context)), monitor(m), stopFd(fd) {}
  // Runs when the last holder, watcher or thread, lets go of the shared pointer, so neither
  // descriptor is closed while the loop may still poll it.
  ~MonitorLoop() {
    ::close(stopFd);
    udev_monitor_unref(monitor);
    udev_unref(udev_);
  }
  MonitorLoop(const MonitorLoop&) = delete;
  MonitorLoop& operator=(const MonitorLoop&) = delete;

  udev* const udev_;
  udev_monitor* const monitor;
  const int stopFd;
  std::atomic<bool> stop{false};
};

class UdevWatcher final : public UnitWatcher {
 public:
  UdevWatcher(udev* context, uint32_t vendor) : udev_(context), vendor_(vendor) {}
  ~UdevWatcher() override {
    if (loop_) {
      // The flag ends the loop at its next test; the write below is what wakes a thread sleeping
      // in poll, which has no time-out of its own.
      loop_->stop = true;
      const uint64_t one = 1;
      (void)!::write(loop_->stopFd, &one, sizeof one);
    }
    if (thread_.joinable()) {
      // The callback may drop the last owner, so this destructor can run on the monitor thread. A
      // thread cannot join itself: join would throw, and an exception leaving a destructor ends
      // the process.
      if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // ends by itself once the callback returns
      } else {
        // From another thread the join waits for a running callback to finish, so changed is not
        // called after the destructor returns. A caller must therefore not hold a lock that the
        // callback needs.
        thread_.join();
      }
    }
    loop_.reset();
    udev_unref(udev_);
  }

  std::vector<UnitNode> Units() override {
    std::vector<UnitNode> units;
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (enumerate == nullptr) return units;
    (void)udev_enumerate_add_match_subsystem(enumerate, "firewire");
    (void)udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      // A device can vanish between the scan and this lookup; it is passed over and the rest are
      // still listed.
      if (device == nullptr) continue;
      // Only a node has a device file; its units (fw1.0, ...) are children without one.
      const char* devnode = udev_device_get_devnode(device);
      const char* guid = udev_device_get_sysattr_value(device, "guid");
      if (devnode != nullptr && guid != nullptr &&
          NodeMatches(udev_device_get_sysattr_value(device, "vendor"),
                      udev_device_get_sysattr_value(device, "units"), vendor_)) {
        const char* model = udev_device_get_sysattr_value(device, "model_name");
        // The strings belong to the device, so they are copied into the UnitNode before the unref
        // below. Base 16 accepts the guid with or without a leading 0x.
        units.push_back({std::strtoull(guid, nullptr, 16), devnode, model ? model : ""});
      }
      udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return units;
  }

  void Watch(std::function<void()> changed) override {
    // A second call changes nothing: the first callback stays in place. The failures below also
    // return silently, leaving Units usable but no changes reported.
    if (thread_.joinable()) return;
    // The "udev" source delivers events after the udev daemon has applied its rules, so the device
    // file and its permissions are set up by the time changed lists the units.
    udev_monitor* monitor = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor == nullptr) return;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "firewire", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
      udev_monitor_unref(monitor);
      return;
    }
    const int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
      udev_monitor_unref(monitor);
      return;
    }
    // From here the MonitorLoop owns monitor and stopFd; the early returns above had to release
    // the monitor by hand.
    loop_ = std::make_shared<MonitorLoop>(udev_, monitor, stopFd);
    // The thread captures the shared loop and the callback but not this, which is what lets it
    // outlive the watcher.
    thread_ = std::thread([loop = loop_, changed = std::move(changed)] {
      const int monitorFd = udev_monitor_get_fd(loop->monitor);
      while (!loop->stop) {
        std::array<pollfd, 2> fds{{{monitorFd, POLLIN, 0}, {loop->stopFd, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
          if (errno == EINTR) continue;
          return;  // the monitor is broken: units are still listed, only not watched
        }
        // Tested before the monitor, so an event arriving together with the stop signal is not
        // reported.
        if ((fds[1].revents & POLLIN) != 0) return;
        udev_device* device = udev_monitor_receive_device(loop->monitor);
        if (device == nullptr) continue;
        // The device's details are not used: an event means only that the list may have changed,
        // and the receiver asks for it again.
        udev_device_unref(device);
        changed();
      }
    });
  }

 private:
  udev* const udev_;
  const uint32_t vendor_;
  std::shared_ptr<MonitorLoop> loop_;
  std::thread thread_;
};

}  // namespace

bool NodeMatches(const char* vendor, const char* units, uint32_t vendorCompanyId) {
  if (vendor == nullptr || units == nullptr) return false;
  char* end = nullptr;
  // Base 16 takes the 0x prefix, so "0x00abcd" gives 0xabcd. If no digit was read, end still
  // equals vendor and the node is refused, rather than matching a company id of 0.
  const unsigned long value = std::strtoul(vendor, &end, 16);
  if (end == vendor || value != vendorCompanyId) return false;
  return std::strstr(units, kAvcUnitDirectory) != nullptr;
}

// The reference from udev_new passes to the watcher, whose destructor releases it.
std::shared_ptr<UnitWatcher> CreateUdevWatcher(uint32_t vendorCompanyId) {
  udev* context = udev_new();
  if (context == nullptr) return nullptr;
  return std::make_shared<UdevWatcher>(context, vendorCompanyId);
}

}  // namespace Calyxon::FireWire
