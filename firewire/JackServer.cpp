// The JACK side of the audio server seam. A JACK server runs one buffer size (its period,
// in frames) for all clients; jack_set_buffer_size changes it while the server runs, and
// the rate is fixed from the server's start. The panel joins as a client that neither
// starts a server nor processes audio, and hears buffer changes and the server's end
// through its callbacks.
//
// JACK's calls block on the server, and a server that has stopped answering would hold
// the caller indefinitely; each call therefore runs on a thread of its own that the
// caller gives up on after the time limit (the client is then left alone, never closed
// under a call still inside it). libjack is loaded when first looked for, never linked:
// a PipeWire system does not need it, and the panel runs where it is not installed.
#include <jack/jack.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "firewire/AudioServer.h"
#include "firewire/SharedLibrary.h"
#include "platform/WinError.h"

namespace Calyxon::FireWire {
namespace {

constexpr const char* kLibrary = "libjack.so.0";
constexpr const char* kClientName = "calyxon-panel";
// JACK2 takes periods of 1 up to 8192 frames and refuses larger ones.
constexpr uint32_t kJackMinFrames = 1;
constexpr uint32_t kJackMaxFrames = 8192;

struct JackApi {
  decltype(&jack_client_open) clientOpen = nullptr;
  decltype(&jack_client_close) clientClose = nullptr;
  decltype(&jack_activate) activate = nullptr;
  decltype(&jack_get_buffer_size) getBufferSize = nullptr;
  decltype(&jack_set_buffer_size) setBufferSize = nullptr;
  decltype(&jack_get_sample_rate) getSampleRate = nullptr;
  decltype(&jack_set_buffer_size_callback) setBufferSizeCallback = nullptr;
  decltype(&jack_on_shutdown) onShutdown = nullptr;
  decltype(&jack_set_error_function) setErrorFunction = nullptr;
  decltype(&jack_set_info_function) setInfoFunction = nullptr;
  bool loaded = false;
};

const JackApi& Api() {
  static const JackApi api = [] {
    static const SharedLibrary library(kLibrary);
    JackApi a;
    a.loaded = library.Bind(a.clientOpen, "jack_client_open") &&
               library.Bind(a.clientClose, "jack_client_close") &&
               library.Bind(a.activate, "jack_activate") &&
               library.Bind(a.getBufferSize, "jack_get_buffer_size") &&
               library.Bind(a.setBufferSize, "jack_set_buffer_size") &&
               library.Bind(a.getSampleRate, "jack_get_sample_rate") &&
               library.Bind(a.setBufferSizeCallback, "jack_set_buffer_size_callback") &&
               library.Bind(a.onShutdown, "jack_on_shutdown") &&
               library.Bind(a.setErrorFunction, "jack_set_error_function") &&
               library.Bind(a.setInfoFunction, "jack_set_info_function");
    // Looking for a server that is not there is no error of ours: libjack would print
    // one on standard error every time the panel looks.
    if (a.loaded) {
      a.setErrorFunction([](const char*) {});
      a.setInfoFunction([](const char*) {});
    }
    return a;
  }();
  return api;
}

// What JACK's threads and the callers share; JACK's callbacks hold a pointer to it for as
// long as the client lives, which may be longer than the server object (a close that got
// stuck). `changed` is called under the mutex and cleared when the server object ends, so
// no call comes after that.
struct JackShared {
  std::mutex mutex;
  ServerChanged changed;
  bool gone = false;
  void Changed(bool ended) {
    std::lock_guard lock(mutex);
    if (ended) gone = true;
    if (changed) changed();
  }
};

// Runs `call` within the time limit; false when it did not return in time.
template <typename Result, typename Call>
[[nodiscard]] bool WithinLimit(Call call, Result* result) {
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(call));
  std::future<Result> answer = task->get_future();
  std::thread worker([task] { (*task)(); });
  if (answer.wait_for(kServerAnswerLimit) != std::future_status::ready) {
    worker.detach();  // the call keeps what it needs alive through `task`
    return false;
  }
  worker.join();
  *result = answer.get();
  return true;
}

class JackServer final : public AudioServer {
 public:
  // `keep` is the callbacks' pointer to the shared part, freed once the client is closed.
  JackServer(std::shared_ptr<JackShared> shared, jack_client_t* client,
             std::shared_ptr<JackShared>* keep)
      : shared_(std::move(shared)), client_(client), keep_(keep) {}
  ~JackServer() override {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->changed = nullptr;
    }
    if (client_ == nullptr) return;
    // With a stuck server the close goes on on its own thread, and the callbacks' pointer
    // stays for it.
    int closed = 0;
    if (WithinLimit([c = client_] { return Api().clientClose(c); }, &closed)) delete keep_;
  }
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  std::string Name() const override { return "JACK"; }
  bool Connected() const override {
    std::lock_guard lock(shared_->mutex);
    return !shared_->gone;
  }
  uint32_t Read(ServerQuantum* quantum) override;
  uint32_t SetQuantum(uint32_t frames, ServerQuantum* taken) override;
  uint32_t SetRate(uint32_t rate) override;

