// The simulated driver's cost per request against its unit firmware's own: a command
// frame answered by the frame handler directly, the same frame as an overlapped driver
// request, and a level block read.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "platform/Driver.h"
#include "platform/Event.h"
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/DriverCodes.h"
#include "sim/SimDriver.h"

namespace {

// Builds a 15-byte query: status type, audio subunit, vendor-dependent opcode, three company id
// bytes, the firmware version command, then eight zero bytes. Both frame benchmarks send it, so
// their times differ by the path taken and not by the command.
std::vector<uint8_t> FirmwareStatusFrame() {
  return {Calyxon::Sim::kCtypeStatus,
          Calyxon::Sim::kSubunitAudio,
          Calyxon::Sim::kOpcodeVendorDependent,
          Calyxon::Sim::kCompanyIdBytes[0],
          Calyxon::Sim::kCompanyIdBytes[1],
          Calyxon::Sim::kCompanyIdBytes[2],
          Calyxon::Sim::cmd::kFirmwareVersion,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0};
}

// Calls the unit's handler without a file, request buffer or event; subtracting this time from
// FrameThroughDriver's leaves the cost of the request path. The frame is built before the loop, so
// its allocation is not timed.
void FrameHandlerDirect(benchmark::State& state) {
  auto driver = Calyxon::Sim::SimDriver::Create({});
  auto unit = driver->Unit(0);
  const std::vector<uint8_t> frame = FirmwareStatusFrame();
  std::array<uint8_t, Calyxon::Sim::kFrameAreaSize> response{};
  for (auto _ : state) benchmark::DoNotOptimize(unit->HandleFrame(frame, response));
}
BENCHMARK(FrameHandlerDirect);

void FrameThroughDriver(benchmark::State& state) {
  auto driver = Calyxon::Sim::SimDriver::Create({});
  uint32_t error = 0;
  const Calyxon::Platform::FileHandle file =
      driver->Open(Calyxon::Sim::UnitInterfacePath(0), true, &error);
  const std::vector<uint8_t> frame = FirmwareStatusFrame();
  // The request has a fixed size and starts zeroed: the word 200 at offset 0, the frame length
  // (15) at offset 4, the frame at offsets 8 to 22. The bytes after it stay zero but are still
  // sent.
  std::vector<uint8_t> in(Calyxon::Sim::kFrameRequestSize, 0);
  Calyxon::Sim::WriteLE32(in, 0, 200);
  Calyxon::Sim::WriteLE32(in, 4, static_cast<uint32_t>(frame.size()));
  std::copy(frame.begin(), frame.end(), in.begin() + 8);
  std::vector<uint8_t> out(Calyxon::Sim::kFrameResponseSize);
  Calyxon::Platform::Event event(Calyxon::Platform::ResetMode::Auto);
  Calyxon::Platform::Overlapped overlapped;
  // One event and one overlapped structure serve every iteration, so only one request may be in
  // flight at a time.
  overlapped.event = &event;
  for (auto _ : state) {
    uint32_t bytes = 0;
    uint32_t result = driver->Ioctl(file, Calyxon::Sim::kIoctlCommandFrame, in.data(),
                                    Calyxon::Sim::kFrameRequestSize, out.data(),
                                    Calyxon::Sim::kFrameResponseSize, &bytes, &overlapped);
    // 997 means the request is still pending; the final result and byte count then come from a
    // blocking wait, which is part of the measured time.
    if (result == 997) result = Calyxon::Platform::GetOverlappedResult(overlapped, &bytes, true);
    benchmark::DoNotOptimize(result);
    if ((state.iterations() & 1023) == 0) driver->ClearLog();
  }
}
BENCHMARK(FrameThroughDriver);

void LevelBlockThroughDriver(benchmark::State& state) {
  auto driver = Calyxon::Sim::SimDriver::Create({});
  uint32_t error = 0;
  const Calyxon::Platform::FileHandle file =
      driver->Open(Calyxon::Sim::UnitInterfacePath(0), true, &error);
  std::vector<uint8_t> in(Calyxon::Sim::kLevelRequestSize, 0);
  // Fills four little-endian words at offsets 0, 4, 8 and 12, the 16 bytes passed as the input
  // length below.
  for (size_t w = 0; w < 4; ++w)
    Calyxon::Sim::WriteLE32(in, 4 * w, Calyxon::Sim::kLevelRequestWords[w]);
  std::vector<uint8_t> out(Calyxon::Sim::kLevelBlockWithStatusSize);
  Calyxon::Platform::Event event(Calyxon::Platform::ResetMode::Auto);
  Calyxon::Platform::Overlapped overlapped;
  overlapped.event = &event;
  for (auto _ : state) {
    uint32_t bytes = 0;
    benchmark::DoNotOptimize(driver->Ioctl(file, Calyxon::Sim::kIoctlReadLevels, in.data(), 16,
                                           out.data(), static_cast<uint32_t>(out.size()), &bytes,
                                           &overlapped));
  }
}
BENCHMARK(LevelBlockThroughDriver);

}  // namespace

// Supplies main, which runs the three registered benchmarks and prints their times without a ratio
// or target.
BENCHMARK_MAIN();
