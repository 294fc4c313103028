// The view's controls as rows, generated at compile time. Rows repeated per channel or
// strip come from loops over their position formula; member indexes are counted as rows
// are added, so an array's elements are numbered in creation order.
#include "gui/view/ControlTable.h"

#include "gui/widgets/Button.h"
#include "hardware/Device.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {
namespace {

using namespace Calyxon::Res;

// Meters take positions 0 … 158; the range admits 159 as the widget family does.
constexpr int kMeterRangeMax = 159;
constexpr int kBufferTimeMin = 125;  // microseconds
constexpr int kBufferTimeMax = 10000;
// −32768 / 256 is −128 dB, the bottom of the range; its top, 0, is 0 dB.
constexpr int kGainOff = -32768;  // 1/256 dB; the mixer and master volume "off"
// The knob's highest position: with 0 as the lowest there are 30 positions and 29 steps between
// them.
constexpr int kMasterPositions = 29;
// 1.75 × 180 is 315 degrees from end to end, about 10.9 degrees for each of the 29 steps. The pan
// sweep below comes to 260 degrees, 130 to either side of the middle.
constexpr double kMasterSweep = 1.75;      // half-turns
constexpr double kPanSweep = 26.0 / 18.0;  // half-turns

// Input strips and output strips are 46 pixels apart; pairs 92.
constexpr int StripX(int c) { return 8 + 46 * c; }
// A pair starts where its first strip does: PairX(1) and StripX(2) are both 100. The pair width of
// 86 used below reaches the right edge of the second strip, 54 + 40 = 94 for the first pair.
constexpr int PairX(int k) { return 8 + 92 * k; }

// Five names for the loops over k below 5; the sixth output source, the headphones', has none and
// gets a tooltip without a text.
constexpr const char* kBusNames[] = {"AO1/2", "AO3/4", "AO5/6", "AO7/8", "DO1/2"};

// The arguments are the four edges, not a width and a height: R(8, 16, 278, 32) is 270 by 16.
constexpr ControlRect R(int l, int t, int r, int b) { return {l, t, r, b}; }

constexpr ControlTip Tip(int id) { return {id, TipArg::None, 0, nullptr}; }
constexpr ControlTip TipNumber(int id, int n) { return {id, TipArg::Number, n, nullptr}; }
constexpr ControlTip TipInput(int id, int n) { return {id, TipArg::InputName, n, nullptr}; }
// Only the pointer is stored, so the text has to live as long as the table; the bus names passed
// here are string literals.
constexpr ControlTip TipText(int id, const char* text) { return {id, TipArg::Text, 0, text}; }
constexpr ControlTip kNoTip{};

constexpr ControlSetup ButtonSetup(int strip, int mode, std::uint32_t flags = 0) {
  ControlSetup s;
  s.strips = {strip, 0, 0, 0};
  s.mode = mode;
  s.flags = flags;
  return s;
}
// A lamp rather than a control: a two-state button flagged disabled, so that it shows a state but
// takes no clicks. The rows using it have id 0.
constexpr ControlSetup IndicatorSetup(int strip) { return ButtonSetup(strip, Toggle, kDisabled); }
// The strips are stored as list, button, text, disabled, but in the argument list the flags and
// the fill stand between them. A row with a disabled strip must therefore spell out the three
// arguments before it, as DoSampleRate does with 0, kNoFill, 0.
constexpr ControlSetup SelectorSetup(int list, int button, std::uint32_t flags = 0,
                                     int fill = kNoFill, int text = 0, int disabled = 0) {
  ControlSetup s;
  s.strips = {list, button, text, disabled};
  s.flags = flags;
  s.fill = fill;
  return s;
}
constexpr ControlSetup RangeSetup(ControlSetup s, int minimum, int maximum) {
  // Added with |= because the setup handed in may already carry flags, such as kWhiteText from
  // NumberSetup.
  s.flags |= kHasRange;
  s.minimum = minimum;
  s.maximum = maximum;
  return s;
}
constexpr ControlSetup NumberSetup(int background, int minimum, int maximum) {
  ControlSetup s;
  s.strips = {background, 0, 0, 0};
  s.flags = kWhiteText;
  return RangeSetup(s, minimum, maximum);
}
constexpr ControlSetup SliderSetup(int thumb, int minimum, int maximum) {
  ControlSetup s;
  s.strips = {thumb, 0, 0, 0};
  return RangeSetup(s, minimum, maximum);
}
constexpr ControlSetup GainSliderSetup(int thumb) {
  ControlSetup s = SliderSetup(thumb, Hardware::kGainMin, Hardware::kGainMax);
  s.flags |= kHasValue;
  s.value = Hardware::kGainMin;
  return s;
}
constexpr ControlSetup KnobSetup(int strip, int minimum, int maximum, double sweep) {
  ControlSetup s;
  s.strips = {strip, 0, 0, 0};
  s.sweep = sweep;
  return RangeSetup(s, minimum, maximum);
}
// All meters share one strip and one range. Their rectangles are 159 pixels high (252 to 411), one
// for each position from 0 to 158.
constexpr ControlSetup MeterSetup() {
  ControlSetup s;
  s.strips = {kBitmapMeter, 0, 0, 0};
  return RangeSetup(s, 0, kMeterRangeMax);
}
constexpr ControlSetup PictureSetup(int picture) {
  ControlSetup s;
  s.strips = {picture, 0, 0, 0};
  return s;
}

// Collects the rows during constant evaluation. rows is filled from the front up to size; counts
// holds how many rows each member has so far and, once Build is done, the length of each member's
// array.
struct Builder {
  std::array<ControlRow, kControlCount> rows{};
  std::array<int, kMemberCount> counts{};
  int size = 0;

