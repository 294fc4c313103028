// How a unit reports changes made at the unit: older firmware through the armed NOTIFY,
// whose final response waits for the host's fetch while the registered event (a real
// Calyxon::Platform::Event, by its handle value) is signalled; newer firmware through the status
// word of every level block.
#include "SimTestSupport.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorSuccess;

// Fixture with a unit on firmware 1.2, which reports through NOTIFY. The test for newer firmware
// starts the simulator again and must then replace both members.
class SimNotifyTest : public SimTest {
 protected:
  void SetUp() override {
    Calyxon::Sim::Options options;
    options.firmware = {{1, 2, 0, 0}};
    Start(options);
    file_ = OpenUnit(0);
    unit_ = sim_->Unit(0);
  }
  // Passes the event's handle value as four little-endian bytes. A failed assertion here leaves
  // only this helper, and the calling test goes on.
  void Register(const Calyxon::Platform::Event& event) {
    Bytes value(4, 0);
    Calyxon::Sim::WriteLE32(value, 0, event.HandleValue());
    ASSERT_EQ(Request(file_, Calyxon::Sim::kIoctlRegisterNotifyEvent, value, 0).result,
              kErrorSuccess);
  }
  // Takes one queued final response. The output starts with a little-endian length and the frame
  // follows at offset 4, so a length of 15 copies bytes 4-18.
  FrameAnswer Fetch() {
    const Answer answer =
        Request(file_, Calyxon::Sim::kIoctlFetchNotification, {}, Calyxon::Sim::kFrameResponseSize);
    FrameAnswer fetched;
    fetched.result = answer.result;
    // On an error, such as nothing being queued, the output is not decoded and the response stays
    // empty. Callers that index it rely on success.
    if (answer.result == kErrorSuccess) {
      fetched.length = Calyxon::Sim::ReadLE32(answer.out, 0);
      fetched.response.assign(answer.out.begin() + 4, answer.out.begin() + 4 + fetched.length);
    }
    return fetched;
  }
  Calyxon::Platform::FileHandle file_ = Calyxon::Platform::kInvalidFile;
  std::shared_ptr<Calyxon::Sim::SimUnit> unit_;
};

TEST_F(SimNotifyTest, InterimAnswerCarriesTheUnitsState) {
  ASSERT_TRUE(unit_->TurnVolumeKnob(-64));
  ASSERT_TRUE(unit_->PlugInput(0, Calyxon::Sim::InputType::Mic));
  ASSERT_TRUE(unit_->PlugInput(1, Calyxon::Sim::InputType::Instrument));
  ASSERT_TRUE(unit_->PlugInput(3, Calyxon::Sim::InputType::Mic));
  // Channel 2 takes no instrument, though it does take a microphone, and channel 4 is past the
  // last one. Both calls return false and leave the state as it was, so channel 2 still reads as
  // line below.
  EXPECT_FALSE(unit_->PlugInput(2, Calyxon::Sim::InputType::Instrument));
  EXPECT_FALSE(unit_->PlugInput(4, Calyxon::Sim::InputType::Mic));
  unit_->SetDigitalInputLock(false);
  const Bytes response = Ask(file_, NotifyFrame());
  ASSERT_EQ(response.size(), 15u);
  EXPECT_EQ(response[0], Calyxon::Sim::kResponseInterim);
  EXPECT_EQ(response[1], Calyxon::Sim::kSubunitAudio);
  EXPECT_EQ(
      Bytes(response.begin() + 3, response.begin() + 6),
      Bytes(std::begin(Calyxon::Sim::kCompanyIdBytes), std::end(Calyxon::Sim::kCompanyIdBytes)));
  // The volume is a signed 16-bit value, high byte first: -64 is 0xFFC0.
  EXPECT_EQ(response[6], 0xFF);
  EXPECT_EQ(response[7], 0xC0);
  EXPECT_EQ(response[8], 0x21);  // channel 0 microphone, channel 1 instrument
  EXPECT_EQ(response[9], 0x10);  // channel 2 line, channel 3 microphone
  // The lost lock gives 0x01; the asynchronous clock adds 0x02, making 0x03 below.
  EXPECT_EQ(response[10], 0x01);
  unit_->SetDigitalInputAsynchronous(true);
  EXPECT_EQ(Ask(file_, NotifyFrame())[10], 0x03);

  // A notify frame with another company id is not the unit's.
  Bytes foreign = NotifyFrame();
  // Byte 5 is the last of the company id, and flipping all its bits is certain to make it differ.
  foreign[5] ^= 0xFF;
  EXPECT_EQ(Ask(file_, foreign)[0], Calyxon::Sim::kResponseNotImplemented);
}

