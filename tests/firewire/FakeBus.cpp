// The scripted bus: a kernel side that writes real firewire-cdev events.
#include "tests/firewire/FakeBus.h"

#include <linux/firewire-constants.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/WinError.h"
#include "sim/DriverCodes.h"

namespace Calyxon::FireWire::Test {
namespace {

// Stands in for the kernel by turning ioctls into driver requests and driver answers into queued
// events. A sent request is recorded, offered to the script, then handled by Answer, which passes
// it to the simulated unit through Forward. Results come back through Queue, which appends an
// event to the descriptor and raises its eventfd count, so that poll and Read see it. A notifier
// thread adds the answers that units give later. Bus state sits behind one non-recursive mutex_,
// so driver requests, scripts and listeners run with it released, because they can call back into
// the bus.
constexpr uint64_t kFcpCommand = 0xFFFFF0000B00;
constexpr uint64_t kFcpResponse = 0xFFFFF0000D00;

// Copies the struct's raw memory, so Event has to be plain data with no pointers or owning
// members.
template <class Event>
std::vector<uint8_t> Bytes(const Event& event, std::span<const uint8_t> data = {}) {
  std::vector<uint8_t> bytes(sizeof(Event) + data.size());
  std::memcpy(bytes.data(), &event, sizeof(Event));
  std::copy(data.begin(), data.end(), bytes.begin() + sizeof(Event));
  return bytes;
}

}  // namespace

void FakeBus::SetRecording(bool on) {
  std::lock_guard lock(mutex_);
  recording_ = on;
}

// Each round shifts the value up a byte, so the first byte read ends in bits 56-63 and the eighth
// in bits 0-7. Bytes 01 23 45 67 89 AB CD EF give 0x0123456789ABCDEF. Plug splits a GUID the
// opposite way, which is why its key finds the node that AddNode files under this result.
uint64_t GuidOf(const Calyxon::Sim::SimUnit& unit) {
  const std::array<uint8_t, 432> info = unit.InfoRecord();
  uint64_t guid = 0;
  for (size_t i = 0; i < 8; ++i)
    guid = guid << 8 | info[Calyxon::Sim::kUnitInfoIdentifierOffset + i];
  return guid;
}

FakeBus::FakeBus(std::shared_ptr<Calyxon::Sim::SimDriver> driver) : driver_(std::move(driver)) {
  if (!driver_) {
    Calyxon::Sim::Options options;
    options.units = 0;
    options.signals = Calyxon::Sim::SignalMode::Steady;
    driver_ = Calyxon::Sim::SimDriver::Create(options);
  }
  {
    // Units already present become nodes before the subscription and the notifier thread exist, so
    // both start from a filled map.
    std::lock_guard lock(mutex_);
    for (uint32_t index : driver_->PresentUnits()) (void)AddNode(index);
  }
  // Units the simulator's own test API plugs or unplugs come and go on the bus too.
  subscription_ = driver_->Subscribe(
      Calyxon::Sim::kUnitInterfaceClass,
      [this](Calyxon::Platform::InterfaceChange change, const std::string& path) {
        // The listener is copied under the lock and called after it is released. It may well ask
        // for Units, which takes mutex_ again and would deadlock here.
        std::function<void()> changed;
        {
          std::lock_guard lock(mutex_);
          for (uint32_t index : driver_->PresentUnits()) {
            if (change == Calyxon::Platform::InterfaceChange::Arrival &&
                Calyxon::Sim::UnitInterfacePath(index) == path && AddNode(index)) {
              changed = changed_;
            }
          }
          // RemoveNode walks nodes_ again inside this loop. That works because it marks the entry
          // absent and never erases it, so the iterators stay valid.
          for (auto& [guid, node] : nodes_) {
            if (change == Calyxon::Platform::InterfaceChange::Removal && node.present &&
                Calyxon::Sim::UnitInterfacePath(node.index) == path) {
              RemoveNode(node.index);
              changed = changed_;
            }
          }
        }
        if (changed) changed();
      });
  // Started last, since the thread uses the nodes and the event at once.
  notifier_ = std::thread([this] { NotifierLoop(); });
}

FakeBus::~FakeBus() {
  // Teardown runs from the sources of work to the resources: no more plug callbacks, then the
  // notifier, then the held completions, and last the handles and descriptors that those threads
  // were using.
  driver_->Unsubscribe(subscription_);
  {
    std::lock_guard lock(mutex_);
    // Set before the event is signalled. In the other order the notifier could wake, find the flag
    // still false and go back to waiting, and the join would never return.
    stopping_ = true;
  }
  unitEvent_.Set();
  notifier_.join();
  {
    std::lock_guard lock(threadsMutex_);
    // Each join waits until its held request has completed and its done callback has run. Those
    // callbacks take mutex_, so it must not be held here.
    for (std::thread& thread : threads_) thread.join();
  }
  for (auto& [guid, node] : nodes_) {
    // RemoveNode has already closed and invalidated the handles of nodes that left.
    if (node.handle != Calyxon::Platform::kInvalidFile) driver_->Close(node.handle);
  }
  for (auto& [fd, file] : files_) ::close(fd);
}

// Plug and the driver's subscription can both report the same unit. Whichever comes first creates
// the node and the other gets false, so the unit keeps one name, one id and one handle.
bool FakeBus::AddNode(uint32_t index) {
  const std::shared_ptr<Calyxon::Sim::SimUnit> unit = driver_->Unit(index);
  if (!unit) return false;
  const uint64_t guid = GuidOf(*unit);
  // A unit that returns with the same GUID reuses its old entry, so a denied flag set earlier
  // still holds.
  Node& node = nodes_[guid];
  if (node.present && node.handle != Calyxon::Platform::kInvalidFile && node.index == index)
    return false;
  node.guid = guid;
  node.index = index;
  node.present = true;
  // Numbers are never reused: the first node is 0xFFC1 at /dev/fw1, the second 0xFFC2 at /dev/fw2.
  // A replugged unit gets fresh ones, so descriptors opened under its old name keep failing with
  // ENODEV.
  node.nodeId = kLocalNodeId + nextNode_++;
  node.devnode = "/dev/fw" + std::to_string(nextDevice_++);
  uint32_t error = 0;
  node.handle = driver_->Open(unit->Path(), true, &error);
  // The unit signals our event when it queues the final answer to an armed NOTIFY.
  const uint32_t value = unitEvent_.HandleValue();
  uint32_t bytes = 0;
  (void)driver_->Ioctl(node.handle, Calyxon::Sim::kIoctlRegisterNotifyEvent, &value, sizeof value,
                       nullptr, 0, &bytes, nullptr);
  return true;
}

// Does nothing when the node is already gone, so Unplug and the subscription may both call it.
// mutex_ must be held.
void FakeBus::RemoveNode(uint32_t index) {
  for (auto& [guid, node] : nodes_) {
    if (!node.present || node.index != index) continue;
    node.present = false;
    if (node.handle != Calyxon::Platform::kInvalidFile) driver_->Close(node.handle);
    node.handle = Calyxon::Platform::kInvalidFile;
    // Its descriptors wake up and find the node gone.
    const uint64_t wake = 1;
    for (auto& [fd, file] : files_) {
      if (file.devnode == node.devnode) (void)!::write(fd, &wake, sizeof wake);
    }
  }
}

// One auto-reset event serves all units, and several signals may merge into one wake-up. The loop
// therefore asks every present node for a notification rather than trying to tell which one
// signalled.
void FakeBus::NotifierLoop() {
  for (;;) {
    (void)unitEvent_.Wait();
    // The handles are copied so that the driver can be called without holding mutex_.
    std::vector<std::pair<Calyxon::Platform::FileHandle, std::string>> handles;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (const auto& [guid, node] : nodes_) {
        if (node.present) handles.emplace_back(node.handle, node.devnode);
      }
    }
    for (const auto& [handle, devnode] : handles) {
      std::array<uint8_t, Calyxon::Sim::kFrameResponseSize> out{};
      uint32_t bytes = 0;
      if (driver_->Ioctl(handle, Calyxon::Sim::kIoctlFetchNotification, nullptr, 0, out.data(),
                         Calyxon::Sim::kFrameResponseSize, &bytes, nullptr) != 0) {
        // A failed fetch means this unit has nothing to deliver in this round.
        continue;
      }
      const uint32_t length =
          std::min<uint32_t>(out[0] | out[1] << 8, Calyxon::Sim::kFrameAreaSize);
      const std::span<const uint8_t> frame(out.data() + 4, length);
      std::lock_guard lock(mutex_);
      // Looked up again because the node may have left while the lock was released.
      Node* node = FindNode(devnode);
      if (node == nullptr) continue;
      // Every descriptor open on the node gets its own copy, with its own handle to answer.
      for (auto& [fd, file] : files_) {
        if (file.devnode == devnode) {
          QueueFcpWriteLocked(fd, frame, node->nodeId, generation_, kFcpResponse);
        }
      }
    }
  }
}

