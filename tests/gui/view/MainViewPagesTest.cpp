// The pages: exactly the right controls for every page, input type and link state, where
// the layouts put them, what they read from the unit, and one batch per switch.
#include <QPaintEvent>
#include <functional>
#include <map>

#include "ViewTestSupport.h"
#include "gui/view/ViewControls.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace ChannelItem = Hardware::ChannelItem;
namespace MixElement = Hardware::MixElement;
namespace UnitItem = Hardware::UnitItem;

// Builds the expected set for page 0 from the types of inputs 1 to 4: 0 is line, 1 microphone, 2
// instrument. The numbers are the same ones that InputTypes() of the view reports. A control is in
// the set only if it must be visible, so a control missing from the page and one left over from
// another type both fail the comparison.
std::set<Control> InputPage(const std::array<int, 4>& types) {
  std::set<Control> s;
  for (int c = 0; c < 8; ++c) {
    // Only the first four channels have a selectable type; channels 4 to 7 always count as line
    // and so get the +4/-10 buttons.
    const int type = c < 4 ? types[static_cast<size_t>(c)] : 0;
    for (Member m : {Member::InputTypePicture, Member::Clipsafe, Member::InputClipsafeActivity})
      s.insert({m, c});
    if (type == 0) {
      s.insert({Member::InputPlus4, c});
      s.insert({Member::InputMinus10, c});
    }
    if (c < 4) {
      s.insert({Member::Filter, c});
      s.insert({Member::Phase, c});
    }
    if (type == 1) {
      s.insert({Member::Phantom, c});
      s.insert({Member::MicFader, c});
      s.insert({Member::MicNumber, c});
    }
    if (type == 2) {
      s.insert({Member::InstFader, c});
      s.insert({Member::InstNumber, c});
    }
  }
  AddRun(s, Member::InputMeters, 0, 10);
  AddRun(s, Member::InputOverloads, 0, 10);
  for (Member m : {Member::DiType, Member::DiUnlocked, Member::DiAsync}) s.insert({m, 0});
  // Mid/side works on the pair of channels 2p and 2p + 1 and is dropped as soon as either is an
  // instrument. With types {1, 2, 1, 0} pair 0 has no button, while pair 1, microphone and line,
  // has one.
  for (int p = 0; p < 2; ++p)
    if (types[static_cast<size_t>(2 * p)] != 2 && types[static_cast<size_t>(2 * p + 1)] != 2)
      s.insert({Member::MidSide, p});
  return s;
}

// The output page takes no arguments because its set of controls does not vary: settings such as
// the volume lock or the rate converter disable controls but never hide them.
std::set<Control> OutputPage() {
  std::set<Control> s;
  AddRun(s, Member::OutputPlus4, 0, 8);
  AddRun(s, Member::OutputMinus10, 0, 8);
  AddRun(s, Member::OutputMeters, 0, 12);
  AddRun(s, Member::OutputOverloads, 0, 12);
  AddRun(s, Member::MasterAssign, 0, 9);
  AddRun(s, Member::OutputSource, 0, 6);
  AddRun(s, Member::HeadphoneBus, 0, 5);
  for (Member m :
       {Member::BitDepth, Member::ChannelStatus, Member::DoSampleRate, Member::DoSync,
        Member::MasterKnob, Member::MasterNumber, Member::MasterMute, Member::VolumeLock})
    s.insert({m, 0});
  return s;
}

// A mix page whose pairs `linkedPairs` (of 0-4) are linked; the playback pair always is.
std::set<Control> MixPage(std::set<int> linkedPairs) {
  // The set is taken by value, so adding the playback pair, strips 10 and 11, does not touch the
  // caller's set.
  linkedPairs.insert(5);
  std::set<Control> s;
  AddRun(s, Member::Links, 0, 5);
  for (int strip = 0; strip < 12; ++strip) {
    // A linked pair keeps only its even strip. With pair 1 linked, strip 2 stays and strip 3 is
    // skipped; strip 11 is always skipped because of pair 5.
    if (strip % 2 == 1 && linkedPairs.count(strip / 2)) continue;
    for (Member m : {Member::MixKnobs, Member::MixPans, Member::MixSolos, Member::MixMutes,
                     Member::MixGains, Member::MixFaders})
      s.insert({m, strip});
  }
  // Strip 12 is the mix's own output strip: it has a mute, a gain and a fader, but no knob, pan or
  // solo.
  for (Member m : {Member::MixMutes, Member::MixGains, Member::MixFaders}) s.insert({m, 12});
  // Links do not reduce the meters and lamps: both channels of a linked pair keep their own. The
  // 14 meters are ten inputs, two playback channels and the two bus meters.
  AddRun(s, Member::MixMeters, 0, 14);
  AddRun(s, Member::MixOverloads, 0, 14);
  AddRun(s, Member::MixClipsafeActivity, 0, 8);
  s.insert({Member::BusName, 0});
  s.insert({Member::MixSource, 0});
  return s;
}

