// The unit firmware's answers to command frames, sent as the host sends them.
#include "SimTestSupport.h"

namespace simtest {
namespace {

class FirmwareTest : public SimTest {
 protected:
  void SetUp() override {
    Start();
    file_ = OpenUnit(0);
  }
  Bytes Ask(const Bytes& frame) { return SimTest::Ask(file_, frame); }
  platform::FileHandle file_ = platform::kInvalidFile;
};

TEST_F(FirmwareTest, ReportsItsFirmwareVersion) {
  sim::Options options;
  options.firmware = {{1, 2, 3, 4}};
  Start(options);
  file_ = OpenUnit(0);
  const Bytes frame = VendorFrame(sim::kCtypeStatus, sim::cmd::kFirmwareVersion);
  const Bytes response = Ask(frame);
  ASSERT_EQ(response.size(), 15u);
  EXPECT_EQ(response[0], sim::kResponseStable);
  EXPECT_EQ(Bytes(response.begin() + 1, response.begin() + 7), Bytes(frame.begin() + 1, frame.begin() + 7));
  EXPECT_EQ(Bytes(response.begin() + 7, response.begin() + 11), (Bytes{1, 2, 3, 4}));
  // The header alone is enough for a STATUS; the answer is a whole one.
  EXPECT_EQ(Ask(Bytes(frame.begin(), frame.begin() + 7)).size(), 15u);
}

TEST_F(FirmwareTest, AnswersTheSignalSourceQueryAsAnAvcUnit) {
  const Bytes query = {0x01, 0xFF, 0x1A, 0x0F, 0xFF, 0xFF, 0x60, 0x07};
  const Bytes response = Ask(query);
  ASSERT_EQ(response.size(), 8u);
  EXPECT_EQ(response[0], sim::kResponseStable);
  EXPECT_EQ(response[1], 0xFF);
  EXPECT_EQ(response[2], 0x1A);
  EXPECT_EQ(response[6], 0x60);  // the destination asked about
  EXPECT_EQ(response[7], 0x07);
  EXPECT_EQ(Ask(Bytes(query.begin(), query.begin() + 6))[0], sim::kResponseRejected);
}

TEST_F(FirmwareTest, RefusesForeignShortAndUnknownFrames) {
  struct Row {
    Bytes frame;
    uint8_t code;
  };
  Bytes foreign = VendorFrame(sim::kCtypeStatus, sim::cmd::kFirmwareVersion);
  foreign[4] ^= 0x40;
  Bytes otherSubunit = VendorFrame(sim::kCtypeStatus, sim::cmd::kFirmwareVersion);
  otherSubunit[1] = 0x20;
  const Row rows[] = {
      {foreign, sim::kResponseNotImplemented},
      {otherSubunit, sim::kResponseNotImplemented},
      {VendorFrame(sim::kCtypeStatus, 0x99), sim::kResponseNotImplemented},
      {VendorFrame(sim::kCtypeControl, sim::cmd::kFirmwareVersion), sim::kResponseNotImplemented},
      {Bytes{0x01, 0x08, 0x00, sim::kCompanyIdBytes[0]}, sim::kResponseRejected},
      {Bytes{0x01, 0x08}, sim::kResponseRejected},
      {Bytes{0x01, 0x08, 0x00, sim::kCompanyIdBytes[0], sim::kCompanyIdBytes[1],
             sim::kCompanyIdBytes[2]},
       sim::kResponseRejected},
      {VendorFrame(sim::kCtypeControl, sim::cmd::kMasterVolume, {}, 8), sim::kResponseRejected},
  };
  for (const Row& row : rows) {
    const Bytes response = Ask(row.frame);
    ASSERT_FALSE(response.empty());
    EXPECT_EQ(response[0], row.code) << testing::PrintToString(row.frame);
  }
}

}  // namespace
}  // namespace simtest
