// The refresh from the unit: an event table (event → the control that shows it, or
// nothing when the page does not show it), the header's tooltip by firmware, and changes
// made behind the panel — on the unit's front panel, at its jacks, at the digital input,
// and by another client of the unit model — arriving on the right control.
#include <functional>

#include "ViewActions.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace ChannelItem = Hardware::ChannelItem;
namespace DigitalItem = Hardware::DigitalItem;
namespace MixItem = Hardware::MixItem;
namespace MixElement = Hardware::MixElement;
namespace UnitItem = Hardware::UnitItem;
using Hardware::EncodeChannelChange;
using Hardware::EncodeMixChange;
using Hardware::EncodeMixTarget;

class MainViewEvents : public ViewActions {};
using Self = MainViewEvents;

// Strips 0 to 11 are the mix inputs; index 12 is the bus fader, which events address as strip -1.
int FaderValue(Self& t, int i) { return t.Get<MixSlider>(Member::MixFaders, i)->GetValue(); }

// One case of the table: the page to show, the event to deliver, and a check run afterwards. The
// check receives the fixture as an argument, so the lambdas need no captures and can be built
// before any view exists.
struct Row {
  const char* name;
  int page;
  std::uint32_t event;
  WPARAM wParam;
  LPARAM lParam;
  std::function<void(Self&)> check;
};