std::string FakeBus::Plug(uint64_t guid, Calyxon::Sim::FirmwareVersion firmware) {
  Calyxon::Sim::UnitSetup setup;
  setup.firmware = firmware;
  setup.signals = Calyxon::Sim::SignalMode::Steady;
  std::array<uint8_t, 8> identifier{};
  // High byte first: i = 0 shifts by 56 and i = 7 by 0.
  for (size_t i = 0; i < 8; ++i) identifier[i] = static_cast<uint8_t>(guid >> (56 - 8 * i));
  setup.identifier = identifier;
  // Called without mutex_, because the subscription callback takes it when the driver announces
  // the unit.
  const uint32_t index = driver_->PlugUnit(setup);
  std::function<void()> changed;
  std::string devnode;
  {
    std::lock_guard lock(mutex_);
    (void)AddNode(index);
    devnode = nodes_[guid].devnode;
    changed = changed_;
  }
  if (changed) changed();
  return devnode;
}

// The index is read first and the driver called unlocked, for the same reason as in Plug.
// Listeners may be told twice, once from the subscription and once from here, so they should
// re-read Units rather than count calls.
void FakeBus::Unplug(uint64_t guid) {
  uint32_t index = 0;
  {
    std::lock_guard lock(mutex_);
    index = nodes_[guid].index;
  }
  (void)driver_->UnplugUnit(index);
  std::function<void()> changed;
  {
    std::lock_guard lock(mutex_);
    RemoveNode(index);
    changed = changed_;
  }
  if (changed) changed();
}

