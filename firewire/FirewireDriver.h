// Calyxon::Platform::Driver over the FireWire transport: every driver request the host makes is
// mapped onto the unit's transport (command frames, block reads), onto AV/C plug
// commands (sample rate), or onto state kept here in user space (unit information and
// names, notifications, the wake events, the clock records). The streaming buffer belongs
// to the audio server on Linux and is mapped onto its quantum (FirewireStreaming.cpp);
// without a server, and for the latency, the requests are refused with kErrorNotSupported.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "firewire/AudioServer.h"
#include "firewire/Syscalls.h"
#include "firewire/UnitNames.h"
#include "firewire/UnitTransport.h"
#include "firewire/UnitWatcher.h"
#include "platform/Driver.h"
#include "platform/InterfaceSubscriptions.h"

namespace Calyxon::FireWire {

struct DriverSetup {
  std::shared_ptr<Syscalls> calls;     // null: the system's
  std::shared_ptr<UnitWatcher> units;  // required
  std::string namesFile;               // empty: <config>/firewire-units
  // Messages for the user (the permission hint); empty: one line on stderr.
  std::function<void(const std::string&)> report;
  AudioServerFinder findAudioServer;  // null: FindAudioServer
};

// What a user reads when a unit's device node cannot be opened for lack of permission.
[[nodiscard]] std::string PermissionHint(const std::string& devnode);

class FirewireDriver final : public Calyxon::Platform::Driver,
                             public std::enable_shared_from_this<FirewireDriver> {
 public:
  [[nodiscard]] static std::shared_ptr<FirewireDriver> Create(DriverSetup setup);
  ~FirewireDriver() override;

  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> GetClassDevs(
      const Calyxon::Platform::Guid& interfaceClass, uint32_t* error) override;
  Calyxon::Platform::FileHandle Open(const std::string& path, bool overlapped,
                                     uint32_t* error) override;
  void Close(Calyxon::Platform::FileHandle file) override;
  uint32_t Ioctl(Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                 uint32_t inLength, void* out, uint32_t outLength, uint32_t* bytesReturned,
                 Calyxon::Platform::Overlapped* overlapped) override;
  uint32_t CancelIo(Calyxon::Platform::FileHandle file) override;
  uint64_t Subscribe(const Calyxon::Platform::Guid& interfaceClass,
                     Calyxon::Platform::InterfaceCallback callback) override;
  void Unsubscribe(uint64_t subscription) override;

  // Matching units present now.
  [[nodiscard]] size_t PresentUnitCount();
  // "\\?\firewire#<16 hex digits of the GUID>#{class}"
  [[nodiscard]] static std::string UnitPath(uint64_t guid);
  // The audio server the streaming buffer is read from and set on ("PipeWire", "JACK");
  // empty when none runs.
  [[nodiscard]] std::string AudioServerName();

 private:
  explicit FirewireDriver(DriverSetup setup);

  struct Unit {
    uint64_t guid = 0;
    uint32_t key = 0;  // names the unit in the driver-wide records; kept across replugs
    std::string devnode;
    std::string defaultName;
    bool present = false;
  };
  // A unit interface's notification state. The transport's handler holds it, and it
  // owns nothing that could take the transport with it, so the handler may be the last
  // to let it go on the transport's own thread.
  struct Notifications {
    std::mutex mutex;
    uint32_t registeredEvent = 0;
    std::vector<uint8_t> pending;      // the answer for the next fetch; empty: none
    std::vector<uint8_t> lastInterim;  // the armed NOTIFY's interim answer
  };
  // An open unit interface: its own transport and its notification state.
  struct UnitFile {
    uint64_t guid = 0;
    std::unique_ptr<UnitTransport> transport;
    std::shared_ptr<Notifications> notes = std::make_shared<Notifications>();
  };
  // Lists the units again; with report, tells subscribers of arrivals and removals and
  // queues the units-changed notification.
  void Refresh(bool report);
  [[nodiscard]] std::shared_ptr<UnitFile> FindFile(Calyxon::Platform::FileHandle file,
                                                   bool* control);
  [[nodiscard]] uint32_t UnitRequest(UnitFile& file, uint32_t code, std::span<const uint8_t> in,
                                     std::span<uint8_t> out, uint32_t* bytes);
  [[nodiscard]] uint32_t ControlRequest(uint32_t code, std::span<const uint8_t> in,
                                        std::span<uint8_t> out, uint32_t* bytes);
  [[nodiscard]] uint32_t SendFrame(UnitFile& file, std::span<const uint8_t> in,
                                   std::span<uint8_t> out, uint32_t* bytes);
  static void OnNotification(Notifications& notes, std::span<const uint8_t> response);
  void QueueNotification(uint32_t kind, uint32_t detail);
  [[nodiscard]] uint32_t UnitInfo(uint64_t guid, std::span<uint8_t> out);
  [[nodiscard]] uint32_t StoreUnitInfo(std::span<const uint8_t> in);
  [[nodiscard]] uint32_t SampleRateInfo(std::span<uint8_t> out);
  [[nodiscard]] uint32_t SetSampleRate(std::span<const uint8_t> in);
  [[nodiscard]] uint32_t UnitSync(std::span<const uint8_t> in, std::span<uint8_t> out);
  [[nodiscard]] uint32_t SetUnitSource(std::span<const uint8_t> in);
  // The streaming buffer's requests, answered by the audio server.
  [[nodiscard]] uint32_t StreamingRequest(uint32_t code, std::span<const uint8_t> in,
                                          std::span<uint8_t> out, uint32_t* bytes);
  // The server in use, looked for again when there is none or it has gone.
  [[nodiscard]] std::shared_ptr<AudioServer> Server();
  // A unit's new rate, passed on to the server so that the stream keeps the unit's clock.
  void FollowServerRate(uint32_t rate);
  // A transport for a command the driver itself sends to a present unit; null when none.
  [[nodiscard]] std::vector<std::shared_ptr<UnitFile>> OpenUnitFiles();

  const std::shared_ptr<Syscalls> calls_;
  const std::shared_ptr<UnitWatcher> watcher_;
  const std::function<void(const std::string&)> report_;
  const AudioServerFinder findAudioServer_;

  std::mutex serverMutex_;  // the audio server in use; taken before mutex_, never after
  std::shared_ptr<AudioServer> server_;
  std::mutex refreshMutex_;  // one Refresh at a time; taken before the others
  std::mutex mutex_;
  std::map<uint64_t, Unit> units_;  // every unit seen, by GUID
  std::vector<uint64_t> order_;     // GUIDs in the order first seen
  std::map<Calyxon::Platform::FileHandle, std::shared_ptr<UnitFile>> files_;
  Calyxon::Platform::FileHandle controlFile_ = Calyxon::Platform::kInvalidFile;
  Calyxon::Platform::FileHandle nextFile_ = 0x2000;
  Calyxon::Platform::InterfaceSubscriptions subscriptions_;
  UnitNames names_;
  std::vector<std::string> hinted_;  // device nodes whose permission hint was given

  // The control device's state.
  uint32_t wakeEvent_ = 0;
  std::deque<std::array<uint8_t, 12>> notifications_;
  uint32_t notificationSerial_ = 0;
  std::array<uint8_t, 12> busSync_{};
  std::array<uint8_t, 8> hostSync_{};
};

}  // namespace Calyxon::FireWire
