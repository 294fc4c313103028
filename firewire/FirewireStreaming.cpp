// The streaming buffer on the FireWire transport. On Linux the stream is the audio
// server's (ALSA's FireWire driver runs under PipeWire or JACK), so the host's buffer
// size, in microseconds, is the server's quantum in frames at the server's rate: read
// from the server, set on it, and always reported as what the server runs, so the host
// shows what is in force. The server's own limits are the record's limits; its step is one
// microsecond and a request goes to the nearest whole frame, the finest the server takes.
//
// Latency has no honest counterpart: the host's latency is a multiple of the buffer that
// the driver adds on its own, and neither server lets a client change how many periods a
// device keeps once the device runs (PipeWire's ALSA node takes them when it is made,
// JACK when the server starts). The latency requests are therefore refused.
//
// Starting and stopping streams belongs to the server as well: with a server present a
// stop or start asked around a buffer change succeeds without doing anything, because the
// server restarts its own cycle when the quantum changes.
#include <algorithm>

#include "firewire/Bytes.h"
#include "firewire/DriverRecords.h"
#include "firewire/FirewireDriver.h"
#include "platform/WinError.h"

namespace Calyxon::FireWire {
namespace {

constexpr uint32_t kBufferStepMicroseconds = 1;

}  // namespace

std::shared_ptr<AudioServer> FirewireDriver::Server() {
  std::lock_guard lock(serverMutex_);
  if (server_ && server_->Connected()) return server_;
  server_.reset();
  // The server's thread tells of a change however it came about (our own set included):
  // the host reads the buffer again and shows what runs. A plain pointer: the driver ends
  // its server before anything else (see the destructor), and a server makes no call once
  // it has ended, so the driver outlives every call. Holding the driver here instead could
  // make the server's own thread end the driver, and with it the server, from inside it.
  server_ = findAudioServer_([this] { QueueNotification(kNotifyStreamingChanged, 0); });
  return server_;
}

std::string FirewireDriver::AudioServerName() {
  const std::shared_ptr<AudioServer> server = Server();
  return server ? server->Name() : std::string();
}

void FirewireDriver::FollowServerRate(uint32_t rate) {
  const std::shared_ptr<AudioServer> server = Server();
  // Best effort: the unit runs at the new rate whatever the server does; a JACK server
  // keeps the rate it was started with, and the host reads the buffer again either way.
  if (server) (void)server->SetRate(rate);
}

uint32_t FirewireDriver::StreamingRequest(uint32_t code, std::span<const uint8_t> in,
                                          std::span<uint8_t> out, uint32_t* bytes) {
  auto sized = [&](uint32_t inSize, uint32_t outSize) {
    return in.size() == inSize && out.size() == outSize;
  };
  switch (code) {
    case Request::kGetLatency:
      if (!sized(0, kLatencyInfoSize)) return Calyxon::Platform::kErrorInvalidParameter;
      return Calyxon::Platform::kErrorNotSupported;
    case Request::kSetLatency:
    case Request::kSetLatencyCommit:
      if (!sized(kLatencyInfoSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      return Calyxon::Platform::kErrorNotSupported;
    case Request::kGetBufferSize:
      if (!sized(0, kBufferSizeInfoSize)) return Calyxon::Platform::kErrorInvalidParameter;
      break;
    case Request::kSetBufferSize:
    case Request::kSetBufferSizeCommit:
      if (!sized(kBufferSizeInfoSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      break;
    case Request::kStopStreaming:
    case Request::kStartStreaming:
      if (!sized(0, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      break;
    default:
      return Calyxon::Platform::kErrorInvalidParameter;
  }
  const std::shared_ptr<AudioServer> server = Server();
  if (!server) return Calyxon::Platform::kErrorNotSupported;  // no server: nobody to ask
  if (code == Request::kStopStreaming || code == Request::kStartStreaming ||
      code == Request::kSetBufferSizeCommit) {
    return Calyxon::Platform::kErrorSuccess;
  }
  ServerQuantum quantum;
  uint32_t result = server->Read(&quantum);
  if (result != Calyxon::Platform::kErrorSuccess) return result;
  if (code == Request::kGetBufferSize) {
    std::fill(out.begin(), out.end(), 0);
    WriteLE32(out, kBufferSizeMinimumOffset, FramesToMicroseconds(quantum.minFrames, quantum.rate));
    WriteLE32(out, kBufferSizeMaximumOffset, FramesToMicroseconds(quantum.maxFrames, quantum.rate));
    WriteLE32(out, kBufferSizeStepOffset, kBufferStepMicroseconds);
    WriteLE32(out, kBufferSizeCurrentOffset, FramesToMicroseconds(quantum.frames, quantum.rate));
    *bytes = kBufferSizeInfoSize;
    return Calyxon::Platform::kErrorSuccess;
  }
  // A request beyond the server's limits is refused rather than clamped: the host clamps
  // to the limits it read, so such a value was never offered to the user.
  const uint32_t frames =
      MicrosecondsToFrames(ReadLE32(in, kBufferSizeCurrentOffset), quantum.rate);
  if (frames < quantum.minFrames || frames > quantum.maxFrames)
    return Calyxon::Platform::kErrorInvalidParameter;
  if (frames == quantum.frames) return Calyxon::Platform::kErrorSuccess;
  ServerQuantum taken;
  result = server->SetQuantum(frames, &taken);
  return result;
}

}  // namespace Calyxon::FireWire
