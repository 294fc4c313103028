// Calibration blocks and their check word, written to the selected unit.
#include "SimFixture.h"
#include "hardware/Calibration.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

// Gives neighbouring values different numbers, so that a block built from the wrong row, column or
// line array is noticed. The mic index arithmetic is unsigned and wraps below zero, and the cast
// to int16_t brings the negative value back: mic[0][0] is -200, mic[2][0] is 1800 and mic[3][55]
// is 3185.
CalibrationTable SomeTable() {
  CalibrationTable t;
  for (size_t c = 0; c < 4; ++c) {
    for (size_t s = 0; s < 56; ++s) t.mic[c][s] = static_cast<int16_t>(c * 1000 + s * 7 - 200);
    t.inst[c] = static_cast<int16_t>(-300 - static_cast<int>(c));
  }
  for (size_t c = 0; c < 8; ++c) {
    t.lineInPlus4[c] = static_cast<int16_t>(c);
    t.lineInMinus10[c] = static_cast<int16_t>(-static_cast<int>(c));
    t.lineOutPlus4[c] = static_cast<int16_t>(100 + c);
    t.lineOutMinus10[c] = static_cast<int16_t>(-100 - static_cast<int>(c));
  }
  return t;
}

TEST(CalibrationBlock, LaysOutValuesLowByteFirstAndClosesWithTheCheckWord) {
  const CalibrationTable table = SomeTable();
  const std::vector<uint8_t> mic = CalibrationBlock(table, 2);
  ASSERT_EQ(mic.size(), kMicBlockSize);
  EXPECT_EQ(mic[0], 2);
  // Byte 0 holds the block number, so values start at offset 1. mic[2][0] is 1800, or 0x0708,
  // which puts 0x08 here and 0x07 in the next byte. The 56 mic values fill bytes 1 to 112, and the
  // instrument value follows at 113.
  EXPECT_EQ(mic[1], static_cast<uint8_t>(table.mic[2][0]));
  EXPECT_EQ(mic[2], static_cast<uint8_t>(table.mic[2][0] >> 8));
  EXPECT_EQ(mic[113], static_cast<uint8_t>(table.inst[2]));
  const std::vector<uint8_t> line = CalibrationBlock(table, 4);
  ASSERT_EQ(line.size(), kLineBlockSize);
  EXPECT_EQ(line[0], 4);
  // Channel 1's four values follow channel 0's: +4 in, -10 in, +4 out, -10 out.
  EXPECT_EQ(line[9], 1);
  EXPECT_EQ(line[13], 101);
  // The sum of every 16-bit value, the constant and the check word is 0 modulo 2^16.
  for (const auto& block : {mic, line}) {
    uint32_t sum = kCalibrationCheckConstant;
    // The shift binds tighter than the OR, so each pair is joined low byte first. The 32-bit sum
    // keeps its carries, and the mask below drops them.
    for (size_t i = 1; i + 1 < block.size(); i += 2) sum += block[i] | block[i + 1] << 8;
    EXPECT_EQ(sum & 0xFFFF, 0u);
  }
}

class CalibrationWrite : public SimTest {};

TEST_F(CalibrationWrite, NeedsASelectedUnitAndStopsAtTheFirstRefusedBlock) {
  Start();
  EXPECT_FALSE(Devices::Instance().WriteCalibration(SomeTable())) << "no unit selected";
  ASSERT_TRUE(Devices::Instance().Rescan());
  // Rescanning finds units but selects none, so the write still has to fail.
  EXPECT_FALSE(Devices::Instance().WriteCalibration(SomeTable()));
  const std::vector<uint8_t> sent = CommandsSent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Cmd::kCalibration), 0);

  ASSERT_TRUE(Devices::Instance().SelectUnit(0));
  (void)driver->TakeLog();
  EXPECT_TRUE(Devices::Instance().WriteCalibration(SomeTable()))
      << "the unit checks every block's check word";
  auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 5u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].size(), kCalibrationFrameLength);
    EXPECT_EQ(frames[i][7], i) << "blocks in order";
  }
  EXPECT_EQ(driver->Unit(0)->State().calibration.mic[3][55], SomeTable().mic[3][55]);

  // The fault matches on frame byte 7, the block number, and so refuses block 2 alone.
  driver->Unit(0)->AddCommandFault(
      Calyxon::Sim::CommandFault::Refuse(Cmd::kCalibration).When(7, 2));
  EXPECT_FALSE(Devices::Instance().WriteCalibration(SomeTable()));
  frames = FramesSent();
  ASSERT_EQ(frames.size(), 3u) << "blocks 0-2 are sent, 3 and 4 are not";
  EXPECT_EQ(frames.back()[7], 2);
}

}  // namespace
}  // namespace Calyxon::Hardware
