// What every control does: each row acts on one control as the user would and checks
// what the simulated unit (or the driver) then holds, what the unit model holds, and the
// controls the handler itself sets. Rows that must send nothing check the request log.
#include <functional>

#include "ViewActions.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace ChannelItem = Hardware::ChannelItem;
namespace UnitItem = Hardware::UnitItem;
namespace MixItem = Hardware::MixItem;

class MainViewHandlers : public ViewActions {};
using Self = MainViewHandlers;

// One table entry: act drives the control and check looks at the result. Both receive the fixture,
// because the table is built once while the view is started anew for each row.
struct Row {
  const char* name;
  int page;
  std::function<void(Self&)> act;
  std::function<void(Self&)> check;
  // Input types of the first four channels. Rows that leave it out get the enumerator with value
  // zero in all four places.
  std::array<Calyxon::Sim::InputType, 4> inputs{};
};

// Channel 0 is a microphone and channel 1 an instrument input, which is why the microphone rows
// use index 0 and the instrument rows index 1.
const std::array<Calyxon::Sim::InputType, 4> kMicAndInst = {
    Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Instrument,
    Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Line};

// Runs the table, one fresh view per row, so no row depends on what an earlier one left behind.
// The number after a row's name is the page selected before it acts.
TEST_F(MainViewHandlers, EveryKindOfControlReachesTheUnitAndTheModel) {
  const std::vector<Row> rows = {
      // Input page.
      {"-10 dBV of input 3 turns +4 dBu off; clicking it again sends nothing", 0,
       [](Self& t) {
         t.Click(Member::InputMinus10, 2);
         EXPECT_FALSE(t.On(Member::InputPlus4, 2));
         // Lineup 0 is -10 dBV and 1 is +4 dBu. The log is emptied after this check, so the row's
         // final check sees only the second click.
         EXPECT_EQ(t.SimState().channels[2].inputLineup, 0);
         (void)t.driver->TakeLog();
         t.Click(Member::InputMinus10, 2);
       },
       [](Self& t) { EXPECT_TRUE(t.FramesSent().empty()); }},
      {"+4 dBu of input 3 after -10 dBV", 0,
       [](Self& t) {
         // Leaves the lineup at 0, so the 1 checked below must come from the click on +4 dBu.
         t.Click(Member::InputMinus10, 2);
         t.Click(Member::InputPlus4, 2);
       },
       [](Self& t) {
         EXPECT_FALSE(t.On(Member::InputMinus10, 2));
         EXPECT_EQ(t.SimState().channels[2].inputLineup, 1);
       }},
      {"Clipsafe of input 2", 0, [](Self& t) { t.Click(Member::Clipsafe, 1); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[1].clipsafe, 1); }},
      {"phantom of a microphone input", 0, [](Self& t) { t.Click(Member::Phantom, 0); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[0].phantom, 1); }, kMicAndInst},
      {"input filter", 0, [](Self& t) { t.Choose(Member::Filter, 0, 2); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[0].filter, 2); }},
      {"phase of input 4", 0, [](Self& t) { t.Click(Member::Phase, 3); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[3].phase, 1); }},
      {"microphone fader", 0, [](Self& t) { t.Fader(Member::MicFader, 0, 40); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[0].micGain, 40); }, kMicAndInst},
      {"microphone number", 0, [](Self& t) { t.Type(Member::MicNumber, 0, 33); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[0].micGain, 33); }, kMicAndInst},
      {"instrument fader", 0, [](Self& t) { t.Fader(Member::InstFader, 1, 50); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[1].instGain, 50); }, kMicAndInst},
      {"instrument number", 0, [](Self& t) { t.Type(Member::InstNumber, 1, 21); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[1].instGain, 21); }, kMicAndInst},
      {"digital input type", 0, [](Self& t) { t.Choose(Member::DiType, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.SimState().digital.inputType, 1); }},
      {"mid+side of pair 1", 0, [](Self& t) { t.Click(Member::MidSide, 0); },
       [](Self& t) { EXPECT_EQ(t.SimState().channels[0].midSide, 1); }},
      // Output page.
      {"output -10 dBV", 1, [](Self& t) { t.Click(Member::OutputMinus10, 4); },
       [](Self& t) {
         EXPECT_FALSE(t.On(Member::OutputPlus4, 4));
         EXPECT_EQ(t.SimState().channels[4].outputLineup, 0);
       }},
      {"assignment 4 without the lock toggles bit 4", 1,
       [](Self& t) { t.Click(Member::MasterAssign, 4); },
       [](Self& t) { EXPECT_EQ(t.SimState().assignMask, 1 << 4); }},
      {"assignment 8 pairs the digital outputs", 1,
       [](Self& t) { t.Click(Member::MasterAssign, 8); },
       [](Self& t) { EXPECT_EQ(t.SimState().assignMask, 0x300); }},
      {"assignment under the lock goes straight back and sends nothing", 1,
       [](Self& t) {
         t.Click(Member::VolumeLock);
         (void)t.driver->TakeLog();
         // The log was emptied after locking, so the request that set the lock is not mistaken for
         // one from this click.
         t.Click(Member::MasterAssign, 4);
       },
       [](Self& t) {
         // The click itself would have switched the button on; finding it off shows that the
         // handler put it back.
         EXPECT_FALSE(t.On(Member::MasterAssign, 4));
         EXPECT_TRUE(t.FramesSent().empty());
       }},
      {"headphone bus button shows Bus without sending more", 1,
       [](Self& t) { t.Click(Member::HeadphoneBus, 2); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().headphoneSource, 2);
         // Index 5 of the output sources is the headphone selector, and its value 2 stands for
         // Bus, whichever bus is chosen. The bus number itself is in headphoneSource.
         EXPECT_EQ(t.Chosen(Member::OutputSource, 5), 2);
         // Exactly one request: the handler also sets the selector, and that must not set off the
         // selector's own command.
         EXPECT_EQ(t.FramesSent().size(), 1u);
       }},
      {"output source of pair 2", 1, [](Self& t) { t.Choose(Member::OutputSource, 1, 0); },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].mixSource, 0); }},
      {"headphone selector to the mixer, then back to the bus last chosen", 1,
       [](Self& t) {
         // Bus 3 is picked because it differs from the selector value 2 used at the end. If the
         // selector value were sent as the bus, the row would end with 2 and not 3.
         t.Click(Member::HeadphoneBus, 3);
         t.Choose(Member::OutputSource, 5, 0);
         EXPECT_EQ(t.SimState().mixes[5].mixSource, 0);
         // On the mixer the headphone source reads 5, so the bus number 3 is no longer in the unit
         // and has to be remembered elsewhere for the way back.
         EXPECT_EQ(t.SimState().headphoneSource, 5);
         t.Choose(Member::OutputSource, 5, 2);
       },
       [](Self& t) { EXPECT_EQ(t.SimState().headphoneSource, 3); }},
      {"bit depth sets its description as the tooltip", 1,
       [](Self& t) { t.Choose(Member::BitDepth, 0, 2); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().digital.bitDepth, 2);
         auto* bits = t.Get<BitDepthDitherCombo>(Member::BitDepth);
         // Compares with the combo's own description of the current choice, so the row does not
         // depend on the wording.
         EXPECT_EQ(bits->ArrowPart()->toolTip(), bits->Describe());
       }},
      {"channel status", 1, [](Self& t) { t.Choose(Member::ChannelStatus, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.SimState().digital.channelStatus, 1); }},
      {"digital output rate", 1, [](Self& t) { t.Choose(Member::DoSampleRate, 0, 96000); },
       [](Self& t) { EXPECT_EQ(t.SimState().digital.rateCode, 4); }},
      {"digital output sync", 1, [](Self& t) { t.Choose(Member::DoSync, 0, 2); },
       [](Self& t) { EXPECT_EQ(t.SimState().digital.outputSync, 2); }},
      {"master volume knob", 1, [](Self& t) { t.Knob(Member::MasterKnob, 0, -2560); },
       [](Self& t) { EXPECT_EQ(t.SimState().masterVolume, -2560); }},
      {"master volume number", 1, [](Self& t) { t.Type(Member::MasterNumber, 0, -5120); },
       [](Self& t) { EXPECT_EQ(t.SimState().masterVolume, -5120); }},
      {"master mute", 1, [](Self& t) { t.Click(Member::MasterMute); },
       [](Self& t) { EXPECT_EQ(t.SimState().masterMute, 1); }},
      {"volume lock disables the number, unlocking enables number and knob", 1,
       [](Self& t) {
         t.Click(Member::VolumeLock);
         EXPECT_EQ(t.SimState().volumeLock, 1);
         EXPECT_FALSE(t.At(Member::MasterNumber)->isEnabled());
         // Disabled by hand, so that the enabled knob in the check proves that unlocking enables
         // it and not merely that it was never disabled.
         t.At(Member::MasterKnob)->setEnabled(false);
         t.Click(Member::VolumeLock);
       },
       [](Self& t) {
         EXPECT_EQ(t.SimState().volumeLock, 0);
         EXPECT_TRUE(t.At(Member::MasterNumber)->isEnabled());
         EXPECT_TRUE(t.At(Member::MasterKnob)->isEnabled());
       }},
      // Mix pages (page 3 is mix 1).
      {"an unlinked strip's fader sets its strip only", 3,
       [](Self& t) { t.Fader(Member::MixFaders, 3, -2560); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[3].gain, -2560);
         // Strips 2 and 3 form a pair; the untouched 0 shows that an unlinked partner does not
         // follow.
         EXPECT_EQ(t.SimState().mixes[1].inputs[2].gain, 0);
       }},
      {"a linked pair's fader sets both strips", 3,
       [](Self& t) {
         // Link switch n joins strips 2n and 2n + 1, so switch 1 joins strips 2 and 3.
         t.Click(Member::Links, 1);
         t.Fader(Member::MixFaders, 2, -1280);
       },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[2].gain, -1280);
         EXPECT_EQ(t.SimState().mixes[1].inputs[3].gain, -1280);
       }},
      {"strip 10's fader sets the playback pair", 3,
       [](Self& t) { t.Fader(Member::MixFaders, 10, -768); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[10].gain, -768);
         // Strip 11 is moved through strip 10's controls, with no link switch clicked first.
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].gain, -768);
       }},
      {"an unlinked even strip's fader sets its strip only", 3,
       [](Self& t) { t.Fader(Member::MixFaders, 2, -2560); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[2].gain, -2560);
         // Strip 2 is the first of its pair just as strip 10 is, but without a link it must not
         // take its neighbour along.
         EXPECT_EQ(t.SimState().mixes[1].inputs[3].gain, 0);
       }},
      {"strip 10 moves the playback pair even when the unit holds it unlinked", 3,
       [](Self& t) {
         // Clears the link in the model to show that strip 10 moves strip 11 regardless of it. A
         // failed ASSERT in here leaves only this lambda, and the row's check still runs.
         ASSERT_TRUE(t.Unit()->SetMixElement(1, 10, Hardware::MixElement::kLink, 0));
         ASSERT_EQ(t.Unit()->GetMixInput(1, 10).linked, 0);
         t.Fader(Member::MixFaders, 10, -768);
         t.Click(Member::MixMutes, 10);
       },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].gain, -768);
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].mute, 1);
       }},
      {"strip 10's typed gain sets the playback pair", 3,
       [](Self& t) { t.Type(Member::MixGains, 10, -640); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[10].gain, -640);
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].gain, -640);
       }},
      {"strip gain number", 3, [](Self& t) { t.Type(Member::MixGains, 0, -512); },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].inputs[0].gain, -512); }},
      {"bus fader (id 242)", 3, [](Self& t) { t.Fader(Member::MixFaders, 12, -2048); },
       [](Self& t) {
         // Index 12 of the faders is the bus, not a strip. Strip 11 is checked too, because an
         // index wrongly treated as part of the playback pair would move it.
         EXPECT_EQ(t.SimState().mixes[1].busGain, -2048);
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].gain, 0);
       }},
      {"bus gain number (id 254)", 3, [](Self& t) { t.TypeAt(254, -1024); },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].busGain, -1024); }},
      {"an unlinked knob sets the pan", 3, [](Self& t) { t.Knob(Member::MixKnobs, 4, 7); },
       [](Self& t) {
         // The unit keeps pan and balance in the same placement field; the link state tells which
         // of the two it is.
         EXPECT_EQ(t.SimState().mixes[1].inputs[4].placement, 7);
         EXPECT_FALSE(t.SimState().mixes[1].inputs[4].Linked());
       }},
      {"a linked knob sets the balance", 3,
       [](Self& t) {
         // Must come before the knob is turned, as the link decides whether the value is sent as a
         // pan or a balance.
         t.Click(Member::Links, 2);
         t.Knob(Member::MixKnobs, 4, -5);
       },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[4].placement, -5);
         EXPECT_TRUE(t.SimState().mixes[1].inputs[4].Linked());
       }},
      {"pan number of strip 1 (id 266)", 3, [](Self& t) { t.TypeAt(266, 12); },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].inputs[0].placement, 12); }},
      {"a typed pan for id 277 is not handled", 3, [](Self& t) { t.TypeAt(277, 12); },
       [](Self& t) { EXPECT_TRUE(t.FramesSent().empty()); }},
      {"strip mute", 3, [](Self& t) { t.Click(Member::MixMutes, 5); },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].inputs[5].mute, 1); }},
      {"strip 10's mute mutes the playback pair", 3, [](Self& t) { t.Click(Member::MixMutes, 10); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].inputs[10].mute, 1);
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].mute, 1);
       }},
      {"bus mute (id 288)", 3, [](Self& t) { t.Click(Member::MixMutes, 12); },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[1].busMute, 1);
         // As with the bus fader, index 12 must not spill over into strip 11.
         EXPECT_EQ(t.SimState().mixes[1].inputs[11].mute, 0);
       }},
      {"solos replace each other and un-soloing clears", 3,
       [](Self& t) {
         t.Click(Member::MixSolos, 3);
         // The mask has one bit per strip: strip 3 is 1 << 3 = 8.
         EXPECT_EQ(t.SimState().mixes[1].soloMask, 8);
         t.Click(Member::MixSolos, 5);
         // Strip 5 alone is 32; had the solos added up, the mask would be 8 + 32 = 40.
         EXPECT_EQ(t.SimState().mixes[1].soloMask, 32);
         EXPECT_FALSE(t.On(Member::MixSolos, 3));
         t.Click(Member::MixSolos, 5);
       },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].soloMask, 0); }},
      {"link switch 0 (id 300) links strips 0 and 1", 3, [](Self& t) { t.Click(Member::Links, 0); },
       [](Self& t) {
         EXPECT_TRUE(t.SimState().mixes[1].inputs[0].Linked());
         // An empty solo mask shows that id 300 was taken as a link switch and not as one more
         // solo.
         EXPECT_EQ(t.SimState().mixes[1].soloMask, 0);
       }},
      {"mix source selector (id 305)", 3, [](Self& t) { t.Choose(Member::MixSource, 0, 0); },
       [](Self& t) { EXPECT_EQ(t.SimState().mixes[1].mixSource, 0); }},
      {"headphone mix source also puts the headphones on the mix", 7,
       [](Self& t) {
         // The headphones go onto bus 1 first, so the source 5 found at the end is the work of the
         // mix page's selector. Page 7 is mix 5, as a mix page is the mix number plus 2.
         t.Click(Member::Tabs, 1);
         t.Click(Member::HeadphoneBus, 1);
         t.Click(Member::Tabs, 7);
         t.Choose(Member::MixSource, 0, 0);
       },
       [](Self& t) {
         EXPECT_EQ(t.SimState().mixes[5].mixSource, 0);
         EXPECT_EQ(t.SimState().headphoneSource, 5);
       }},
      // Header.
      {"identify", 0, [](Self& t) { t.Click(Member::Identify); },
       [](Self& t) { EXPECT_EQ(t.SimState().identify, 1); }},
      {"Follow Global while all units show Output gives 3", 0,
       [](Self& t) {
         t.Choose(Member::FpMetersAll, 0, 1);
         t.Choose(Member::FpMetersUnit, 0, 2);
       },
       [](Self& t) {
         EXPECT_EQ(Hardware::Devices::Instance().FrontPanelMeterDefault(), 1);
         // The unit's own choice was 2, Follow Global. With the global default at 1 it is not
         // stored as 2 but as the combined value 3, in the model and in the simulated unit alike.
         EXPECT_EQ(t.Unit()->GetUnitItem(UnitItem::kFrontPanelMeters), 3);
         EXPECT_EQ(t.SimState().meterMode, 3);
       }},
      {"rate converter", 0, [](Self& t) { t.Choose(Member::SrcSelector, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.SimState().rateConverter, 1); }},
      {"clock out", 0, [](Self& t) { t.Choose(Member::ClockOut, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.SimState().wordclockOut, 1); }},
      {"ADAT mode", 0, [](Self& t) { t.Choose(Member::AdatMode, 0, 1); },
       [](Self& t) { EXPECT_EQ(t.SimState().adatMode, 1); }},
      {"sample rate: the directory, and the digital output follows", 0,
       [](Self& t) { t.Choose(Member::SampleRate, 0, 44100); },
       [](Self& t) {
         EXPECT_EQ(Hardware::Devices::Instance().GetSampleRate(), 44100u);
         EXPECT_EQ(t.Chosen(Member::SampleRate), 44100);
         // Only the header's selector was used; the digital output's rate code changes along with
         // it.
         EXPECT_EQ(t.SimState().digital.rateCode, 1);
       }},
      {"buffer time 20000 stores the maximum and refills the latency list", 0,
       [](Self& t) { t.Type(Member::BufferTime, 0, 20000); },
       [](Self& t) {
         auto& devices = Hardware::Devices::Instance();
         const auto buffer = static_cast<int>(devices.GetBufferSize());
         // The typed 20000 is above what the driver reports as its maximum, so the stored size is
         // that maximum, and the display is set back to it as well.
         EXPECT_EQ(buffer, t.driver->Control().BufferSize().maximum);
         EXPECT_EQ(t.Get<NumberDisplay>(Member::BufferTime)->GetValue(), buffer);
         auto* latency = t.Get<Combo>(Member::Latency);
         ASSERT_EQ(latency->GetCount(), 9);
         // The nine entries run from 2 to 10 times the buffer size: a buffer of 1000 would list
         // 2000, 3000 and so on up to 10000.
         for (int k = 0; k < 9; ++k) EXPECT_EQ(latency->GetValueAt(k), (k + 2) * buffer);
       }},
      {"latency", 0,
       [](Self& t) {
         auto* latency = t.Get<Combo>(Member::Latency);
         // The last entry is read from the list because the values offered depend on the current
         // buffer size.
         t.Choose(Member::Latency, 0, latency->GetValueAt(latency->GetCount() - 1));
       },
       [](Self& t) {
         auto* latency = t.Get<Combo>(Member::Latency);
         EXPECT_EQ(static_cast<int>(Hardware::Devices::Instance().GetLatency()),
                   latency->GetValueAt(latency->GetCount() - 1));
       }},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, since all rows share the same lines of code.
    SCOPED_TRACE(row.name);
    Calyxon::Sim::Options options;
    options.inputs = row.inputs;
    StartView(options);
    EXPECT_EQ(view->SelectPage(row.page), row.page);
    Settle();
    (void)driver->TakeLog();
    // Runs after the log was emptied, so FramesSent covers the row's own actions and not the
    // requests made by starting the view or changing the page.
    row.act(*this);
    row.check(*this);
  }
}

