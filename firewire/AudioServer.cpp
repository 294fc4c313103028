// Finding the audio server, and the panel's microseconds against the server's frames.
#include "firewire/AudioServer.h"

namespace Calyxon::FireWire {
namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

std::shared_ptr<AudioServer> FindAudioServer(ServerChanged changed) {
  // PipeWire first: where it runs, a JACK client would reach PipeWire's own JACK
  // emulation, whose buffer is again PipeWire's quantum.
  if (std::shared_ptr<AudioServer> server = ConnectPipeWire(changed)) return server;
  return ConnectJack(std::move(changed));
}

std::shared_ptr<AudioServer> NoAudioServer(ServerChanged) { return nullptr; }

uint32_t FramesToMicroseconds(uint32_t frames, uint32_t rate) {
  if (rate == 0) return 0;
  return static_cast<uint32_t>((uint64_t{frames} * kMicrosecondsPerSecond + rate / 2) / rate);
}

uint32_t MicrosecondsToFrames(uint32_t microseconds, uint32_t rate) {
  return static_cast<uint32_t>((uint64_t{microseconds} * rate + kMicrosecondsPerSecond / 2) /
                               kMicrosecondsPerSecond);
}

}  // namespace Calyxon::FireWire
