// The control table against the skin and the string table: sizes come from the strips'
// layouts, tooltips from the strings, never restated here.
#include <gtest/gtest.h>

#include <QSize>
#include <map>

#include "gui/view/ControlTable.h"
#include "gui/view/ViewControls.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "res/ResourceIds.h"
#include "res/SkinLayout.h"
#include "res/Strings.h"

namespace Calyxon::GUI {
namespace {

// Frames lie side by side in a strip, so one frame is the strip's width divided by its frame
// count, at full height. An id without a layout gives an invalid QSize of -1 by -1, which then
// fails the comparison with the control's rectangle instead of dereferencing null.
QSize FrameSize(int id) {
  const Res::SkinLayout* layout = Res::FindSkinLayout(id);
  if (!layout) return {};
  return {layout->width / layout->frames, layout->height};
}

QSize RectSize(const ControlRow& row) { return {row.rect.Width(), row.rect.Height()}; }

TEST(ControlTable, EveryControlIsTheSizeOfItsStripFrame) {
  for (const ControlRow& row : ControlTable()) {
    SCOPED_TRACE(testing::Message() << "control id " << row.id << ", member "
                                    << static_cast<int>(row.member) << "[" << row.index << "]");
    const auto& strips = row.setup.strips;
    // For a selector the four strip slots are the list, the arrow, the name field and an optional
    // second arrow strip; 0 marks a slot that is not used. The selector's width is the name field
    // plus one arrow frame, and its height is that of the arrow frame.
    if (IsSelector(row.kind)) {
      // The arrow part's face fills what the name field leaves; the list has two
      // columns as wide as the selector.
      const int text = strips[2] ? FrameSize(strips[2]).width() : 0;
      EXPECT_EQ(QSize(text + FrameSize(strips[1]).width(), FrameSize(strips[1]).height()),
                RectSize(row));
      const Res::SkinLayout* list = Res::FindSkinLayout(strips[0]);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->width, 2 * row.rect.Width());
      if (strips[3]) {
        EXPECT_EQ(FrameSize(strips[3]), FrameSize(strips[1]));
      }
    } else if (row.kind == ControlKind::MicSlider || row.kind == ControlKind::InstSlider ||
               row.kind == ControlKind::MixSlider) {
      // The track strip fills the whole rectangle, while the slider's own strip in slot 0 only has
      // to be no wider than it.
      EXPECT_EQ(FrameSize(Slider::kTrackStripId), RectSize(row));
      EXPECT_LE(FrameSize(strips[0]).width(), row.rect.Width());
    } else if (row.kind == ControlKind::Pot) {
      EXPECT_EQ(strips[0], Pot::kStripId);
      EXPECT_EQ(FrameSize(Pot::kStripId), RectSize(row));
    } else if (row.kind == ControlKind::MasterVolKnob) {
      // The big knob draws from several strips, so each must have the same frame size or the
      // picture would not fit the control.
      for (int id : BigKnob::kStripIds) EXPECT_EQ(FrameSize(id), RectSize(row));
    } else {
      // The remaining kinds need a strip in slot 0. The assertion ends the test at the first row
      // without one, as no size could be compared for it.
      ASSERT_NE(strips[0], 0);
      EXPECT_EQ(FrameSize(strips[0]), RectSize(row));
    }
  }
}

TEST(ControlTable, TooltipsAreTheStringTableTextsFormattedForTheirControl) {
  // Keyed by member and index, since these identify one control. Rows without a string id are
  // stored too, which is what the MixFaders case with its empty text looks up.
  std::map<std::pair<Member, int>, QString> tips;
  for (const ControlRow& row : ControlTable()) {
    const QString tip = TipText(row.tip);
    if (row.tip.stringId != 0) {
      EXPECT_FALSE(tip.isEmpty()) << row.id;
      // A percent sign left in the text means a placeholder was not filled in for this control.
      EXPECT_FALSE(tip.contains(QLatin1Char('%'))) << tip.toStdString();
    }
    tips[{row.member, row.index}] = tip;
  }
  // Indexes count from 0 while the texts count from 1, so Clipsafe 7 reads AI8. Meter arrays run
  // on past the analogue channels: input meter 9 follows the eight analogue ones at 0 to 7 and the
  // first digital one at 8, and so reads Digital input 2.
  const struct {
    Member member;
    int index;
    const char* text;
  } kCases[] = {
      {Member::Tabs, 7, "Display mix settings for heaphones"},
      {Member::MicFader, 2, "AI3 Microphone gain (dB)"},
      {Member::MicNumber, 2, "AI3 Microphone gain (dB)"},
      {Member::InstFader, 1, "AI2 Instrument gain (dB)"},
      {Member::Clipsafe, 7, "AI8 Clipsafe soft limiter"},
      {Member::InputMeters, 3, "Analogue input 4 meter"},
      {Member::InputMeters, 9, "Digital input 2 meter"},
      {Member::InputClipsafeActivity, 0, "Input 1 Clipsafe activity"},
      {Member::OutputMeters, 11, "Headphone 2 meter"},
      {Member::HeadphoneBus, 1, "Headphones listen to the AO3/4 bus"},
      {Member::HeadphoneBus, 4, "Headphones listen to the DO1/2 bus"},
      {Member::OutputSource, 4, "DO1/2 output source"},
      {Member::OutputSource, 5, "Headphone output source"},
      {Member::AdatMeters, 0, "ADAT send channel 1 meter"},
      {Member::AdatMeters, 7, "ADAT send channel 8 meter"},
      {Member::MixOverloads, 13, "Overload indicator - click to reset"},
      {Member::MixFaders, 0, ""},  // set by the layout
  };
  for (const auto& c : kCases)
    EXPECT_EQ((tips[{c.member, c.index}].toStdString()), c.text)
        << static_cast<int>(c.member) << "[" << c.index << "]";
}

TEST(ControlTable, OnlyTheSevenSharedIdsBelongToTwoControls) {
  std::map<int, int> uses;
  // Several controls may carry id 0, meaning no id, so it is left out of the count.
  for (const ControlRow& row : ControlTable())
    if (row.id != 0) ++uses[row.id];
  const std::map<int, int> shared = {{242, 2}, {254, 2}, {266, 2}, {277, 2},
                                     {288, 2}, {300, 2}, {305, 2}};
  for (const auto& [id, n] : uses) {
    const auto it = shared.find(id);
    EXPECT_EQ(n, it == shared.end() ? 1 : 2) << "id " << id;
  }
  // The loop above sees only ids present in the table. This one goes the other way: a shared id
  // that vanished gives a count of 0 and fails.
  for (const auto& [id, n] : shared) EXPECT_EQ(uses[id], n) << "id " << id;
  // The ids the handlers meet, by range.
  EXPECT_EQ(uses.begin()->first, 100);
  // The map is sorted by id, so its first and last keys are the lowest and highest ids in use.
  EXPECT_EQ(uses.rbegin()->first, 307);
}

TEST(ControlTable, MemberArraysHoldTheirControlsInOrder) {
  const std::map<Member, int> kSizes = {
      {Member::Tabs, 10},           {Member::InputMeters, 10},
      {Member::InputOverloads, 10}, {Member::Phantom, 4},
      {Member::InstFader, 2},       {Member::MasterAssign, 9},
      {Member::OutputMeters, 12},   {Member::OutputOverloads, 12},
      {Member::OutputSource, 6},    {Member::MixFaders, 13},
      {Member::MixGains, 13},       {Member::MixMutes, 13},
      {Member::MixKnobs, 12},       {Member::MixMeters, 14},
      {Member::MixOverloads, 14},   {Member::MixClipsafeActivity, 8},
      {Member::Links, 6},           {Member::AdatMeters, 8}};
  for (const auto& [member, size] : kSizes) EXPECT_EQ(MemberSize(member), size);
  int total = 0;
  // Members not listed above are covered by the sum alone: one array growing or shrinking without
  // kControlCount following makes it differ.
  for (int m = 0; m < kMemberCount; ++m) total += MemberSize(static_cast<Member>(m));
  EXPECT_EQ(total, kControlCount);
  // The bus elements sit beside the strips; the digital and headphone meters after the
  // analogue ones.
  std::map<std::pair<Member, int>, int> ids;
  // Looked up by member and index because an id is not unique: 242, 254, 288, 300 and 305 each
  // belong to two controls.
  for (const ControlRow& row : ControlTable()) ids[{row.member, row.index}] = row.id;
  EXPECT_EQ((ids[{Member::MixFaders, 12}]), 242);
  EXPECT_EQ((ids[{Member::MixGains, 12}]), 254);
  EXPECT_EQ((ids[{Member::MixMutes, 12}]), 288);
  EXPECT_EQ((ids[{Member::MasterAssign, 8}]), 210);
  EXPECT_EQ((ids[{Member::Links, 0}]), 300);
  EXPECT_EQ((ids[{Member::MixSource, 0}]), 305);
  int header = 0;
  for (const ControlRow& row : ControlTable()) header += row.page == ControlPage::Header;
  EXPECT_EQ(header, 24);
}

}  // namespace
}  // namespace Calyxon::GUI
