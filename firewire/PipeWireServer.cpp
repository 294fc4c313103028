// The PipeWire side of the audio server seam. PipeWire keeps its graph's clock in the
// "settings" metadata object: clock.rate and clock.quantum are the defaults the graph runs
// at when nobody asks for other values, clock.min-quantum and clock.max-quantum bound
// what it takes, and clock.force-quantum / clock.force-rate (0: not forced) override
// every client's wish. The quantum in force is therefore the forced one when set, else the
// default. We write the forced values, and stay bound to the metadata so that a change by
// any client (pw-metadata, a session manager, another panel) is seen as it happens.
//
// libpipewire is loaded when first looked for, never linked: the panel runs where it is
// not installed. Its headers give the types and the inline protocol calls.
#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/utils/dict.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "firewire/AudioServer.h"
#include "firewire/SharedLibrary.h"
#include "platform/WinError.h"

namespace Calyxon::FireWire {
namespace {

constexpr const char* kLibrary = "libpipewire-0.3.so.0";
constexpr const char* kSettingsName = "settings";
constexpr uint32_t kSettingsSubject = 0;  // the graph itself, not one of its objects
constexpr const char* kRate = "clock.rate";
constexpr const char* kAllowedRates = "clock.allowed-rates";
constexpr const char* kQuantum = "clock.quantum";
constexpr const char* kMinQuantum = "clock.min-quantum";
constexpr const char* kMaxQuantum = "clock.max-quantum";
constexpr const char* kForceQuantum = "clock.force-quantum";
constexpr const char* kForceRate = "clock.force-rate";
constexpr std::string_view kClockKeys = "clock.";

struct PipeWireApi {
  decltype(&pw_init) init = nullptr;
  decltype(&pw_thread_loop_new) loopNew = nullptr;
  decltype(&pw_thread_loop_get_loop) loopGetLoop = nullptr;
  decltype(&pw_thread_loop_start) loopStart = nullptr;
  decltype(&pw_thread_loop_stop) loopStop = nullptr;
  decltype(&pw_thread_loop_destroy) loopDestroy = nullptr;
  decltype(&pw_thread_loop_lock) loopLock = nullptr;
  decltype(&pw_thread_loop_unlock) loopUnlock = nullptr;
  decltype(&pw_context_new) contextNew = nullptr;
  decltype(&pw_context_connect) contextConnect = nullptr;
  decltype(&pw_context_destroy) contextDestroy = nullptr;
  decltype(&pw_core_disconnect) coreDisconnect = nullptr;
  decltype(&pw_proxy_destroy) proxyDestroy = nullptr;
  decltype(&pw_proxy_get_id) proxyGetId = nullptr;
  bool loaded = false;
};

const PipeWireApi& Api() {
  static const PipeWireApi api = [] {
    static const SharedLibrary library(kLibrary);
    PipeWireApi a;
    a.loaded = library.Bind(a.init, "pw_init") && library.Bind(a.loopNew, "pw_thread_loop_new") &&
               library.Bind(a.loopGetLoop, "pw_thread_loop_get_loop") &&
               library.Bind(a.loopStart, "pw_thread_loop_start") &&
               library.Bind(a.loopStop, "pw_thread_loop_stop") &&
               library.Bind(a.loopDestroy, "pw_thread_loop_destroy") &&
               library.Bind(a.loopLock, "pw_thread_loop_lock") &&
               library.Bind(a.loopUnlock, "pw_thread_loop_unlock") &&
               library.Bind(a.contextNew, "pw_context_new") &&
               library.Bind(a.contextConnect, "pw_context_connect") &&
               library.Bind(a.contextDestroy, "pw_context_destroy") &&
               library.Bind(a.coreDisconnect, "pw_core_disconnect") &&
               library.Bind(a.proxyDestroy, "pw_proxy_destroy") &&
               library.Bind(a.proxyGetId, "pw_proxy_get_id");
    if (a.loaded) a.init(nullptr, nullptr);
    return a;
  }();
  return api;
}

// PipeWire's protocol calls are macros built on C casts and statement expressions; they are
// kept to these wrappers, the only lines that need the warnings relaxed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
int AddCoreListener(pw_core* core, spa_hook* hook, const pw_core_events* events, void* data) {
  return pw_core_add_listener(core, hook, events, data);
}
pw_registry* GetRegistry(pw_core* core) {
  return pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
}
int AddRegistryListener(pw_registry* registry, spa_hook* hook, const pw_registry_events* events,
                        void* data) {
  return pw_registry_add_listener(registry, hook, events, data);
}
pw_metadata* BindMetadata(pw_registry* registry, uint32_t id) {
  return static_cast<pw_metadata*>(
      pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
}
int AddMetadataListener(pw_metadata* metadata, spa_hook* hook, const pw_metadata_events* events,
                        void* data) {
  return pw_metadata_add_listener(metadata, hook, events, data);
}
int Sync(pw_core* core) { return pw_core_sync(core, PW_ID_CORE, 0); }
int SetProperty(pw_metadata* metadata, uint32_t subject, const char* key, const char* value) {
  return pw_metadata_set_property(metadata, subject, key, nullptr, value);
}
#pragma GCC diagnostic pop

std::optional<uint32_t> Number(const std::map<std::string, std::string>& settings,
                               const char* key) {
  const auto it = settings.find(key);
  if (it == settings.end()) return std::nullopt;
  uint32_t value = 0;
  const std::string& text = it->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// clock.allowed-rates is a list such as "[ 44100 48000 ]".
bool RateAllowed(const std::map<std::string, std::string>& settings, uint32_t rate) {
  const auto it = settings.find(kAllowedRates);
  if (it == settings.end()) return true;  // a server that names none takes any
  const std::string& list = it->second;
  const char* p = list.data();
  const char* end = p + list.size();
  while (p < end) {
    uint32_t value = 0;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error == std::errc{}) {
      if (value == rate) return true;
      p = next;
    } else {
      ++p;
    }
  }
  return false;
}

class PipeWireServer final : public AudioServer {
 public:
  explicit PipeWireServer(ServerChanged changed) : changed_(std::move(changed)) {}
  ~PipeWireServer() override { Stop(); }
  PipeWireServer(const PipeWireServer&) = delete;
  PipeWireServer& operator=(const PipeWireServer&) = delete;

  // Connects and waits for the settings to arrive; false when no PipeWire answers.
  [[nodiscard]] bool Start();

  std::string Name() const override { return "PipeWire"; }
  bool Connected() const override {
    std::lock_guard lock(mutex_);
    return !gone_;
  }
  uint32_t Read(ServerQuantum* quantum) override;
  uint32_t SetQuantum(uint32_t frames, ServerQuantum* taken) override;
  uint32_t SetRate(uint32_t rate) override;

 private:
  void Stop();
  [[nodiscard]] uint32_t ReadLocked(ServerQuantum* quantum) const;
  // Sends a sync and waits for its answer: everything the server sent before it is here.
  [[nodiscard]] uint32_t RoundTrip();
  // Writes one setting and waits until the server shows it.
  [[nodiscard]] uint32_t Write(const char* key, uint32_t value);
  void Gone();

  static void OnCoreDone(void* data, uint32_t id, int seq);
  static void OnCoreError(void* data, uint32_t id, int seq, int res, const char* message);
  static void OnGlobal(void* data, uint32_t id, uint32_t permissions, const char* type,
                       uint32_t version, const struct spa_dict* props);
  static void OnGlobalRemove(void* data, uint32_t id);
  static int OnProperty(void* data, uint32_t subject, const char* key, const char* type,
                        const char* value);

  const ServerChanged changed_;
  // Touched on the caller's thread with the loop locked, or on the loop's own thread.
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_registry* registry_ = nullptr;
  pw_metadata* metadata_ = nullptr;
  uint32_t metadataGlobal_ = SPA_ID_INVALID;
  spa_hook coreListener_{};
  spa_hook registryListener_{};
  spa_hook metadataListener_{};

  // What the loop's thread learnt, for the callers waiting on `answered_`.
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::map<std::string, std::string> settings_;
  int doneSeq_ = -1;
  int refusal_ = 0;  // the last error the server gave for the metadata
  bool gone_ = false;
  bool bound_ = false;
  bool announcing_ = false;  // the values that arrive while connecting are no change
};

constexpr pw_core_events kCoreEvents = [] {
  pw_core_events e{};
  e.version = PW_VERSION_CORE_EVENTS;
  return e;
}();

void PipeWireServer::OnCoreDone(void* data, uint32_t id, int seq) {
  auto* self = static_cast<PipeWireServer*>(data);
  if (id != PW_ID_CORE) return;
  std::lock_guard lock(self->mutex_);
  self->doneSeq_ = seq;
  self->answered_.notify_all();
}

void PipeWireServer::OnCoreError(void* data, uint32_t id, int, int res, const char*) {
  auto* self = static_cast<PipeWireServer*>(data);
  // The core's own error with a broken pipe is the server gone; any other is an answer
  // to one of our requests (the metadata's set, refused).
  if (id == PW_ID_CORE && res == -EPIPE) {
    self->Gone();
    return;
  }
  std::lock_guard lock(self->mutex_);
  self->refusal_ = res;
  self->answered_.notify_all();
}

void PipeWireServer::OnGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                              const struct spa_dict* props) {
  auto* self = static_cast<PipeWireServer*>(data);
  if (self->metadata_ != nullptr || type == nullptr ||
      std::strcmp(type, PW_TYPE_INTERFACE_Metadata) != 0 || props == nullptr) {
    return;
  }
  const char* name = spa_dict_lookup(props, PW_KEY_METADATA_NAME);
  if (name == nullptr || std::strcmp(name, kSettingsName) != 0) return;
  self->metadata_ = BindMetadata(self->registry_, id);
  if (self->metadata_ == nullptr) return;
  self->metadataGlobal_ = id;
  static constexpr pw_metadata_events kEvents = [] {
    pw_metadata_events e{};
    e.version = PW_VERSION_METADATA_EVENTS;
    e.property = &PipeWireServer::OnProperty;
    return e;
  }();
  (void)AddMetadataListener(self->metadata_, &self->metadataListener_, &kEvents, self);
  std::lock_guard lock(self->mutex_);
  self->bound_ = true;
}

void PipeWireServer::OnGlobalRemove(void* data, uint32_t id) {
  auto* self = static_cast<PipeWireServer*>(data);
  if (id == self->metadataGlobal_) self->Gone();
}

int PipeWireServer::OnProperty(void* data, uint32_t subject, const char* key, const char*,
                               const char* value) {
  auto* self = static_cast<PipeWireServer*>(data);
  if (subject != kSettingsSubject) return 0;
  bool clock = false;
  {
    std::lock_guard lock(self->mutex_);
    if (key == nullptr) {
      self->settings_.clear();
      clock = true;
    } else {
      clock = std::string_view(key).starts_with(kClockKeys);
      if (value == nullptr)
        self->settings_.erase(key);
      else
        self->settings_[key] = value;
    }
    self->answered_.notify_all();
    clock = clock && self->announcing_;
  }
  if (clock && self->changed_) self->changed_();
  return 0;
}

void PipeWireServer::Gone() {
  {
    std::lock_guard lock(mutex_);
    if (gone_) return;
    gone_ = true;
    answered_.notify_all();
  }
  if (changed_) changed_();
}

bool PipeWireServer::Start() {
  const PipeWireApi& api = Api();
  loop_ = api.loopNew("calyxon-audio-server", nullptr);
  if (loop_ == nullptr) return false;
  context_ = api.contextNew(api.loopGetLoop(loop_), nullptr, 0);
  if (context_ == nullptr || api.loopStart(loop_) < 0) return false;
  api.loopLock(loop_);
  // Connecting is local and immediate: no socket, no server.
  core_ = api.contextConnect(context_, nullptr, 0);
  if (core_ != nullptr) {
    static constexpr pw_core_events kEvents = [] {
      pw_core_events e = kCoreEvents;
      e.done = &PipeWireServer::OnCoreDone;
      e.error = &PipeWireServer::OnCoreError;
      return e;
    }();
    (void)AddCoreListener(core_, &coreListener_, &kEvents, this);
    registry_ = GetRegistry(core_);
    static constexpr pw_registry_events kRegistryEvents = [] {
      pw_registry_events e{};
      e.version = PW_VERSION_REGISTRY_EVENTS;
      e.global = &PipeWireServer::OnGlobal;
      e.global_remove = &PipeWireServer::OnGlobalRemove;
      return e;
    }();
    if (registry_ != nullptr)
      (void)AddRegistryListener(registry_, &registryListener_, &kRegistryEvents, this);
  }
  api.loopUnlock(loop_);
  if (core_ == nullptr || registry_ == nullptr) return false;
  // The first answer brings the registry's objects (and binds the settings); the second
  // brings the settings' values.
  if (RoundTrip() != Calyxon::Platform::kErrorSuccess) return false;
  {
    std::lock_guard lock(mutex_);
    if (!bound_) return false;  // a PipeWire without a settings store cannot be asked
  }
  if (RoundTrip() != Calyxon::Platform::kErrorSuccess) return false;
  std::lock_guard lock(mutex_);
  ServerQuantum quantum;
  announcing_ = true;
  return ReadLocked(&quantum) == Calyxon::Platform::kErrorSuccess;
}

void PipeWireServer::Stop() {
  const PipeWireApi& api = Api();
  if (loop_ == nullptr) return;
  // With the loop stopped no callback runs while the objects go.
  api.loopStop(loop_);
  if (metadata_ != nullptr) {
    spa_hook_remove(&metadataListener_);
    api.proxyDestroy(reinterpret_cast<pw_proxy*>(metadata_));
  }
  if (registry_ != nullptr) {
    spa_hook_remove(&registryListener_);
    api.proxyDestroy(reinterpret_cast<pw_proxy*>(registry_));
  }
  if (core_ != nullptr) {
    spa_hook_remove(&coreListener_);
    (void)api.coreDisconnect(core_);
  }
  if (context_ != nullptr) api.contextDestroy(context_);
  api.loopDestroy(loop_);
  loop_ = nullptr;
}

uint32_t PipeWireServer::RoundTrip() {
  const PipeWireApi& api = Api();
  api.loopLock(loop_);
  const int seq = Sync(core_);
  api.loopUnlock(loop_);
  if (seq < 0) return Calyxon::Platform::kErrorGenFailure;
  std::unique_lock lock(mutex_);
  const bool answered =
      answered_.wait_for(lock, kServerAnswerLimit, [&] { return gone_ || doneSeq_ == seq; });
  if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
  return answered ? Calyxon::Platform::kErrorSuccess : Calyxon::Platform::kErrorWaitTimeout;
}

uint32_t PipeWireServer::ReadLocked(ServerQuantum* quantum) const {
  if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
  const std::optional<uint32_t> rate = Number(settings_, kRate);
  const std::optional<uint32_t> frames = Number(settings_, kQuantum);
  const std::optional<uint32_t> minimum = Number(settings_, kMinQuantum);
  const std::optional<uint32_t> maximum = Number(settings_, kMaxQuantum);
  if (!rate || !frames || !minimum || !maximum || *rate == 0 || *minimum > *maximum) {
    return Calyxon::Platform::kErrorGenFailure;  // not settings this seam understands
  }
  // A forced value that is not a number is no force: the server ignores it too.
  const uint32_t forcedFrames = Number(settings_, kForceQuantum).value_or(0);
  const uint32_t forcedRate = Number(settings_, kForceRate).value_or(0);
  quantum->frames = forcedFrames != 0 ? forcedFrames : *frames;
  quantum->rate = forcedRate != 0 ? forcedRate : *rate;
  quantum->minFrames = *minimum;
  quantum->maxFrames = *maximum;
  return Calyxon::Platform::kErrorSuccess;
}

uint32_t PipeWireServer::Read(ServerQuantum* quantum) {
  std::lock_guard lock(mutex_);
  return ReadLocked(quantum);
}

uint32_t PipeWireServer::Write(const char* key, uint32_t value) {
  const std::string text = std::to_string(value);
  {
    std::lock_guard lock(mutex_);
    if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
    refusal_ = 0;
  }
  const PipeWireApi& api = Api();
  api.loopLock(loop_);
  const int sent = SetProperty(metadata_, kSettingsSubject, key, text.c_str());
  api.loopUnlock(loop_);
  if (sent < 0) return Calyxon::Platform::kErrorGenFailure;
  // The server echoes every change to everyone bound, the writer included.
  std::unique_lock lock(mutex_);
  const bool shown = answered_.wait_for(lock, kServerAnswerLimit, [&] {
    const auto it = settings_.find(key);
    return gone_ || refusal_ != 0 || (it != settings_.end() && it->second == text);
  });
  if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
  if (refusal_ != 0) {
    return refusal_ == -EACCES || refusal_ == -EPERM ? Calyxon::Platform::kErrorAccessDenied
                                                     : Calyxon::Platform::kErrorInvalidParameter;
  }
  return shown ? Calyxon::Platform::kErrorSuccess : Calyxon::Platform::kErrorWaitTimeout;
}

uint32_t PipeWireServer::SetQuantum(uint32_t frames, ServerQuantum* taken) {
  ServerQuantum now;
  {
    std::lock_guard lock(mutex_);
    const uint32_t result = ReadLocked(&now);
    if (result != Calyxon::Platform::kErrorSuccess) return result;
  }
  // Outside its own limits the server would clamp the value and still show ours.
  if (frames < now.minFrames || frames > now.maxFrames) {
    return Calyxon::Platform::kErrorInvalidParameter;
  }
  const uint32_t result = Write(kForceQuantum, frames);
  if (result != Calyxon::Platform::kErrorSuccess) return result;
  return Read(taken);
}

uint32_t PipeWireServer::SetRate(uint32_t rate) {
  {
    std::lock_guard lock(mutex_);
    if (gone_) return Calyxon::Platform::kErrorDeviceNotConnected;
    if (!RateAllowed(settings_, rate)) return Calyxon::Platform::kErrorInvalidParameter;
  }
  return Write(kForceRate, rate);
}

}  // namespace

std::shared_ptr<AudioServer> ConnectPipeWire(ServerChanged changed) {
  if (!Api().loaded) return nullptr;
  auto server = std::make_shared<PipeWireServer>(std::move(changed));
  if (!server->Start()) return nullptr;
  return server;
}

}  // namespace Calyxon::FireWire