 private:
  void StoppedAnswering();

  const std::shared_ptr<JackShared> shared_;
  jack_client_t* client_;  // left open, not closed, once a call on it got stuck
  std::shared_ptr<JackShared>* keep_;
};

void JackServer::StoppedAnswering() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->gone = true;
  }
  client_ = nullptr;
}

uint32_t JackServer::Read(ServerQuantum* quantum) {
  if (!Connected() || client_ == nullptr) return Calyxon::Platform::kErrorDeviceNotConnected;
  struct Values {
    jack_nframes_t frames;
    jack_nframes_t rate;
  } values{};
  if (!WithinLimit(
          [c = client_] {
            return Values{Api().getBufferSize(c), Api().getSampleRate(c)};
          },
          &values)) {
    StoppedAnswering();
    return Calyxon::Platform::kErrorWaitTimeout;
  }
  if (values.frames == 0 || values.rate == 0) return Calyxon::Platform::kErrorGenFailure;
  quantum->frames = values.frames;
  quantum->rate = values.rate;
  quantum->minFrames = kJackMinFrames;
  quantum->maxFrames = kJackMaxFrames;
  return Calyxon::Platform::kErrorSuccess;
}

uint32_t JackServer::SetQuantum(uint32_t frames, ServerQuantum* taken) {
  if (!Connected() || client_ == nullptr) return Calyxon::Platform::kErrorDeviceNotConnected;
  // The server is the judge of what it takes: a refusal comes back as its result.
  int result = 0;
  // The server restarts its cycle with the new period before the call returns.
  if (!WithinLimit([c = client_, frames] { return Api().setBufferSize(c, frames); }, &result)) {
    StoppedAnswering();
    return Calyxon::Platform::kErrorWaitTimeout;
  }
  if (result != 0) {
    return Connected() ? Calyxon::Platform::kErrorInvalidParameter
                       : Calyxon::Platform::kErrorDeviceNotConnected;
  }
  return Read(taken);
}

uint32_t JackServer::SetRate(uint32_t rate) {
  ServerQuantum now;
  const uint32_t result = Read(&now);
  if (result != Calyxon::Platform::kErrorSuccess) return result;
  // A running JACK server keeps the rate it was started with.
  return now.rate == rate ? Calyxon::Platform::kErrorSuccess
                          : Calyxon::Platform::kErrorNotSupported;
}

}  // namespace

std::shared_ptr<AudioServer> ConnectJack(ServerChanged changed) {
  const JackApi& api = Api();
  if (!api.loaded) return nullptr;
  auto shared = std::make_shared<JackShared>();
  shared->changed = std::move(changed);
  jack_client_t* client = nullptr;
  const bool answered = WithinLimit(
      [] {
        jack_status_t status{};
        return Api().clientOpen(kClientName, JackNoStartServer, &status);
      },
      &client);
  if (!answered || client == nullptr) return nullptr;
  // The callbacks' pointer: kept alive with the client, which may outlive the server.
  auto* keep = new std::shared_ptr<JackShared>(shared);
  (void)api.setBufferSizeCallback(
      client,
      [](jack_nframes_t, void* arg) {
        (*static_cast<std::shared_ptr<JackShared>*>(arg))->Changed(false);
        return 0;
      },
      keep);
  api.onShutdown(
      client, [](void* arg) { (*static_cast<std::shared_ptr<JackShared>*>(arg))->Changed(true); },
      keep);
  // From here the server object owns the client: it closes it, also when activation failed.
  auto server = std::make_shared<JackServer>(std::move(shared), client, keep);
  int activated = -1;
  if (!WithinLimit([client] { return Api().activate(client); }, &activated) || activated != 0) {
    return nullptr;
  }
  return server;
}

}  // namespace Calyxon::FireWire