// Checked in Open alone, so descriptors already open go on working.
void FakeBus::DenyAccess(uint64_t guid, bool denied) {
  std::lock_guard lock(mutex_);
  nodes_[guid].denied = denied;
}

std::shared_ptr<Calyxon::Sim::SimUnit> FakeBus::Unit(uint64_t guid) {
  uint32_t index = 0;
  {
    std::lock_guard lock(mutex_);
    index = nodes_[guid].index;
  }
  return driver_->Unit(index);
}

uint32_t FakeBus::NodeId(uint64_t guid) {
  std::lock_guard lock(mutex_);
  return nodes_[guid].nodeId;
}

void FakeBus::BusReset() {
  std::lock_guard lock(mutex_);
  // Raised before the events are built, so they carry the new number. A request still stamped with
  // the old one is then refused by Answer with RCODE_GENERATION.
  ++generation_;
  for (auto& [fd, file] : files_) {
    Node* node = FindNode(file.devnode);
    fw_cdev_event_bus_reset event{};
    // The value the client gave in GET_INFO, or 0 if it has not made that call yet.
    event.closure = file.busResetClosure;
    event.type = FW_CDEV_EVENT_BUS_RESET;
    event.node_id = node != nullptr ? node->nodeId : 0;
    event.local_node_id = kLocalNodeId;
    event.generation = generation_;
    Queue(fd, Bytes(event));
  }
}

uint32_t FakeBus::Generation() {
  std::lock_guard lock(mutex_);
  return generation_;
}

