// FCP and block reads over firewire-cdev.
#include "firewire/CdevTransport.h"

#include <fcntl.h>
#include <linux/firewire-cdev.h>
#include <linux/firewire-constants.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "firewire/Fcp.h"
#include "firewire/Results.h"
#include "platform/WinError.h"

namespace Calyxon::FireWire {
namespace {

// The event ABI we speak: 4 brings fw_cdev_event_request2, which names the sender and
// the generation of every incoming request.
constexpr uint32_t kCdevAbiVersion = 4;
constexpr uint64_t kBusResetClosure = 0xB5;
constexpr uint64_t kFcpRegionClosure = 0xFC;
constexpr uint32_t kRomQuadlets = 256;  // 1 KiB, the whole ROM space a node may have
// Node ids carry the bus number in their upper bits; only the low 16 bits name a node.
constexpr uint32_t kNodeIdMask = 0xFFFF;
// While callers come and go they take the events themselves; the reader thread keeps off
// the descriptor, looking again after this long, so their events do not wake it as well.
// An event nobody waits for (a change notification) waits at most twice this long.
constexpr int kReaderStandDownMs = 2;

template <class Event>
[[nodiscard]] bool ReadEvent(std::span<const uint8_t> bytes, Event* event) {
  if (bytes.size() < sizeof(Event)) return false;
  std::memcpy(event, bytes.data(), sizeof(Event));
  return true;
}

}  // namespace

std::unique_ptr<CdevTransport> CdevTransport::Open(std::shared_ptr<Syscalls> calls,
                                                   const std::string& devnode, uint32_t* result) {
  const int fd = calls->Open(devnode.c_str(), O_RDWR);
  if (fd < 0) {
    *result = ResultOfErrno(fd);
    return nullptr;
  }
  const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    (void)calls->Close(fd);
    *result = Calyxon::Platform::kErrorNotEnoughMemory;
    return nullptr;
  }
  std::unique_ptr<CdevTransport> transport(new CdevTransport(calls, fd, wakeFd));

  std::vector<uint32_t> rom(kRomQuadlets);
  fw_cdev_event_bus_reset bus{};
  fw_cdev_get_info info{};
  info.version = kCdevAbiVersion;
  info.rom_length = static_cast<uint32_t>(rom.size() * sizeof(uint32_t));
  info.rom = reinterpret_cast<uintptr_t>(rom.data());
  info.bus_reset = reinterpret_cast<uintptr_t>(&bus);
  info.bus_reset_closure = kBusResetClosure;
  int r = calls->Ioctl(fd, FW_CDEV_IOC_GET_INFO, &info);
  if (r < 0) {
    *result = ResultOfErrno(r);
    return nullptr;
  }
  rom.resize(std::min<size_t>(rom.size(), info.rom_length / sizeof(uint32_t)));
  transport->rom_ = std::move(rom);
  transport->nodeId_ = bus.node_id & kNodeIdMask;
  transport->generation_ = bus.generation;

  // Our FCP response register. The kernel shares it between every client that asks and
  // answers the writes itself; each client still sees them and must release each one.
  fw_cdev_allocate region{};
  region.offset = kFcpResponseAddress;
  region.closure = kFcpRegionClosure;
  region.length = kFcpRegisterSize;
  region.region_end = kFcpResponseAddress + kFcpRegisterSize;
  r = calls->Ioctl(fd, FW_CDEV_IOC_ALLOCATE, &region);
  if (r < 0) {
    *result = ResultOfErrno(r);
    return nullptr;
  }
  transport->fcpHandle_ = region.handle;
  transport->reader_ = std::thread([t = transport.get()] { t->ReaderLoop(); });
  *result = Calyxon::Platform::kErrorSuccess;
  return transport;
}

CdevTransport::CdevTransport(std::shared_ptr<Syscalls> calls, int fd, int wakeFd)
    : calls_(std::move(calls)), fd_(fd), wakeFd_(wakeFd) {}

CdevTransport::~CdevTransport() {
  if (reader_.joinable()) {
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    reader_.join();
  }
  if (fcpHandle_ != 0) {
    fw_cdev_deallocate region{fcpHandle_};
    (void)calls_->Ioctl(fd_, FW_CDEV_IOC_DEALLOCATE, &region);
  }
  (void)calls_->Close(fd_);
  ::close(wakeFd_);
}

void CdevTransport::SetNotificationHandler(NotificationHandler handler) {
  std::lock_guard lock(mutex_);
  notificationHandler_ = std::move(handler);
}

bool CdevTransport::Connected() const {
  std::lock_guard lock(mutex_);
  return !gone_;
}

