// The adaptor's units: enumeration and hot-plug by GUID, opening a unit's node, and the
// requests on a unit's own interface.
#include "firewire/FirewireDriver.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "firewire/Bytes.h"
#include "firewire/CdevTransport.h"
#include "firewire/DriverRecords.h"
#include "firewire/Fcp.h"
#include "platform/Event.h"
#include "platform/Folders.h"
#include "platform/WinError.h"

namespace Calyxon::FireWire {
namespace {

// Presents the units that a watcher lists as Windows-style device interfaces and answers requests
// on their handles. Refresh turns each listing into arrivals and removals, Open turns a unit's
// path into a handle with its own transport, and Ioctl sends a request either to UnitRequest or,
// for the control device, to ControlRequest. Answers that units send later arrive on the
// transport's side through OnNotification and wait in the handle's notes until they are fetched.
// mutex_ guards the unit and handle tables and is released before transports are opened or closed,
// before frames are sent and before subscribers are called.
constexpr uint32_t kUnitKeyBase = 0x00F1A000;  // driver-wide key of the first unit seen
constexpr const char* kDefaultName = "Calyxon";
constexpr std::chrono::milliseconds kDefaultFrameTimeout{200};

std::string ControlDevicePath() {
  return "\\\\.\\" + Calyxon::Platform::GuidRegistryText(kUnitInterfaceClass);
}

// Compares paths without regard to letter case. The sizes are compared first because std::equal is
// given only one end and would otherwise read past a shorter b. The casts matter as well: tolower
// is undefined for a negative char.
bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Marks a request as finished for a caller that polls or waits on the overlapped record. The byte
// count is stored before the status, so a reader that sees the success status with acquire order
// also sees the count. The event is set last, so a waiter it wakes finds both values in place.
void Complete(Calyxon::Platform::Overlapped* overlapped, uint32_t bytes) {
  if (overlapped == nullptr) return;
  if (overlapped->event != nullptr) overlapped->event->Reset();
  overlapped->bytes.store(bytes, std::memory_order_release);
  overlapped->status.store(Calyxon::Platform::kErrorSuccess, std::memory_order_release);
  if (overlapped->event != nullptr) overlapped->event->Set();
}

}  // namespace

std::string PermissionHint(const std::string& devnode) {
  return "cannot open " + devnode +
         ": permission denied. The udev rule 70-calyxon.rules gives the logged-in user access "
         "to the unit. Install the program (the rule goes to lib/udev/rules.d) or copy the "
         "rule (build/firewire/70-calyxon.rules in a build tree) to /etc/udev/rules.d/, then "
         "run 'sudo udevadm control --reload-rules && sudo udevadm trigger "
         "--subsystem-match=firewire' or replug the unit.";
}

// Builds the driver in two stages, because the watch callback needs a weak_ptr and that exists
// only once a shared_ptr owns the object. The constructor is private, which rules out make_shared
// here.
std::shared_ptr<FirewireDriver> FirewireDriver::Create(DriverSetup setup) {
  std::shared_ptr<FirewireDriver> driver(new FirewireDriver(std::move(setup)));
  // Watching starts first, so no change between the listing and the watch is missed.
  std::weak_ptr<FirewireDriver> weak = driver;
  // The driver holds the watcher, so a strong pointer in this callback would form a cycle and keep
  // both alive. A change that comes once the driver's last owner is gone finds lock() empty and
  // does nothing.
  driver->watcher_->Watch([weak] {
    if (const std::shared_ptr<FirewireDriver> self = weak.lock()) self->Refresh(true);
  });
  // The units present at the start are the driver's first state, not arrivals: nobody
  // is told, and no units-changed notification waits for the first reader.
  driver->Refresh(false);
  return driver;
}

FirewireDriver::FirewireDriver(DriverSetup setup)
    : calls_(setup.calls ? setup.calls : SystemCalls()),
      watcher_(std::move(setup.units)),
      report_(setup.report
                  ? std::move(setup.report)
                  : [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }),
      findAudioServer_(setup.findAudioServer ? std::move(setup.findAudioServer)
                                             : AudioServerFinder(FindAudioServer)),
      names_(setup.namesFile.empty() ? Calyxon::Platform::ConfigDir() + "/firewire-units"
                                     : setup.namesFile) {
  // A freshly started bus runs on the computer's clock.
  WriteLE32(hostSync_, kHostSyncHostClockOffset, 1);
}

FirewireDriver::~FirewireDriver() {
  // First of all: the server's thread calls into the driver until the server has ended.
  std::lock_guard lock(serverMutex_);
  server_.reset();
}

// The GUID is padded to 16 lower-case hex digits, so 0x1234 becomes 0000000000001234; the 17th
// char holds the terminating zero. Open finds a unit by building this same text again, so a change
// of format here changes both sides together.
std::string FirewireDriver::UnitPath(uint64_t guid) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(guid));
  return std::string("\\\\?\\firewire#") + digits + "#" +
         Calyxon::Platform::GuidRegistryText(kUnitInterfaceClass);
}

