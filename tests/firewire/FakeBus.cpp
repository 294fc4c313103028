// The scripted bus: a kernel side that writes real firewire-cdev events.
#include "tests/firewire/FakeBus.h"

#include <linux/firewire-constants.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/AvcCodes.h"
#include "sim/DriverCodes.h"

namespace firewire::test {
namespace {

constexpr uint64_t kFcpCommand = 0xFFFFF0000B00;
constexpr uint64_t kFcpResponse = 0xFFFFF0000D00;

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

FakeBus::FakeBus() {
  notifier_ = std::thread([this] { NotifierLoop(); });
}

FakeBus::~FakeBus() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  unitEvent_.Set();
  notifier_.join();
  for (auto& [fd, file] : files_) ::close(fd);
}

void FakeBus::NotifierLoop() {
  for (;;) {
    (void)unitEvent_.Wait();
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    for (auto& [guid, node] : nodes_) {
      std::array<uint8_t, sim::kFrameResponseSize> out{};
      uint32_t bytes = 0;
      if (!node.present || node.unit->Request(sim::kIoctlFetchNotification, {}, out, &bytes) != 0) {
        continue;
      }
      const uint32_t length = out[0] | out[1] << 8;
      const std::span<const uint8_t> frame(out.data() + 4, length);
      for (auto& [fd, file] : files_) {
        if (file.devnode != node.devnode) continue;
        fw_cdev_event_request2 event{};
        event.type = FW_CDEV_EVENT_REQUEST2;
        event.tcode = TCODE_WRITE_BLOCK_REQUEST;
        event.offset = kFcpResponse;
        event.source_node_id = node.nodeId;
        event.destination_node_id = kLocalNodeId;
        event.generation = generation_;
        event.handle = nextHandle_++;
        event.length = length;
        openHandles_.push_back(event.handle);
        ++incoming_;
        Queue(fd, Bytes(event, frame));
      }
    }
  }
}

std::string FakeBus::Plug(uint64_t guid, sim::FirmwareVersion firmware) {
  std::function<void()> changed;
  std::string devnode;
  {
    std::lock_guard lock(mutex_);
    Node& node = nodes_[guid];
    if (!node.unit) {
      sim::UnitSetup setup;
      setup.firmware = firmware;
      setup.signals = sim::SignalMode::Steady;
      node.unit = std::make_shared<sim::SimUnit>(static_cast<uint32_t>(nodes_.size() - 1), setup);
      const uint32_t handle = unitEvent_.HandleValue();
      std::array<uint8_t, 4> value{static_cast<uint8_t>(handle), static_cast<uint8_t>(handle >> 8),
                                   static_cast<uint8_t>(handle >> 16),
                                   static_cast<uint8_t>(handle >> 24)};
      uint32_t bytes = 0;
      (void)node.unit->Request(sim::kIoctlRegisterNotifyEvent, value, {}, &bytes);
    }
    node.guid = guid;
    node.present = true;
    node.nodeId = kLocalNodeId + nextNode_++;
    node.devnode = "/dev/fw" + std::to_string(nextDevice_++);
    devnode = node.devnode;
    changed = changed_;
  }
  if (changed) changed();
  return devnode;
}

void FakeBus::Unplug(uint64_t guid) {
  std::function<void()> changed;
  {
    std::lock_guard lock(mutex_);
    Node& node = nodes_[guid];
    node.present = false;
    const uint64_t wake = 1;
    for (auto& [fd, file] : files_) {
      if (file.devnode == node.devnode) (void)!::write(fd, &wake, sizeof wake);
    }
    changed = changed_;
  }
  if (changed) changed();
}

void FakeBus::DenyAccess(uint64_t guid, bool denied) {
  std::lock_guard lock(mutex_);
  nodes_[guid].denied = denied;
}

std::shared_ptr<sim::SimUnit> FakeBus::Unit(uint64_t guid) {
  std::lock_guard lock(mutex_);
  return nodes_[guid].unit;
}

uint32_t FakeBus::NodeId(uint64_t guid) {
  std::lock_guard lock(mutex_);
  return nodes_[guid].nodeId;
}

void FakeBus::BusReset() {
  std::lock_guard lock(mutex_);
  ++generation_;
  for (auto& [fd, file] : files_) {
    Node* node = FindNode(file.devnode);
    fw_cdev_event_bus_reset event{};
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
  fw_cdev_event_request2 event{};
  event.type = FW_CDEV_EVENT_REQUEST2;
  event.tcode = TCODE_WRITE_BLOCK_REQUEST;
  event.offset = offset;
  event.source_node_id = sourceNode;
  event.destination_node_id = kLocalNodeId;
  event.generation = generation;
  event.handle = nextHandle_++;
  event.length = static_cast<uint32_t>(frame.size());
  openHandles_.push_back(event.handle);
  ++incoming_;
  Queue(fd, Bytes(event, frame));
}

std::vector<uint8_t> FakeBus::FirmwareAnswer(const std::string& devnode,
                                             std::span<const uint8_t> command) {
  std::shared_ptr<sim::SimUnit> unit;
  {
    std::lock_guard lock(mutex_);
    Node* node = FindNode(devnode);
    if (node == nullptr) return {};
    unit = node->unit;
  }
  std::vector<uint8_t> response(sim::kFrameAreaSize);
  response.resize(unit->HandleFrame(command, response));
  return response;
}

void FakeBus::Answer(const SentRequest& request) {
  uint32_t node = 0;
  uint32_t generation = 0;
  std::shared_ptr<sim::SimUnit> unit;
  {
    std::lock_guard lock(mutex_);
    Node* n = FindNode(request.devnode);
    if (n == nullptr) return;
    node = n->nodeId;
    generation = generation_;
    unit = n->unit;
  }
  if (request.generation != generation) {
    QueueTransactionResponse(request.fd, request.closure, RCODE_GENERATION);
    return;
  }
  if (request.tcode == TCODE_READ_BLOCK_REQUEST) {
    if (request.offset != kLevelBlockAddress) {
      QueueTransactionResponse(request.fd, request.closure, RCODE_ADDRESS_ERROR);
      return;
    }
    std::array<uint8_t, sim::kLevelRequestSize> words{};
    for (size_t w = 0; w < 4; ++w) {
      for (size_t b = 0; b < 4; ++b) {
        words[4 * w + b] = static_cast<uint8_t>(sim::kLevelRequestWords[w] >> (8 * b));
      }
    }
    std::vector<uint8_t> block(request.length);
    uint32_t bytes = 0;
    if (unit->Request(sim::kIoctlReadLevels, words, block, &bytes) != 0) {
      QueueTransactionResponse(request.fd, request.closure, RCODE_DATA_ERROR);
      return;
    }
    block.resize(bytes);
    QueueTransactionResponse(request.fd, request.closure, RCODE_COMPLETE, block);
    return;
  }
  if (request.offset != kFcpCommand) {
    QueueTransactionResponse(request.fd, request.closure, RCODE_ADDRESS_ERROR);
    return;
  }
  QueueTransactionResponse(request.fd, request.closure, RCODE_COMPLETE);
  const std::vector<uint8_t> response = FirmwareAnswer(request.devnode, request.payload);
  QueueFcpWrite(request.fd, response, node, generation);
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

FakeBus::Node* FakeBus::FindNode(const std::string& devnode) {
  for (auto& [guid, node] : nodes_) {
    if (node.devnode == devnode && node.present) return &node;
  }
  return nullptr;
}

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
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
  if (fd < 0) return -errno;
  files_[fd].devnode = path;
  return fd;
}

int FakeBus::Close(int fd) {
  std::lock_guard lock(mutex_);
  if (files_.erase(fd) == 0) return -EBADF;
  ::close(fd);
  return 0;
}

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
      it->second.busResetClosure = info->bus_reset_closure;
      info->version = 5;
      return 0;
    }
    case FW_CDEV_IOC_ALLOCATE: {
      auto* region = static_cast<fw_cdev_allocate*>(argument);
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
      openHandles_.erase(open);
      ++answered_;
      return 0;
    }
    case FW_CDEV_IOC_SEND_REQUEST: {
      auto* send = static_cast<fw_cdev_send_request*>(argument);
      SentRequest sent{fd,           it->second.devnode, send->tcode,      send->offset,
                       send->length, send->closure,      send->generation, {}};
      if (send->tcode != TCODE_READ_BLOCK_REQUEST && send->data != 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(send->data);
        sent.payload.assign(data, data + send->length);
      }
      if (recording_) sent_.push_back(sent);
      Script script = script_;
      lock.unlock();
      if (!script || !script(sent)) Answer(sent);
      return 0;
    }
    default:
      return -EINVAL;
  }
}

ssize_t FakeBus::Read(int fd, void* buffer, size_t length) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(fd);
  if (it == files_.end()) return -EBADF;
  if (FindNode(it->second.devnode) == nullptr) return -ENODEV;
  if (it->second.events.empty()) return -EAGAIN;
  uint64_t one = 0;
  (void)!::read(fd, &one, sizeof one);
  std::vector<uint8_t> event = std::move(it->second.events.front());
  it->second.events.pop_front();
  const size_t n = std::min(length, event.size());
  std::memcpy(buffer, event.data(), n);
  return static_cast<ssize_t>(n);
}

int FakeBus::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  // Each descriptor is an eventfd that counts the queued events: the real poll does.
  const int n = ::poll(fds, count, timeoutMs);
  return n < 0 ? -errno : n;
}

std::vector<UnitNode> FakeBus::Units() {
  std::lock_guard lock(mutex_);
  std::vector<UnitNode> units;
  for (const auto& [guid, node] : nodes_) {
    if (node.present) units.push_back({guid, node.devnode, ""});
  }
  return units;
}

void FakeBus::Watch(std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  changed_ = std::move(changed);
}

}  // namespace firewire::test