void FakeBus::SetScript(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

void FakeBus::QueueTransactionResponse(int fd, uint64_t closure, uint32_t rcode,
                                       std::span<const uint8_t> data) {
  std::lock_guard lock(mutex_);
  fw_cdev_event_response event{};
  event.closure = closure;
  event.type = FW_CDEV_EVENT_RESPONSE;
  event.rcode = rcode;
  event.length = static_cast<uint32_t>(data.size());
  Queue(fd, Bytes(event, data));
}

void FakeBus::QueueFcpWrite(int fd, std::span<const uint8_t> frame, uint32_t sourceNode,
                            uint32_t generation, uint64_t offset) {
  std::lock_guard lock(mutex_);
  QueueFcpWriteLocked(fd, frame, sourceNode, generation, offset);
}

// mutex_ must be held; NotifierLoop already holds it, and QueueFcpWrite takes it for other
// callers.
void FakeBus::QueueFcpWriteLocked(int fd, std::span<const uint8_t> frame, uint32_t sourceNode,
                                  uint32_t generation, uint64_t offset) {
  fw_cdev_event_request2 event{};
  event.type = FW_CDEV_EVENT_REQUEST2;
  event.tcode = TCODE_WRITE_BLOCK_REQUEST;
  event.offset = offset;
  event.source_node_id = sourceNode;
  event.destination_node_id = kLocalNodeId;
  event.generation = generation;
  event.handle = nextHandle_++;
  event.length = static_cast<uint32_t>(frame.size());
  // The handle stays here until SEND_RESPONSE returns it, so incoming_ equals answered_ plus the
  // number of open handles.
  openHandles_.push_back(event.handle);
  ++incoming_;
  Queue(fd, Bytes(event, frame));
}

namespace {

// Builds a fixed-size request with the unused bytes zero. The length goes in bytes 4-7, low byte
// first: 300 is stored as 2C 01 00 00. A command longer than the frame area is cut to fit.
std::vector<uint8_t> FrameRequest(std::span<const uint8_t> command) {
  std::vector<uint8_t> in(Calyxon::Sim::kFrameRequestSize, 0);
  const uint32_t length =
      static_cast<uint32_t>(std::min<size_t>(command.size(), Calyxon::Sim::kFrameAreaSize));
  in[0] = 200;  // the request's time-out word: the bus has its own
  for (size_t b = 0; b < 4; ++b) in[4 + b] = static_cast<uint8_t>(length >> (8 * b));
  std::copy_n(command.begin(), length, in.begin() + Calyxon::Sim::kFrameRequestFrameOffset);
  return in;
}

// Returns a view into out, so the caller has to keep that buffer alive while using it. A reply
// shorter than the full response size gives an empty frame.
std::span<const uint8_t> FrameOfReply(std::span<const uint8_t> out) {
  if (out.size() < Calyxon::Sim::kFrameResponseSize) return {};
  const uint32_t length =
      std::min<uint32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24,
                         Calyxon::Sim::kFrameAreaSize);
  return out.subspan(Calyxon::Sim::kFrameResponseFrameOffset, length);
}

// Everything a pending request still refers to after Forward returns. It lives on the heap behind
// a shared pointer because overlapped points at event, so the object must not move.
struct Call {
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
  Calyxon::Platform::Event event{Calyxon::Platform::ResetMode::Manual};
  Calyxon::Platform::Overlapped overlapped;
};

}  // namespace

// Call it without mutex_ held: done may run before this returns, and the callbacks in Answer lock
// it. The span given to done is valid during that call alone, and is empty when the request
// failed.
void FakeBus::Forward(Calyxon::Platform::FileHandle handle, uint32_t code, std::vector<uint8_t> in,
                      uint32_t outLength, Done done) {
  auto call = std::make_shared<Call>();
  call->in = std::move(in);
  call->out.assign(outLength, 0);
  call->overlapped.event = &call->event;
  uint32_t bytes = 0;
  const uint32_t result =
      driver_->Ioctl(handle, code, call->in.data(), static_cast<uint32_t>(call->in.size()),
                     call->out.data(), outLength, &bytes, &call->overlapped);
  if (result == Calyxon::Platform::kErrorIoPending) {
    std::lock_guard lock(threadsMutex_);
    // The lambda's copy of call keeps the buffers alive until the driver has finished with them.
    // The thread stays in threads_ until the destructor joins it.
    threads_.emplace_back([call, done = std::move(done)] {
      uint32_t completed = 0;
      const uint32_t r = Calyxon::Platform::GetOverlappedResult(call->overlapped, &completed, true);
      done(r, std::span<const uint8_t>(call->out).first(r == 0 ? completed : 0));
    });
    return;
  }
  done(result, std::span<const uint8_t>(call->out).first(result == 0 ? bytes : 0));
}