// Compares a fresh listing with units_ in two passes, first marking what has gone, then adding or
// reviving what is there. A unit unplugged and replugged between two listings shows no change and
// is not reported.
void FirewireDriver::Refresh(bool report) {
  // One listing at a time, applied in the order taken: an older listing applied after a
  // newer one would bring back a unit that has gone.
  std::lock_guard refreshing(refreshMutex_);
  std::vector<UnitNode> nodes = watcher_->Units();
  std::vector<std::pair<Calyxon::Platform::InterfaceChange, uint64_t>> changes;
  {
    std::lock_guard lock(mutex_);
    for (auto& [key, unit] : units_) {
      const uint64_t guid = key;
      const bool here = std::any_of(nodes.begin(), nodes.end(),
                                    [&](const UnitNode& n) { return n.guid == guid; });
      // A unit that has gone is only marked absent and its entry stays. That lets it keep its key
      // and default name when it returns, and lets UnitInfo look it up for a handle that is still
      // open.
      if (unit.present && !here) {
        unit.present = false;
        changes.emplace_back(Calyxon::Platform::InterfaceChange::Removal, guid);
      }
    }
    for (const UnitNode& node : nodes) {
      auto [it, added] = units_.try_emplace(node.guid);
      Unit& unit = it->second;
      // Key and name follow from the count of units seen before this one. The first gets key
      // 0x00F1A000 and a plain name; the second gets 0x00F1A001 and a name ending in " 2". order_
      // must therefore grow only after both are set, and must never shrink, or two units would
      // share a key.
      if (added) {
        unit.guid = node.guid;
        unit.key = kUnitKeyBase + static_cast<uint32_t>(order_.size());
        unit.defaultName = node.model.empty() ? kDefaultName : node.model;
        if (!order_.empty()) unit.defaultName += " " + std::to_string(order_.size() + 1);
        order_.push_back(node.guid);
        // The first unit ever seen becomes the bus's sync master in the record.
        if (order_.size() == 1) WriteLE32(busSync_, kBusSyncMasterKeyOffset, unit.key);
      }
      unit.devnode = node.devnode;  // a bus reset may renumber the node
      // A new entry starts with present false, so first arrivals and returning units are both
      // reported from here.
      if (!unit.present) {
        unit.present = true;
        changes.emplace_back(Calyxon::Platform::InterfaceChange::Arrival, node.guid);
      }
    }
  }
  // mutex_ is free again by now, so a subscriber may call Open or GetClassDevs from its callback.
  // refreshMutex_ is still held, which keeps reports in the order of their listings.
  if (changes.empty() || !report) return;
  for (const auto& [change, guid] : changes) {
    subscriptions_.Report(kUnitInterfaceClass, change, UnitPath(guid));
  }
  // One notification covers the whole batch and carries the number of changes: one unit swapped
  // for another counts as 2.
  QueueNotification(kNotifyUnitsChanged, static_cast<uint32_t>(changes.size()));
}

size_t FirewireDriver::PresentUnitCount() {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(units_.begin(), units_.end(), [](const auto& u) { return u.second.present; }));
}

std::unique_ptr<Calyxon::Platform::DeviceInfoSet> FirewireDriver::GetClassDevs(
    const Calyxon::Platform::Guid& interfaceClass, uint32_t*) {
  std::vector<std::string> paths;
  if (interfaceClass == kUnitInterfaceClass) {
    std::lock_guard lock(mutex_);
    // Walks order_ rather than the map, so units are listed in the order first seen and not by
    // GUID. A class other than the units' own yields an empty set, not an error.
    for (uint64_t guid : order_) {
      if (units_[guid].present) paths.push_back(UnitPath(guid));
    }
  }
  return std::make_unique<Calyxon::Platform::DeviceInfoSet>(interfaceClass, std::move(paths));
}