// Send and return share one set of eight meters, so the same controls are expected whichever
// source is chosen.
std::set<Control> AdatPage() {
  std::set<Control> s{{Member::AdatSend, 0}, {Member::AdatReturn, 0}};
  AddRun(s, Member::AdatMeters, 0, 8);
  AddRun(s, Member::AdatOverloads, 0, 8);
  return s;
}

// Writes a set as member number and index, for example "12[3] ", so that a failed comparison can
// be read in the test output.
std::string Describe(const std::set<Control>& s) {
  std::string out;
  for (const auto& [m, i] : s)
    out += std::to_string(static_cast<int>(m)) + "[" + std::to_string(i) + "] ";
  return out;
}

using MainViewPages = ViewTest;

TEST_F(MainViewPages, EachPageShowsExactlyItsControlsForEveryInputTypeAndLinkState) {
  using Calyxon::Sim::InputType;
  struct Case {
    const char* name;
    std::array<InputType, 4> inputs;
    // Runs on the unit before the page is selected, so the page has to pick up the state when it
    // is laid out.
    std::function<void(Hardware::Device&)> prepare;
    int page;
    std::set<Control> expected;
  };
  const auto none = [](Hardware::Device&) {};
  const auto linkPair1OfMix = [](int m) {
    // Element 2 is the first strip of pair 1, since a pair is the strip number divided by two. The
    // mix number is captured by value because the inner lambda outlives the call that made it. A
    // failed ASSERT leaves only this lambda, not the test.
    return [m](Hardware::Device& d) { ASSERT_TRUE(d.SetMixElement(m, 2, MixElement::kLink, 1)); };
  };
  // Value initialisation gives each input the enumerator with value 0, which the cases below
  // expect to behave as line.
  const std::array<InputType, 4> lines{};
  const std::array<InputType, 4> mixed = {InputType::Mic, InputType::Instrument, InputType::Mic,
                                          InputType::Line};
  const std::vector<Case> cases = {
      {"input, all line", lines, none, 0, InputPage({0, 0, 0, 0})},
      {"input, mic inst mic line", mixed, none, 0, InputPage({1, 2, 1, 0})},
      {"input, instrument pair",
       {InputType::Instrument, InputType::Line, InputType::Mic, InputType::Mic},
       none,
       0,
       InputPage({2, 0, 1, 1})},
      {"output", lines, none, 1, OutputPage()},
      {"mix 0 unlinked", lines, none, 2, MixPage({})},
      {"mix 3 with pair 1 linked", lines, linkPair1OfMix(3), 5, MixPage({1})},
      {"headphone mix", lines, none, 7, MixPage({})},
      {"adat", lines, none, 8, AdatPage()},
      {"diagram", lines, none, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calyxon::Sim::Options options;
    options.inputs = c.inputs;
    StartView(options);
    {
      // The block ends the lease before the page is selected.
      Hardware::UnitLease unit = Unit();
      ASSERT_TRUE(unit);
      c.prepare(*unit);
    }
    EXPECT_EQ(view->SelectPage(c.page), c.page);
    const std::set<Control> shown = Visible();
    EXPECT_EQ(shown, c.expected) << "shown: " << Describe(shown)
                                 << "\nexpected: " << Describe(c.expected);
    for (int p = 0; p < kPageCount; ++p)
      EXPECT_EQ(Get<Button>(Member::Tabs, p)->IsOn(), p == c.page) << "tab " << p;
    // One page container on screen: the diagram has one of its own.
    const int container = c.page <= 1 ? c.page : c.page <= 7 ? 2 : c.page - 5;
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(view->PageContainer(k)->isVisible(), k == container) << "container " << k;
    // Destroys the view before the next case starts another one with different inputs.
    view.reset();
  }
}

TEST_F(MainViewPages, TheInputPageFollowsEachChannelsTypeAndSettings) {
  Calyxon::Sim::Options options;
  options.inputs = {Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Instrument,
                    Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Line};
  options.digitalAsynchronous = true;
  StartView(options);
  {
    Hardware::UnitLease unit = Unit();
    // Everything is set before the page is selected, so the values checked below can only come
    // from the page reading the unit. Each setting goes to a channel whose type shows the matching
    // control.
    ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kMicGain, 40));
    ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kPhantom, 1));
    ASSERT_TRUE(unit->SetChannelItem(1, ChannelItem::kInstGain, 33));
    // Lineup 0 must light -10 on channel 2. Channel 3 is left alone and must show +4, which proves
    // that the buttons follow their own channel.
    ASSERT_TRUE(unit->SetChannelItem(2, ChannelItem::kInputLineup, 0));
    ASSERT_TRUE(unit->SetChannelItem(3, ChannelItem::kFilter, 1));
    ASSERT_TRUE(unit->SetChannelItem(3, ChannelItem::kPhase, 1));
    ASSERT_TRUE(unit->SetChannelItem(5, ChannelItem::kClipsafe, 1));
  }
  view->SelectPage(0);
  EXPECT_EQ(view->InputTypes()[0], 1);
  EXPECT_EQ(view->InputTypes()[1], 2);
  EXPECT_EQ(Get<MicSlider>(Member::MicFader, 0)->GetValue(), 40);
  EXPECT_EQ(Get<MicNumber>(Member::MicNumber, 0)->Text(), QStringLiteral("40.00"));
  EXPECT_TRUE(Get<Button>(Member::Phantom, 0)->IsOn());
  EXPECT_EQ(Get<InstSlider>(Member::InstFader, 1)->GetValue(), 33);
  EXPECT_FALSE(Get<Button>(Member::InputPlus4, 2)->IsOn());
  EXPECT_TRUE(Get<Button>(Member::InputMinus10, 2)->IsOn());
  EXPECT_TRUE(Get<Button>(Member::InputPlus4, 3)->IsOn());
  EXPECT_EQ(Get<FilterCombo>(Member::Filter, 3)->GetSelection(), 1);
  EXPECT_TRUE(Get<Button>(Member::Phase, 3)->IsOn());
  EXPECT_TRUE(Get<Button>(Member::Clipsafe, 5)->IsOn());
  EXPECT_FALSE(Get<Button>(Member::Clipsafe, 4)->IsOn());
  // The digital input runs on another clock and is locked.
  EXPECT_TRUE(Get<Button>(Member::DiAsync)->IsOn());
  EXPECT_FALSE(Get<Button>(Member::DiUnlocked)->IsOn());
  EXPECT_EQ(At(Member::InputTypePicture, 0)->accessibleDescription(), QStringLiteral("Microphone"));
  EXPECT_EQ(At(Member::InputTypePicture, 1)->accessibleDescription(), QStringLiteral("Instrument"));
  EXPECT_EQ(At(Member::InputTypePicture, 2)->accessibleDescription(), QStringLiteral("Line"));
}