// Asks the unit directly and waits for the result. Nothing is recorded in sent_ and no event is
// queued, so a script can fetch the real answer, alter it and queue its own.
std::vector<uint8_t> FakeBus::FirmwareAnswer(const std::string& devnode,
                                             std::span<const uint8_t> command) {
  Calyxon::Platform::FileHandle handle = Calyxon::Platform::kInvalidFile;
  {
    std::lock_guard lock(mutex_);
    Node* node = FindNode(devnode);
    if (node == nullptr) return {};
    handle = node->handle;
  }
  const std::vector<uint8_t> in = FrameRequest(command);
  std::vector<uint8_t> out(Calyxon::Sim::kFrameResponseSize);
  uint32_t bytes = 0;
  if (driver_->Ioctl(handle, Calyxon::Sim::kIoctlCommandFrame, in.data(),
                     Calyxon::Sim::kFrameRequestSize, out.data(), Calyxon::Sim::kFrameResponseSize,
                     &bytes, nullptr) != 0) {
    return {};
  }
  const std::span<const uint8_t> frame = FrameOfReply(out);
  // Copied because the frame is a view into the local buffer.
  return std::vector<uint8_t>(frame.begin(), frame.end());
}

// Takes mutex_ itself, here and in the queue calls, so scripts may call it but code holding the
// lock may not. A request to a node that has left gets no event at all.
void FakeBus::Answer(const SentRequest& request) {
  uint32_t node = 0;
  uint32_t generation = 0;
  Calyxon::Platform::FileHandle handle = Calyxon::Platform::kInvalidFile;
  {
    std::lock_guard lock(mutex_);
    Node* n = FindNode(request.devnode);
    if (n == nullptr) return;
    node = n->nodeId;
    generation = generation_;
    handle = n->handle;
  }
  // Checked before the address and the type, so a stale request never reaches the unit.
  if (request.generation != generation) {
    QueueTransactionResponse(request.fd, request.closure, RCODE_GENERATION);
    return;
  }
  const int fd = request.fd;
  const uint64_t closure = request.closure;
  if (request.tcode == TCODE_READ_BLOCK_REQUEST) {
    if (request.offset != kLevelBlockAddress) {
      QueueTransactionResponse(fd, closure, RCODE_ADDRESS_ERROR);
      return;
    }
    std::vector<uint8_t> words(Calyxon::Sim::kLevelRequestSize);
    for (size_t w = 0; w < 4; ++w) {
      for (size_t b = 0; b < 4; ++b) {
        // The four words go out low byte first, word w filling bytes 4w to 4w + 3.
        words[4 * w + b] = static_cast<uint8_t>(Calyxon::Sim::kLevelRequestWords[w] >> (8 * b));
      }
    }
    Forward(handle, Calyxon::Sim::kIoctlReadLevels, std::move(words), request.length,
            [this, fd, closure](uint32_t result, std::span<const uint8_t> block) {
              // A unit that left answers nothing; any other failure is an error answer.
              const uint32_t rcode = result == 0 ? RCODE_COMPLETE
                                     : result == Calyxon::Platform::kErrorDeviceNotConnected
                                         ? RCODE_NO_ACK
                                         : RCODE_DATA_ERROR;
              QueueTransactionResponse(fd, closure, rcode, block);
            });
    return;
  }
  if (request.offset != kFcpCommand) {
    QueueTransactionResponse(fd, closure, RCODE_ADDRESS_ERROR);
    return;
  }
  // The unit's register takes the frame at once; its answer follows when it has one.
  QueueTransactionResponse(fd, closure, RCODE_COMPLETE);
  Forward(handle, Calyxon::Sim::kIoctlCommandFrame, FrameRequest(request.payload),
          Calyxon::Sim::kFrameResponseSize,
          [this, fd, node, generation](uint32_t result, std::span<const uint8_t> out) {
            // On failure nothing follows: the sender has its completion but sees no FCP answer.
            if (result == 0) QueueFcpWrite(fd, FrameOfReply(out), node, generation);
          });
}

