// The unit firmware's answers to command frames, sent as the host sends them.
#include "SimTestSupport.h"

namespace Calyxon::SimTest {
namespace {

// Sends raw command frames to a simulated unit and checks the answers byte by byte. SetUp starts
// the simulator and opens unit 0, and Ask sends a frame through that handle. The first tests cover
// the frame header; those on the derived fixture write settings with CONTROL and read them back
// with STATUS. The unit keeps its state from frame to frame within a test, so the order of rows
// matters and a later read shows the sum of the accepted writes.
class FirmwareTest : public SimTest {
 protected:
  // A test that calls Start again must open the unit again too, because file_ was opened before
  // the restart.
  void SetUp() override {
    Start();
    file_ = OpenUnit(0);
  }
  Bytes Ask(const Bytes& frame) { return SimTest::Ask(file_, frame); }
  Calyxon::Platform::FileHandle file_ = Calyxon::Platform::kInvalidFile;
};

TEST_F(FirmwareTest, ReportsItsFirmwareVersion) {
  Calyxon::Sim::Options options;
  options.firmware = {{1, 2, 3, 4}};
  Start(options);
  file_ = OpenUnit(0);
  const Bytes frame = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion);
  const Bytes response = Ask(frame);
  ASSERT_EQ(response.size(), 15u);
  EXPECT_EQ(response[0], Calyxon::Sim::kResponseStable);
  // Bytes 1 to 6 come back as sent: subunit, opcode, three company id bytes and command. Byte 0
  // alone turns from the command type into the response code, and operands start at byte 7.
  EXPECT_EQ(Bytes(response.begin() + 1, response.begin() + 7),
            Bytes(frame.begin() + 1, frame.begin() + 7));
  EXPECT_EQ(Bytes(response.begin() + 7, response.begin() + 11), (Bytes{1, 2, 3, 4}));
  // The header alone is enough for a STATUS; the answer is a whole one.
  EXPECT_EQ(Ask(Bytes(frame.begin(), frame.begin() + 7)).size(), 15u);
}

TEST_F(FirmwareTest, AnswersTheSignalSourceQueryAsAnAvcUnit) {
  const Bytes query = {0x01, 0xFF, 0x1A, 0x0F, 0xFF, 0xFF, 0x60, 0x07};
  const Bytes response = Ask(query);
  ASSERT_EQ(response.size(), 8u);
  EXPECT_EQ(response[0], Calyxon::Sim::kResponseStable);
  EXPECT_EQ(response[1], 0xFF);
  EXPECT_EQ(response[2], 0x1A);
  EXPECT_EQ(response[6], 0x60);  // the destination asked about
  EXPECT_EQ(response[7], 0x07);
  EXPECT_EQ(Ask(Bytes(query.begin(), query.begin() + 6))[0], Calyxon::Sim::kResponseRejected);
}

TEST_F(FirmwareTest, RefusesForeignShortAndUnknownFrames) {
  struct Row {
    Bytes frame;
    uint8_t code;
  };
  Bytes foreign = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion);
  foreign[4] ^= 0x40;
  Bytes otherSubunit = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion);
  otherSubunit[1] = 0x20;
  // A complete frame that the unit does not serve gets NOT IMPLEMENTED: wrong company, wrong
  // subunit, unknown command, or a CONTROL of the firmware version. A frame that stops too early
  // gets REJECTED, be it before or within the company id, before the command byte, or after one
  // operand byte of a volume CONTROL.
  const Row rows[] = {
      {foreign, Calyxon::Sim::kResponseNotImplemented},
      {otherSubunit, Calyxon::Sim::kResponseNotImplemented},
      {VendorFrame(Calyxon::Sim::kCtypeStatus, 0x99), Calyxon::Sim::kResponseNotImplemented},
      {VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kFirmwareVersion),
       Calyxon::Sim::kResponseNotImplemented},
      {Bytes{0x01, 0x08, 0x00, Calyxon::Sim::kCompanyIdBytes[0]}, Calyxon::Sim::kResponseRejected},
      {Bytes{0x01, 0x08}, Calyxon::Sim::kResponseRejected},
      {Bytes{0x01, 0x08, 0x00, Calyxon::Sim::kCompanyIdBytes[0], Calyxon::Sim::kCompanyIdBytes[1],
             Calyxon::Sim::kCompanyIdBytes[2]},
       Calyxon::Sim::kResponseRejected},
      {VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMasterVolume, {}, 8),
       Calyxon::Sim::kResponseRejected},
  };
  for (const Row& row : rows) {
    const Bytes response = Ask(row.frame);
    ASSERT_FALSE(response.empty());
    EXPECT_EQ(response[0], row.code) << testing::PrintToString(row.frame);
  }
}

}  // namespace
}  // namespace Calyxon::SimTest