  constexpr void Add(ControlKind kind, int id, ControlRect rect, ControlPage page, Member member,
                     ControlSetup setup, ControlTip tip) {
    // A row too many would index past the array, which constant evaluation rejects, so it stops
    // the compilation.
    ControlRow& row = rows[static_cast<std::size_t>(size++)];
    row.kind = kind;
    row.id = id;
    row.rect = rect;
    row.page = page;
    row.member = member;
    // The count before the increment is the row's index: the eight MasterAssign buttons of the
    // strips get 0 to 7, the one added after them gets 8. Swapping rows of one member renumbers
    // them; swapping rows of different members does not.
    row.index = counts[static_cast<std::size_t>(member)]++;
    row.setup = setup;
    row.tip = tip;
    // Has to follow the copy of setup, which would overwrite the flag. The rows of the pages are
    // not marked here, as they depend on the page selected.
    if (page == ControlPage::Header) row.setup.flags |= kVisibleAtStart;
  }
};

// Each entry's first number equals its position, and its tab id is 114 plus that number. AddHeader
// adds the tabs in this order, so a tab's index in Member::Tabs is its page number too. Pages 2 to
// 7, the mixes, share one background picture.
constexpr std::array<PageSpec, kPageCount> kPages = {{
    {0, 114, R(1, 104, 80, 121), kBitmapTabInput, kStrTipTabInput, kBitmapInputPage, 0},
    {1, 115, R(83, 104, 176, 121), kBitmapTabOutput, kStrTipTabOutput, kBitmapOutputPage, 1},
    {2, 116, R(223, 104, 269, 121), kBitmapTabMixAo12, kStrTipTabMixAo12, kBitmapMixPage, 2},
    {3, 117, R(269, 104, 315, 121), kBitmapTabMixAo34, kStrTipTabMixAo34, kBitmapMixPage, 2},
    {4, 118, R(316, 104, 362, 121), kBitmapTabMixAo56, kStrTipTabMixAo56, kBitmapMixPage, 2},
    {5, 119, R(364, 104, 410, 121), kBitmapTabMixAo78, kStrTipTabMixAo78, kBitmapMixPage, 2},
    {6, 120, R(410, 104, 456, 121), kBitmapTabMixDo12, kStrTipTabMixDo12, kBitmapMixPage, 2},
    {7, 121, R(457, 104, 503, 121), kBitmapTabMixHeadphones, kStrTipTabMixHeadphones,
     kBitmapMixPage, 2},
    {8, 122, R(509, 104, 570, 121), kBitmapTabAdat, kStrTipTabAdat, kBitmapAdatPage, -1},
    {9, 123, R(578, 104, 642, 121), kBitmapTabDiagram, kStrTipTabDiagram, kBitmapDiagramPage, -1},
}};

// The rows are not in id order: 108, 109 and 112 come before 107. A row's number can therefore not
// be computed from its id.
constexpr void AddHeader(Builder& b) {
  using K = ControlKind;
  constexpr auto H = ControlPage::Header;
  b.Add(K::DeviceCombo, 100, R(8, 16, 278, 32), H, Member::UnitSelector,
        SelectorSetup(kBitmapUnitSelectorList, kBitmapUnitSelectorButton, 0, kNoFill,
                      kBitmapUnitSelectorText),
        Tip(kStrTipUnit));
  b.Add(K::SamplerateCombo, 101, R(368, 16, 428, 32), H, Member::SampleRate,
        SelectorSetup(kBitmapSelector60List, kBitmapSelector60Button, kWhiteText),
        Tip(kStrTipSampleRate));
  b.Add(K::Button, 102, R(590, 0, 626, 36), H, Member::HelpButton,
        ButtonSetup(kBitmapHelpButton, Push), Tip(kStrTipHelp));
  b.Add(K::SyncSourceCombo, 103, R(79, 34, 159, 50), H, Member::SyncSource,
        SelectorSetup(kBitmapSelector80List, kBitmapSelector80Button, kWhiteText),
        Tip(kStrTipSyncSource));
  b.Add(K::Button, 104, R(208, 34, 278, 50), H, Member::Identify,
        ButtonSetup(kBitmapIdentify, Toggle), Tip(kStrTipIdentify));
  // The default for all units has no "Follow Global" item; a unit's own selector has.
  b.Add(K::FpMetersCombo, 105, R(368, 34, 428, 50), H, Member::FpMetersAll,
        SelectorSetup(kBitmapSelector60List, kBitmapSelector60Button, kWhiteText, 0),
        Tip(kStrTipFpMetersAll));
  b.Add(K::Button, 106, R(544, 0, 580, 36), H, Member::LoadButton,
        ButtonSetup(kBitmapLoadButton, Push), Tip(kStrTipLoad));
  b.Add(K::FpMetersCombo, 108, R(69, 52, 159, 68), H, Member::FpMetersUnit,
        SelectorSetup(kBitmapSelector90List, kBitmapSelector90Button, kWhiteText, 1),
        Tip(kStrTipFpMetersUnit));
  b.Add(K::SrcCombo, 109, R(208, 52, 278, 68), H, Member::SrcSelector,
        SelectorSetup(kBitmapSelector70List, kBitmapSelector70Button, kWhiteText, 0),
        Tip(kStrTipSrc));
  b.Add(K::NumberDisplay, 112, R(388, 52, 428, 68), H, Member::BufferTime,
        NumberSetup(kBitmapBufferNumberWindow, kBufferTimeMin, kBufferTimeMax),
        Tip(kStrTipBufferSize));
  b.Add(K::Button, 107, R(544, 40, 580, 76), H, Member::SaveButton,
        ButtonSetup(kBitmapSaveButton, Push), Tip(kStrTipSave));
  b.Add(K::WordclockCombo, 110, R(69, 70, 159, 86), H, Member::ClockOut,
        SelectorSetup(kBitmapSelector90List, kBitmapSelector90Button, kWhiteText, 0),
        Tip(kStrTipWordclock));
  // The ADAT modes depend on the rate and the unit; the header refresh fills them.
  b.Add(K::AdatCombo, 111, R(208, 70, 278, 86), H, Member::AdatMode,
        SelectorSetup(kBitmapSelector70List, kBitmapSelector70Button, kWhiteText),
        Tip(kStrTipAdatMode));
  b.Add(K::LatencyCombo, 113, R(368, 70, 428, 86), H, Member::Latency,
        SelectorSetup(kBitmapSelector60List, kBitmapSelector60Button, kWhiteText),
        Tip(kStrTipLatency));
  for (const PageSpec& p : kPages) {
    b.Add(K::Button, p.tabId, p.tabRect, H, Member::Tabs, ButtonSetup(p.tabStrip, Latch),
          Tip(p.tabTip));
  }
}

// Several members claim the same place: on the first two strips the line level buttons, the
// microphone fader and the instrument fader all lie between x and x + 20. The table only gives
// positions; the choice of what is shown is left to its users.
constexpr void AddInputPage(Builder& b) {
  using K = ControlKind;
  constexpr auto P = ControlPage::Input;
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 124 + c, R(x, 316, x + 20, 332), P, Member::InputPlus4,
          ButtonSetup(kBitmapLineUpPlus4, Latch), Tip(kStrTipLineUpPlus4));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 132 + c, R(x, 332, x + 20, 348), P, Member::InputMinus10,
          ButtonSetup(kBitmapLineUpMinus10, Latch), Tip(kStrTipLineUpMinus10));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    // Id 0 is shared by pictures, meters and lamps, so such a control cannot be found by its id,
    // only by its member and index.
    b.Add(K::Bitmap, 0, R(x, 139, x + 40, 155), P, Member::InputTypePicture,
          PictureSetup(kBitmapPictureLine), kNoTip);
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 140 + c, R(x, 159, x + 40, 175), P, Member::Clipsafe,
          ButtonSetup(kBitmapClipsafe, Toggle), TipInput(kStrTipClipsafe, c + 1));
  }
  for (int c = 0; c < 4; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 148 + c, R(x, 177, x + 40, 193), P, Member::Phantom,
          ButtonSetup(kBitmapPhantom, Toggle), TipInput(kStrTipPhantom, c + 1));
  }
  for (int c = 0; c < 4; ++c) {
    const int x = StripX(c);
    // The RIAA curve only on the first two inputs.
    b.Add(K::FilterCombo, 152 + c, R(x, 195, x + 40, 211), P, Member::Filter,
          SelectorSetup(kBitmapFilterList, kBitmapFilterFlat, 0, c < 2 ? 1 : 0),
          TipInput(kStrTipFilter, c + 1));
  }
  for (int c = 0; c < 4; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 156 + c, R(x, 213, x + 40, 229), P, Member::Phase,
          ButtonSetup(kBitmapPhase, Toggle, kCyanWhenOn), TipInput(kStrTipPhase, c + 1));
  }
  for (int c = 0; c < 4; ++c) {
    const int x = StripX(c);
    b.Add(K::MicSlider, 160 + c, R(x, 232, x + 20, 431), P, Member::MicFader,
          GainSliderSetup(kBitmapMicThumb), TipInput(kStrTipMicGain, c + 1));
  }
  for (int c = 0; c < 4; ++c) {
    const int x = StripX(c);
    b.Add(K::MicNumber, 164 + c, R(x, 436, x + 40, 452), P, Member::MicNumber,
          NumberSetup(kBitmapNumberWindow, Hardware::kGainMin, Hardware::kGainMax),
          TipInput(kStrTipMicGain, c + 1));
  }
  for (int c = 0; c < 2; ++c) {
    const int x = StripX(c);
    b.Add(K::InstSlider, 168 + c, R(x, 232, x + 20, 431), P, Member::InstFader,
          GainSliderSetup(kBitmapInstThumb), TipInput(kStrTipInstGain, c + 1));
  }
  for (int c = 0; c < 2; ++c) {
    const int x = StripX(c);
    // Takes the same place as the microphone number of that strip. Only two inputs have one, so
    // the ids 170, 171, 174 and 175 do not appear in this table.
    b.Add(K::InstNumber, 172 + c, R(x, 436, x + 40, 452), P, Member::InstNumber,
          NumberSetup(kBitmapNumberWindow, Hardware::kGainMin, Hardware::kGainMax),
          TipInput(kStrTipInstGain, c + 1));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Meter, 0, R(x + 23, 252, x + 40, 411), P, Member::InputMeters, MeterSetup(),
          TipNumber(kStrTipInputMeter, c + 1));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 0, R(x + 23, 231, x + 40, 250), P, Member::InputOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 0, R(x + 23, 413, x + 40, 432), P, Member::InputClipsafeActivity,
          IndicatorSetup(kBitmapClipsafeActivity), TipNumber(kStrTipClipsafeActivity, c + 1));
  }
  // The digital input, right of the eight strips.
  b.Add(K::DiTypeCombo, 176, R(391, 139, 447, 155), P, Member::DiType,
        SelectorSetup(kBitmapSelector56List, kBitmapSelector56InputButton, 0, 0),
        Tip(kStrTipDiType));
  b.Add(K::Button, 0, R(399, 159, 439, 175), P, Member::DiUnlocked,
        IndicatorSetup(kBitmapDiUnlocked), Tip(kStrTipDiUnlocked));
  b.Add(K::Button, 0, R(399, 177, 439, 193), P, Member::DiAsync, IndicatorSetup(kBitmapDiAsync),
        Tip(kStrTipDiAsync));
  // Added after the eight strip meters, so the digital input's two are InputMeters 8 and 9, and
  // their overload lamps are InputOverloads 8 and 9. The two arrays stay parallel as long as both
  // are added in the same order.
  for (int k = 0; k < 2; ++k) {
    b.Add(K::Meter, 0, R(399 + 20 * k, 252, 416 + 20 * k, 411), P, Member::InputMeters,
          MeterSetup(), TipNumber(kStrTipDiMeter, k + 1));
  }
  for (int k = 0; k < 2; ++k) {
    b.Add(K::Button, 0, R(399 + 20 * k, 231, 416 + 20 * k, 250), P, Member::InputOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
  for (int k = 0; k < 2; ++k) {
    // The second button covers 100 to 186, from the left edge of the third strip to the right edge
    // of the fourth.
    b.Add(K::Button, 177 + k, R(PairX(k), 456, PairX(k) + 86, 472), P, Member::MidSide,
          ButtonSetup(kBitmapMidSide, Toggle, kCyanWhenOn), Tip(kStrTipMidSide));
  }
}

constexpr void AddOutputPage(Builder& b) {
  using K = ControlKind;
  constexpr auto P = ControlPage::Output;
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 202 + c, R(x, 139, x + 40, 155), P, Member::MasterAssign,
          ButtonSetup(kBitmapMasterAssign, Toggle), Tip(kStrTipMasterVolume));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 186 + c, R(x, 316, x + 20, 332), P, Member::OutputPlus4,
          ButtonSetup(kBitmapLineUpPlus4, Latch), Tip(kStrTipLineUpPlus4));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 194 + c, R(x, 332, x + 20, 348), P, Member::OutputMinus10,
          ButtonSetup(kBitmapLineUpMinus10, Latch), Tip(kStrTipLineUpMinus10));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Meter, 0, R(x + 23, 252, x + 40, 411), P, Member::OutputMeters, MeterSetup(),
          TipNumber(kStrTipOutputMeter, c + 1));
  }
  for (int c = 0; c < 8; ++c) {
    const int x = StripX(c);
    b.Add(K::Button, 0, R(x + 23, 231, x + 40, 250), P, Member::OutputOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
  b.Add(K::Button, 210, R(399, 139, 439, 155), P, Member::MasterAssign,
        ButtonSetup(kBitmapMasterAssign, Toggle), Tip(kStrTipMasterVolume));
  for (int k = 0; k < 2; ++k) {
    b.Add(K::Meter, 0, R(399 + 20 * k, 252, 416 + 20 * k, 411), P, Member::OutputMeters,
          MeterSetup(), TipNumber(kStrTipDoMeter, k + 1));
  }
  for (int k = 0; k < 2; ++k) {
    b.Add(K::Meter, 0, R(459 + 20 * k, 252, 476 + 20 * k, 411), P, Member::OutputMeters,
          MeterSetup(), TipNumber(kStrTipHeadphoneMeter, k + 1));
  }
  // The left edges of the digital output and headphone meters above, in the same order, so lamps 8
  // to 11 belong to meters 8 to 11. 17 is the width of a meter.
  for (int left : {399, 419, 459, 479}) {
    b.Add(K::Button, 0, R(left, 231, left + 17, 250), P, Member::OutputOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
  for (int k = 0; k < 5; ++k) {
    b.Add(K::Button, 212 + k, R(31 + 92 * k, 428, 71 + 92 * k, 444), P, Member::HeadphoneBus,
          ButtonSetup(kBitmapHeadphoneBus, Latch), TipText(kStrTipHeadphoneBus, kBusNames[k]));
  }
  for (int k = 0; k < 6; ++k) {
    // k = 4 lands where the formula would put it too, 23 + 368 = 391; only the headphones, k = 5,
    // leave the 92 pixel grid, at 460 instead of 483.
    const ControlRect rect = k < 4    ? R(23 + 92 * k, 456, 79 + 92 * k, 472)
                             : k == 4 ? R(391, 456, 447, 472)
                                      : R(460, 456, 516, 472);
    // Only the headphones' selector gets the "Bus" item.
    b.Add(K::MixTypeCombo, 217 + k, rect, P, Member::OutputSource,
          SelectorSetup(kBitmapSelector56List, kBitmapSelector56OutputButton, 0, k),
          k < 5 ? TipText(kStrTipOutputSource, kBusNames[k]) : Tip(kStrTipHeadphoneSource));
  }
  b.Add(K::BitDepthDitherCombo, 223, R(391, 159, 447, 175), P, Member::BitDepth,
        SelectorSetup(kBitmapSelector56List, kBitmapSelector56OutputButton, 0, 0),
        Tip(kStrTipBitDepth));
  b.Add(K::ChannelStatusCombo, 224, R(391, 177, 447, 193), P, Member::ChannelStatus,
        SelectorSetup(kBitmapSelector56List, kBitmapSelector56OutputButton, 0, 0),
        Tip(kStrTipChannelStatus));
  b.Add(K::DoSamplerateCombo, 225, R(391, 195, 447, 211), P, Member::DoSampleRate,
        SelectorSetup(kBitmapSelector56List, kBitmapSelector56OutputButton, 0, kNoFill, 0,
                      kBitmapSelector56Disabled),
        Tip(kStrTipDoSampleRate));
  b.Add(K::DoSyncCombo, 226, R(391, 213, 447, 229), P, Member::DoSync,
        SelectorSetup(kBitmapSelector56List, kBitmapSelector56OutputButton, 0, kNoFill, 0,
                      kBitmapSelector56Disabled),
        Tip(kStrTipDoSync));
  // The knob counts positions from 0 to 29 and the number below it counts 1/256 dB from −32768 to
  // 0, so a value has to be converted on its way from one to the other.
  b.Add(K::MasterVolKnob, 227, R(520, 170, 624, 274), P, Member::MasterKnob,
        KnobSetup(kBitmapVolumeKnob1, 0, kMasterPositions, kMasterSweep), Tip(kStrTipMasterVolume));
  b.Add(K::VolNumber, 228, R(551, 278, 591, 294), P, Member::MasterNumber,
        NumberSetup(kBitmapVolumeNumberWindow, kGainOff, 0), Tip(kStrTipMasterVolume));
  b.Add(K::Button, 229, R(551, 296, 591, 312), P, Member::MasterMute,
        ButtonSetup(kBitmapMute, Toggle), Tip(kStrTipMasterMute));
  b.Add(K::Button, 230, R(518, 139, 558, 155), P, Member::VolumeLock,
        ButtonSetup(kBitmapVolumeLock, Toggle), Tip(kStrTipVolumeLock));
}

// The mix pages share one set of strips; the layout places them per mix and link state,
// so most of them are created at a parking place with no tooltip yet.
constexpr void AddMixControls(Builder& b) {
  using K = ControlKind;
  constexpr auto P = ControlPage::Mix;
  // Only the place is provisional: 20 by 199 and 40 by 16 are also the sizes of the faders and
  // numbers on the input page.
  constexpr ControlRect kFaderPark = R(611, 232, 631, 431);
  constexpr ControlRect kGainPark = R(611, 436, 651, 452);
  for (int s = 0; s < 12; ++s) {
    b.Add(K::MixSlider, 231 + s, kFaderPark, P, Member::MixFaders,
          SliderSetup(kBitmapMixThumb, kGainOff, 0), kNoTip);
  }
  b.Add(K::MixSlider, 242, kFaderPark, P, Member::MixFaders,
        SliderSetup(kBitmapMixThumb, kGainOff, 0), kNoTip);
  for (int s = 0; s < 12; ++s) {
    b.Add(K::MixNumber, 243 + s, kGainPark, P, Member::MixGains,
          NumberSetup(kBitmapNumberWindow, kGainOff, 0), kNoTip);
  }
  // The rectangle at the origin gives just the size. The range is symmetric, so a pan of 0 lies in
  // the middle of the sweep.
  for (int s = 0; s < 12; ++s) {
    b.Add(K::Pot, 255 + s, R(0, 0, 40, 40), P, Member::MixKnobs,
          KnobSetup(kBitmapPanKnob, -Hardware::kPanLimit, Hardware::kPanLimit, kPanSweep), kNoTip);
  }
  for (int s = 0; s < 12; ++s) {
    b.Add(K::PanNumber, 266 + s, R(0, 0, 40, 16), P, Member::MixPans,
          NumberSetup(kBitmapNumberWindow, -Hardware::kPanLimit, Hardware::kPanLimit), kNoTip);
  }
  for (int s = 0; s < 12; ++s) {
    b.Add(K::Button, 277 + s, R(0, 0, 40, 16), P, Member::MixMutes,
          ButtonSetup(kBitmapMute, Toggle), kNoTip);
  }
  for (int s = 0; s < 12; ++s) {
    b.Add(K::Button, 289 + s, R(0, 0, 40, 16), P, Member::MixSolos,
          ButtonSetup(kBitmapSolo, Toggle), kNoTip);
  }
  // Added after the loop, so it becomes element 12 of MixMutes, behind the strips' 0 to 11. It
  // lines up at x 575 to 615 with the bus picture and with element 12 of MixGains.
  b.Add(K::Button, 288, R(575, 213, 615, 229), P, Member::MixMutes,
        ButtonSetup(kBitmapMute, Toggle), kNoTip);
  b.Add(K::Bitmap, 0, R(575, 121, 615, 136), P, Member::BusName, PictureSetup(kBitmapBusAo12),
        kNoTip);
  b.Add(K::MixNumber, 254, R(575, 436, 615, 452), P, Member::MixGains,
        NumberSetup(kBitmapNumberWindow, kGainOff, 0), kNoTip);
  // SelectorSetup has no argument for the alternate strip, so the setup is built first and
  // completed on its own.
  ControlSetup source = SelectorSetup(kBitmapSelector56List, kBitmapMixSourceButton);
  source.alternateStrip = kBitmapMixSourceDefeated;
  b.Add(K::MixDefeatCombo, 305, R(567, 177, 623, 193), P, Member::MixSource, source, kNoTip);
  for (int k = 0; k < 6; ++k) {
    b.Add(K::Button, 300 + k, R(PairX(k), 456, PairX(k) + 86, 472), P, Member::Links,
          ButtonSetup(kBitmapStereoLink, Toggle), Tip(kStrTipStereoLink));
  }
  // The strips' meters, elements 0 to 11, start at x 0 and still have to be placed; elements 12
  // and 13 get their own places at the right. MixOverloads is ordered the same way.
  for (int s = 0; s < 12; ++s) {
    b.Add(K::Meter, 0, R(0, 252, 17, 411), P, Member::MixMeters, MeterSetup(), kNoTip);
  }
  for (int k = 0; k < 2; ++k) {
    b.Add(K::Meter, 0, R(565 + 20 * k, 252, 582 + 20 * k, 411), P, Member::MixMeters, MeterSetup(),
          kNoTip);
  }
  for (int s = 0; s < 12; ++s) {
    b.Add(K::Button, 0, R(0, 231, 17, 250), P, Member::MixOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
  for (int k = 0; k < 2; ++k) {
    b.Add(K::Button, 0, R(565 + 20 * k, 231, 582 + 20 * k, 250), P, Member::MixOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
  // Eight lamps for twelve strips, with tooltips numbered 1 to 8. They start stacked on one spot,
  // so each needs a place of its own before several can be seen at once.
  for (int s = 0; s < 8; ++s) {
    b.Add(K::Button, 0, R(585, 231, 602, 250), P, Member::MixClipsafeActivity,
          IndicatorSetup(kBitmapClipsafeActivity), TipNumber(kStrTipClipsafeActivity, s + 1));
  }
}

constexpr void AddAdatPage(Builder& b) {
  using K = ControlKind;
  constexpr auto P = ControlPage::Adat;
  // On at the start while the return button is not, which agrees with the meters below: their
  // tooltips are the ones for sending.
  b.Add(K::Button, 306, R(131, 145, 186, 161), P, Member::AdatSend,
        ButtonSetup(kBitmapAdatSend, Latch, kOnAtStart), Tip(kStrTipAdatSend));
  b.Add(K::Button, 307, R(192, 145, 247, 161), P, Member::AdatReturn,
        ButtonSetup(kBitmapAdatReturn, Latch), Tip(kStrTipAdatReturn));
  for (int k = 0; k < 8; ++k) {
    // 31 + 46k is StripX(k) + 23, so these meters stand exactly where the eight strip meters of
    // the input page do.
    b.Add(K::Meter, 0, R(31 + 46 * k, 252, 48 + 46 * k, 411), P, Member::AdatMeters, MeterSetup(),
          TipNumber(kStrTipAdatSendMeter, k + 1));
  }
  for (int k = 0; k < 8; ++k) {
    b.Add(K::Button, 0, R(31 + 46 * k, 231, 48 + 46 * k, 250), P, Member::AdatOverloads,
          IndicatorSetup(kBitmapOverload), Tip(kStrTipOverload));
  }
}

// No member gets rows from two of these calls, so their order decides the order of the table but
// not the indexes.
constexpr Builder Build() {
  Builder b;
  AddHeader(b);
  AddInputPage(b);
  AddOutputPage(b);
  AddMixControls(b);
  AddAdatPage(b);
  return b;
}

// Being constexpr, the table is finished data in the program: nothing has to run at start-up
// before it can be read.
constexpr Builder kBuilt = Build();
// Catches too few rows, which would leave default ones at the end of the table; too many already
// fail in Add. Adding a control therefore means raising kControlCount as well.
static_assert(kBuilt.size == kControlCount, "the view has 318 controls");

// A running sum of the counts: members with 3, 1 and 2 controls would get the bases 0, 3 and 4.
// The flat list thus follows the order of the Member values, not that of the rows.
constexpr std::array<int, kMemberCount> Bases() {
  std::array<int, kMemberCount> bases{};
  int next = 0;
  for (int m = 0; m < kMemberCount; ++m) {
    bases[static_cast<std::size_t>(m)] = next;
    next += kBuilt.counts[static_cast<std::size_t>(m)];
  }
  return bases;
}
constexpr std::array<int, kMemberCount> kBases = Bases();

// Every control's id by its slot in the flat list (member base + index).
constexpr std::array<int, kControlCount> IdsBySlot() {
  std::array<int, kControlCount> ids{};
  // An index stays below its member's count, so base plus index differs for each row and the 318
  // rows fill the 318 slots once each. MasterAssign 8, for example, puts 210 into its base + 8.
  for (const ControlRow& row : kBuilt.rows)
    ids[static_cast<std::size_t>(kBases[static_cast<std::size_t>(row.member)] + row.index)] =
        row.id;
  return ids;
}
constexpr std::array<int, kControlCount> kIdsBySlot = IdsBySlot();

}  // namespace

// The default keeps the compiler from warning about a kind left out of the switch, so a new
// selector kind has to be added here by hand or it counts as no selector. IsNumberDisplay needs
// the same care.
bool IsSelector(ControlKind kind) {
  switch (kind) {
    case ControlKind::DeviceCombo:
    case ControlKind::SamplerateCombo:
    case ControlKind::SyncSourceCombo:
    case ControlKind::FpMetersCombo:
    case ControlKind::SrcCombo:
    case ControlKind::WordclockCombo:
    case ControlKind::AdatCombo:
    case ControlKind::LatencyCombo:
    case ControlKind::FilterCombo:
    case ControlKind::DiTypeCombo:
    case ControlKind::MixTypeCombo:
    case ControlKind::MixDefeatCombo:
    case ControlKind::BitDepthDitherCombo:
    case ControlKind::ChannelStatusCombo:
    case ControlKind::DoSamplerateCombo:
    case ControlKind::DoSyncCombo:
      return true;
    default:
      return false;
  }
}

bool IsNumberDisplay(ControlKind kind) {
  switch (kind) {
    case ControlKind::NumberDisplay:
    case ControlKind::MicNumber:
    case ControlKind::InstNumber:
    case ControlKind::MixNumber:
    case ControlKind::VolNumber:
    case ControlKind::PanNumber:
      return true;
    default:
      return false;
  }
}

// Has no range check, and neither has MemberBase; ControlIdOf turns Member::Count away before it
// calls them.
int MemberSize(Member member) { return kBuilt.counts[static_cast<std::size_t>(member)]; }
int MemberBase(Member member) { return kBases[static_cast<std::size_t>(member)]; }
// 0 has two meanings: no such element, or an element without an id, such as a meter. A caller that
// must tell them apart compares the index with MemberSize.
int ControlIdOf(Member member, int index) {
  if (member == Member::Count || index < 0 || index >= MemberSize(member)) return 0;
  return kIdsBySlot[static_cast<std::size_t>(MemberBase(member) + index)];
}

// Both spans refer to data with static storage, so they can be kept for the life of the program.
// The rows come in creation order, not in slot order.
std::span<const ControlRow> ControlTable() { return kBuilt.rows; }
std::span<const PageSpec> PageTable() { return kPages; }

}  // namespace Calyxon::GUI