TEST_F(MainViewEvents, EachEventUpdatesItsControlOnlyWhereItsPageShows) {
  const std::vector<Row> rows = {
      {"solo mask 0x21 turns solos 0 and 5 on and all others off", 2, WM_APP_MIX_CHANGED,
       EncodeMixTarget(0, MixItem::kSolo), 0x21,
       [](Self& t) {
         // 0x21 is binary 100001, so bits 0 and 5 are set. The mask states all solos at once,
         // hence the check that the other ten are off.
         for (int i = 0; i < 12; ++i) EXPECT_EQ(t.On(Member::MixSolos, i), i == 0 || i == 5) << i;
       }},
      {"a strip gain of the mix shown", 3, WM_APP_MIX_CHANGED,
       EncodeMixTarget(1, MixElement::kGain), EncodeMixChange(4, -2560),
       [](Self& t) {
         // A gain is shown twice, by the fader and by the number beside it, and one event must
         // move both.
         EXPECT_EQ(FaderValue(t, 4), -2560);
         EXPECT_EQ(t.Get<MixNumber>(Member::MixGains, 4)->GetValue(), -2560);
       }},
      {"the bus gain is strip -1", 3, WM_APP_MIX_CHANGED, EncodeMixTarget(1, MixItem::kBusGain),
       EncodeMixChange(-1, -1024), [](Self& t) { EXPECT_EQ(FaderValue(t, 12), -1024); }},
      {"a mix event for mix 2 while mix 1 shows changes nothing", 3, WM_APP_MIX_CHANGED,
       EncodeMixTarget(2, MixElement::kGain), EncodeMixChange(4, -2560),
       [](Self& t) { EXPECT_EQ(FaderValue(t, 4), 0); }},
      {"a pan", 2, WM_APP_MIX_CHANGED, EncodeMixTarget(0, MixElement::kPan), EncodeMixChange(6, -9),
       [](Self& t) {
         EXPECT_EQ(t.Get<Pot>(Member::MixKnobs, 6)->GetValue(), -9);
         EXPECT_EQ(t.Get<PanNumber>(Member::MixPans, 6)->GetValue(), -9);
       }},
      {"the bus mute", 2, WM_APP_MIX_CHANGED, EncodeMixTarget(0, MixItem::kBusMute),
       EncodeMixChange(-1, 1), [](Self& t) { EXPECT_TRUE(t.On(Member::MixMutes, 12)); }},
      {"a master volume event while page 4 shows changes neither knob nor number", 4,
       WM_APP_UNIT_ITEM_CHANGED, UnitItem::kMasterVolume, -2560,
       [](Self& t) {
         // The knob's starting value is not fixed here, so it is only required not to have taken
         // the event's value; the number is known to start at 0.
         EXPECT_NE(t.Get<MasterVolKnob>(Member::MasterKnob)->GetValue(), -2560);
         EXPECT_EQ(t.Get<VolNumber>(Member::MasterNumber)->GetValue(), 0);
       }},
      {"a master volume event on the output page", 1, WM_APP_UNIT_ITEM_CHANGED,
       UnitItem::kMasterVolume, -2560,
       [](Self& t) { EXPECT_EQ(t.Get<VolNumber>(Member::MasterNumber)->GetValue(), -2560); }},
      {"the assignment mask on any page", 0, WM_APP_UNIT_ITEM_CHANGED, UnitItem::kVolumeAssign,
       0x112,
       [](Self& t) {
         // 0x112 is 256 + 16 + 2, which sets bits 8, 4 and 1.
         for (int k = 0; k < 9; ++k)
           EXPECT_EQ(t.On(Member::MasterAssign, k), k == 1 || k == 4 || k == 8) << k;
       }},
      {"the rate converter on the digital output enables its rate and sync", 1,
       WM_APP_UNIT_ITEM_CHANGED, UnitItem::kRateConverter, 2,
       [](Self& t) {
         EXPECT_EQ(t.Chosen(Member::SrcSelector), 2);
         EXPECT_TRUE(t.At(Member::DoSampleRate)->isEnabled());
         EXPECT_TRUE(t.At(Member::DoSync)->isEnabled());
       }},
      {"identify", 0, WM_APP_UNIT_ITEM_CHANGED, UnitItem::kIdentify, 1,
       [](Self& t) { EXPECT_TRUE(t.On(Member::Identify)); }},
      {"clock out", 0, WM_APP_UNIT_ITEM_CHANGED, UnitItem::kWordclockOut, 2,
       [](Self& t) { EXPECT_EQ(t.Chosen(Member::ClockOut), 2); }},
      {"a channel type event re-arranges the strip and the pair's mid+side switch", 0,
       WM_APP_CHANNEL_ITEM_CHANGED, ChannelItem::kInputType, EncodeChannelChange(2, 1),
       [](Self& t) {
         // Channel 2 becomes type 1, a microphone: its gain fader appears and its line-up switch
         // goes. Channels 2 and 3 form pair 1, so the mid+side switch concerned is number 1.
         EXPECT_TRUE(t.At(Member::MicFader, 2)->isVisible());
         EXPECT_FALSE(t.At(Member::InputPlus4, 2)->isVisible());
         EXPECT_TRUE(t.At(Member::MidSide, 1)->isVisible());
         EXPECT_EQ(t.view->InputTypes()[2], 1);
       }},
      {"an instrument on channel 1 hides the first mid+side switch", 0, WM_APP_CHANNEL_ITEM_CHANGED,
       ChannelItem::kInputType, EncodeChannelChange(1, 2),
       [](Self& t) {
         // Channel 1 belongs to pair 0, so type 2 on it alone is enough to hide that pair's
         // mid+side switch.
         EXPECT_TRUE(t.At(Member::InstFader, 1)->isVisible());
         EXPECT_FALSE(t.At(Member::MidSide, 0)->isVisible());
       }},
      {"a microphone gain event off the input page is dropped", 1, WM_APP_CHANNEL_ITEM_CHANGED,
       ChannelItem::kMicGain, EncodeChannelChange(0, 40),
       [](Self& t) { EXPECT_EQ(t.Get<MicSlider>(Member::MicFader, 0)->GetValue(), 10); }},
      {"input line-up", 0, WM_APP_CHANNEL_ITEM_CHANGED, ChannelItem::kInputLineup,
       EncodeChannelChange(5, 0),
       [](Self& t) {
         // The line-up is one value shown by two buttons: 0 lights the -10 button and must also
         // put out the +4 one.
         EXPECT_FALSE(t.On(Member::InputPlus4, 5));
         EXPECT_TRUE(t.On(Member::InputMinus10, 5));
       }},
      {"output line-up while the output page shows", 1, WM_APP_CHANNEL_ITEM_CHANGED,
       ChannelItem::kOutputLineup, EncodeChannelChange(6, 0),
       [](Self& t) {
         EXPECT_FALSE(t.On(Member::OutputPlus4, 6));
         EXPECT_TRUE(t.On(Member::OutputMinus10, 6));
       }},
      {"the headphone source on the output page", 1, WM_APP_CHANNEL_ITEM_CHANGED,
       ChannelItem::kHeadphoneSource, EncodeChannelChange(0, 3),
       [](Self& t) {
         // The value is the index of the chosen bus, so exactly one of the five buttons may be
         // lit.
         for (int k = 0; k < 5; ++k) EXPECT_EQ(t.On(Member::HeadphoneBus, k), k == 3) << k;
       }},
      {"digital input unlocked on the input page", 0, WM_APP_DIGITAL_ITEM_CHANGED,
       DigitalItem::kInputUnlocked, 1, [](Self& t) { EXPECT_TRUE(t.On(Member::DiUnlocked)); }},
      {"digital input unlocked off the input page is dropped", 1, WM_APP_DIGITAL_ITEM_CHANGED,
       DigitalItem::kInputUnlocked, 1, [](Self& t) { EXPECT_FALSE(t.On(Member::DiUnlocked)); }},
      {"digital input asynchronous on the input page lights its lamp", 0,
       WM_APP_DIGITAL_ITEM_CHANGED, DigitalItem::kInputAsynchronous, 1,
       [](Self& t) { EXPECT_TRUE(t.On(Member::DiAsync)); }},
      {"digital input synchronous again puts its lamp out", 0, WM_APP_DIGITAL_ITEM_CHANGED,
       DigitalItem::kInputAsynchronous, 0, [](Self& t) { EXPECT_FALSE(t.On(Member::DiAsync)); }},
      {"bit depth on the output page", 1, WM_APP_DIGITAL_ITEM_CHANGED, DigitalItem::kBitDepth, 16,
       [](Self& t) { EXPECT_EQ(t.Chosen(Member::BitDepth), 16); }},
      {"the volume lock on the output page disables the number", 1, WM_APP_UNIT_ITEM_CHANGED,
       UnitItem::kVolumeLock, 1,
       [](Self& t) {
         EXPECT_TRUE(t.On(Member::VolumeLock));
         EXPECT_FALSE(t.At(Member::MasterNumber)->isEnabled());
       }},
      {"a mix source on the output page", 1, WM_APP_MIX_CHANGED,
       EncodeMixTarget(2, MixItem::kMixSource), 0,
       [](Self& t) {
         // The event names mix 2, so selector 2 takes the new source while its neighbour keeps its
         // value of 1.
         EXPECT_EQ(t.Chosen(Member::OutputSource, 2), 0);
         EXPECT_EQ(t.Chosen(Member::OutputSource, 1), 1);
       }},
      {"the headphone mix's source while the headphones hear it", 1, WM_APP_MIX_CHANGED,
       EncodeMixTarget(5, MixItem::kMixSource), 0,
       [](Self& t) { EXPECT_EQ(t.Chosen(Member::OutputSource, 5), 0); }},
      {"the source of the mix shown", 3, WM_APP_MIX_CHANGED,
       EncodeMixTarget(1, MixItem::kMixSource), 0,
       [](Self& t) { EXPECT_EQ(t.Chosen(Member::MixSource), 0); }},
      {"the source of another mix leaves the mix shown alone", 3, WM_APP_MIX_CHANGED,
       EncodeMixTarget(2, MixItem::kMixSource), 0,
       [](Self& t) { EXPECT_EQ(t.Chosen(Member::MixSource), 1); }},
      {"the driver's third notification is ignored", 1, WM_APP_DRIVER_NOTIFICATION_3, 0, 0,
       [](Self& t) { EXPECT_TRUE(t.FramesSent().empty()); }},
  };
  // Each row starts a fresh view, so no row depends on what an earlier event left in the controls.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartView();
    EXPECT_EQ(view->SelectPage(row.page), row.page);
    // Lets the work started by the page change finish first; otherwise a late refresh could
    // overwrite the event's effect or add frames to the log emptied next.
    Settle();
    (void)driver->TakeLog();
    // The driver's log is empty at this point, so the frames a check finds in it were sent because
    // of this event.
    Event(row.event, row.wParam, row.lParam);
    row.check(*this);
  }
}

