// Every text the panel draws in a fixed rectangle fits it with room to spare, in the
// panel's own font: each item of each selector the view builds, in the selector's face
// (left of the arrow box) and in its list row, and every text a number display can show
// over the range the view gives it.
#include <QFontMetrics>
#include <set>

#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/UnitCombos.h"
#include "res/PanelFont.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"
#include "res/Strings.h"
#include "tests/gui/widgets/FakeDirectory.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

// Room a text keeps from the edge of its field, from the arrow box and from the list's
// frame.
constexpr int kClearance = 2;

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadPanelFont()); }

  // Width of `text` as the widgets draw it.
  static int Width(const QString& text) {
    return QFontMetrics(*Testing::TestFont().GetFont()).horizontalAdvance(text);
  }

  // Checks every item of a selector `width` pixels wide: in the face and in a list row.
  void CheckSelector(const char* name, Combo& combo, int width) {
    SCOPED_TRACE(name);
    EXPECT_GT(combo.GetCount(), 0);
    const int faceRoom = width - kTextInset - kSelectorArrowWidth - kClearance;
    const int rowRoom = width - 2 * kTextInset - kClearance;
    for (int i = 0; i < combo.GetCount(); ++i) {
      combo.Select(i, false);
      const QString shown = combo.Display()->Text();
      SCOPED_TRACE(shown.toStdString());
      EXPECT_LE(Width(shown), faceRoom);
      QString text;
      ASSERT_TRUE(combo.GetItemText(i, text));
      EXPECT_LE(Width(text), rowRoom);
      measured.insert(text);
    }
  }

  template <typename D>
  void CheckNumbers(const char* name, std::int32_t minimum, std::int32_t maximum) {
    SCOPED_TRACE(name);
    D display(&parent);
    display.resize(40, 16);
    ASSERT_TRUE(display.Init(&Testing::TestFont(), kBitmapNumberWindow));
    // The result tells whether the value moved, which it need not.
    static_cast<void>(display.SetRange(minimum, maximum));
    ASSERT_EQ(display.GetMaximum(), maximum);
    // Centred text: the same room on both sides.
    const int room = display.width() - 2 * kClearance;
    int widest = 0;
    QString widestText;
    for (std::int64_t v = minimum; v <= maximum; ++v) {
      display.SetValue(static_cast<std::int32_t>(v));
      const int w = Width(display.Text());
      if (w > widest) {
        widest = w;
        widestText = display.Text();
      }
    }
    EXPECT_LE(widest, room) << widestText.toStdString();
  }

  Testing::RecordingParent parent;
  std::set<QString> measured;
};

template <typename C>
C* Make(QWidget* parent, QSize size, int list, int button) {
  auto* c = new C(parent);
  c->resize(size);
  EXPECT_TRUE(c->Init(list, &Testing::TestFont(), button));
  return c;
}