uint32_t CdevTransport::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void CdevTransport::ReaderLoop() {
  uint64_t seen = started_.load(std::memory_order_acquire);
  for (;;) {
    const uint64_t started = started_.load(std::memory_order_acquire);
    const bool callers = waiting_.load(std::memory_order_acquire) > 0 || started != seen;
    seen = started;
    // A negative descriptor is left out of the poll.
    std::array<pollfd, 2> fds{{{callers ? -1 : fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    const int n = calls_->Poll(fds.data(), fds.size(), callers ? kReaderStandDownMs : -1);
    if (n == -EINTR) continue;
    if (n < 0 || (fds[1].revents & POLLIN) != 0) return;
    if (fds[0].revents == 0) continue;
    {
      std::lock_guard lock(mutex_);
      // A caller came: it takes this event, and the reader stands down.
      if (pumping_ || waiting_.load(std::memory_order_acquire) > 0) continue;
      pumping_ = true;
    }
    const Taken taken = TakeEvent(std::chrono::steady_clock::time_point{});
    {
      std::lock_guard lock(mutex_);
      pumping_ = false;
      changed_.notify_all();
    }
    if (taken == Taken::Gone) return;
  }
}

CdevTransport::Taken CdevTransport::TakeEvent(std::chrono::steady_clock::time_point deadline) {
  // A firewire-cdev read waits until an event is queued, whatever the descriptor's
  // flags, and cannot be given a time limit. So the one thread taking events (pumping_)
  // polls until one is queued and only then reads it; nobody ever blocks in read. Each
  // event is handled before the next one is taken, in order.
  // An event already queued is the common case; looking for one costs the kernel less
  // than a poll with a time limit, and needs no clock.
  pollfd ready{fd_, POLLIN, 0};
  int n = calls_->Poll(&ready, 1, 0);
  if (n == 0) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Taken::None;
    n = calls_->Poll(&ready, 1, static_cast<int>(std::min<int64_t>(left.count(), 60'000)));
  }
  if (n == 0 || n == -EINTR) return Taken::None;
  // Aligned for the event structures, and large enough for the longest one we ask for.
  alignas(uint64_t) std::array<uint8_t, 8192> buffer;
  const ssize_t length = n > 0 ? calls_->Read(fd_, buffer.data(), buffer.size()) : n;
  if (length == -EINTR || length == -EAGAIN) return Taken::None;
  if (length <= 0) {
    // ENODEV: the node has left the bus; every waiter learns it now.
    std::lock_guard lock(mutex_);
    gone_ = true;
    changed_.notify_all();
    return Taken::Gone;
  }
  Dispatch(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(length)));
  return Taken::Event;
}

template <class Ready>
bool CdevTransport::Await(std::unique_lock<std::mutex>& lock,
                          std::chrono::steady_clock::time_point deadline, Ready ready) {
  // The waiting caller takes the events itself, on its own thread: that spares a switch
  // to another thread and back for each one. While another waiter takes them, this one
  // waits for its answer or for the other to leave, and then takes over.
  while (!ready()) {
    if (pumping_) {
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return ready();
      continue;
    }
    pumping_ = true;
    lock.unlock();
    const Taken taken = TakeEvent(deadline);
    lock.lock();
    pumping_ = false;
    changed_.notify_all();
    if (taken == Taken::None && std::chrono::steady_clock::now() >= deadline) return ready();
  }
  return true;
}

void CdevTransport::Dispatch(std::span<const uint8_t> event) {
  fw_cdev_event_common common{};
  if (!ReadEvent(event, &common)) return;
  switch (common.type) {
    case FW_CDEV_EVENT_BUS_RESET: {
      fw_cdev_event_bus_reset reset{};
      if (!ReadEvent(event, &reset)) return;
      NotificationHandler handler;
      {
        std::lock_guard lock(mutex_);
        nodeId_ = reset.node_id & kNodeIdMask;
        generation_ = reset.generation;
        // A bus reset ends every NOTIFY the unit had taken.
        if (armedNotify_) {
          armedNotify_.reset();
          handler = notificationHandler_;
        }
        changed_.notify_all();
      }
      if (handler) handler({});
      return;
    }
    case FW_CDEV_EVENT_RESPONSE: {
      fw_cdev_event_response response{};
      if (!ReadEvent(event, &response)) return;
      const size_t available = event.size() - sizeof response;
      const size_t length = std::min<size_t>(response.length, available);
      std::lock_guard lock(mutex_);
      auto it = transactions_.find(response.closure);
      if (it == transactions_.end()) return;  // given up on already
      it->second.done = true;
      it->second.rcode = response.rcode;
      it->second.data.assign(event.begin() + sizeof response,
                             event.begin() + static_cast<ptrdiff_t>(sizeof response + length));
      changed_.notify_all();
      return;
    }
    case FW_CDEV_EVENT_REQUEST:
    case FW_CDEV_EVENT_REQUEST2:
      OnRequest(event);
      return;
    default:
      return;
  }
}

void CdevTransport::OnRequest(std::span<const uint8_t> event) {
  fw_cdev_event_common common{};
  (void)ReadEvent(event, &common);
  uint32_t handle = 0;
  uint32_t tcode = 0;
  uint64_t offset = 0;
  std::optional<uint32_t> source;
  std::optional<uint32_t> generation;
  size_t header = 0;
  size_t length = 0;
  if (common.type == FW_CDEV_EVENT_REQUEST2) {
    fw_cdev_event_request2 request{};
    if (!ReadEvent(event, &request)) return;
    handle = request.handle;
    tcode = request.tcode;
    offset = request.offset;
    source = request.source_node_id & kNodeIdMask;
    generation = request.generation;
    header = sizeof request;
    length = request.length;
  } else {
    fw_cdev_event_request request{};
    if (!ReadEvent(event, &request)) return;
    handle = request.handle;
    tcode = request.tcode;
    offset = request.offset;
    header = sizeof request;
    length = request.length;
  }
  // Every incoming request is answered, whoever it is for: the kernel holds the
  // transaction until we do. For the shared FCP register it has answered the sender
  // already, and our response only releases the transaction.
  const bool write = tcode == TCODE_WRITE_BLOCK_REQUEST || tcode == TCODE_WRITE_QUADLET_REQUEST;
  const bool fcp = offset == kFcpResponseAddress && write;
  fw_cdev_send_response answer{};
  answer.rcode = fcp ? RCODE_COMPLETE : RCODE_ADDRESS_ERROR;
  answer.handle = handle;
  (void)calls_->Ioctl(fd_, FW_CDEV_IOC_SEND_RESPONSE, &answer);

  // Only a response from this unit's node in the current generation can be its answer;
  // one written by another node, or before the last bus reset, is somebody else's. A
  // frame longer than the register cannot be a response at all.
  if (!fcp || !source || !generation) return;
  if (length > kFcpRegisterSize || header + length > event.size()) return;
  const std::span<const uint8_t> frame = event.subspan(header, length);
  NotificationHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (*source != nodeId_ || *generation != generation_) return;
    if (awaiting_ && ResponseMatches(*awaiting_, frame)) {
      responses_.emplace_back(frame.begin(), frame.end());
      changed_.notify_all();
      return;
    }
    if (armedNotify_ && ResponseMatches(*armedNotify_, frame) &&
        frame[kCtypeByte] != kResponseInterim) {
      armedNotify_.reset();
      handler = notificationHandler_;
    }
  }
  if (handler) handler(frame);
}

uint32_t CdevTransport::Send(uint32_t tcode, uint64_t offset, std::span<const uint8_t> payload,
                             uint32_t generation, uint32_t* rcode, std::vector<uint8_t>* data) {
  std::unique_lock lock(mutex_);
  if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
  const uint64_t closure = nextClosure_++;
  transactions_.emplace(closure, Transaction{});
  lock.unlock();

  fw_cdev_send_request request{};
  request.tcode = tcode;
  request.length = static_cast<uint32_t>(data != nullptr ? data->size() : payload.size());
  request.offset = offset;
  request.closure = closure;
  request.data = reinterpret_cast<uintptr_t>(payload.data());
  request.generation = generation;
  const int r = calls_->Ioctl(fd_, FW_CDEV_IOC_SEND_REQUEST, &request);

  lock.lock();
  if (r < 0) {
    transactions_.erase(closure);
    if (r == -ENODEV) gone_ = true;
    return ResultOfErrno(r);
  }
  (void)Await(lock, std::chrono::steady_clock::now() + kTransactionLimit,
              [&] { return gone_ || transactions_[closure].done; });
  Transaction done = std::move(transactions_[closure]);
  transactions_.erase(closure);
  if (!done.done) return gone_ ? Calyxon::Platform::kErrorDeviceNotConnected : kErrorSemTimeout;
  *rcode = done.rcode;
  if (data != nullptr) *data = std::move(done.data);
  return Calyxon::Platform::kErrorSuccess;
}

bool CdevTransport::WaitForNewGeneration(uint32_t generation) {
  std::unique_lock lock(mutex_);
  (void)Await(lock, std::chrono::steady_clock::now() + kBusResetSettle,
              [&] { return gone_ || generation_ != generation; });
  return !gone_;
}

uint32_t CdevTransport::SendCommandOnce(std::span<const uint8_t> command, uint32_t generation,
                                        int* busyRetries) {
  for (;;) {
    uint32_t rcode = 0;
    const uint32_t tcode =
        command.size() == 4 ? TCODE_WRITE_QUADLET_REQUEST : TCODE_WRITE_BLOCK_REQUEST;
    const uint32_t result = Send(tcode, kFcpCommandAddress, command, generation, &rcode, nullptr);
    if (result != Calyxon::Platform::kErrorSuccess) return result;
    // The unit's command register still holds an earlier frame: try again, a few times.
    if (rcode == RCODE_BUSY && ++*busyRetries <= kMaxBusyRetries) continue;
    return ResultOfRcode(rcode);
  }
}

CdevTransport::Wait CdevTransport::WaitForResponse(std::unique_lock<std::mutex>& lock,
                                                   uint32_t generation,
                                                   std::chrono::steady_clock::time_point deadline) {
  (void)Await(lock, deadline,
              [&] { return gone_ || generation_ != generation || !responses_.empty(); });
  if (gone_) return Wait::Gone;
  if (!responses_.empty()) return Wait::Answered;
  if (generation_ != generation) return Wait::Reset;
  return Wait::TimedOut;
}

uint32_t CdevTransport::Transact(std::span<const uint8_t> command,
                                 std::chrono::milliseconds timeout, std::span<uint8_t> response,
                                 size_t* responseLength) {
  *responseLength = 0;
  if (command.size() < kMatchedHeaderSize || command.size() > kFcpRegisterSize) {
    return Calyxon::Platform::kErrorInvalidParameter;
  }
  std::lock_guard serial(commandMutex_);
  const Waiting waiting(waiting_, started_);
  const bool notify = command[kCtypeByte] == kCtypeNotify;
  int busyRetries = 0;
  int generationRetries = 0;
  for (;;) {
    std::unique_lock lock(mutex_);
    if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
    const uint32_t generation = generation_;
    awaiting_.emplace(command.begin(), command.end());
    responses_.clear();
    lock.unlock();

    const uint32_t sent = SendCommandOnce(command, generation, &busyRetries);
    lock.lock();
    bool retry = false;
    uint32_t result = sent;
    if (sent == kErrorRetry) {
      retry = true;  // sent in a generation that had ended: wait for the new one
    } else if (sent == Calyxon::Platform::kErrorSuccess) {
      auto deadline = std::chrono::steady_clock::now() + timeout;
      int interims = 0;
      for (;;) {
        const Wait wait = WaitForResponse(lock, generation, deadline);
        if (wait == Wait::Gone) {
          result = Calyxon::Platform::kErrorDeviceNotConnected;
        } else if (wait == Wait::TimedOut) {
          result = kErrorSemTimeout;
        } else if (wait == Wait::Reset) {
          retry = true;  // the unit dropped the command with the bus reset
        } else {
          std::vector<uint8_t> answer = std::move(responses_.front());
          responses_.erase(responses_.begin());
          if (answer[kCtypeByte] == kResponseInterim && !notify) {
            if (++interims > kMaxInterimResponses) {
              result = kErrorSemTimeout;
            } else {
              deadline = std::chrono::steady_clock::now() + kInterimExtension;
              continue;
            }
          } else {
            if (notify && answer[kCtypeByte] == kResponseInterim) armedNotify_ = *awaiting_;
            *responseLength = answer.size();
            std::copy_n(answer.begin(), std::min(answer.size(), response.size()), response.begin());
            result = Calyxon::Platform::kErrorSuccess;
          }
        }
        break;
      }
    }
    awaiting_.reset();
    responses_.clear();
    lock.unlock();
    if (!retry) return result;
    if (++generationRetries > kMaxGenerationRetries) return kErrorRetry;
    if (!WaitForNewGeneration(generation)) return Calyxon::Platform::kErrorDeviceNotConnected;
  }
}

uint32_t CdevTransport::ReadBlock(uint64_t address, std::span<uint8_t> data) {
  const Waiting waiting(waiting_, started_);
  std::vector<uint8_t> answer;
  for (int attempt = 0;; ++attempt) {
    answer.assign(data.size(), 0);  // the length asked for
    uint32_t generation = 0;
    {
      std::lock_guard lock(mutex_);
      generation = generation_;
    }
    uint32_t rcode = 0;
    const uint32_t result =
        Send(TCODE_READ_BLOCK_REQUEST, address, {}, generation, &rcode, &answer);
    if (result != Calyxon::Platform::kErrorSuccess) return result;
    if (rcode == RCODE_GENERATION && attempt < kMaxGenerationRetries) {
      if (!WaitForNewGeneration(generation)) return Calyxon::Platform::kErrorDeviceNotConnected;
      continue;
    }
    if (rcode != RCODE_COMPLETE) return ResultOfRcode(rcode);
    if (answer.size() != data.size()) return kErrorInvalidData;
    std::copy(answer.begin(), answer.end(), data.begin());
    return Calyxon::Platform::kErrorSuccess;
  }
}

}  // namespace Calyxon::FireWire
