// A scripted FireWire bus for the transport's tests: the kernel's side of firewire-cdev
// (open, the ioctls, events read from a descriptor, poll) and udev's list of nodes. Each
// node is a unit whose firmware is the simulator's: a command written to its FCP command
// register is answered by a write of the simulated firmware's response to our FCP
// response register, and block reads of its level block return the simulated levels.
// The events handed to the transport are real fw_cdev_event_* structures. A test can
// take over any request with a script and queue the events it wants instead.
#pragma once

#include <linux/firewire-cdev.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "firewire/Syscalls.h"
#include "firewire/UnitWatcher.h"
#include "platform/Event.h"
#include "sim/SimUnit.h"

namespace firewire::test {

inline constexpr uint32_t kLocalNodeId = 0xFFC0;
inline constexpr uint64_t kLevelBlockAddress = 0xFFC700600420;

// One asynchronous request the transport sent.
struct SentRequest {
  int fd = -1;
  std::string devnode;
  uint32_t tcode = 0;
  uint64_t offset = 0;
  uint32_t length = 0;
  uint64_t closure = 0;
  uint32_t generation = 0;
  std::vector<uint8_t> payload;
};

class FakeBus final : public Syscalls, public UnitWatcher {
 public:
  FakeBus();
  ~FakeBus() override;

  // Nodes. A plugged node gets the next /dev/fw<n> and node id; listeners are told.
  std::string Plug(uint64_t guid, sim::FirmwareVersion firmware = {1, 4, 0, 7});
  void Unplug(uint64_t guid);  // its descriptors then fail with ENODEV
  void DenyAccess(uint64_t guid, bool denied);
  [[nodiscard]] std::shared_ptr<sim::SimUnit> Unit(uint64_t guid);
  [[nodiscard]] uint32_t NodeId(uint64_t guid);
  // Every open descriptor gets a bus-reset event of the next generation; node ids stay.
  void BusReset();
  [[nodiscard]] uint32_t Generation();

  // A script sees each request first; returning true means it took care of it.
  using Script = std::function<bool(const SentRequest&)>;
  void SetScript(Script script);
  // The default handling (a COMPLETE write response, then the firmware's answer).
  void Answer(const SentRequest& request);
  // Events the script may queue.
  void QueueTransactionResponse(int fd, uint64_t closure, uint32_t rcode,
                                std::span<const uint8_t> data = {});
  void QueueFcpWrite(int fd, std::span<const uint8_t> frame, uint32_t sourceNode,
                     uint32_t generation, uint64_t offset = 0xFFFFF0000D00);
  // The simulated firmware's answer to a command frame.
  [[nodiscard]] std::vector<uint8_t> FirmwareAnswer(const std::string& devnode,
                                                    std::span<const uint8_t> command);

  [[nodiscard]] std::vector<SentRequest> Sent();
  [[nodiscard]] size_t IncomingRequests();
  [[nodiscard]] size_t AnsweredRequests();
  [[nodiscard]] size_t OpenDescriptors();

  // Off: sent requests are not kept (benchmarks).
  void SetRecording(bool on);

  // Syscalls
  int Open(const char* path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* argument) override;
  ssize_t Read(int fd, void* buffer, size_t length) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;

  // UnitWatcher
  std::vector<UnitNode> Units() override;
  void Watch(std::function<void()> changed) override;

 private:
  struct Node {
    uint64_t guid = 0;
    std::string devnode;
    uint32_t nodeId = 0;
    bool present = true;
    bool denied = false;
    std::shared_ptr<sim::SimUnit> unit;
  };
  struct File {
    std::string devnode;
    std::deque<std::vector<uint8_t>> events;
    uint64_t busResetClosure = 0;
  };
  void Queue(int fd, std::vector<uint8_t> event);  // mutex_ held
  Node* FindNode(const std::string& devnode);      // mutex_ held

  std::mutex mutex_;
  std::map<uint64_t, Node> nodes_;
  std::map<int, File> files_;  // by the eventfd that stands for the descriptor
  uint32_t generation_ = 1;
  uint32_t nextNode_ = 1;
  uint32_t nextDevice_ = 1;
  uint32_t nextHandle_ = 1;
  std::vector<uint32_t> openHandles_;  // incoming requests not yet answered
  size_t incoming_ = 0;
  size_t answered_ = 0;
  std::vector<SentRequest> sent_;
  Script script_;
  std::function<void()> changed_;
  bool recording_ = true;

  // The units' change notifications: every unit signals this one event, and the
  // notifier thread hands each unit's final NOTIFY response to the bus as an FCP write.
  void NotifierLoop();
  platform::Event unitEvent_{platform::ResetMode::Auto};
  bool stopping_ = false;
  std::thread notifier_;
};

}  // namespace firewire::test