namespace Calyxon::SimTest {
namespace {

constexpr uint8_t kControl = Calyxon::Sim::kCtypeControl;
constexpr uint8_t kStatus = Calyxon::Sim::kCtypeStatus;
constexpr uint8_t kAcc = Calyxon::Sim::kResponseAccepted;
constexpr uint8_t kRej = Calyxon::Sim::kResponseRejected;

struct CommandRow {
  uint8_t command;
  std::vector<uint8_t> operands;
  uint8_t code;  // expected answer to the CONTROL
};

// Adds table-driven writes and checked reads. Nothing is reset between calls to Apply, so a second
// table builds on what the first one left in the unit.
class FirmwareCommandTest : public FirmwareTest {
 protected:
  // Sends each row as a CONTROL in order; a refused row must leave the state alone, which
  // the status read afterwards shows.
  void Apply(const std::vector<CommandRow>& rows) {
    for (const CommandRow& row : rows) {
      Bytes frame = VendorFrame(kControl, row.command);
      // std::copy does not check the room, so a row must fit behind the seven header bytes; the
      // longest here has six operands.
      std::copy(row.operands.begin(), row.operands.end(), frame.begin() + 7);
      EXPECT_EQ(Ask(frame)[0], row.code)
          << std::hex << int{row.command} << " " << testing::PrintToString(row.operands);
    }
  }
  // Returns the response even if its code is wrong, and at(0) throws on an empty one. Reads that
  // should be refused go through Ask instead, as this method expects STABLE.
  Bytes Status(uint8_t command, std::initializer_list<uint8_t> operands = {}, size_t length = 15) {
    const Bytes response = Ask(VendorFrame(kStatus, command, operands, length));
    EXPECT_EQ(response.at(0), Calyxon::Sim::kResponseStable);
    return response;
  }
  static Bytes Range(const Bytes& bytes, size_t from, size_t to) {
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from),
                 bytes.begin() + static_cast<ptrdiff_t>(to));
  }
};