TEST_F(MainViewEvents, TheDriversThirdNotificationReadsTheBufferTimeAgain) {
  StartView();
  Settle();
  // The buffer changes without the view (the audio server's quantum changed by another
  // program, on the FireWire transport); the driver says so with its third notification.
  auto& devices = Hardware::Devices::Instance();
  // The offset makes the new time differ from the one displayed, without which the checks below
  // would pass with no refresh at all.
  uint32_t value = devices.GetBufferSize() + 1000;
  ASSERT_TRUE(devices.SetBufferSize(value));
  // The change alone must not reach the display; this shows that the later update is the
  // notification's doing.
  ASSERT_NE(Get<NumberDisplay>(Member::BufferTime)->GetValue(), static_cast<int>(value));
  (void)driver->TakeLog();
  Event(WM_APP_DRIVER_NOTIFICATION_3, 0, 0);
  EXPECT_EQ(Get<NumberDisplay>(Member::BufferTime)->GetValue(), static_cast<int>(value));
  // The latency list has to be rebuilt along with the display, as its first entry is twice the
  // buffer time.
  EXPECT_EQ(Get<LatencyCombo>(Member::Latency)->GetValueAt(0), 2 * static_cast<int>(value));
  // The refresh must not send frames to the unit; it only reads the buffer time again.
  EXPECT_TRUE(FramesSent().empty());
}

