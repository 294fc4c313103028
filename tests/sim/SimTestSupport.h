// Helpers for the simulated driver's tests: they talk to it only through the
// Calyxon::Platform::Driver interface, building the request records the way a host does.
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

namespace Calyxon::SimTest {

using Bytes = std::vector<uint8_t>;

// What Request hands back. The buffer keeps the full requested length even when the driver wrote
// less, so bytes, not out.size(), tells how much of it is an answer.
struct Answer {
  uint32_t result = 0;
  uint32_t bytes = 0;
  Bytes out;
};

// On a failed request length stays 0 and response empty, so result has to be looked at first. The
// length word is kept as the driver reported it, while the copied bytes are capped at the frame
// area.
struct FrameAnswer {
  uint32_t result = 0;
  uint32_t length = 0;  // the response length word
  Bytes response;       // the response bytes (length of them)
};

// A vendor frame: header with the ctype and command, operands from byte 7, 15 bytes
// unless the operands run longer.
inline Bytes VendorFrame(uint8_t ctype, uint8_t command,
                         std::initializer_list<uint8_t> operands = {},
                         size_t length = Calyxon::Sim::kVendorFrameSize) {
  // Starts as zeros, so bytes that no operand fills go out as 0.
  std::array<uint8_t, Calyxon::Sim::kFrameAreaSize> bytes{};
  bytes[0] = ctype;
  bytes[1] = Calyxon::Sim::kSubunitAudio;
  bytes[2] = Calyxon::Sim::kOpcodeVendorDependent;
  bytes[3] = Calyxon::Sim::kCompanyIdBytes[0];
  bytes[4] = Calyxon::Sim::kCompanyIdBytes[1];
  bytes[5] = Calyxon::Sim::kCompanyIdBytes[2];
  bytes[6] = command;
  size_t used = Calyxon::Sim::kOperandByte;
  for (uint8_t operand : operands) bytes[used++] = operand;
  // The length is a minimum. With the default of 15, three operands end at byte 10 and the frame
  // is padded to 15, while ten operands end at byte 17 and the frame becomes 17 long.
  return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::max(length, used)));
}

// Built as a vendor frame with command 0 and then given the other opcode, so the company bytes and
// the padding to the default size stay in place.
inline Bytes NotifyFrame() {
  Bytes frame = VendorFrame(Calyxon::Sim::kCtypeNotify, 0);
  frame[2] = Calyxon::Sim::kOpcodeNotifyState;
  return frame;
}

inline Bytes LevelRequest() {
  // Four little-endian words fill bytes 0 to 15; whatever the request holds beyond them stays
  // zero.
  Bytes in(Calyxon::Sim::kLevelRequestSize, 0);
  for (size_t w = 0; w < 4; ++w)
    Calyxon::Sim::WriteLE32(in, 4 * w, Calyxon::Sim::kLevelRequestWords[w]);
  return in;
}

class SimTest : public ::testing::Test {
 protected:
  // A test that needs other options calls this again. That replaces the driver made in SetUp, so
  // open handles only afterwards.
  void Start(const Calyxon::Sim::Options& options = {}) {
    sim_ = Calyxon::Sim::SimDriver::Create(options);
  }
  void SetUp() override { Start(); }

  Calyxon::Platform::Driver& Driver() { return *sim_; }

  Calyxon::Platform::FileHandle OpenUnit(uint32_t index, bool overlapped = true) {
    uint32_t error = 0;
    const Calyxon::Platform::FileHandle file =
        Driver().Open(Calyxon::Sim::UnitInterfacePath(index), overlapped, &error);
    // A failed open is recorded but does not stop the test, and the invalid handle is still
    // returned to the caller.
    EXPECT_NE(file, Calyxon::Platform::kInvalidFile) << "error " << error;
    return file;
  }