TEST_F(MainViewPages, ALinkedPairShowsOneCentredSetAndUnlinkingShowsTwo) {
  StartView();
  ASSERT_TRUE(Unit()->SetMixElement(1, 2, MixElement::kLink, 1));
  ASSERT_TRUE(Unit()->SetMixElement(1, 2, MixElement::kGain, -1024));
  view->SelectPage(3);
  // A pair is 92 pixels wide and the first starts at 8, so pair 1 starts at 100. Its shared fader
  // is then expected at x = 113 and its two meters at 136 and 156.
  const int x0 = 8 + 92 * 1;
  EXPECT_EQ(ViewRect(At(Member::MixFaders, 2)), QRect(x0 + 13, 232, 20, 199));
  EXPECT_EQ(ViewRect(At(Member::MixKnobs, 2)), QRect(x0 + 23, 137, 40, 40));
  EXPECT_EQ(ViewRect(At(Member::MixPans, 2)), QRect(x0 + 23, 177, 40, 16));
  EXPECT_EQ(ViewRect(At(Member::MixSolos, 2)), QRect(x0 + 23, 195, 40, 16));
  EXPECT_EQ(ViewRect(At(Member::MixMutes, 2)), QRect(x0 + 23, 213, 40, 16));
  EXPECT_EQ(ViewRect(At(Member::MixGains, 2)), QRect(x0 + 23, 436, 40, 16));
  EXPECT_EQ(ViewRect(At(Member::MixMeters, 2)), QRect(x0 + 36, 252, 17, 159));
  EXPECT_EQ(ViewRect(At(Member::MixMeters, 3)), QRect(x0 + 56, 252, 17, 159));
  EXPECT_EQ(ViewRect(At(Member::MixOverloads, 3)), QRect(x0 + 56, 231, 17, 19));
  EXPECT_EQ(ViewRect(At(Member::MixClipsafeActivity, 3)), QRect(x0 + 56, 413, 17, 19));
  // Shared controls carry the name of the pair and the knob becomes a balance, while each meter
  // still names its single channel.
  EXPECT_EQ(At(Member::MixFaders, 2)->toolTip(), QStringLiteral("AI3/4 Gain"));
  EXPECT_EQ(At(Member::MixKnobs, 2)->toolTip(), QStringLiteral("AI3/4 Balance"));
  EXPECT_EQ(At(Member::MixMeters, 3)->toolTip(), QStringLiteral("Analogue input 4 meter"));
  EXPECT_EQ(Get<MixSlider>(Member::MixFaders, 2)->GetValue(), -1024);
  EXPECT_TRUE(Get<Button>(Member::Links, 1)->IsOn());
  // The playback pair is one strip with the playback meter names.
  EXPECT_EQ(ViewRect(At(Member::MixFaders, 10)), QRect(8 + 92 * 5 + 13, 232, 20, 199));
  EXPECT_EQ(At(Member::MixMeters, 11)->toolTip(), QStringLiteral("Computer playback 2 meter"));
  EXPECT_TRUE(At(Member::MixFaders, 11)->isHidden());

  ASSERT_TRUE(Unit()->SetMixElement(1, 2, MixElement::kLink, 0));
  // Selecting the page already shown lays it out again, here with the link removed.
  view->SelectPage(3);
  for (int t = 2; t < 4; ++t) {
    // Unlinked strips are 46 pixels wide: strip 2 starts at 100 and strip 3 at 146, each with its
    // meter 23 pixels further right.
    const int x = 8 + 46 * t;
    EXPECT_EQ(ViewRect(At(Member::MixFaders, t)), QRect(x, 232, 20, 199));
    EXPECT_EQ(ViewRect(At(Member::MixKnobs, t)), QRect(x, 137, 40, 40));
    EXPECT_EQ(ViewRect(At(Member::MixMeters, t)), QRect(x + 23, 252, 17, 159));
    EXPECT_EQ(At(Member::MixFaders, t)->toolTip(), QStringLiteral("AI%1 Gain").arg(t + 1));
    EXPECT_EQ(At(Member::MixKnobs, t)->toolTip(), QStringLiteral("AI%1 Pan").arg(t + 1));
  }
  EXPECT_EQ(At(Member::MixFaders, 8)->toolTip(), QStringLiteral("DI1 Gain"));
  EXPECT_EQ(At(Member::MixMeters, 9)->toolTip(), QStringLiteral("Digital input 2 meter"));
}