TEST_F(SimNotifyTest, ChangeWhileArmedQueuesTheFinalResponseAndSignalsOnce) {
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Manual);
  Register(wake);
  EXPECT_EQ(unit_->RegisteredEvent(), wake.HandleValue());
  EXPECT_EQ(Fetch().result, Calyxon::Platform::kErrorNoMoreItems);

  ASSERT_TRUE(unit_->TurnVolumeKnob(-256));  // not armed yet: nothing to report
  EXPECT_FALSE(wake.IsSet());
  EXPECT_EQ(Ask(file_, NotifyFrame())[0], Calyxon::Sim::kResponseInterim);
  EXPECT_TRUE(unit_->NotificationArmed());
  // The volume is already -256. Turning the knob succeeds, but a notification completes only when
  // the state differs, so the unit stays armed.
  ASSERT_TRUE(unit_->TurnVolumeKnob(-256));  // no change
  EXPECT_FALSE(wake.IsSet());

  ASSERT_TRUE(unit_->TurnVolumeKnob(-512));
  EXPECT_TRUE(wake.IsSet());
  // Completing the notification also disarms it.
  EXPECT_FALSE(unit_->NotificationArmed());
  const FrameAnswer changed = Fetch();
  ASSERT_EQ(changed.result, kErrorSuccess);
  ASSERT_EQ(changed.length, 15u);
  EXPECT_EQ(changed.response[0], Calyxon::Sim::kResponseChanged);
  // -512 is 0xFE00, so the final response carries the state after the change.
  EXPECT_EQ(changed.response[6], 0xFE);
  EXPECT_EQ(changed.response[7], 0x00);
  // Fetching removes the response from the queue.
  EXPECT_EQ(Fetch().result, Calyxon::Platform::kErrorNoMoreItems);

  // One answer per arming: the next change waits for the host to arm again.
  wake.Reset();
  ASSERT_TRUE(unit_->PlugInput(2, Calyxon::Sim::InputType::Mic));
  EXPECT_FALSE(wake.IsSet());
  // The microphone was plugged in while nothing was armed. The interim answer reports it, so the
  // host still learns of changes made between two armings.
  EXPECT_EQ(Ask(file_, NotifyFrame())[9], 0x01);
  unit_->SetDigitalInputLock(false);
  EXPECT_TRUE(wake.IsSet());
  EXPECT_EQ(Fetch().response[10], 0x01);
}

TEST_F(SimNotifyTest, HostCommandsChangingTheStateAlsoCompleteTheNotification) {
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Auto);
  Register(wake);
  (void)Ask(file_, NotifyFrame());
  EXPECT_EQ(Ask(file_, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMasterVolume,
                                   {0xFF, 0x00}))[0],
            Calyxon::Sim::kResponseAccepted);
  // A wait of 0 only polls: the event is already set by the time the volume command has been
  // answered.
  EXPECT_TRUE(wake.Wait(0));
  EXPECT_EQ(Fetch().response[6], 0xFF);
}

TEST_F(SimNotifyTest, WithdrawnRegistrationStillQueuesButSignalsNothing) {
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Manual);
  Register(wake);
  // Withdrawing stops the signal only. The change below is still queued, and a host without an
  // event has to fetch on its own.
  ASSERT_EQ(Request(file_, Calyxon::Sim::kIoctlWithdrawNotifyEvent, {}, 0).result, kErrorSuccess);
  (void)Ask(file_, NotifyFrame());
  ASSERT_TRUE(unit_->TurnVolumeKnob(-1000));
  EXPECT_FALSE(wake.IsSet());
  EXPECT_EQ(Fetch().result, kErrorSuccess);
}

TEST_F(SimNotifyTest, NewerFirmwareReportsTheFrontPanelInTheStatusWord) {
  // Replaces the fixture's simulator, so the handle and the unit have to be taken anew.
  Start();  // firmware 1.4
  file_ = OpenUnit(0);
  unit_ = sim_->Unit(0);
  Answer block = ReadLevels(file_, 204);
  // At rest the volume and inputs are zero, and the 0x01 in the last byte marks the word as valid.
  EXPECT_EQ(Bytes(block.out.begin() + 200, block.out.end()), (Bytes{0, 0, 0, 0x01}));
  ASSERT_TRUE(unit_->TurnVolumeKnob(-64));
  ASSERT_TRUE(unit_->PlugInput(0, Calyxon::Sim::InputType::Instrument));
  ASSERT_TRUE(unit_->PlugInput(3, Calyxon::Sim::InputType::Mic));
  unit_->SetDigitalInputLock(false);
  unit_->SetDigitalInputAsynchronous(true);
  unit_->PressEncoder(true);
  block = ReadLevels(file_, 204);
  // The first two bytes are -64. Inputs take two bits per channel: instrument (2) on channel 0
  // plus microphone (1) shifted by 6 for channel 3 gives 0x42. The lost lock, asynchronous clock
  // and pressed encoder add 0x16 to the valid bit, giving 0x17.
  EXPECT_EQ(Bytes(block.out.begin() + 200, block.out.end()), (Bytes{0xFF, 0xC0, 0x42, 0x17}));
  // With the volume lock on, the knob turns in vain.
  EXPECT_EQ(
      Ask(file_, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kVolumeLock, {1}))[0],
      Calyxon::Sim::kResponseAccepted);
  // The refused turn leaves the volume at -64, so its high byte is still 0xFF.
  EXPECT_FALSE(unit_->TurnVolumeKnob(0));
  block = ReadLevels(file_, 204);
  EXPECT_EQ(block.out[200], 0xFF);
  // An invalid word clears the whole last byte, although the lock, clock and encoder conditions
  // still hold.
  unit_->SetStatusWordValid(false);
  block = ReadLevels(file_, 204);
  EXPECT_EQ(block.out[203], 0);
}

}  // namespace
}  // namespace Calyxon::SimTest