  Calyxon::Platform::FileHandle OpenControl() {
    uint32_t error = 0;
    const Calyxon::Platform::FileHandle file =
        Driver().Open(Calyxon::Sim::ControlDevicePath(), false, &error);
    EXPECT_NE(file, Calyxon::Platform::kInvalidFile) << "error " << error;
    return file;
  }

  // An overlapped request waited for, as the host's locked channel request does it.
  Answer Request(Calyxon::Platform::FileHandle file, uint32_t code, const Bytes& in,
                 uint32_t outLength) {
    Answer answer;
    // The 0xEE fill makes bytes the driver left alone stand out from zeros it really wrote.
    answer.out.assign(outLength, 0xEE);
    // The event and the overlapped record live on this stack frame. The wait below finishes a
    // pending request before they go away.
    Calyxon::Platform::Event event(Calyxon::Platform::ResetMode::Auto);
    Calyxon::Platform::Overlapped overlapped;
    overlapped.event = &event;
    // Empty buffers are passed as null with length 0, so a test can send a request with no input
    // or no output at all.
    answer.result = Driver().Ioctl(
        file, code, in.empty() ? nullptr : in.data(), static_cast<uint32_t>(in.size()),
        outLength == 0 ? nullptr : answer.out.data(), outLength, &answer.bytes, &overlapped);
    // Any other result is already final, and the byte count is then the one Ioctl stored.
    if (answer.result == Calyxon::Platform::kErrorIoPending) {
      answer.result = Calyxon::Platform::GetOverlappedResult(overlapped, &answer.bytes, true);
    }
    return answer;
  }

  FrameAnswer Frame(Calyxon::Platform::FileHandle file, const Bytes& frame,
                    uint32_t timeoutMs = 200) {
    // Request layout: the timeout at byte 0, the frame length at byte 4 and the frame itself from
    // byte 8, with zeros after it.
    Bytes in(Calyxon::Sim::kFrameRequestSize, 0);
    Calyxon::Sim::WriteLE32(in, 0, timeoutMs);
    Calyxon::Sim::WriteLE32(in, 4, static_cast<uint32_t>(frame.size()));
    // The length word above carries the frame's real size, but the copy stops at the frame area. A
    // test can therefore announce an oversized frame without writing past the request.
    std::copy_n(frame.begin(), std::min<size_t>(frame.size(), Calyxon::Sim::kFrameAreaSize),
                in.begin() + 8);
    const Answer answer =
        Request(file, Calyxon::Sim::kIoctlCommandFrame, in, Calyxon::Sim::kFrameResponseSize);
    FrameAnswer result;
    result.result = answer.result;
    if (answer.result == Calyxon::Platform::kErrorSuccess) {
      result.length = Calyxon::Sim::ReadLE32(answer.out, 0);
      // The reported length is capped before copying, so a large length word cannot carry the read
      // past the frame area.
      const size_t n = std::min<size_t>(result.length, Calyxon::Sim::kFrameAreaSize);
      result.response.assign(answer.out.begin() + 4,
                             answer.out.begin() + 4 + static_cast<ptrdiff_t>(n));
    }
    return result;
  }

  // The response of a frame that must get through; a lone 0xFF (no response code) when
  // there is none, so a test can always look at byte 0.
  Bytes Ask(Calyxon::Platform::FileHandle file, const Bytes& frame) {
    FrameAnswer answer = Frame(file, frame);
    EXPECT_EQ(answer.result, Calyxon::Platform::kErrorSuccess);
    if (answer.response.empty()) return Bytes(1, 0xFF);
    return std::move(answer.response);
  }

  Answer ReadLevels(Calyxon::Platform::FileHandle file, uint32_t length) {
    // The length is the size of the output buffer, so a test can ask for fewer bytes than a full
    // reading.
    return Request(file, Calyxon::Sim::kIoctlReadLevels, LevelRequest(), length);
  }

  std::shared_ptr<Calyxon::Sim::SimDriver> sim_;
};

}  // namespace Calyxon::SimTest