TEST_F(FirmwareCommandTest, UnitCommandsCheckTheirOperandsAndShowInTheWholeUnitStatus) {
  EXPECT_EQ(Range(Status(0xBF), 7, 15), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x85}));  // defaults
  // The output masks go out low byte first but come back high byte first: 0x05, 0x01 is read as
  // 0x01, 0x05. Ten outputs exist, so the high byte may use bits 0 and 1, and 0x04 is refused.
  Apply({
      {0xBF, {0x12, 0x34, 0x05, 0x01, 0x21, 0x12}, kAcc},
      {0xBF, {0, 0, 0, 0, 0x04, 0}, kRej},     // bit 2 of the flags is not defined
      {0xBF, {0, 0, 0, 0, 0x40, 0}, kRej},     // meter mode 4
      {0xBF, {0, 0, 0, 0, 0, 0x30}, kRej},     // wordclock output 3
      {0xBF, {0, 0, 0x00, 0x04, 0, 0}, kRej},  // no output 11 to assign
      {0xA3, {1}, kAcc},
      {0xA3, {2}, kRej},
      {0xB3, {4}, kAcc},
      {0xB3, {5}, kRej},
      {0xB7, {15}, kAcc},
      {0xB7, {0}, kRej},
      {0xB7, {16}, kRej},
      {0xCA, {3}, kAcc},
      {0xCA, {6}, kRej},
      {0xB4, {1}, kAcc},
      {0xB4, {2}, kRej},
      {0xB8, {0xFF}, kAcc},
  });
  // The flags were written as 0x21; the accepted 0xA3 and 0xB4 rows add bits 1 and 2, which gives
  // 0x27. The last byte holds two settings, 15 from 0xB7 in the high half and 3 from 0xCA in the
  // low half: 0xF3.
  EXPECT_EQ(Range(Status(0xBF), 7, 15), (Bytes{0x12, 0x34, 0x01, 0x05, 0x27, 0x12, 4, 0xF3}));
  EXPECT_EQ(Status(0xB3)[7], 4);
  Apply({
      {0xA0, {0xFF, 0xC0}, kAcc},
      {0xA2, {0x01, 0x03}, kAcc},
      {0xA2, {0x00, 0x04}, kRej},
      {0xA1, {0}, kAcc},
      {0xA1, {2}, kRej},
      {0xB0, {3}, kAcc},
      {0xB0, {4}, kRej},
      {0xB1, {1}, kAcc},
      {0xB1, {3}, kRej},
      {0xB2, {2}, kAcc},
      {0xB2, {3}, kRej},
  });
  // From 0x27, 0xA1 clears bit 0 and 0xB0 puts 3 in the high half, giving 0x36. In the next byte
  // 0xB1 sets the low half to 1 and 0xB2 the high half to 2, giving 0x21.
  EXPECT_EQ(Range(Status(0xBF), 7, 13), (Bytes{0xFF, 0xC0, 0x03, 0x01, 0x36, 0x21}));
  // Settings written with CONTROL only have no STATUS.
  EXPECT_EQ(Ask(VendorFrame(kStatus, 0xA0))[0], Calyxon::Sim::kResponseNotImplemented);
}

TEST_F(FirmwareCommandTest, ChannelCommandsKeepToTheChannelsThatHaveTheFeature) {
  // The microphone gain runs from 10 to 65, so 0xC7 refuses 9 and 66. A single command for a
  // feature the channel lacks is refused, but a whole 0xCF write is taken without those flag bits:
  // 0x63 on channel 5 is stored as 0x03.
  Apply({
      {0xCF, {0, 0x65, 2, 40, 30}, kAcc},
      {0xCF, {0, 0x10, 0, 10, 10}, kRej},  // undefined flag bit
      {0xCF, {1, 0x00, 3, 10, 10}, kRej},  // filter 3
      {0xCF, {2, 0x00, 0, 70}, kRej},      // microphone gain 70
      {0xCF, {1, 0x00, 0, 10, 9}, kRej},   // instrument gain 9
      {0xCF, {8, 0x00}, kRej},
      {0xCF, {5, 0x63}, kAcc},  // no preamplifier: phantom and phase stay off
      {0xC7, {3, 65}, kAcc},
      {0xC7, {3, 66}, kRej},
      {0xC7, {3, 9}, kRej},
      {0xC7, {4, 40}, kRej},
      {0xC8, {1, 12}, kAcc},
      {0xC8, {2, 12}, kRej},
      {0xC2, {3, 1}, kAcc},
      {0xC2, {4, 1}, kRej},
      {0xC3, {3, 1}, kAcc},
      {0xC3, {3, 3}, kRej},
      {0xC3, {4, 0}, kRej},
      {0xC4, {2, 1}, kAcc},
      {0xC4, {4, 1}, kRej},
      {0xC5, {1, 1}, kAcc},
      {0xC5, {4, 1}, kRej},
      {0xC1, {7, 1}, kAcc},
      {0xC1, {8, 1}, kRej},
      {0xC1, {7, 2}, kRej},
      {0xC6, {7, 0}, kAcc},
      {0xC6, {7, 2}, kRej},
      {0xC9, {6, 0}, kAcc},
      {0xC9, {8, 0}, kRej},
  });
  ASSERT_TRUE(sim_->Unit(0)->PlugInput(1, Calyxon::Sim::InputType::Instrument));
  struct Expect {
    uint8_t channel;
    Bytes bytes;  // input type, flags, filter, microphone gain, instrument gain
  };
  // The flags of channels 1 and 7 start at 0x03. Channel 1 gains bit 3 from 0xC5 and reads 0x0B;
  // channel 7 gains bit 2 from 0xC1, loses bit 0 to 0xC6 and reads 0x06. The refused whole writes
  // to channels 1 and 2 carried flags 0x00, so these values also show that they changed nothing.
  const Expect expected[] = {
      {0, {0, 0x65, 2, 40, 30}}, {1, {2, 0x0B, 0, 10, 12}}, {2, {0, 0x43, 0, 10, 0}},
      {3, {0, 0x23, 1, 65, 0}},  {5, {0, 0x03, 0, 0, 0}},   {6, {0, 0x01, 0, 0, 0}},
      {7, {0, 0x06, 0, 0, 0}},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(Range(Status(0xCF, {e.channel}), 8, 13), e.bytes) << int{e.channel};
  }
  EXPECT_EQ(Ask(VendorFrame(kStatus, 0xCF, {8}))[0], kRej);
}

