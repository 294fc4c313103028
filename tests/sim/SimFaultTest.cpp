// Faults injected on purpose: failed, cut-short and refused requests and commands, each
// limited to a device and a number of requests when asked.
#include "SimTestSupport.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorSuccess;

// Fixture with two units and the control device, each opened once, so a test can send the same
// request through different handles and see which ones a fault reaches.
class SimFaultTest : public SimTest {
 protected:
  // Start comes before the opens because the handles belong to the devices it sets up. The second
  // unit is the untouched neighbour when a fault is aimed at one device.
  void SetUp() override {
    Calyxon::Sim::Options options;
    options.units = 2;
    Start(options);
    unit0_ = OpenUnit(0);
    unit1_ = OpenUnit(1);
    control_ = OpenControl();
  }
  // Returns only the result code and drops the four output bytes. Each call is one request, so it
  // also uses up one of a limited fault's requests when it matches.
  uint32_t Capabilities(Calyxon::Platform::FileHandle file) {
    return Request(file, Calyxon::Sim::kIoctlCapabilities, {}, 4).result;
  }
  // Units and the control device both answer this request, so it can show that a fault scoped to
  // the control device spares a unit.
  uint32_t Version(Calyxon::Platform::FileHandle file) {
    return Request(file, Calyxon::Sim::kIoctlDriverVersion, {}, 12).result;
  }
  Calyxon::Platform::FileHandle unit0_ = Calyxon::Platform::kInvalidFile;
  Calyxon::Platform::FileHandle unit1_ = Calyxon::Platform::kInvalidFile;
  Calyxon::Platform::FileHandle control_ = Calyxon::Platform::kInvalidFile;
};

TEST_F(SimFaultTest, FailsOnlyTheChosenDeviceForTheChosenNumberOfRequests) {
  // Only matching requests count down the 2. The call on unit 0 leaves it alone, so unit 1 fails
  // twice and its third request goes through.
  sim_->FailRequest(Calyxon::Sim::kIoctlCapabilities, Calyxon::Platform::kErrorGenFailure,
                    Calyxon::Sim::Scope::Unit(1), 2);
  EXPECT_EQ(Capabilities(unit0_), kErrorSuccess);
  EXPECT_EQ(Capabilities(unit1_), Calyxon::Platform::kErrorGenFailure);
  EXPECT_EQ(Capabilities(unit1_), Calyxon::Platform::kErrorGenFailure);
  EXPECT_EQ(Capabilities(unit1_), kErrorSuccess);

  // Without a count the fault stays until it is cleared, so three requests in a row fail.
  sim_->FailRequest(Calyxon::Sim::kIoctlDriverVersion, Calyxon::Platform::kErrorNotReady,
                    Calyxon::Sim::Scope::ControlDevice());
  EXPECT_EQ(Version(unit0_), kErrorSuccess);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Version(control_), Calyxon::Platform::kErrorNotReady);
  // Without a scope both units are hit. The control-device fault above is still active beside this
  // one.
  sim_->FailRequest(Calyxon::Sim::kIoctlCapabilities, Calyxon::Platform::kErrorAccessDenied);
  EXPECT_EQ(Capabilities(unit0_), Calyxon::Platform::kErrorAccessDenied);
  EXPECT_EQ(Capabilities(unit1_), Calyxon::Platform::kErrorAccessDenied);
  // Clears both standing faults, whatever their scope; the two checks below cover one each.
  sim_->ClearRequestFaults();
  EXPECT_EQ(Version(control_), kErrorSuccess);
  EXPECT_EQ(Capabilities(unit1_), kErrorSuccess);
}

TEST_F(SimFaultTest, AFailedOverlappedRequestLeavesTheRecordAlone) {
  // The empty scope means any device and is written out only so that the count of 1 can follow it.
  sim_->FailRequest(Calyxon::Sim::kIoctlCapabilities, Calyxon::Platform::kErrorGenFailure, {}, 1);
  Calyxon::Platform::Event event(Calyxon::Platform::ResetMode::Manual);
  Calyxon::Platform::Overlapped overlapped;
  overlapped.event = &event;
  // Marker values: a status of 12345 and a byte count of 7 would show whether the failing call
  // wrote to either.
  overlapped.status = 12345;
  uint8_t out[4] = {};
  uint32_t bytes = 7;
  EXPECT_EQ(Driver().Ioctl(unit0_, Calyxon::Sim::kIoctlCapabilities, nullptr, 0, out, 4, &bytes,
                           &overlapped),
            Calyxon::Platform::kErrorGenFailure);
  // An immediate failure sets the byte count to 0 but touches neither the event nor the record. A
  // caller must take the error from the return value, because waiting on the event would not end.
  EXPECT_EQ(bytes, 0u);
  EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(overlapped.status.load(), 12345u);
  // Completed at once: record filled, event set.
  EXPECT_EQ(Driver().Ioctl(unit0_, Calyxon::Sim::kIoctlCapabilities, nullptr, 0, out, 4, &bytes,
                           &overlapped),
            kErrorSuccess);
  // The single fault is spent, so the same record and event now serve a request that succeeds, and
  // the status moves from 12345 to success.
  EXPECT_TRUE(event.IsSet());
  EXPECT_EQ(overlapped.status.load(), kErrorSuccess);
  EXPECT_EQ(overlapped.bytes.load(), 4u);
}