// Works on strips 2 and 3 of mix 0. Linking turns their two pans into one balance, and unlinking
// turns a balance back into two pans.
TEST_F(MainViewHandlers, LinkAndUnlinkTurnPansIntoABalanceAndBack) {
  struct Case {
    int panLeft, panRight;  // before linking
    int balance;            // after linking
  };
  // The expected balance is the mean of the pans: (-20 + 20) / 2 = 0 and (-20 + 0) / 2 = -10.
  for (const Case& c : {Case{-20, 20, 0}, Case{-20, 0, -10}}) {
    StartView();
    EXPECT_EQ(view->SelectPage(2), 2);
    Settle();
    Knob(Member::MixKnobs, 2, c.panLeft);
    Knob(Member::MixKnobs, 3, c.panRight);
    Click(Member::Links, 1);
    EXPECT_EQ(Unit()->GetMixInput(0, 2).balance, c.balance);
    // Model and simulated unit are both checked, as the balance is worked out on linking and then
    // has to be sent.
    EXPECT_EQ(SimState().mixes[0].inputs[2].placement, c.balance);
    // The pair is laid out again with one set of controls showing the balance.
    EXPECT_FALSE(At(Member::MixKnobs, 3)->isVisible());
    EXPECT_EQ(Get<Pot>(Member::MixKnobs, 2)->GetValue(), c.balance);
  }
  // Unlinking balance 7 gives pans -6 and +20.
  Knob(Member::MixKnobs, 2, 7);
  // The pair is still linked from the last case, so this click unlinks it. The mean is kept here
  // too: (-6 + 20) / 2 = 7.
  Click(Member::Links, 1);
  EXPECT_EQ(Unit()->GetMixInput(0, 2).pan, -6);
  EXPECT_EQ(Unit()->GetMixInput(0, 3).pan, 20);
  EXPECT_TRUE(At(Member::MixKnobs, 3)->isVisible());
  EXPECT_EQ(Get<Pot>(Member::MixKnobs, 3)->GetValue(), 20);
}