TEST_F(MainViewEvents, ABufferBeyondTheDisplaysRangeIsShownAsItRuns) {
  // An audio server's quantum of 1024 frames at 48 kHz runs 21333 microseconds, beyond the
  // display's own 10000.
  Calyxon::Sim::Options options;
  // The last field is the buffer time in force at the start, which the display is expected to show
  // below.
  ASSERT_TRUE(Calyxon::Sim::ParseOptions("buffer=667:42667:1:21333", &options, nullptr));
  StartView(options);
  auto* display = Get<NumberDisplay>(Member::BufferTime);
  EXPECT_EQ(display->GetValue(), 21333);
  // A shorter one later is shown as well; the range never narrows below the display's own.
  uint32_t value = 5333;
  ASSERT_TRUE(Hardware::Devices::Instance().SetBufferSize(value));
  Event(WM_APP_DRIVER_NOTIFICATION_3, 0, 0);
  EXPECT_EQ(display->GetValue(), 5333);
  EXPECT_EQ(display->GetMinimum(), 125);
}

TEST_F(MainViewEvents, MasterVolumeChangedWhileAMixShowsAppearsWhenTheOutputPageShows) {
  StartView();
  EXPECT_EQ(view->SelectPage(4), 4);
  Settle();
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kMasterVolume, -2560));
  Settle();
  // The event came while a mix page was showing and was dropped, so the number still holds its old
  // value.
  EXPECT_EQ(Get<VolNumber>(Member::MasterNumber)->GetValue(), 0);
  // Showing the output page reads the volume from the unit again. That is why events for hidden
  // pages can be dropped without leaving stale values behind.
  Click(Member::Tabs, 1);
  EXPECT_EQ(Get<VolNumber>(Member::MasterNumber)->GetValue(), -2560);
}

TEST_F(MainViewEvents, TooltipShowsTheFirmwareVersionWithTwoHexDigits) {
  struct Case {
    uint8_t minor;
    const char* ending;
  };
  // 0x12 must read as 12 and not as the decimal 18, and 0x03 needs its leading zero.
  for (const Case& c :
       {Case{0x12, ", Hardware version: 1.12"}, Case{0x03, ", Hardware version: 1.03"}}) {
    SCOPED_TRACE(c.ending);
    Calyxon::Sim::Options options;
    options.firmware = {Calyxon::Sim::FirmwareVersion{1, c.minor, 0, 0}};
    StartView(options);
    const QString tip = Get<Combo>(Member::UnitSelector)->TextPart()->toolTip();
    EXPECT_EQ(tip, QString::fromStdString(Unit()->Name()) + QString::fromUtf8(c.ending));
  }
}