TEST_F(SimFaultTest, TruncatesFrameResponsesByTheirLengthAndBlocksByTheirByteCount) {
  // For command frames the limit is applied to the frame's own length: a 15-byte answer is
  // reported as 5 bytes while the request itself still succeeds.
  sim_->TruncateResponse(Calyxon::Sim::kIoctlCommandFrame, 5, Calyxon::Sim::Scope::Unit(0), 1);
  const Bytes status = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion);
  FrameAnswer answer = Frame(unit0_, status);
  EXPECT_EQ(answer.result, kErrorSuccess);
  EXPECT_EQ(answer.length, 5u);
  answer = Frame(unit0_, status);
  // The count of 1 is used up, so the full length is back.
  EXPECT_EQ(answer.length, 15u);

  // Has neither scope nor count, so it reaches unit 1 as well. Of the 204 bytes asked for, 100
  // arrive with a success code, and only the byte count reveals the cut.
  sim_->TruncateResponse(Calyxon::Sim::kIoctlReadLevels, 100);
  const Answer block = ReadLevels(unit1_, 204);
  EXPECT_EQ(block.result, kErrorSuccess);
  EXPECT_EQ(block.bytes, 100u);
  EXPECT_EQ(block.out[150], 0xEE);  // past the count nothing was written
}

TEST_F(SimFaultTest, UnitRefusesGarblesOrCutsShortAChosenCommand) {
  const Bytes status = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion);
  // Command faults are set on a unit, not on the simulator, so they need no scope and unit 1 keeps
  // answering normally.
  std::shared_ptr<Calyxon::Sim::SimUnit> unit = sim_->Unit(0);
  unit->AddCommandFault(
      Calyxon::Sim::CommandFault::Refuse(Calyxon::Sim::cmd::kFirmwareVersion).Times(1));
  // Byte 0 of an answer is its response code. Refuse without a code of its own gives the rejected
  // code, here for one command only.
  EXPECT_EQ(Ask(unit0_, status)[0], Calyxon::Sim::kResponseRejected);
  EXPECT_EQ(Ask(unit0_, status)[0], Calyxon::Sim::kResponseStable);
  EXPECT_EQ(Ask(unit1_, status)[0], Calyxon::Sim::kResponseStable);

  // Another code, and only for one command type.
  unit->AddCommandFault(Calyxon::Sim::CommandFault::Refuse(Calyxon::Sim::cmd::kFirmwareVersion,
                                                           Calyxon::Sim::kResponseNotImplemented)
                            .OnlyFor(Calyxon::Sim::kCtypeControl));
  // The status command does not match a fault limited to control commands, so it is answered as
  // usual.
  EXPECT_EQ(Ask(unit0_, status)[0], Calyxon::Sim::kResponseStable);
  EXPECT_EQ(
      Ask(unit0_, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kFirmwareVersion))[0],
      Calyxon::Sim::kResponseNotImplemented);
  // The refusal has no count and would outlast this step, so it is removed before the next fault
  // on the same command is added.
  unit->ClearCommandFaults();

  // Garbled: the code stays, the company id and operands do not.
  unit->AddCommandFault(Calyxon::Sim::CommandFault::Garble(Calyxon::Sim::cmd::kFirmwareVersion));
  Bytes garbled = Ask(unit0_, status);
  // The length is unchanged, so a reader can notice garbling only by checking the contents. This
  // must hold before the bytes below are indexed.
  ASSERT_EQ(garbled.size(), 15u);
  EXPECT_EQ(garbled[0], Calyxon::Sim::kResponseStable);
  // Byte 3 starts the company id and byte 7 is the first operand, which would be 1 in an intact
  // answer.
  EXPECT_NE(garbled[3], Calyxon::Sim::kCompanyIdBytes[0]);
  EXPECT_NE(garbled[7], 1);
  unit->ClearCommandFaults();

  // Notify frames are selected by a key of their own, so the firmware status query that follows
  // still gets all 15 bytes.
  unit->AddCommandFault(Calyxon::Sim::CommandFault::Truncate(Calyxon::Sim::kNotifyFrameKey, 6));
  EXPECT_EQ(Ask(unit0_, NotifyFrame()).size(), 6u);
  EXPECT_EQ(Ask(unit0_, status).size(), 15u);
}

}  // namespace
}  // namespace Calyxon::SimTest