// The predicate runs with mutex_ held, so it must judge by its argument and not call back into the
// bus. With recording off, sent_ does not grow and new requests cannot satisfy it.
bool FakeBus::WaitForSent(const std::function<bool(const std::vector<SentRequest>&)>& done,
                          std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return sentChanged_.wait_for(lock, timeout, [&] { return done(sent_); });
}

std::vector<SentRequest> FakeBus::Sent() {
  std::lock_guard lock(mutex_);
  return sent_;
}

size_t FakeBus::IncomingRequests() {
  std::lock_guard lock(mutex_);
  return incoming_;
}

size_t FakeBus::AnsweredRequests() {
  std::lock_guard lock(mutex_);
  return answered_;
}

size_t FakeBus::OpenDescriptors() {
  std::lock_guard lock(mutex_);
  return files_.size();
}

// The pointer is good while mutex_ stays held. Nodes that have left are skipped even though their
// entries remain.
FakeBus::Node* FakeBus::FindNode(const std::string& devnode) {
  for (auto& [guid, node] : nodes_) {
    if (node.devnode == devnode && node.present) return &node;
  }
  return nullptr;
}

// Pushing the event and raising the count happen under one lock, which keeps the two in step.
// Events for a descriptor that has been closed are dropped.
void FakeBus::Queue(int fd, std::vector<uint8_t> event) {
  auto it = files_.find(fd);
  if (it == files_.end()) return;
  it->second.events.push_back(std::move(event));
  const uint64_t one = 1;
  (void)!::write(fd, &one, sizeof one);
}

int FakeBus::Open(const char* path, int) {
  std::lock_guard lock(mutex_);
  Node* node = FindNode(path);
  if (node == nullptr) return -ENOENT;
  if (node->denied) return -EACCES;
  // EFD_SEMAPHORE makes each read take one from the count, so three queued events stay readable
  // through three reads. EFD_NONBLOCK keeps Read from blocking on the eventfd while it holds
  // mutex_.
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
  if (fd < 0) return -errno;
  files_[fd].devnode = path;
  return fd;
}

int FakeBus::Close(int fd) {
  std::lock_guard lock(mutex_);
  // The entry goes before the descriptor is closed, all under the lock, so a number the system
  // hands out again cannot meet an old entry.
  if (files_.erase(fd) == 0) return -EBADF;
  ::close(fd);
  return 0;
}