Calyxon::Platform::FileHandle FirewireDriver::Open(const std::string& path, bool, uint32_t* error) {
  auto fail = [&](uint32_t e) {
    if (error != nullptr) *error = e;
    return Calyxon::Platform::kInvalidFile;
  };
  if (SamePath(path, ControlDevicePath())) {
    std::lock_guard lock(mutex_);
    const Calyxon::Platform::FileHandle handle = nextFile_++;
    // A null UnitFile is what marks a handle as the control device; FindFile relies on it.
    files_.emplace(handle, nullptr);
    controlFile_ = handle;
    return handle;
  }
  std::string devnode;
  uint64_t guid = 0;
  {
    // The node's path is copied out so that the device can be opened below without holding mutex_.
    // Absent units do not match, so a path kept from before an unplug fails with
    // kErrorFileNotFound until the unit is back.
    std::lock_guard lock(mutex_);
    for (const auto& [g, unit] : units_) {
      if (unit.present && SamePath(path, UnitPath(g))) {
        devnode = unit.devnode;
        guid = g;
      }
    }
  }
  if (devnode.empty()) return fail(Calyxon::Platform::kErrorFileNotFound);
  uint32_t result = 0;
  std::unique_ptr<CdevTransport> transport = CdevTransport::Open(calls_, devnode, &result);
  if (!transport) {
    if (result == Calyxon::Platform::kErrorAccessDenied) {
      bool first = false;
      {
        std::lock_guard lock(mutex_);
        // The hint is given once for each device node, however often the host retries. It is
        // reported after the lock is released, since report_ may be the caller's own function.
        first = std::find(hinted_.begin(), hinted_.end(), devnode) == hinted_.end();
        if (first) hinted_.push_back(devnode);
      }
      if (first) report_(PermissionHint(devnode));
    }
    return fail(result);
  }
  auto file = std::make_shared<UnitFile>();
  file->guid = guid;
  // The handler captures the notes and not the file: the file owns the transport, which holds the
  // handler, so capturing the file would close a cycle. It is installed before the handle is
  // published, so no request can run on a transport without it.
  transport->SetNotificationHandler([notes = file->notes](std::span<const uint8_t> response) {
    OnNotification(*notes, response);
  });
  file->transport = std::move(transport);
  std::lock_guard lock(mutex_);
  const Calyxon::Platform::FileHandle handle = nextFile_++;
  files_.emplace(handle, std::move(file));
  return handle;
}

// Removes the handle first, so new requests fail at once. A request already running in Ioctl holds
// its own reference to the UnitFile, and the transport then ends when that request lets go.
void FirewireDriver::Close(Calyxon::Platform::FileHandle file) {
  std::shared_ptr<UnitFile> closing;
  {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file);
    if (it == files_.end()) return;
    closing = std::move(it->second);
    files_.erase(it);
    if (file == controlFile_) {
      controlFile_ = Calyxon::Platform::kInvalidFile;
      wakeEvent_ = 0;  // forgotten with the handle that registered it
    }
  }
  // The transport's reader thread ends here, outside the lock it may call back into.
  closing.reset();
}

// Tells three cases apart: an open unit gives its file, the control device gives null with control
// set, and an unknown handle gives null with control false.
std::shared_ptr<FirewireDriver::UnitFile> FirewireDriver::FindFile(
    Calyxon::Platform::FileHandle file, bool* control) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(file);
  *control = it != files_.end() && !it->second;
  return it == files_.end() ? nullptr : it->second;
}

uint32_t FirewireDriver::Ioctl(Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                               uint32_t inLength, void* out, uint32_t outLength,
                               uint32_t* bytesReturned, Calyxon::Platform::Overlapped* overlapped) {
  if (bytesReturned != nullptr) *bytesReturned = 0;
  if ((inLength != 0 && in == nullptr) || (outLength != 0 && out == nullptr)) {
    return Calyxon::Platform::kErrorInvalidParameter;
  }
  bool control = false;
  const std::shared_ptr<UnitFile> unit = FindFile(file, &control);
  if (!unit && !control) return Calyxon::Platform::kErrorInvalidHandle;
  const std::span<const uint8_t> input(static_cast<const uint8_t*>(in), inLength);
  const std::span<uint8_t> output(static_cast<uint8_t*>(out), outLength);
  uint32_t bytes = 0;
  // Every request completes before the call returns: a command waits for the unit's
  // answer here, within the frame's own time limit.
  const uint32_t result = control ? ControlRequest(code, input, output, &bytes)
                                  : UnitRequest(*unit, code, input, output, &bytes);
  // A failure is told by the return value alone; the overlapped record and its event are left
  // untouched.
  if (result != Calyxon::Platform::kErrorSuccess) return result;
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  Complete(overlapped, bytes);
  return result;
}

