// Helpers for the simulated driver's tests: they talk to it only through the
// platform::Driver interface, building the request records the way a host does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Driver.h"
#include "platform/Event.h"
#include "platform/WinError.h"
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/DriverCodes.h"
#include "sim/SimDriver.h"

namespace simtest {

using Bytes = std::vector<uint8_t>;

struct Answer {
  uint32_t result = 0;
  uint32_t bytes = 0;
  Bytes out;
};

struct FrameAnswer {
  uint32_t result = 0;
  uint32_t length = 0;  // the response length word
  Bytes response;       // the response bytes (length of them)
};

// A vendor frame: header with the ctype and command, operands from byte 7, 15 bytes
// unless the operands run longer.
inline Bytes VendorFrame(uint8_t ctype, uint8_t command,
                         std::initializer_list<uint8_t> operands = {},
                         size_t length = sim::kVendorFrameSize) {
  std::array<uint8_t, sim::kFrameAreaSize> bytes{};
  bytes[0] = ctype;
  bytes[1] = sim::kSubunitAudio;
  bytes[2] = sim::kOpcodeVendorDependent;
  bytes[3] = sim::kCompanyIdBytes[0];
  bytes[4] = sim::kCompanyIdBytes[1];
  bytes[5] = sim::kCompanyIdBytes[2];
  bytes[6] = command;
  size_t used = sim::kOperandByte;
  for (uint8_t operand : operands) bytes[used++] = operand;
  return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::max(length, used)));
}

inline Bytes NotifyFrame() {
  Bytes frame = VendorFrame(sim::kCtypeNotify, 0);
  frame[2] = sim::kOpcodeNotifyState;
  return frame;
}

inline Bytes LevelRequest() {
  Bytes in(sim::kLevelRequestSize, 0);
  for (size_t w = 0; w < 4; ++w) sim::WriteLE32(in, 4 * w, sim::kLevelRequestWords[w]);
  return in;
}

class SimTest : public ::testing::Test {
 protected:
  void Start(const sim::Options& options = {}) { sim_ = sim::SimDriver::Create(options); }
  void SetUp() override { Start(); }

  platform::Driver& Driver() { return *sim_; }

  platform::FileHandle OpenUnit(uint32_t index, bool overlapped = true) {
    uint32_t error = 0;
    const platform::FileHandle file =
        Driver().Open(sim::UnitInterfacePath(index), overlapped, &error);
    EXPECT_NE(file, platform::kInvalidFile) << "error " << error;
    return file;
  }

  platform::FileHandle OpenControl() {
    uint32_t error = 0;
    const platform::FileHandle file = Driver().Open(sim::ControlDevicePath(), false, &error);
    EXPECT_NE(file, platform::kInvalidFile) << "error " << error;
    return file;
  }

  // An overlapped request waited for, as the host's locked channel request does it.
  Answer Request(platform::FileHandle file, uint32_t code, const Bytes& in, uint32_t outLength) {
    Answer answer;
    answer.out.assign(outLength, 0xEE);
    platform::Event event(platform::ResetMode::Auto);
    platform::Overlapped overlapped;
    overlapped.event = &event;
    answer.result = Driver().Ioctl(
        file, code, in.empty() ? nullptr : in.data(), static_cast<uint32_t>(in.size()),
        outLength == 0 ? nullptr : answer.out.data(), outLength, &answer.bytes, &overlapped);
    if (answer.result == platform::kErrorIoPending) {
      answer.result = platform::GetOverlappedResult(overlapped, &answer.bytes, true);
    }
    return answer;
  }

  FrameAnswer Frame(platform::FileHandle file, const Bytes& frame, uint32_t timeoutMs = 200) {
    Bytes in(sim::kFrameRequestSize, 0);
    sim::WriteLE32(in, 0, timeoutMs);
    sim::WriteLE32(in, 4, static_cast<uint32_t>(frame.size()));
    std::copy_n(frame.begin(), std::min<size_t>(frame.size(), sim::kFrameAreaSize), in.begin() + 8);
    const Answer answer = Request(file, sim::kIoctlCommandFrame, in, sim::kFrameResponseSize);
    FrameAnswer result;
    result.result = answer.result;
    if (answer.result == platform::kErrorSuccess) {
      result.length = sim::ReadLE32(answer.out, 0);
      const size_t n = std::min<size_t>(result.length, sim::kFrameAreaSize);
      result.response.assign(answer.out.begin() + 4,
                             answer.out.begin() + 4 + static_cast<ptrdiff_t>(n));
    }
    return result;
  }

  // The response of a frame that must get through; a lone 0xFF (no response code) when
  // there is none, so a test can always look at byte 0.
  Bytes Ask(platform::FileHandle file, const Bytes& frame) {
    FrameAnswer answer = Frame(file, frame);
    EXPECT_EQ(answer.result, platform::kErrorSuccess);
    if (answer.response.empty()) return Bytes(1, 0xFF);
    return std::move(answer.response);
  }

  Answer ReadLevels(platform::FileHandle file, uint32_t length) {
    return Request(file, sim::kIoctlReadLevels, LevelRequest(), length);
  }

  std::shared_ptr<sim::SimDriver> sim_;
};

}  // namespace simtest