TEST_F(FirmwareCommandTest, DigitalCommandsShowInTheWholeInterfaceStatus) {
  EXPECT_EQ(Range(Status(0xDF), 7, 13), (Bytes{0, 0, 24, 2, 0, 0}));
  Apply({
      {0xD0, {6}, kAcc},
      {0xD0, {0}, kRej},
      {0xD0, {7}, kRej},
      {0xD2, {3}, kAcc},
      {0xD2, {4}, kRej},
      {0xD2, {16}, kAcc},
      {0xD2, {20}, kRej},
      {0xD3, {2}, kAcc},
      {0xD3, {3}, kRej},
      {0xD4, {1}, kAcc},
      {0xD4, {2}, kRej},
      {0xD7, {1}, kAcc},
      {0xD7, {2}, kRej},
  });
  EXPECT_EQ(Range(Status(0xDF), 7, 13), (Bytes{1, 1, 16, 6, 2, 0}));
  // Each refused row has one bad field and a third byte other than 0, so had one been taken, the
  // read below would not show the accepted row's 0.
  Apply({
      {0xDF, {0, 0, 0, 1, 1}, kAcc},
      {0xDF, {0, 0, 24, 7, 0}, kRej},
      {0xDF, {0, 2, 24, 1, 0}, kRej},
      {0xDF, {2, 0, 24, 1, 0}, kRej},
      {0xDF, {0, 0, 8, 1, 0}, kRej},
      {0xDF, {0, 0, 24, 1, 3}, kRej},
  });
  sim_->Unit(0)->SetDigitalInputLock(false);
  sim_->Unit(0)->SetDigitalInputAsynchronous(true);
  EXPECT_EQ(Range(Status(0xDF), 7, 13), (Bytes{0, 0, 0, 1, 1, 3}));
}