TEST_F(MainViewHandlers, UnitSelectorChoosesRenamesAndHelpRunsItsHook) {
  Calyxon::Sim::Options options;
  options.units = 2;
  StartView(options);
  auto& devices = Hardware::Devices::Instance();
  ASSERT_EQ(devices.SelectedIndex(), 0);
  Choose(Member::UnitSelector, 0, 1);
  EXPECT_EQ(devices.SelectedIndex(), 1);
  // The header follows the newly selected unit, which the view now hears.
  EXPECT_EQ(Unit()->ListenerCount(), 1u);

  auto* units = Get<Combo>(Member::UnitSelector);
  // The rename message carries the entry's index and the control's id but no text, so the new
  // names have to be in the list before it is posted.
  units->Clear();
  (void)units->AddItem(QStringLiteral("Desk"), 0);
  (void)units->AddItem(QStringLiteral("Stage"), 1);
  Post(*view, Message{WM_APP_ITEM_RENAMED, 1, MakeLParam(100, 0)});
  // A rename from another control is not the unit selector's.
  Post(*view, Message{WM_APP_ITEM_RENAMED, 0, MakeLParam(101, 0)});
  Settle();
  EXPECT_EQ(Unit()->Name(), "Stage");
  // The message for entry 0 named control 101, so "Desk" must not have reached the first unit.
  EXPECT_NE(devices.GetUnit(0)->Name(), "Desk");

  int helpCalls = 0;
  view->SetHelpHook([&] { ++helpCalls; });
  Click(Member::HelpButton);
  EXPECT_EQ(helpCalls, 1);
}