TEST_F(MainViewPages, AJackOrALinkChangedAtTheUnitReArrangesOnlyItsStrip) {
  StartView();
  view->show();
  view->SelectPage(0);
  // A microphone plugged into input 3 reaches the model with the next meter read, and the
  // view re-lays out that channel from the event.
  ASSERT_TRUE(driver->Unit(0)->PlugInput(2, Calyxon::Sim::InputType::Mic));
  // Stands in for a tick of the input page's meter timer, which has number 0. The jack change is
  // noticed by that read, and the event it raises is handled in Settle().
  Send(*view, Message{WM_TIMER, 0, 0});
  Settle();
  EXPECT_EQ(view->InputTypes()[2], 1);
  EXPECT_TRUE(At(Member::MicFader, 2)->isVisible());
  EXPECT_TRUE(At(Member::Phantom, 2)->isVisible());
  EXPECT_FALSE(At(Member::InputPlus4, 2)->isVisible());
  EXPECT_TRUE(At(Member::MidSide, 1)->isVisible());  // microphone and line
  EXPECT_FALSE(At(Member::MicFader, 3)->isVisible());

  ASSERT_TRUE(driver->Unit(0)->PlugInput(2, Calyxon::Sim::InputType::Line));
  Send(*view, Message{WM_TIMER, 0, 0});
  Settle();
  EXPECT_FALSE(At(Member::MicFader, 2)->isVisible());
  EXPECT_TRUE(At(Member::InputPlus4, 2)->isVisible());

  view->SelectPage(3);
  // Page 3 shows mix 1, as page = mix + 2. No page is selected after the change, so the new layout
  // must come from the event alone. Strip 4 opens pair 2, whose fader belongs at 8 + 184 + 13 =
  // 205.
  ASSERT_TRUE(Unit()->SetMixElement(1, 4, MixElement::kLink, 1));
  Settle();
  EXPECT_FALSE(At(Member::MixFaders, 5)->isVisible());
  EXPECT_EQ(ViewRect(At(Member::MixFaders, 4)), QRect(8 + 92 * 2 + 13, 232, 20, 199));
  // A link in a mix that is not shown changes nothing here.
  ASSERT_TRUE(Unit()->SetMixElement(2, 0, MixElement::kLink, 1));
  Settle();
  EXPECT_TRUE(At(Member::MixFaders, 1)->isVisible());
}