namespace Calyxon::SimTest {
namespace {

TEST_F(SimFaultTest, FaultCanPickOneFrameByAnOperandAndPatchItsAnswer) {
  std::shared_ptr<Calyxon::Sim::SimUnit> unit = sim_->Unit(0);
  // Refuse only the microphone gain of channel 2; the others still go through.
  unit->AddCommandFault(Calyxon::Sim::CommandFault::Refuse(Calyxon::Sim::cmd::kMicGain).When(7, 2));
  // When(7, 2) compares byte 7 of the command frame, the first operand. {2, 30} puts 2 there and
  // is refused; {1, 30} puts 1 there and is carried out.
  EXPECT_EQ(Ask(unit0_,
                VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMicGain, {2, 30}))[0],
            Calyxon::Sim::kResponseRejected);
  EXPECT_EQ(Ask(unit0_,
                VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMicGain, {1, 30}))[0],
            Calyxon::Sim::kResponseAccepted);
  // Channel 2 still has its gain of 10, not 30, so a refused command does not reach the unit's
  // state.
  EXPECT_EQ(unit->State().channels[2].micGain, 10);

  // A whole-channel status reporting an impossible gain, once; the unit's state is intact.
  unit->AddCommandFault(
      Calyxon::Sim::CommandFault::Patch(Calyxon::Sim::cmd::kWholeChannel, 11, 70).Times(1));
  // The patch overwrites byte 11 of the finished answer, where this status carries the gain.
  EXPECT_EQ(Ask(unit0_,
                VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kWholeChannel, {1}))[11],
            70);
  // The 30 is the gain accepted for channel 1 further up, so this check depends on that command.
  EXPECT_EQ(Ask(unit0_,
                VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kWholeChannel, {1}))[11],
            30);

  // An input type nibble of 3 in the notification.
  unit->AddCommandFault(
      Calyxon::Sim::CommandFault::Patch(Calyxon::Sim::kNotifyFrameKey, 8, 0x03).AndPatch(9, 0x30));
  // Both patches belong to one fault and apply to the same answer. Each byte holds two channels,
  // the lower one in the low nibble, so 0x03 alters channel 0 and 0x30 channel 3.
  const Bytes notify = Ask(unit0_, NotifyFrame());
  EXPECT_EQ(notify[0], Calyxon::Sim::kResponseInterim);
  EXPECT_EQ(notify[8], 0x03);
  EXPECT_EQ(notify[9], 0x30);
}

TEST_F(SimFaultTest, ReadingsAndStatusWordCanBePinned) {
  std::shared_ptr<Calyxon::Sim::SimUnit> unit = sim_->Unit(0);
  // A reading takes four bytes in the block, and these land in the last two: reading 5 at offset
  // 22, reading 30 at offset 122.
  ASSERT_TRUE(unit->SetReading(5, 0x8000));
  ASSERT_TRUE(unit->SetReading(30, 0x4000));
  // Readings run from 0 to 49. Fifty of them fill bytes 0-199, and the status word follows at 200.
  EXPECT_FALSE(unit->SetReading(50, 1));
  unit->SetStatusWord(std::array<uint8_t, 4>{0x12, 0x34, 0xFF, 0x00});
  // Reading twice shows that a pinned value is not used up by a read.
  for (int read = 0; read < 2; ++read) {
    const Answer block = ReadLevels(unit0_, 204);
    EXPECT_EQ(Calyxon::Sim::ReadBE16(block.out, 5 * 4 + 2), 0x8000);
    EXPECT_EQ(Calyxon::Sim::ReadBE16(block.out, 30 * 4 + 2), 0x4000);
    EXPECT_EQ(Bytes(block.out.begin() + 200, block.out.end()), (Bytes{0x12, 0x34, 0xFF, 0x00}));
  }
  // An empty value removes the pin. The pinned word ended in 0x00, so 0x01 in byte 203 shows that
  // the unit's own status word is back.
  unit->SetStatusWord(std::nullopt);
  ASSERT_TRUE(unit->SetReading(5, std::nullopt));
  const Answer block = ReadLevels(unit0_, 204);
  EXPECT_EQ(block.out[203], 0x01);

  // Older firmware: readings 22-49 are pinned in bytes 0-1, where it delivers them.
  Calyxon::Sim::UnitSetup older;
  older.firmware = {1, 2, 0, 0};
  // With signals off nothing else fills the reading, so its other half can be expected to be
  // exactly 0.
  older.signals = Calyxon::Sim::SignalMode::Off;
  const uint32_t index = sim_->PlugUnit(older);
  ASSERT_TRUE(sim_->Unit(index)->SetReading(22, 0x4000));
  const Answer old = ReadLevels(OpenUnit(index), 200);
  // Reading 22 starts at offset 88: the pin is in bytes 88-89, and bytes 90-91 stay 0.
  EXPECT_EQ(Calyxon::Sim::ReadBE16(old.out, 22 * 4), 0x4000);
  EXPECT_EQ(Calyxon::Sim::ReadBE16(old.out, 22 * 4 + 2), 0);
}

}  // namespace
}  // namespace Calyxon::SimTest