TEST_F(TextFit, EverySelectorItemFitsItsFaceAndItsListRow) {
  Testing::FakeDirectory directory;
  directory.rates = {32000, 44100, 48000, 88200, 96000, 176400, 192000};
  directory.currentRate = 48000;
  Testing::FakeUnit unit(2, 0, 3);

  auto* rate =
      Make<SamplerateCombo>(&parent, {60, 16}, kBitmapSelector60List, kBitmapSelector60Button);
  rate->SetDirectory(&directory);
  rate->Fill(48000);
  CheckSelector("sample rate", *rate, 60);

  auto* sync =
      Make<SyncSourceCombo>(&parent, {80, 16}, kBitmapSelector80List, kBitmapSelector80Button);
  ASSERT_TRUE(sync->Fill(6, 3));  // every source, Slave and ADAT included
  CheckSelector("sync source", *sync, 80);

  auto* metersAll =
      Make<FpMetersCombo>(&parent, {60, 16}, kBitmapSelector60List, kBitmapSelector60Button);
  metersAll->Fill(false);
  CheckSelector("front-panel meters, all units", *metersAll, 60);

  auto* metersUnit =
      Make<FpMetersCombo>(&parent, {90, 16}, kBitmapSelector90List, kBitmapSelector90Button);
  metersUnit->Fill(true);
  CheckSelector("front-panel meters, this unit", *metersUnit, 90);

  auto* src = Make<SrcCombo>(&parent, {70, 16}, kBitmapSelector70List, kBitmapSelector70Button);
  src->Fill();
  CheckSelector("SRC", *src, 70);

  auto* clock =
      Make<WordclockCombo>(&parent, {90, 16}, kBitmapSelector90List, kBitmapSelector90Button);
  clock->Fill();
  CheckSelector("clock out", *clock, 90);

  auto* adat = Make<AdatCombo>(&parent, {70, 16}, kBitmapSelector70List, kBitmapSelector70Button);
  adat->Fill(48000, &unit);  // firmware 2.0: "Direct" too
  CheckSelector("ADAT mode", *adat, 70);

  auto* latency =
      Make<LatencyCombo>(&parent, {60, 16}, kBitmapSelector60List, kBitmapSelector60Button);
  latency->Fill(10000, 0);  // the longest buffer: 20.00 … 100.00 ms
  CheckSelector("latency", *latency, 60);

  auto* diType =
      Make<DiTypeCombo>(&parent, {56, 16}, kBitmapSelector56List, kBitmapSelector56InputButton);
  diType->Fill();
  CheckSelector("digital input type", *diType, 56);

  auto* outputSource =
      Make<MixTypeCombo>(&parent, {56, 16}, kBitmapSelector56List, kBitmapSelector56OutputButton);
  ASSERT_TRUE(outputSource->Fill(5));  // headphones: Bus too
  CheckSelector("output source", *outputSource, 56);

  auto* bitDepth = Make<BitDepthDitherCombo>(&parent, {56, 16}, kBitmapSelector56List,
                                             kBitmapSelector56OutputButton);
  bitDepth->Fill();
  CheckSelector("bit depth", *bitDepth, 56);

  auto* status = Make<ChannelStatusCombo>(&parent, {56, 16}, kBitmapSelector56List,
                                          kBitmapSelector56OutputButton);
  status->Fill();
  CheckSelector("channel status", *status, 56);

  auto* doRate = Make<DoSamplerateCombo>(&parent, {56, 16}, kBitmapSelector56List,
                                         kBitmapSelector56OutputButton);
  doRate->Fill(48000);
  CheckSelector("digital output rate", *doRate, 56);

  auto* doSync =
      Make<Combo>(&parent, {56, 16}, kBitmapSelector56List, kBitmapSelector56OutputButton);
  doSync->AddItem(String(kStrItemLocal), 0);
  doSync->AddItem(String(kStrItemDi), 2);
  doSync->AddItem(String(kStrItemWck), 1);
  CheckSelector("digital output sync", *doSync, 56);

  auto* mixSource =
      Make<MixDefeatCombo>(&parent, {56, 16}, kBitmapSelector56List, kBitmapMixSourceButton);
  ASSERT_TRUE(mixSource->Fill(5));
  CheckSelector("mix source", *mixSource, 56);

  // The input filter shows pictures in its face; its list rows carry the texts.
  auto* filter = Make<FilterCombo>(&parent, {40, 16}, kBitmapFilterList, kBitmapFilterFlat);
  filter->Fill(true);
  for (int i = 0; i < filter->GetCount(); ++i) {
    QString text;
    ASSERT_TRUE(filter->GetItemText(i, text));
    EXPECT_LE(Width(text), 40 - 2 * kTextInset - kClearance) << text.toStdString();
    measured.insert(text);
  }

  // Every selector item of the string table was among them.
  for (int id : StringIds()) {
    if (id < kStrItemInput || id > kStrItemKrv4) continue;
    EXPECT_TRUE(measured.count(String(id))) << String(id).toStdString();
  }
}

TEST_F(TextFit, EveryNumberFitsItsDisplayOverTheWholeRange) {
  CheckNumbers<NumberDisplay>("buffer size", 125, 10000);
  CheckNumbers<MicNumber>("microphone gain", 10, 65);
  CheckNumbers<InstNumber>("instrument gain", 10, 65);
  CheckNumbers<MixNumber>("mix gain", -32768, 0);
  CheckNumbers<VolNumber>("master volume", -32768, 0);
  CheckNumbers<PanNumber>("pan", -20, 20);
}

}  // namespace
}  // namespace Calyxon::GUI