TEST_F(MainViewPages, HeadphoneSelectorsShowBusUnlessTheHeadphonesListenToTheirMix) {
  StartView();
  // The value of the "Bus" entry in the source selectors. It is offered for the headphone mix
  // only, which is why that selector has three entries and the one on page 2 has two.
  constexpr int kBus = 2;
  ASSERT_TRUE(Unit()->SetMixItem(Hardware::MixItem::kMixSource, 5, 0));
  // Sources 0 to 4 are the other mixes and light the bus button of that number. Source 5 is the
  // headphones' own mix: no bus button is lit, and the selectors show the mix's source, set to 0
  // above.
  for (int source : {0, 3, 5}) {
    SCOPED_TRACE(source);
    ASSERT_TRUE(Unit()->SetChannelItem(0, ChannelItem::kHeadphoneSource, source));
    view->SelectPage(1);
    EXPECT_EQ(Get<Combo>(Member::OutputSource, 5)->GetSelectedValue(), source == 5 ? 0 : kBus);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(Get<Button>(Member::HeadphoneBus, k)->IsOn(), k == source);
    view->SelectPage(7);
    EXPECT_EQ(Get<Combo>(Member::MixSource)->GetSelectedValue(), source == 5 ? 0 : kBus);
    EXPECT_EQ(Get<Combo>(Member::MixSource)->GetCount(), 3);
    view->SelectPage(2);
    EXPECT_EQ(Get<Combo>(Member::MixSource)->GetCount(), 2);  // no "Bus" for an output pair
  }
}

TEST_F(MainViewPages, TheOutputPageEnablesWhatTheLockAndTheRateConverterAllow) {
  StartView();
  // Going from 1 to 0, and from 2 to 0 for the converter, checks both directions, so a control
  // that stays disabled or enabled from the previous round is caught.
  for (int lock : {1, 0}) {
    for (int converter : {2, 0}) {
      SCOPED_TRACE(testing::Message() << "lock " << lock << ", converter " << converter);
      ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kVolumeLock, lock));
      ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kRateConverter, converter));
      view->SelectPage(1);
      EXPECT_EQ(At(Member::MasterNumber)->isEnabled(), lock == 0);
      EXPECT_EQ(Get<Button>(Member::VolumeLock)->IsOn(), lock == 1);
      EXPECT_EQ(At(Member::DoSync)->isEnabled(), converter == 2);
      EXPECT_EQ(At(Member::DoSampleRate)->isEnabled(), converter == 2);
    }
  }
  // 0x105 has bits 0, 2 and 8 set, one bit for each assign button, so exactly those three must be
  // lit.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kVolumeAssign, 0x105));
  // The volume is held in steps of 1/256 dB: -2048 / 256 gives the -8.0 shown by the number.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kMasterVolume, -2048));
  view->SelectPage(1);
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(Get<Button>(Member::MasterAssign, k)->IsOn(), k == 0 || k == 2 || k == 8) << k;
  EXPECT_EQ(Get<VolNumber>(Member::MasterNumber)->Text(), QStringLiteral("-8.0"));
  EXPECT_EQ(Get<MasterVolKnob>(Member::MasterKnob)->GetValue(), 21);
}

TEST_F(MainViewPages, APageOutsideTheTenOnlyReportsThePageShown) {
  StartView();
  view->SelectPage(4);
  const std::set<Control> before = Visible();
  // The message answers with the page now shown, so a refused request returns 4 rather than an
  // error. 10 is the first number past the last page, 9.
  EXPECT_EQ(Send(*view, Message{WM_APP_SELECT_PAGE, 255, 0}), 4);
  EXPECT_EQ(view->SelectPage(-1), 4);
  EXPECT_EQ(view->SelectPage(10), 4);
  EXPECT_EQ(view->CurrentPage(), 4);
  // The command also answers with the page: 116 + 3 is the tab of mix 3, which is page 2 + 3 = 5.
  EXPECT_EQ(Visible(), before);
  // A tab reaches the page through the message map.
  EXPECT_EQ(Send(*view, Message{WM_COMMAND, MakeWParam(116 + 3, BN_CLICKED), 0}), 5);
}

