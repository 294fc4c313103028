// One unit reached through its node's firewire-cdev character device (/dev/fw*): AV/C
// commands over FCP, block reads, bus resets and the node vanishing. A caller waiting for
// its transaction takes the events the kernel queues on the descriptor itself, on its own
// thread; a reader thread takes them only while no caller waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "firewire/Syscalls.h"
#include "firewire/UnitTransport.h"

namespace Calyxon::FireWire {

class CdevTransport final : public UnitTransport {
 public:
  // Opens the device node and starts listening; null with *result set on failure
  // (kErrorAccessDenied when the node is not ours to open, see res/udev).
  [[nodiscard]] static std::unique_ptr<CdevTransport> Open(std::shared_ptr<Syscalls> calls,
                                                           const std::string& devnode,
                                                           uint32_t* result);
  ~CdevTransport() override;
  CdevTransport(const CdevTransport&) = delete;
  CdevTransport& operator=(const CdevTransport&) = delete;

  [[nodiscard]] uint32_t Transact(std::span<const uint8_t> command,
                                  std::chrono::milliseconds timeout, std::span<uint8_t> response,
                                  size_t* responseLength) override;
  [[nodiscard]] uint32_t ReadBlock(uint64_t address, std::span<uint8_t> data) override;
  [[nodiscard]] std::vector<uint32_t> ConfigRom() const override { return rom_; }
  void SetNotificationHandler(NotificationHandler handler) override;
  [[nodiscard]] bool Connected() const override;

  // Bus generation and the unit's node id as last reported by the kernel.
  [[nodiscard]] uint32_t Generation() const;

 private:
  CdevTransport(std::shared_ptr<Syscalls> calls, int fd, int wakeFd);

  struct Transaction {
    bool done = false;
    uint32_t rcode = 0;
    std::vector<uint8_t> data;
  };
  enum class Wait { Answered, Reset, Gone, TimedOut };

  enum class Taken { None, Event, Gone };
  // Counts a caller that waits for events, for as long as it does.
  class Waiting {
   public:
    Waiting(std::atomic<int>& count, std::atomic<uint64_t>& started) : count_(count) {
      count_.fetch_add(1, std::memory_order_acq_rel);
      started.fetch_add(1, std::memory_order_release);
    }
    ~Waiting() { count_.fetch_sub(1, std::memory_order_acq_rel); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    std::atomic<int>& count_;
  };

  void ReaderLoop();
  // Waits until an event is queued (at most until the deadline), then reads and handles
  // it. Only the thread that holds pumping_ calls it.
  Taken TakeEvent(std::chrono::steady_clock::time_point deadline);
  // Waits with mutex_ held (through lock) until ready() or the deadline.
  template <class Ready>
  [[nodiscard]] bool Await(std::unique_lock<std::mutex>& lock,
                           std::chrono::steady_clock::time_point deadline, Ready ready);
  void Dispatch(std::span<const uint8_t> event);
  void OnRequest(std::span<const uint8_t> event);
  // One asynchronous request to the unit in the given generation; waits for its
  // response event. *rcode is the transaction's code when the result is success.
  [[nodiscard]] uint32_t Send(uint32_t tcode, uint64_t offset, std::span<const uint8_t> payload,
                              uint32_t generation, uint32_t* rcode, std::vector<uint8_t>* data);
  [[nodiscard]] uint32_t SendCommandOnce(std::span<const uint8_t> command, uint32_t generation,
                                         int* busyRetries);
  [[nodiscard]] Wait WaitForResponse(std::unique_lock<std::mutex>& lock, uint32_t generation,
                                     std::chrono::steady_clock::time_point deadline);
  // Waits (bounded) until the generation differs from the one given; false when gone.
  [[nodiscard]] bool WaitForNewGeneration(uint32_t generation);

  const std::shared_ptr<Syscalls> calls_;
  const int fd_;
  const int wakeFd_;
  std::vector<uint32_t> rom_;
  uint32_t fcpHandle_ = 0;

  std::mutex commandMutex_;           // one command at a time; taken before mutex_
  std::atomic<int> waiting_{0};       // callers in Transact or ReadBlock
  std::atomic<uint64_t> started_{0};  // how many callers have begun waiting, ever

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t nodeId_ = 0;
  uint32_t generation_ = 0;
  bool gone_ = false;
  bool pumping_ = false;  // a thread is taking events off the descriptor; one at a time
  uint64_t nextClosure_ = 1;
  std::map<uint64_t, Transaction> transactions_;  // outstanding, by closure
  std::optional<std::vector<uint8_t>> awaiting_;  // the command whose response is wanted
  std::vector<std::vector<uint8_t>> responses_;   // its responses as they came
  std::optional<std::vector<uint8_t>> armedNotify_;
  NotificationHandler notificationHandler_;

  std::thread reader_;
};

}  // namespace Calyxon::FireWire