TEST_F(MainViewHandlers, SyncSourceEnablesTheRateSelectorExactlyWhenTheComputerIsNotMaster) {
  StartView();
  // Goes to 2 and back to 1, so the rate selector is seen changing in both directions and not just
  // in its starting state.
  for (int source : {1, 2, 1}) {
    SCOPED_TRACE(source);
    Choose(Member::SyncSource, 0, source);
    auto& devices = Hardware::Devices::Instance();
    // The expectations follow the role the directory reports for the selected unit, not the value
    // chosen; role 1 is the one in which the computer is master.
    const uint32_t role = devices.Sync().RoleOf(devices.SelectedIndex());
    EXPECT_EQ(At(Member::SampleRate)->isEnabled(), role != 1);
    EXPECT_EQ(Chosen(Member::SyncSource), static_cast<int>(role));
  }
}

TEST_F(MainViewHandlers, NoSelectedUnitMeansNoCommands) {
  StartView();
  // The output page is opened while a unit is still there, so the master controls are in place
  // when the unit goes.
  EXPECT_EQ(view->SelectPage(1), 1);
  Settle();
  Hardware::Devices::Instance().ReleaseUnits();
  (void)driver->TakeLog();
  Knob(Member::MasterKnob, 0, -2560);
  Type(Member::MasterNumber, 0, -256);
  // Posted straight to the view, so the command arrives whatever state its button is in without a
  // unit.
  Post(*view, Message{WM_COMMAND, MakeWParam(229, BN_CLICKED), 0});
  Settle();
  EXPECT_TRUE(FramesSent().empty());
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
