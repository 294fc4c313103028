// A scripted FireWire bus for the transport's tests: the kernel's side of firewire-cdev
// (open, the ioctls, events read from a descriptor, poll) and udev's list of nodes. Each
// node is a unit of a simulated driver (sim/): a command written to its FCP command
// register goes to that unit as a command frame request, and its answer comes back as a
// write to our FCP response register; a block read of its level block is the unit's
// level request. So the simulator's log, faults and hot-plug apply on the bus as they do
// to the simulated driver itself. The events handed to the transport are real
// fw_cdev_event_* structures. A test can take over any request with a script and queue
// the events it wants instead.
#pragma once

#include <linux/firewire-cdev.h>

#include <chrono>
#include <condition_variable>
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
#include "sim/SimDriver.h"

namespace Calyxon::FireWire::Test {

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

// A unit's GUID as its information record carries it (bytes 424-431, high byte first).
[[nodiscard]] uint64_t GuidOf(const Calyxon::Sim::SimUnit& unit);

class FakeBus final : public Syscalls, public UnitWatcher {
 public:
  // The nodes are the simulated driver's units, now and as they come and go. Null: a
  // driver of its own with no unit.
  explicit FakeBus(std::shared_ptr<Calyxon::Sim::SimDriver> driver = nullptr);
  ~FakeBus() override;

  // Nodes. A plugged node gets the next /dev/fw<n> and node id; listeners are told.
  std::string Plug(uint64_t guid, Calyxon::Sim::FirmwareVersion firmware = {1, 4, 0, 7});
  void Unplug(uint64_t guid);  // its descriptors then fail with ENODEV
  void DenyAccess(uint64_t guid, bool denied);
  [[nodiscard]] std::shared_ptr<Calyxon::Sim::SimUnit> Unit(uint64_t guid);
  [[nodiscard]] uint32_t NodeId(uint64_t guid);
  [[nodiscard]] Calyxon::Sim::SimDriver& Simulator() { return *driver_; }
  // Every open descriptor gets a bus-reset event of the next generation; node ids stay.
  void BusReset();
  [[nodiscard]] uint32_t Generation();

  // A script sees each request first; returning true means it took care of it.
  using Script = std::function<bool(const SentRequest&)>;
  void SetScript(Script script);
  // The default handling: the unit's answer, through the simulated driver.
  void Answer(const SentRequest& request);
  // Events the script may queue.
  void QueueTransactionResponse(int fd, uint64_t closure, uint32_t rcode,
                                std::span<const uint8_t> data = {});
  void QueueFcpWrite(int fd, std::span<const uint8_t> frame, uint32_t sourceNode,
                     uint32_t generation, uint64_t offset = 0xFFFFF0000D00);
  // The unit's answer to a command frame (empty when the request failed).
  [[nodiscard]] std::vector<uint8_t> FirmwareAnswer(const std::string& devnode,
                                                    std::span<const uint8_t> command);

  [[nodiscard]] std::vector<SentRequest> Sent();
  // Waits until the requests sent so far satisfy done, or the time-out passes.
  [[nodiscard]] bool WaitForSent(const std::function<bool(const std::vector<SentRequest>&)>& done,
                                 std::chrono::milliseconds timeout);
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
    uint32_t index = 0;  // the simulated unit
    std::string devnode;
    uint32_t nodeId = 0;
    bool present = true;
    bool denied = false;
    Calyxon::Platform::FileHandle handle =
        Calyxon::Platform::kInvalidFile;  // on the simulated driver
  };
  struct File {
    std::string devnode;
    std::deque<std::vector<uint8_t>> events;
    uint64_t busResetClosure = 0;
  };
  using Done = std::function<void(uint32_t result, std::span<const uint8_t> out)>;

  // Adds a node for a simulated unit (mutex_ held); false when it has one.
  bool AddNode(uint32_t index);
  void RemoveNode(uint32_t index);
  // One request on the node's simulated interface; done runs when it completes (at once,
  // or later from a thread of its own when the driver holds it).
  void Forward(Calyxon::Platform::FileHandle handle, uint32_t code, std::vector<uint8_t> in,
               uint32_t outLength, Done done);
  void NotifierLoop();
  void Queue(int fd, std::vector<uint8_t> event);  // mutex_ held
  void QueueFcpWriteLocked(int fd, std::span<const uint8_t> frame, uint32_t sourceNode,
                           uint32_t generation, uint64_t offset);
  Node* FindNode(const std::string& devnode);  // mutex_ held

  std::shared_ptr<Calyxon::Sim::SimDriver> driver_;
  uint64_t subscription_ = 0;

  std::mutex mutex_;
  std::map<uint64_t, Node> nodes_;  // by GUID
  std::map<int, File> files_;       // by the eventfd that stands for the descriptor
  uint32_t generation_ = 1;
  uint32_t nextNode_ = 1;
  uint32_t nextDevice_ = 1;
  uint32_t nextHandle_ = 1;
  std::vector<uint32_t> openHandles_;  // incoming requests not yet answered
  size_t incoming_ = 0;
  size_t answered_ = 0;
  std::vector<SentRequest> sent_;
  std::condition_variable sentChanged_;
  bool recording_ = true;
  Script script_;
  std::function<void()> changed_;

  // Completions of requests the simulated driver held back.
  std::mutex threadsMutex_;
  std::vector<std::thread> threads_;

  // The units' change notifications: every unit signals this one event, and the
  // notifier thread hands each unit's final NOTIFY response to the bus as an FCP write.
  Calyxon::Platform::Event unitEvent_{Calyxon::Platform::ResetMode::Auto};
  bool stopping_ = false;
  std::thread notifier_;
};

}  // namespace Calyxon::FireWire::Test