TEST_F(FirmwareCommandTest, MixerSingleCommandsShowInTheWholeMixStatus) {
  // Pan and balance are signed bytes from -20 to 20: 0xEC is -20 and passes, 0xEB is -21 and
  // fails. The two bytes of 0xE2 are a mask of twelve inputs, so 0x0FFF is the largest.
  Apply({
      {0xE0, {5, 0}, kAcc},
      {0xE0, {6, 0}, kRej},
      {0xE0, {0, 2}, kRej},
      {0xE1, {5}, kAcc},
      {0xE1, {6}, kRej},
      {0xE2, {0, 0x0F, 0xFF}, kAcc},
      {0xE2, {0, 0x10, 0x00}, kRej},
      {0xE3, {0, 1}, kAcc},
      {0xE3, {0, 2}, kRej},
      {0xE4, {0, 0x80, 0x00}, kAcc},
      {0xE4, {6, 0, 0}, kRej},
      {0xE5, {0, 11, 1}, kAcc},
      {0xE5, {0, 12, 1}, kRej},
      {0xE5, {0, 0, 2}, kRej},
      {0xE6, {0, 0, 0xFF, 0xC0}, kAcc},
      {0xE6, {0, 12, 0, 0}, kRej},
      {0xE7, {0, 0, 0xEC}, kAcc},
      {0xE7, {0, 1, 21}, kRej},
      {0xE7, {0, 1, 0xEB}, kRej},
      {0xE8, {0, 2, 5}, kAcc},
      {0xE8, {0, 2, 0xEB}, kRej},
  });
  EXPECT_EQ(Range(Status(0xE0, {7}), 8, 14), (Bytes{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(Status(0xE0, {5})[8], 0);
  EXPECT_EQ(Ask(VendorFrame(kStatus, 0xE0, {6}))[0], kRej);

  const Bytes mix = Ask(VendorFrame(kStatus, 0xEF, {0}, 74));
  ASSERT_EQ(mix.size(), 74u);
  EXPECT_EQ(mix[0], Calyxon::Sim::kResponseStable);
  EXPECT_EQ(Range(mix, 8, 14), (Bytes{0x80, 0x00, 1, 0x0F, 0xFF, 1}));
  // Input i takes five bytes from 14 + 5 * i: two of gain, the mute, the tag 0xE7 or 0xE8 for pan
  // or balance, and its value. Input 11 fills bytes 69 to 73, the end of the frame.
  const auto input = [&](size_t i) { return Range(mix, 14 + 5 * i, 19 + 5 * i); };
  EXPECT_EQ(input(0), (Bytes{0xFF, 0xC0, 0, 0xE7, 0xEC}));
  EXPECT_EQ(input(1), (Bytes{0, 0, 0, 0xE7, 20}));  // default pans: even left, odd right
  EXPECT_EQ(input(2), (Bytes{0, 0, 0, 0xE8, 5}));   // a balance: the pair is linked
  EXPECT_EQ(input(10), (Bytes{0, 0, 0, 0xE8, 0}));  // computer playback starts linked
  EXPECT_EQ(input(11), (Bytes{0, 0, 1, 0xE8, 0}));
  // Other mixes are untouched.
  EXPECT_EQ(Range(Ask(VendorFrame(kStatus, 0xEF, {1}, 74)), 8, 14), (Bytes{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Ask(VendorFrame(kStatus, 0xEF, {6}, 74))[0], kRej);
}

TEST_F(FirmwareCommandTest, WholeMixFrameRoundTripsAndIsCheckedWhole) {
  Bytes frame = VendorFrame(kControl, 0xEF, {3, 0xFE, 0x00, 1, 0x00, 0x0C, 0}, 74);
  for (size_t i = 0; i < 12; ++i) {
    const size_t at = 14 + 5 * i;
    frame[at] = static_cast<uint8_t>(0xF0 + i);
    frame[at + 1] = static_cast<uint8_t>(i);
    frame[at + 2] = i % 3 == 0 ? 1 : 0;
    frame[at + 3] = i % 2 == 0 ? 0xE8 : 0xE7;
    frame[at + 4] = static_cast<uint8_t>(static_cast<int8_t>(i) - 6);
  }
  EXPECT_EQ(Ask(frame)[0], kAcc);
  Bytes status = Ask(VendorFrame(kStatus, 0xEF, {3}, 74));
  EXPECT_EQ(Range(status, 7, 74), Range(frame, 7, 74));
  EXPECT_EQ(Status(0xE0, {3})[8], 0);

  // One bad field refuses the whole frame.
  struct Bad {
    size_t at;
    uint8_t value;
  };
  // The offsets cover the mix number, fields before the inputs, and the mute, tag and value of
  // input 0. Offset 73 is the value of the last input, so a check that stops early would be
  // noticed.
  for (const Bad bad : {Bad{7, 6}, Bad{10, 2}, Bad{11, 0x10}, Bad{13, 2}, Bad{16, 2}, Bad{17, 0xE6},
                        Bad{18, 21}, Bad{73, 0xEB}}) {
    Bytes broken = frame;
    broken[8] = 0x00;  // would show if the frame were taken
    broken[bad.at] = bad.value;
    EXPECT_EQ(Ask(broken)[0], kRej) << bad.at;
  }
  EXPECT_EQ(Ask(Bytes(frame.begin(), frame.begin() + 73))[0], kRej);
  EXPECT_EQ(Range(Ask(VendorFrame(kStatus, 0xEF, {3}, 74)), 7, 74), Range(frame, 7, 74));
  // A single pan afterwards unlinks that input in the whole-mix view.
  EXPECT_EQ(Ask(VendorFrame(kControl, 0xE7, {3, 0, 0x02}))[0], kAcc);
  status = Ask(VendorFrame(kStatus, 0xEF, {3}, 74));
  EXPECT_EQ(Range(status, 14, 19), (Bytes{0xF0, 0x00, 1, 0xE7, 0x02}));
}

// Builds a calibration CONTROL with the values first, first + 3 and so on, low byte first, and a
// check word behind the last one. A checkError other than 0 spoils the check word alone, so a
// refusal can be tied to it.
Bytes CalibrationFrame(uint8_t block, uint16_t first, int checkError = 0) {
  Bytes frame = VendorFrame(kControl, 0xB5, {}, 137);
  frame[7] = block;
  // 57 values are 56 for the microphone and one for the instrument; block 4 has 32, eight rows of
  // four line values.
  const size_t values = block == 4 ? 32 : 57;
  uint32_t sum = Calyxon::Sim::kCalibrationCheckConstant;
  for (size_t i = 0; i < values; ++i) {
    const auto v = static_cast<uint16_t>(first + 3 * i);
    frame[8 + 2 * i] = static_cast<uint8_t>(v);
    frame[9 + 2 * i] = static_cast<uint8_t>(v >> 8);
    sum += v;
  }
  // Constant, values and check word must add up to 0 in 16 bits, hence the negated sum.
  const auto check = static_cast<uint16_t>(-static_cast<int32_t>(sum) + checkError);
  frame[8 + 2 * values] = static_cast<uint8_t>(check);
  frame[9 + 2 * values] = static_cast<uint8_t>(check >> 8);
  return frame;
}

TEST_F(FirmwareCommandTest, CalibrationBlocksNeedTheirCheckWord) {
  EXPECT_EQ(Ask(CalibrationFrame(2, 0x8000))[0], kAcc);
  EXPECT_EQ(Ask(CalibrationFrame(4, 0x7000))[0], kAcc);
  EXPECT_EQ(Ask(CalibrationFrame(1, 0x1234, 1))[0], kRej);
  EXPECT_EQ(Ask(CalibrationFrame(5, 0x1234))[0], kRej);
  const Bytes good = CalibrationFrame(0, 0x0100);
  EXPECT_EQ(Ask(Bytes(good.begin(), good.begin() + 136))[0], kRej);
  EXPECT_EQ(Ask(VendorFrame(kStatus, 0xB5, {}, 137))[0], Calyxon::Sim::kResponseNotImplemented);

  const Calyxon::Sim::CalibrationState cal = sim_->Unit(0)->State().calibration;
  // Bits 2 and 4 stand for the two accepted blocks: 4 + 16 = 0x14. A refused block leaves its bit
  // clear.
  EXPECT_EQ(cal.blocksWritten, 0x14);
  EXPECT_EQ(static_cast<uint16_t>(cal.mic[2][0]), 0x8000);
  EXPECT_EQ(static_cast<uint16_t>(cal.mic[2][55]), 0x8000 + 3 * 55);
  EXPECT_EQ(static_cast<uint16_t>(cal.instrument[2]), 0x8000 + 3 * 56);
  EXPECT_EQ(static_cast<uint16_t>(cal.line[7][3]), 0x7000 + 3 * 31);
  // The check word of an all-zero block is the negated constant.
  const Bytes zeros(114, 0);
  EXPECT_EQ(Calyxon::Sim::CalibrationCheckWord(zeros), static_cast<uint16_t>(0x10000 - 0x5A17));
}

}  // namespace
}  // namespace Calyxon::SimTest