TEST_F(MainViewEvents, ChangesBehindThePanelShowOnTheRightControl) {
  // The page's meter timer reads the unit's status word; one tick is delivered here as
  // the timer message itself.
  const auto tick = [this] {
    (void)Send(*view, Message{WM_TIMER, static_cast<WPARAM>(view->MeterTimer()), 0});
    // What the status read finds comes back to the view as events, so these must be delivered
    // before a control is checked.
    Settle();
  };
  StartView();
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  // driver->Unit(0) is the simulated device and Unit() the model the view listens to. A change
  // made on the device reaches the view only once a tick has read its status.
  ASSERT_TRUE(driver->Unit(0)->TurnVolumeKnob(-3072));
  tick();
  EXPECT_EQ(Get<VolNumber>(Member::MasterNumber)->GetValue(), -3072);

  EXPECT_EQ(view->SelectPage(0), 0);
  Settle();
  // Two changes are made before one tick, so a single status read has to report both the new input
  // type and the lost lock.
  ASSERT_TRUE(driver->Unit(0)->PlugInput(1, Calyxon::Sim::InputType::Mic));
  driver->Unit(0)->SetDigitalInputLock(false);
  tick();
  EXPECT_TRUE(At(Member::MicFader, 1)->isVisible());
  EXPECT_TRUE(At(Member::Phantom, 1)->isVisible());
  EXPECT_FALSE(At(Member::InputPlus4, 1)->isVisible());
  EXPECT_TRUE(On(Member::DiUnlocked));

  // Another client of the unit model (the automation interface works this way).
  EXPECT_EQ(view->SelectPage(3), 3);
  Settle();
  // Mix 1, strip 3. Page 3 shows mix 1, as pages 2 and up show the mixes from 0, so the fader
  // follows at once.
  ASSERT_TRUE(Unit()->SetMixElement(1, 3, MixElement::kGain, -2560));
  // The solo item is a mask: 1 << 7 lights solo 7 alone.
  ASSERT_TRUE(Unit()->SetMixItem(MixItem::kSolo, 1, 1 << 7));
  Settle();
  EXPECT_EQ(FaderValue(*this, 3), -2560);
  EXPECT_TRUE(On(Member::MixSolos, 7));
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  ASSERT_TRUE(Unit()->SetChannelItem(2, ChannelItem::kOutputLineup, 0));
  Settle();
  EXPECT_TRUE(On(Member::OutputMinus10, 2));
  EXPECT_FALSE(On(Member::OutputPlus4, 2));
  // The volume lock and a mix source show at once, as the other items do.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kVolumeLock, 1));
  ASSERT_TRUE(Unit()->SetMixItem(MixItem::kMixSource, 3, 0));
  Settle();
  EXPECT_TRUE(On(Member::VolumeLock));
  EXPECT_FALSE(At(Member::MasterNumber)->isEnabled());
  EXPECT_EQ(Chosen(Member::OutputSource, 3), 0);
  // While the headphones hear an output pair's bus, their selector keeps showing Bus.
  ASSERT_TRUE(Unit()->SetChannelItem(0, ChannelItem::kHeadphoneSource, 2));
  // Mix 5 feeds the headphone selector. Its source becomes 0, but the headphones were just set to
  // hear bus 2, so the selector must stay on its Bus entry, value 2, and not follow the mix as it
  // does when they hear their own.
  ASSERT_TRUE(Unit()->SetMixItem(MixItem::kMixSource, 5, 0));
  Settle();
  EXPECT_EQ(Chosen(Member::OutputSource, 5), 2);
  // Takes the lock off again to check the way back: the button goes out and the number is enabled
  // once more.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kVolumeLock, 0));
  Settle();
  EXPECT_FALSE(On(Member::VolumeLock));
  EXPECT_TRUE(At(Member::MasterNumber)->isEnabled());
}

TEST_F(MainViewEvents, AnOlderUnitsReportArrivesFromItsOwnThreadOnTheRightControl) {
  // Firmware before 1.3 reports through its armed notification, which the unit's own
  // worker thread fetches; the view hears it there and posts it to itself.
  Calyxon::Sim::Options options;
  // Version 1.2 lies just below the limit, so the report takes the older path and no timer tick is
  // needed in this test.
  options.firmware = {Calyxon::Sim::FirmwareVersion{1, 2, 0, 0}};
  StartView(options);
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  Calyxon::Testing::EventRecorder recorder;
  // The recorder must be listening before the knob is turned, or the worker thread could report
  // the change before anyone waits for it.
  Unit()->AddListener(&recorder);
  ASSERT_TRUE(driver->Unit(0)->TurnVolumeKnob(-3072));
  // Blocks until the worker thread has delivered the report to the recorder, which by itself does
  // not show that the view has had it too.
  ASSERT_TRUE(recorder.WaitFor({WM_APP_UNIT_ITEM_CHANGED, UnitItem::kMasterVolume, -3072}));
  // The unit sends to all its listeners under its listener lock: once the lock is free,
  // the view has posted the report too.
  (void)Unit()->ListenerCount();
  // The view's message to itself is now queued on this thread, and settling delivers it. Settling
  // any earlier could find the queue still empty.
  Settle();
  EXPECT_EQ(Get<VolNumber>(Member::MasterNumber)->GetValue(), -3072);
  // The unit holds a pointer to the recorder, a local that ends with this test, so it must be
  // taken off the list before then.
  Unit()->RemoveListener(&recorder);
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