uint32_t FirewireDriver::CancelIo(Calyxon::Platform::FileHandle file) {
  std::lock_guard lock(mutex_);
  // Nothing is ever left outstanding: every request completed inside Ioctl.
  return files_.count(file) != 0 ? Calyxon::Platform::kErrorSuccess
                                 : Calyxon::Platform::kErrorInvalidHandle;
}

uint64_t FirewireDriver::Subscribe(const Calyxon::Platform::Guid& interfaceClass,
                                   Calyxon::Platform::InterfaceCallback callback) {
  return subscriptions_.Subscribe(interfaceClass, std::move(callback));
}

void FirewireDriver::Unsubscribe(uint64_t subscription) {
  subscriptions_.Unsubscribe(subscription);
}

uint32_t FirewireDriver::UnitRequest(UnitFile& file, uint32_t code, std::span<const uint8_t> in,
                                     std::span<uint8_t> out, uint32_t* bytes) {
  // This check comes before the switch, so even requests answered from local state, such as the
  // version, fail once the unit is disconnected.
  if (!file.transport->Connected()) return Calyxon::Platform::kErrorDeviceNotConnected;
  // Sizes must match exactly; a larger buffer is refused just like a smaller one.
  auto sized = [&](uint32_t inSize, uint32_t outSize) {
    return in.size() == inSize && out.size() == outSize;
  };
  switch (code) {
    case Request::kDriverVersion:
      if (!sized(0, kDriverVersionSize)) return Calyxon::Platform::kErrorInvalidParameter;
      std::fill(out.begin(), out.end(), 0);
      out[0] = kDriverMajor;
      out[1] = kDriverMinor;
      *bytes = kDriverVersionSize;
      return Calyxon::Platform::kErrorSuccess;
    case Request::kCapabilities:
      if (!sized(0, kCapabilitiesSize)) return Calyxon::Platform::kErrorInvalidParameter;
      WriteLE32(out, 0, kCapabilityWord);
      *bytes = kCapabilitiesSize;
      return Calyxon::Platform::kErrorSuccess;
    case Request::kUnitInfo:
      if (!sized(0, kUnitInfoSize)) return Calyxon::Platform::kErrorInvalidParameter;
      *bytes = kUnitInfoSize;
      return UnitInfo(file.guid, out);
    case Request::kRegisterNotifyEvent: {
      if (!sized(kHandleValueSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      // The transport's handler reads the registered event from outside this call, hence the
      // notes' own mutex. Zero stands for no event, which is how the withdrawal below works.
      std::lock_guard lock(file.notes->mutex);
      file.notes->registeredEvent = ReadLE32(in, 0);
      return Calyxon::Platform::kErrorSuccess;
    }
    case Request::kWithdrawNotifyEvent: {
      if (!sized(0, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(file.notes->mutex);
      file.notes->registeredEvent = 0;
      return Calyxon::Platform::kErrorSuccess;
    }
    case Request::kCommandFrame:
      if (!sized(kFrameRequestSize, kFrameReplySize))
        return Calyxon::Platform::kErrorInvalidParameter;
      return SendFrame(file, in, out, bytes);
    case Request::kFetchNotification: {
      if (!sized(0, kFrameReplySize)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(file.notes->mutex);
      // Fetching empties the slot, so a second fetch without a new answer in between returns
      // kErrorNoMoreItems.
      if (file.notes->pending.empty()) return Calyxon::Platform::kErrorNoMoreItems;
      std::fill(out.begin(), out.end(), 0);
      WriteLE32(out, kFrameReplyLengthOffset, static_cast<uint32_t>(file.notes->pending.size()));
      std::copy(file.notes->pending.begin(), file.notes->pending.end(),
                out.begin() + kFrameReplyFrameOffset);
      file.notes->pending.clear();
      *bytes = kFrameReplySize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case Request::kReadBlock: {
      if (in.size() != kBlockRequestSize || out.empty() || out.size() > kMaxBlockSize) {
        return Calyxon::Platform::kErrorInvalidParameter;
      }
      // The 48-bit address comes as its low word followed by its high part, of which only the
      // lower 16 bits count. Words 0xF0000400 and 0x0000FFFF give 0xFFFFF0000400.
      const uint64_t address =
          static_cast<uint64_t>(ReadLE32(in, 4) & 0xFFFF) << 32 | ReadLE32(in, 0);
      const uint32_t result = file.transport->ReadBlock(address, out);
      if (result == Calyxon::Platform::kErrorSuccess) *bytes = static_cast<uint32_t>(out.size());
      return result;
    }
    default:
      return Calyxon::Platform::kErrorInvalidParameter;
  }
}

// Sends one command frame and waits for its answer. The length is checked before the frame is cut
// out of the request, and a timeout word of 0 selects 200 ms while 500 means 500 ms. The reply is
// cleared first, so the bytes after a short answer read as zero.
uint32_t FirewireDriver::SendFrame(UnitFile& file, std::span<const uint8_t> in,
                                   std::span<uint8_t> out, uint32_t* bytes) {
  const uint32_t length = ReadLE32(in, kFrameRequestLengthOffset);
  if (length == 0 || length > kFrameAreaSize) return Calyxon::Platform::kErrorInvalidParameter;
  const uint32_t timeoutWord = ReadLE32(in, kFrameRequestTimeoutOffset);
  const std::chrono::milliseconds timeout =
      timeoutWord == 0 ? kDefaultFrameTimeout : std::chrono::milliseconds(timeoutWord);
  const std::span<const uint8_t> frame = in.subspan(kFrameRequestFrameOffset, length);
  std::fill(out.begin(), out.end(), 0);
  size_t answered = 0;
  const uint32_t result = file.transport->Transact(
      frame, timeout, out.subspan(kFrameReplyFrameOffset, kFrameAreaSize), &answered);
  if (result != Calyxon::Platform::kErrorSuccess) return result;
  answered = std::min<size_t>(answered, kFrameAreaSize);
  WriteLE32(out, kFrameReplyLengthOffset, static_cast<uint32_t>(answered));
  *bytes = kFrameReplySize;
  // An interim answer to a NOTIFY is kept so that OnNotification can replay it after a bus reset.
  if (frame[kCtypeByte] == kCtypeNotify && out[kFrameReplyFrameOffset] == kResponseInterim) {
    std::lock_guard lock(file.notes->mutex);
    const auto area = out.subspan(kFrameReplyFrameOffset, answered);
    file.notes->lastInterim.assign(area.begin(), area.end());
  }
  return Calyxon::Platform::kErrorSuccess;
}

// Leaves the answer in pending and then wakes the host, which collects it with kFetchNotification.
// There is one slot, so a newer answer replaces one not yet fetched. The event is copied under the
// lock but signalled after it, so the woken thread does not run into a mutex still held here.
void FirewireDriver::OnNotification(Notifications& notes, std::span<const uint8_t> response) {
  uint32_t signal = 0;
  {
    std::lock_guard lock(notes.mutex);
    // An empty response: a bus reset made the unit forget the NOTIFY. The host is told
    // as if the unit had answered, so that it arms the NOTIFY again and learns the state
    // from its new interim answer.
    if (!response.empty()) {
      notes.pending.assign(response.begin(), response.end());
    } else if (!notes.lastInterim.empty()) {
      notes.pending = notes.lastInterim;
    } else {
      // No NOTIFY has had an interim answer on this handle, so there is nothing to replay and the
      // host is not woken.
      return;
    }
    signal = notes.registeredEvent;
  }
  if (signal != 0) (void)Calyxon::Platform::SignalHandle(signal);
}

uint32_t FirewireDriver::UnitInfo(uint64_t guid, std::span<uint8_t> out) {
  std::fill(out.begin(), out.end(), 0);
  std::lock_guard lock(mutex_);
  const Unit& unit = units_[guid];
  WriteLE32(out, kUnitInfoKeyOffset, unit.key);
  // A stored name takes precedence over the default one.
  const std::string* stored = names_.Find(guid);
  std::string name = stored != nullptr ? *stored : unit.defaultName;
  // Cut to one byte less than the field, so that the zero fill above always leaves a terminator.
  name.resize(std::min(name.size(), kUnitInfoNameSize - 1));
  std::copy(name.begin(), name.end(), out.begin() + kUnitInfoNameOffset);
  // The unit's identifier is its node's EUI-64, high byte first.
  for (size_t i = 0; i < 8; ++i) {
    // For 0x0011223344556677 the shifts run from 56 down to 0 and write 00, 11 and so on up to 77.
    out[kUnitInfoIdentifierOffset + i] = static_cast<uint8_t>(guid >> (56 - 8 * i));
  }
  return Calyxon::Platform::kErrorSuccess;
}

}  // namespace Calyxon::FireWire
