// The audio server that streams a FireWire unit on Linux (PipeWire, else a JACK server):
// the stream's period (the server's quantum, in frames) and rate belong to it, not to our
// driver. This seam finds which server runs, reads the quantum in force, asks for another
// and reports what the server took. Every call has a time limit; a server that goes away
// is reported as gone, never waited for.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Calyxon::FireWire {

// What a server runs with. Frames are the server's quantum (the period every client
// processes); the limits are the ones the server itself takes.
struct ServerQuantum {
  uint32_t frames = 0;
  uint32_t rate = 0;  // Hz
  uint32_t minFrames = 0;
  uint32_t maxFrames = 0;
};

// How long any one exchange with a server may take: a server that has stopped answering
// must not stop the panel's user-interface thread for longer than a unit command would.
inline constexpr std::chrono::milliseconds kServerAnswerLimit{1000};

class AudioServer {
 public:
  virtual ~AudioServer() = default;
  // "PipeWire" or "JACK": shown to the user as where the value came from.
  [[nodiscard]] virtual std::string Name() const = 0;
  // False once the server has gone (closed its connection or stopped answering): the
  // caller then looks for a server again.
  [[nodiscard]] virtual bool Connected() const = 0;
  // The quantum in force; a Windows error code.
  [[nodiscard]] virtual uint32_t Read(ServerQuantum* quantum) = 0;
  // Asks for a quantum within the server's limits and waits until the server shows it
  // in force; `taken` is what runs then.
  [[nodiscard]] virtual uint32_t SetQuantum(uint32_t frames, ServerQuantum* taken) = 0;
  // Asks the server to run at the unit's rate; kErrorNotSupported where it cannot while
  // running (JACK).
  [[nodiscard]] virtual uint32_t SetRate(uint32_t rate) = 0;
};

// Called on the server's own thread when its quantum or rate changed, whoever changed it,
// or when the server went away. It must not call back into the server. Once the server
// object is destroyed it is never called again.
using ServerChanged = std::function<void()>;
using AudioServerFinder = std::function<std::shared_ptr<AudioServer>(ServerChanged)>;

// PipeWire first (its settings metadata), else a JACK server, else null. Neither library
// needs to be installed: each is loaded when first looked for.
[[nodiscard]] std::shared_ptr<AudioServer> FindAudioServer(ServerChanged changed);
[[nodiscard]] std::shared_ptr<AudioServer> ConnectPipeWire(ServerChanged changed);
[[nodiscard]] std::shared_ptr<AudioServer> ConnectJack(ServerChanged changed);
// A finder that never finds one (the simulator's tests, a driver with the server's part off).
[[nodiscard]] std::shared_ptr<AudioServer> NoAudioServer(ServerChanged changed);

// The panel's buffer is a time in microseconds; the server's a number of frames at its
// rate. Both directions round to the nearest, so a time shown is one the server runs.
[[nodiscard]] uint32_t FramesToMicroseconds(uint32_t frames, uint32_t rate);
[[nodiscard]] uint32_t MicrosecondsToFrames(uint32_t microseconds, uint32_t rate);

}  // namespace Calyxon::FireWire