TEST_F(MainViewPages, WithoutAUnitPagesShowNothingButTheirTab) {
  Calyxon::Sim::Options none;
  none.units = 0;
  StartView(none);
  EXPECT_TRUE(view->isHidden());
  for (int page : {0, 1, 3}) {
    view->SelectPage(page);
    for (const ControlRow& row : ControlTable()) {
      if (row.page != ControlPage::Header) {
        // isHidden() asks for the control's own state. isVisible() would be false for all of them
        // here, because the view itself is hidden.
        EXPECT_TRUE(At(row.member, row.index)->isHidden()) << page << " " << row.id;
      }
    }
    EXPECT_TRUE(Get<Button>(Member::Tabs, page)->IsOn());
    EXPECT_EQ(view->MeterTimer(), MainView::kNoTimer);
  }
}

// Counts the paints of a widget and remembers the area of the last one.
class PaintRecorder : public QObject {
 public:
  // The recorder has no parent, so whoever creates it must keep it alive for as long as it is to
  // count.
  explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      const QRegion r = static_cast<QPaintEvent*>(e)->region();
      area = 0;
      // The rectangles of a region do not overlap, so the sum of their areas is the number of
      // pixels asked for. A bounding rectangle would also count the gaps between controls.
      for (const QRect& rect : r) area += rect.width() * rect.height();
    }
    // Returning false passes the event on, so the widget still paints as usual.
    return false;
  }
  int paints = 0;
  int area = 0;
};

TEST_F(MainViewPages, ASwitchPaintsEveryVisibleControlOnceAndNoHiddenOne) {
  StartView();
  view->show();
  // Paint events arrive only once the window is exposed; without this wait the counts would depend
  // on the window system's timing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  std::map<Window*, std::unique_ptr<PaintRecorder>> controls;
  for (const ControlRow& row : ControlTable())
    if (row.page != ControlPage::Header) {
      Window* w = At(row.member, row.index);
      // A selector is drawn by its parts, which cover it whole.
      auto* combo = dynamic_cast<Combo*>(w);
      // The arrow part stands for the whole selector, as the filter sees only events sent to the
      // widget it is installed on.
      controls[w] = std::make_unique<PaintRecorder>(combo ? combo->ArrowPart() : w);
    }
  // The page container paints the background beneath its controls and around them.
  PaintRecorder mixPage(view->PageContainer(2));
  // Checks one switch and then clears the control counters, so each call covers only the paints
  // since the previous one. It does not clear mixPage, which the test resets itself.
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    QCoreApplication::processEvents();
    // The second pass delivers repaints posted during the first, so that a control painted twice
    // is counted twice.
    QCoreApplication::processEvents();
    for (auto& [w, rec] : controls) {
      EXPECT_EQ(rec->paints, w->isVisible() ? 1 : 0)
          << "control " << w->ControlId() << " " << w->accessibleName().toStdString();
      rec->paints = 0;
    }
  };
  QCoreApplication::processEvents();
  // Drops the paints caused by showing the window, which are not part of any switch.
  for (auto& [w, rec] : controls) rec->paints = 0;

  view->SelectPage(3);  // input → mix: the mix page is painted whole
  check("input to mix");
  EXPECT_EQ(mixPage.paints, 1);
  // The area of a full repaint, kept as the yardstick for the partial one below and for the return
  // from the output page.
  const int erased = mixPage.area;
  EXPECT_GT(erased, 0);

  mixPage.paints = 0;
  mixPage.area = 0;
  // mix → mix: the controls repaint; beneath them the page paints its background once,
  // only where they are (controls paint over it without claiming opacity).
  view->SelectPage(5);
  check("mix to mix");
  EXPECT_EQ(mixPage.paints, 1);
  EXPECT_GT(mixPage.area, 0);
  EXPECT_LT(mixPage.area, erased);

  view->SelectPage(1);
  check("mix to output");
  mixPage.paints = 0;
  // The mix container was hidden while the output page was shown, so it must be painted whole
  // again, to the same area as the first time.
  view->SelectPage(5);  // output → mix erases again
  check("output to mix");
  EXPECT_EQ(mixPage.paints, 1);
  EXPECT_EQ(mixPage.area, erased);
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
