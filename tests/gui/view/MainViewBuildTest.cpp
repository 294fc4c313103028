// Building the view: every control of the table exists with its class, rectangle, skin and
// tooltip; the view's set-up values; destruction closes the directory.
#include <QImage>
#include <QPainter>

#include "ViewTestSupport.h"
#include "gui/view/ViewControls.h"
#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/SkinBitmapCache.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/UnitCombos.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"
#include "res/Strings.h"

namespace Calyxon::GUI::Testing {
namespace {

// Whether `w` is of the class a table row names.
bool HasClass(ControlKind kind, Window* w) {
  // A dynamic_cast also accepts derived classes, so a kind whose class has a more special one in
  // the table excludes that one by name; otherwise a view that built an InstSlider for a MicSlider
  // row would pass. A null window gives false for every kind.
  switch (kind) {
    case ControlKind::Button:
      return dynamic_cast<Button*>(w) && !dynamic_cast<NumberDisplay*>(w);
    case ControlKind::Bitmap:
      return dynamic_cast<Bitmap*>(w);
    case ControlKind::Meter:
      return dynamic_cast<Meter*>(w);
    case ControlKind::FilterCombo:
      return dynamic_cast<FilterCombo*>(w);
    case ControlKind::MixDefeatCombo:
      return dynamic_cast<MixDefeatCombo*>(w);
    case ControlKind::MixTypeCombo:
      return dynamic_cast<MixTypeCombo*>(w) && !dynamic_cast<MixDefeatCombo*>(w);
    case ControlKind::DoSamplerateCombo:
      return dynamic_cast<DoSamplerateCombo*>(w);
    case ControlKind::MicSlider:
      return dynamic_cast<MicSlider*>(w) && !dynamic_cast<InstSlider*>(w);
    case ControlKind::InstSlider:
      return dynamic_cast<InstSlider*>(w);
    case ControlKind::MixSlider:
      return dynamic_cast<MixSlider*>(w);
    case ControlKind::MixNumber:
      return dynamic_cast<MixNumber*>(w);
    case ControlKind::PanNumber:
      return dynamic_cast<PanNumber*>(w);
    case ControlKind::VolNumber:
      return dynamic_cast<VolNumber*>(w);
    case ControlKind::MasterVolKnob:
      return dynamic_cast<MasterVolKnob*>(w);
    case ControlKind::Pot:
      return dynamic_cast<Pot*>(w) && !dynamic_cast<BigKnob*>(w);
    default:
      // Kinds without a case of their own are checked by family only: a selector must be some
      // Combo, anything else some NumberDisplay.
      return IsSelector(kind) ? dynamic_cast<Combo*>(w) != nullptr
                              : dynamic_cast<NumberDisplay*>(w) != nullptr;
  }
}

// A combo carries the row's tooltip on its arrow part; the text part has a tooltip of its own,
// such as the unit's name and version. Other controls carry it on themselves.
QString ShownTip(Window* w) {
  if (auto* combo = dynamic_cast<Combo*>(w)) return combo->ArrowPart()->toolTip();
  return w->toolTip();
}

using MainViewBuild = ViewTest;

TEST_F(MainViewBuild, CreatesEveryControlOfTheTableWithItsClassPlaceSkinAndTooltip) {
  StartView();
  EXPECT_EQ(view->SetupFailures(), 0);
  const auto table = ControlTable();
  // Collects the windows so that two rows resolving to the same one show up as a set smaller than
  // kControlCount.
  std::set<Window*> distinct;
  for (std::size_t row = 0; row < table.size(); ++row) {
    const ControlRow& entry = table[row];
    SCOPED_TRACE(testing::Message() << "row " << row << ", id " << entry.id);
    Window* w = view->Controls().OfRow(static_cast<int>(row));
    ASSERT_NE(w, nullptr);
    // The lookup by row and the lookup by member and index must lead to the same window, since the
    // tests and handlers use the second.
    EXPECT_EQ(w, At(entry.member, entry.index));
    distinct.insert(w);
    EXPECT_TRUE(HasClass(entry.kind, w));
    EXPECT_EQ(w->ControlId(), entry.id);
    if (entry.tip.stringId != 0) {
      EXPECT_EQ(ShownTip(w), TipText(entry.tip));
    }
    EXPECT_FALSE(w->accessibleName().isEmpty());
    if (entry.page == ControlPage::Header) {
      EXPECT_EQ(w->parentWidget(), view.get());
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(ViewRect(w),
                QRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height()));
    } else {
      // Page containers are numbered from 0 while the page values in the table are one higher,
      // hence the subtraction.
      EXPECT_EQ(w->parentWidget(), view->PageContainer(static_cast<int>(entry.page) - 1));
    }
  }
  EXPECT_EQ(distinct.size(), std::size_t{kControlCount});
}

TEST_F(MainViewBuild, ControlsStartWithTheirSetUp) {
  Calyxon::Sim::Options none;
  // With no unit there is nothing to fill the controls from, so the values read below are those
  // the set-up gave them.
  none.units = 0;
  StartView(none);
  EXPECT_TRUE(view->isHidden());  // no unit
  for (const ControlRow& row : ControlTable()) {
    if (row.page == ControlPage::Header) continue;
    Window* w = At(row.member, row.index);
    SCOPED_TRACE(row.id);
    // Tests the control's own hidden flag. isVisible would prove nothing here, because the view
    // itself is hidden and that makes every child invisible.
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(ViewRect(w), QRect(row.rect.left, row.rect.top, row.rect.Width(), row.rect.Height()));
  }
  EXPECT_TRUE(Get<Button>(Member::AdatSend)->IsOn());
  EXPECT_FALSE(Get<Button>(Member::AdatReturn)->IsOn());
  for (int c = 0; c < 4; ++c) {
    auto* fader = Get<MicSlider>(Member::MicFader, c);
    // The fader starts at the bottom of its range of 10 to 65, not at 0, which lies outside it.
    EXPECT_EQ(fader->GetValue(), 10);
    EXPECT_EQ(fader->GetMinimum(), 10);
    EXPECT_EQ(fader->GetMaximum(), 65);
  }
  EXPECT_EQ(Get<InstSlider>(Member::InstFader, 1)->GetValue(), 10);
  auto* buffer = Get<NumberDisplay>(Member::BufferTime);
  EXPECT_EQ(buffer->GetMinimum(), 125);
  EXPECT_EQ(buffer->GetMaximum(), 10000);
  EXPECT_EQ(Get<FpMetersCombo>(Member::FpMetersAll)->GetCount(), 2);  // no Follow Global
  EXPECT_EQ(Get<FpMetersCombo>(Member::FpMetersUnit)->GetCount(), 3);
  EXPECT_EQ(Get<FilterCombo>(Member::Filter, 1)->GetCount(), 3);  // RIAA on inputs 1-2 only
  EXPECT_EQ(Get<FilterCombo>(Member::Filter, 2)->GetCount(), 2);
  EXPECT_EQ(Get<MixTypeCombo>(Member::OutputSource, 4)->GetCount(), 2);
  EXPECT_EQ(Get<MixTypeCombo>(Member::OutputSource, 5)->GetCount(), 3);  // with "Bus"
  auto* doSync = Get<Combo>(Member::DoSync);
  ASSERT_EQ(doSync->GetCount(), 3);
  EXPECT_EQ(doSync->GetValueAt(1), 2);  // Local, DI, WCK with the unit's values 0, 2, 1
  EXPECT_EQ(doSync->GetValueAt(2), 1);
  EXPECT_FALSE(Get<Button>(Member::InputOverloads, 0)->isEnabled());
  // These are exact comparisons of doubles. 1.75 has an exact binary form, but 26/18 does not, so
  // the pot's sweep must round to the same double as this quotient.
  EXPECT_EQ(Get<Pot>(Member::MixKnobs, 0)->Sweep(), 26.0 / 18.0);
  EXPECT_EQ(Get<MasterVolKnob>(Member::MasterKnob)->Sweep(), 1.75);
}

TEST_F(MainViewBuild, PagesPaintTheirBitmapAndTheFrameColourInTheRowsBelowIt) {
  StartView();
  // Listed in page order, because k picks both the background and the container.
  const int backgrounds[] = {Res::kBitmapInputPage, Res::kBitmapOutputPage, Res::kBitmapMixPage,
                             Res::kBitmapAdatPage, Res::kBitmapDiagramPage};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    QWidget* page = view->PageContainer(k);
    ASSERT_EQ(page->geometry(), QRect(0, Res::kHeaderHeight, 640, 483 - Res::kHeaderHeight));
    QImage shot(page->size(), QImage::Format_RGB32);
    // Magenta marks what the page leaves unpainted, so a gap in its background counts as wrong
    // pixels.
    shot.fill(Qt::magenta);
    page->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);  // not its controls
    const QImage& bitmap = SkinBitmapCache::Instance().LoadSkinBitmap(backgrounds[k])->Picture();
    // The loop below reads the bitmap only above this height; the remaining rows of the page are
    // expected in the frame colour.
    ASSERT_EQ(bitmap.height(), Res::kPageBackgroundHeight);
    int wrong = 0;
    // Every row is checked but only each seventh column, so a single missing row at the bottom of
    // the page is still noticed.
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); x += 7) {
        const QRgb expected = y < bitmap.height() ? bitmap.pixel(x, y) : Res::kFrameFillColour;
        // The mask drops the alpha byte and compares colour alone. Mismatches are counted, so a
        // bad page gives one failure with a total and not one per pixel.
        wrong += (shot.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(MainViewBuild, TheHeaderIsFilledFromTheDirectoryAndTheSelectedUnit) {
  Calyxon::Sim::Options options;
  options.names = {"Studio A"};
  StartView(options);
  auto& devices = Hardware::Devices::Instance();
  auto* units = Get<DeviceCombo>(Member::UnitSelector);
  ASSERT_EQ(units->GetCount(), 1);
  EXPECT_EQ(units->GetSelection(), 0);
  // The name comes from the options above, the version from the simulator's default firmware.
  EXPECT_EQ(units->TextPart()->toolTip(), QStringLiteral("Studio A, Hardware version: 1.04"));
  EXPECT_EQ(Get<SamplerateCombo>(Member::SampleRate)->GetSelectedValue(),
            static_cast<int>(devices.GetSampleRate()));
  EXPECT_EQ(Get<NumberDisplay>(Member::BufferTime)->GetValue(),
            static_cast<int>(devices.GetBufferSize()));
  auto* latency = Get<LatencyCombo>(Member::Latency);
  ASSERT_EQ(latency->GetCount(), 9);
  // The first latency on offer is twice the buffer time, so this list depends on the buffer and
  // has to be refilled whenever that changes.
  EXPECT_EQ(latency->GetValueAt(0), 2 * static_cast<int>(devices.GetBufferSize()));
  EXPECT_GT(Get<SyncSourceCombo>(Member::SyncSource)->GetCount(), 0);
  EXPECT_GT(Get<AdatCombo>(Member::AdatMode)->GetCount(), 0);
  EXPECT_EQ(Get<Combo>(Member::ClockOut)->GetSelectedValue(),
            Unit()->GetUnitItem(Hardware::UnitItem::kWordclockOut));
  // The view hears the selected unit, and shows the page it was on.
  EXPECT_EQ(view->CurrentPage(), 0);
  EXPECT_TRUE(Get<Button>(Member::Tabs, 0)->IsOn());
  EXPECT_TRUE(At(Member::Clipsafe, 0)->isVisible());
}

TEST_F(MainViewBuild, BufferAndLatencyAreUnavailableWhenTheDriverKeepsNoBuffer) {
  // The start with default options shows that both controls are normally enabled, so the second
  // start ties their being disabled to the refused request.
  StartView();
  EXPECT_TRUE(At(Member::BufferTime)->isEnabled());
  EXPECT_TRUE(At(Member::Latency)->isEnabled());

  Calyxon::Sim::Options options;
  ASSERT_TRUE(Calyxon::Sim::ParseOptions("fail=0x80882AA0:50", &options, nullptr));
  StartView(options);
  EXPECT_FALSE(At(Member::BufferTime)->isEnabled());
  EXPECT_FALSE(At(Member::Latency)->isEnabled());
}

TEST_F(MainViewBuild, AnUnavailableBufferOrLatencySaysWhyInItsTooltip) {
  // One simulator set-up with the expected state of both controls. The two tips are string table
  // ids, looked up through Res::String when compared.
  struct Row {
    const char* name;
    const char* options;  // "" : the plain simulator
    bool buffer;
    bool latency;
    int bufferTip;
    int latencyTip;
  };
  // The tooltip explains the cause where it lies. With the latency refused, only the latency
  // selector changes its text; with the buffer refused, the buffer display explains itself and the
  // latency selector is disabled too but keeps its usual text.
  for (const Row& row : {
           Row{"both kept by the driver", "", true, true, Res::kStrTipBufferSize,
               Res::kStrTipLatency},
           // The FireWire transport with an audio server: a buffer, no latency to set.
           Row{"latency refused", "fail=0x80882A88:50", true, false, Res::kStrTipBufferSize,
               Res::kStrTipLatencyOfServer},
           // And with none running: neither.
           Row{"buffer refused", "fail=0x80882AA0:50", false, false, Res::kStrTipNoBuffer,
               Res::kStrTipLatency},
       }) {
    SCOPED_TRACE(row.name);
    Calyxon::Sim::Options options;
    ASSERT_TRUE(Calyxon::Sim::ParseOptions(row.options, &options, nullptr));
    StartView(options);
    EXPECT_EQ(At(Member::BufferTime)->isEnabled(), row.buffer);
    EXPECT_EQ(At(Member::Latency)->isEnabled(), row.latency);
    EXPECT_EQ(At(Member::BufferTime)->toolTip(), Res::String(row.bufferTip));
    // The latency control is a combo, so its tip is read from the arrow part, unlike that of the
    // buffer display.
    EXPECT_EQ(Get<Combo>(Member::Latency)->ArrowPart()->toolTip(), Res::String(row.latencyTip));
  }
}

TEST_F(MainViewBuild, WithoutADirectoryNothingIsBuilt) {
  // Without a directory, Initialise must report failure and leave a view that can still be asked:
  // lookups give null and choosing a page leaves page 0 current.
  MainView bare(nullptr);
  EXPECT_FALSE(bare.Initialise(nullptr));
  EXPECT_EQ(bare.Controls().At(Member::Tabs, 0), nullptr);
  EXPECT_EQ(bare.SelectPage(3), 0);
}

TEST_F(MainViewBuild, DestroyingTheViewLeavesTheDirectoryClosedWithoutListeners) {
  StartView();
  // The directory is a single instance that outlives the view, so this reference stays usable
  // after the reset and can show what the view's destructor left behind.
  auto& devices = Hardware::Devices::Instance();
  EXPECT_GE(devices.ListenerCount(), 1u);
  EXPECT_TRUE(devices.IsControlChannelOpen());
  view.reset();
  EXPECT_EQ(devices.ListenerCount(), 0u);
  EXPECT_FALSE(devices.IsControlChannelOpen());
  EXPECT_EQ(devices.UnitCount(), 0);
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