// Errors come back as negative errno values. The descriptor is checked before the node, so a
// closed one gives EBADF and one whose unit left gives ENODEV.
int FakeBus::Ioctl(int fd, unsigned long request, void* argument) {
  std::unique_lock lock(mutex_);
  auto it = files_.find(fd);
  if (it == files_.end()) return -EBADF;
  Node* node = FindNode(it->second.devnode);
  if (node == nullptr) return -ENODEV;
  switch (request) {
    case FW_CDEV_IOC_GET_INFO: {
      auto* info = static_cast<fw_cdev_get_info*>(argument);
      // The bus information block: "1394", then the GUID in quadlets 3 and 4.
      const uint32_t rom[5] = {0x04040000, 0x31333934, 0x0000A002,
                               static_cast<uint32_t>(node->guid >> 32),
                               static_cast<uint32_t>(node->guid)};
      // Copies what fits but reports the full size: with room for 8 bytes the caller gets two
      // quadlets and a rom_length of 20, and can ask again.
      const size_t room = std::min<size_t>(info->rom_length, sizeof rom);
      if (info->rom != 0) std::memcpy(reinterpret_cast<void*>(info->rom), rom, room);
      info->rom_length = sizeof rom;
      if (info->bus_reset != 0) {
        fw_cdev_event_bus_reset reset{};
        reset.closure = info->bus_reset_closure;
        reset.node_id = node->nodeId;
        reset.local_node_id = kLocalNodeId;
        reset.generation = generation_;
        std::memcpy(reinterpret_cast<void*>(info->bus_reset), &reset, sizeof reset);
      }
      // Kept even when no immediate bus_reset was asked for, as later resets need it.
      it->second.busResetClosure = info->bus_reset_closure;
      info->version = 5;
      return 0;
    }
    case FW_CDEV_IOC_ALLOCATE: {
      auto* region = static_cast<fw_cdev_allocate*>(argument);
      // The FCP response register is the one region on offer, under a fixed handle. No allocation
      // state is kept, so FCP writes reach a descriptor whether or not it made this call.
      if (region->offset != kFcpResponse || region->length != 0x200) return -EINVAL;
      region->handle = 0x77;
      return 0;
    }
    case FW_CDEV_IOC_DEALLOCATE:
      return static_cast<fw_cdev_deallocate*>(argument)->handle == 0x77 ? 0 : -EINVAL;
    case FW_CDEV_IOC_SEND_RESPONSE: {
      auto* response = static_cast<fw_cdev_send_response*>(argument);
      auto open = std::find(openHandles_.begin(), openHandles_.end(), response->handle);
      if (open == openHandles_.end()) return -EINVAL;
      // A handle can be answered once; a second response to it gets EINVAL and is not counted.
      openHandles_.erase(open);
      ++answered_;
      return 0;
    }
    case FW_CDEV_IOC_SEND_REQUEST: {
      auto* send = static_cast<fw_cdev_send_request*>(argument);
      SentRequest sent{fd,           it->second.devnode, send->tcode,      send->offset,
                       send->length, send->closure,      send->generation, {}};
      // For a read, length is the number of bytes wanted, so there is no payload to copy. Other
      // data is copied now because the buffer belongs to the caller.
      if (send->tcode != TCODE_READ_BLOCK_REQUEST && send->data != 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(send->data);
        sent.payload.assign(data, data + send->length);
      }
      if (recording_) sent_.push_back(sent);
      // Signalled before the request is handled, so a waiting test may see it in sent_ before its
      // answer has been queued.
      sentChanged_.notify_all();
      Script script = script_;
      // Script and Answer both need mutex_ free. The script was copied, so SetScript may replace
      // it meanwhile; neither it nor node may be used past this point.
      lock.unlock();
      if (!script || !script(sent)) Answer(sent);
      return 0;
    }
    default:
      return -EINVAL;
  }
}

ssize_t FakeBus::Read(int fd, void* buffer, size_t length) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Looked up anew on each pass, since the descriptor may be closed, its node unplugged or the
    // event taken by another reader while the lock was released.
    auto it = files_.find(fd);
    if (it == files_.end()) return -EBADF;
    if (FindNode(it->second.devnode) == nullptr) return -ENODEV;
    if (!it->second.events.empty()) break;
    // Like the kernel's, a read waits for the next event, whatever the flags.
    lock.unlock();
    pollfd ready{fd, POLLIN, 0};
    (void)::poll(&ready, 1, -1);
    lock.lock();
  }
  File& file = files_.at(fd);
  uint64_t one = 0;
  (void)!::read(fd, &one, sizeof one);
  std::vector<uint8_t> event = std::move(file.events.front());
  file.events.pop_front();
  // An event longer than the buffer is cut and its rest lost: a 16-byte read of a 24-byte event
  // returns 16, and the next read starts at the next event.
  const size_t n = std::min(length, event.size());
  std::memcpy(buffer, event.data(), n);
  return static_cast<ssize_t>(n);
}

// Takes no lock, because it may block and Queue needs mutex_ to make a descriptor ready.
int FakeBus::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  // Each descriptor is an eventfd that counts the queued events: the real poll does.
  const int n = ::poll(fds, count, timeoutMs);
  return n < 0 ? -errno : n;
}

std::vector<UnitNode> FakeBus::Units() {
  std::lock_guard lock(mutex_);
  std::vector<UnitNode> units;
  // The map is keyed by GUID, so units come out in ascending GUID order, not in the order they
  // were plugged.
  for (const auto& [guid, node] : nodes_) {
    if (node.present) units.push_back({guid, node.devnode, ""});
  }
  return units;
}

// Holds a single listener: a new one replaces the last, and an empty one stops the calls. A copy
// taken just before the change may still run once.
void FakeBus::Watch(std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  changed_ = std::move(changed);
}

}  // namespace Calyxon::FireWire::Test
