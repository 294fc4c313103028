// Building vendor frames and checking the unit's answers.
#include <array>

#include "SimFixture.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

// Each row compares only the leading bytes it lists; the rest of the frame is not checked here.
// The length is the number of bytes to send, which the builder sets separately from the buffer: 74
// for the whole mix, 15 for the other vendor frames.
TEST(VendorFrameBuild, PutsHeaderCommandAndOperandsInPlace) {
  const struct {
    Frame frame;
    std::vector<uint8_t> head;  // the first bytes of the frame
    uint32_t length, timeout;
    // The response code that counts as success follows from the first byte of the frame: accepted
    // for a control (0x00), implemented for a status query (0x01), interim for a notify (0x03).
    uint8_t expected;
  } rows[] = {
      {VendorControl(Cmd::kMasterVolume, std::array<uint8_t, 2>{0xFF, 0xC0}),
       {0x00, 0x08, 0x00, kVendorCompanyId[0], kVendorCompanyId[1], kVendorCompanyId[2], 0xA0, 0xFF,
        0xC0},
       15,
       200,
       Avc::kAccepted},
      {VendorStatus(Cmd::kWholeChannel, 3),
       {0x01, 0x08, 0x00, kVendorCompanyId[0], kVendorCompanyId[1], kVendorCompanyId[2], 0xCF,
        0x03},
       15,
       200,
       Avc::kImplementedStable},
      {VendorStatus(Cmd::kWholeMix, 2, kWholeMixFrameLength),
       {0x01, 0x08, 0x00, kVendorCompanyId[0], kVendorCompanyId[1], kVendorCompanyId[2], 0xEF, 0x02,
        0x00},
       74,
       200,
       Avc::kImplementedStable},
      {NotifyFrame(),
       {0x03, 0x08, 0xFF, kVendorCompanyId[0], kVendorCompanyId[1], kVendorCompanyId[2]},
       15,
       200,
       Avc::kInterim},
      {SignalSourceQuery(),
       {0x01, 0xFF, 0x1A, 0x0F, 0xFF, 0xFF, 0x60, 0x07},
       8,
       1000,
       Avc::kImplementedStable},
      {VendorControl(Cmd::kWholeUnit, {}, kVendorFrameLength, kWholeUnitControlTimeoutMs),
       {0x00, 0x08, 0x00, kVendorCompanyId[0], kVendorCompanyId[1], kVendorCompanyId[2], 0xBF},
       15,
       2000,
       Avc::kAccepted},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.frame.length, row.length);
    EXPECT_EQ(row.frame.timeoutMs, row.timeout);
    EXPECT_EQ(row.frame.expected, row.expected);
    // Copying as many bytes as the row lists keeps the two vectors equal in size, so a mismatch is
    // always a byte value.
    EXPECT_EQ(
        std::vector<uint8_t>(row.frame.bytes.begin(), row.frame.bytes.begin() + row.head.size()),
        row.head);
  }
}

class VendorFrameAnswer : public Testing::OnEveryDriver<SimTest> {
 protected:
  // The order matters: the simulation must run before its interfaces are listed, and the channel
  // opens the first entry of that list.
  void SetUp() override {
    SimTest::SetUp();
    Start();
    set = Interfaces();
    ASSERT_EQ(channel.Open(set.get(), 0), kOk);
  }
  // Members are destroyed in reverse order, so the channel goes before the set it was opened from.
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  CBcoCtrl channel;
};

TEST_P(VendorFrameAnswer, OnlyTheExpectedResponseCodeWithEnoughBytesIsSuccess) {
  Calyxon::Sim::SimUnit& unit = *driver->Unit(0);
  Response response;
  const Frame mute = VendorControl(Cmd::kMasterMute, std::array<uint8_t, 1>{1});
  const Frame version = VendorStatus(Cmd::kFirmwareVersion);
  EXPECT_TRUE(Transact(channel, mute, response));
  // The last argument is the least number of bytes the answer must have for the exchange to
  // succeed.
  EXPECT_TRUE(Transact(channel, version, response, 11));

  // A CONTROL answered "implemented" and a STATUS answered "accepted" are failures.
  unit.AddCommandFault(Testing::Refuse(Cmd::kMasterMute, Avc::kImplementedStable, 1));
  EXPECT_FALSE(Transact(channel, mute, response));
  unit.AddCommandFault(Testing::Refuse(Cmd::kFirmwareVersion, Avc::kAccepted, 1));
  EXPECT_FALSE(Transact(channel, version, response, 11));
  unit.AddCommandFault(Testing::Refuse(Cmd::kMasterMute, Avc::kRejected, 1));
  EXPECT_FALSE(Transact(channel, mute, response));

  // A short answer never lets the caller read past what came back.
  unit.AddCommandFault(Testing::Truncate(Cmd::kFirmwareVersion, 9, 1));
  // The answer has the right response code but 9 bytes where 11 are needed.
  EXPECT_FALSE(Transact(channel, version, response, 11));
  unit.AddCommandFault(Testing::Truncate(Cmd::kFirmwareVersion, 0, 1));
  // An empty answer fails even the smallest minimum of 1.
  EXPECT_FALSE(Transact(channel, version, response, 1));
  // The same query succeeds once the faults are spent, so a failed exchange leaves the channel
  // usable.
  EXPECT_TRUE(Transact(channel, version, response, 11));
}

CALYXON_ON_EVERY_DRIVER(VendorFrameAnswer);

}  // namespace
}  // namespace Calyxon::Hardware
