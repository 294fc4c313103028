/*
 * Checks what the ready-made selectors list, in which order and with which values, and what is
 * selected after a fill. Most tests build a selector without a parent through Make, call its Fill
 * and compare the rows read back by Items with literals passed through Expect. Selectors that
 * depend on the hardware get a FakeUnit or FakeDirectory that the test sets up before the fill.
 * LedMenuTest takes another path: it sends a context menu event and walks the pop-up that Qt
 * reports as active, so each menu has to be closed before the next is opened.
 */
#include <QContextMenuEvent>
#include <QMenu>

#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/UnitCombos.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/FakeDirectory.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

using Testing::FakeDirectory;
using Testing::FakeUnit;

// One expected row as a test writes it; Expect converts it to the QString pair that Items returns.
struct Item {
  const char* text;
  std::int32_t value;
  bool operator==(const Item& o) const {
    return QString::fromUtf8(text) == o.text && value == o.value;
  }
};

// Reads the rows through the public getters in index order, so a comparison covers order,
// duplicates and row count as well as content.
std::vector<std::pair<QString, std::int32_t>> Items(const Combo& c) {
  std::vector<std::pair<QString, std::int32_t>> items;
  for (int i = 0; i < c.GetCount(); ++i) {
    QString text;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_TRUE(c.GetItemText(i, text));
    items.emplace_back(text, c.GetValueAt(i));
  }
  return items;
}

// Yields the same type as Items, so one EXPECT_EQ compares the two lists whole.
std::vector<std::pair<QString, std::int32_t>> Expect(std::initializer_list<Item> items) {
  std::vector<std::pair<QString, std::int32_t>> out;
  for (const Item& i : items) out.emplace_back(QString::fromUtf8(i.text), i.value);
  return out;
}

// Builds a selector with no parent, so the returned pointer is its sole owner. The size is set
// before Init. A failed Init is reported but does not stop the test, since this function has to
// return a value.
template <typename C>
std::unique_ptr<C> Make(QSize size = {56, 16}) {
  auto c = std::make_unique<C>();
  c->resize(size);
  EXPECT_TRUE(c->Init(kBitmapSelector56List, &Testing::TestFont(), kBitmapSelector56OutputButton));
  return c;
}

TEST(SyncSourceCombo, ListsSlaveFirstOnlyForASlaveAndAdatOnlyWhileItsInputIsUsed) {
  auto c = Make<SyncSourceCombo>({80, 16});
  // The first argument is the value to select, not a row: 6 selects Slave, which stands in row 0.
  EXPECT_TRUE(c->Fill(6, 3));
  EXPECT_EQ(Items(*c), Expect({{"Slave", 6},
                               {"PC DAW", 1},
                               {"Local", 2},
                               {"DI", 3},
                               {"WCK", 5},
                               {"CSP", 0},
                               {"ADAT", 4}}));
  EXPECT_EQ(c->GetSelectedValue(), 6);

  EXPECT_TRUE(c->Fill(2, 1));  // ADAT sending only: not a clock source
  EXPECT_EQ(Items(*c), Expect({{"PC DAW", 1}, {"Local", 2}, {"DI", 3}, {"WCK", 5}, {"CSP", 0}}));
  EXPECT_EQ(c->GetSelectedValue(), 2);

  // 7 is no source value. The refused fill also empties the list instead of keeping the five rows
  // of the fill before.
  EXPECT_FALSE(c->Fill(7, 3));
  EXPECT_EQ(c->GetCount(), 0);
}

TEST(AdatCombo, OffersTheModesTheRateAndTheFirmwareAllow) {
  struct Row {
    std::uint32_t rate;
    int major, minor;
    int count;
  };
  // From 44100 to 96000 the count is 5 from firmware 1.2 on and 4 below it. Major and minor count
  // together: 2.0 qualifies although its minor is below 2, and 0.9 does not although its minor is
  // above 2. At 176400 and 192000 one mode is left, and at 32000 or 0 the list is empty.
  const Row rows[] = {
      {44100, 1, 2, 5},  {96000, 2, 0, 5},  {48000, 1, 1, 4}, {88200, 0, 9, 4},
      {176400, 1, 5, 1}, {192000, 1, 5, 1}, {32000, 1, 5, 0}, {0, 1, 5, 0},
  };
  auto c = Make<AdatCombo>({70, 16});
  for (const Row& r : rows) {
    FakeUnit unit(r.major, r.minor);
    c->Fill(r.rate, &unit);
    EXPECT_EQ(c->GetCount(), r.count) << r.rate << " " << r.major << "." << r.minor;
  }
  // Fill gets no mode to select; the 4 comes from the unit's third argument.
  FakeUnit unit(1, 3, 4);
  c->Fill(48000, &unit);
  EXPECT_EQ(Items(*c),
            Expect({{"None", 0}, {"Send", 1}, {"Return", 2}, {"Send/Rtn", 3}, {"Direct", 4}}));
  EXPECT_EQ(c->GetSelectedValue(), 4);
  // The same selector is filled again, so the five rows must give way to the single one.
  c->Fill(176400, &unit);
  EXPECT_EQ(Items(*c), Expect({{"None", 0}}));
}

TEST(AdatCombo, WithoutAUnitLeavesDirectOutAndSelectsNothing) {
  auto c = Make<AdatCombo>({70, 16});
  // A null unit is valid input: the four modes that need no firmware check remain, and -1 means
  // that no row is selected.
  c->Fill(48000, nullptr);
  EXPECT_EQ(c->GetCount(), 4);
  EXPECT_EQ(c->GetSelection(), -1);
}

TEST(LatencyCombo, ListsTwoToTenBufferTimesAndSelectsTheFirstNotBelowTheCurrent) {
  auto c = Make<LatencyCombo>({60, 16});
  // The rows are multiples of the first argument, 2 x 500 = 1000 up to 10 x 500 = 5000, and the
  // text is the value divided by 1000 with two decimals. For 2600 the row 2500 is too low, so 3000
  // is selected.
  c->Fill(500, 2600);
  EXPECT_EQ(Items(*c), Expect({{"1.00", 1000},
                               {"1.50", 1500},
                               {"2.00", 2000},
                               {"2.50", 2500},
                               {"3.00", 3000},
                               {"3.50", 3500},
                               {"4.00", 4000},
                               {"4.50", 4500},
                               {"5.00", 5000}}));
  EXPECT_EQ(c->GetSelectedValue(), 3000);
  // 9000 lies above the highest row, so the last one, 5000, is taken.
  c->Fill(500, 9000);
  EXPECT_EQ(c->GetSelectedValue(), 5000);
  // 2 x 1250 = 2500, shown as 2.50.
  c->Fill(1250, 0);
  QString text;
  ASSERT_TRUE(c->GetItemText(0, text));
  EXPECT_EQ(text, QStringLiteral("2.50"));
}

TEST(MixTypeCombo, OnlyTheHeadphonesGetTheBusItem) {
  auto c = Make<MixTypeCombo>();
  EXPECT_TRUE(c->Fill(5));
  EXPECT_EQ(Items(*c), Expect({{"Bus", 2}, {"DAW", 1}, {"Mixer", 0}}));
  EXPECT_TRUE(c->Fill(0));
  EXPECT_EQ(Items(*c), Expect({{"DAW", 1}, {"Mixer", 0}}));
  // 6 and -1 are both refused, and the refusal clears the rows left by the fill before.
  EXPECT_FALSE(c->Fill(6));
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_FALSE(c->Fill(-1));
}

TEST(FixedCombos, FillWithTheirChoices) {
  auto src = Make<SrcCombo>({70, 16});
  src->Fill();
  EXPECT_EQ(Items(*src), Expect({{"Off", 0}, {"DI", 1}, {"DO", 2}}));
  auto wck = Make<WordclockCombo>({90, 16});
  wck->Fill();
  EXPECT_EQ(Items(*wck), Expect({{"fs (wordclock)", 0}, {"Base clock", 1}, {"256x clock", 2}}));
  auto di = Make<DiTypeCombo>();
  di->Fill();
  EXPECT_EQ(Items(*di), Expect({{"S/PDIF", 0}, {"Toslink", 1}}));
  auto cs = Make<ChannelStatusCombo>();
  cs->Fill();
  cs->Fill();  // a second fill replaces, never appends
  EXPECT_EQ(Items(*cs), Expect({{"S/PDIF", 0}, {"AES3", 1}}));
}

TEST(BitDepthDitherCombo, DescribesEveryChoice) {
  auto c = Make<BitDepthDitherCombo>();
  c->Fill();
  // 24 and 16 stand for the bit depths themselves, while the KRV values count from zero: 0 is KRV1
  // and 3 is KRV4. A value of 0 is therefore a real choice, not an empty one.
  EXPECT_EQ(
      Items(*c),
      Expect({{"24 bit", 24}, {"16 bit", 16}, {"KRV1", 0}, {"KRV2", 1}, {"KRV3", 2}, {"KRV4", 3}}));
  const std::pair<std::int32_t, const char*> rows[] = {
      {24, "24 bit output"},
      {16, "16 bit output with no noise shaping"},
      {0, "16 bit output with KRV1 noise shaping"},
      {3, "16 bit output with KRV4 noise shaping"},
  };
  for (const auto& [value, text] : rows) {
    // Fatal, because Describe speaks for the current selection and would otherwise be compared
    // while the previous row is still selected.
    ASSERT_TRUE(c->SelectValue(value));
    EXPECT_EQ(c->Describe(), QString::fromUtf8(text));
  }
  c->Select(-1, false);
  EXPECT_TRUE(c->Describe().isEmpty());
}

TEST(SampleRateText, WritesKilohertzWithTheTenthWhenThereIsOne) {
  // A tenth of zero is left out, so 48000 gives 48k. The tenth is cut, not rounded: 44150 leaves
  // 150 Hz, which counts as one tenth and gives 44k1.
  const std::pair<std::uint32_t, const char*> rows[] = {
      {44100, "44k1"},   {48000, "48k"},   {88200, "88k2"}, {96000, "96k"},
      {176400, "176k4"}, {192000, "192k"}, {32000, "32k"},  {44150, "44k1"},
  };
  for (const auto& [rate, text] : rows) EXPECT_EQ(SampleRateText(rate), QString::fromUtf8(text));
}

TEST(SamplerateCombo, ListsTheAvailableRatesAndFallsBackToTheCurrentOne) {
  // Declared before the selector that receives its address, and so destroyed after it.
  FakeDirectory directory;
  directory.rates = {44100, 48000, 96000};
  directory.currentRate = 48000;
  auto c = Make<SamplerateCombo>({60, 16});
  c->SetDirectory(&directory);
  // The requested rate wins over the directory's current 48000 as long as it is among the listed
  // rates.
  c->Fill(96000);
  EXPECT_EQ(Items(*c), Expect({{"44k1", 44100}, {"48k", 48000}, {"96k", 96000}}));
  EXPECT_EQ(c->GetSelectedValue(), 96000);
  c->Fill(192000);  // not allowed with these units
  EXPECT_EQ(c->GetSelectedValue(), 48000);
}

TEST(DoSamplerateCombo, AlwaysListsTheSixStandardRates) {
  FakeDirectory directory;  // offers nothing: the digital output does not ask
  auto c = Make<DoSamplerateCombo>();
  c->SetDirectory(&directory);
  c->Fill(88200);
  EXPECT_EQ(Items(*c), Expect({{"44k1", 44100},
                               {"48k", 48000},
                               {"88k2", 88200},
                               {"96k", 96000},
                               {"176k4", 176400},
                               {"192k", 192000}}));
  EXPECT_EQ(c->GetSelectedValue(), 88200);
}

TEST(FpMetersCombo, SetModeSelectsByModeAndTellsWhetherTheModeIsShown) {
  auto withGlobal = Make<FpMetersCombo>({90, 16});
  withGlobal->Fill(true);
  EXPECT_EQ(withGlobal->GetSelection(), 0);
  // The rows run in order on one selector. Mode 1 comes first because row 0 is already selected
  // after the fill, and the rows for 7 and 3 start with index 2 selected by the row before them.
  // Both return false and end at index 2.
  const std::tuple<int, int, bool> rows[] = {
      {1, 1, true}, {0, 0, true}, {2, 2, true}, {7, 2, false}, {3, 2, false}};
  for (const auto& [mode, index, result] : rows) {
    EXPECT_EQ(withGlobal->SetMode(mode), result) << mode;
    EXPECT_EQ(withGlobal->GetSelection(), index) << mode;
  }
  auto allUnits = Make<FpMetersCombo>({60, 16});
  allUnits->Fill(false);
  EXPECT_EQ(allUnits->GetCount(), 2);
  ASSERT_TRUE(allUnits->SetMode(1));
  EXPECT_FALSE(allUnits->SetMode(7));  // no Follow Global item: the selection stays
  EXPECT_EQ(allUnits->GetSelection(), 1);
}

TEST(FilterCombo, ShowsTheChosenFilterAsAPicture) {
  Testing::RecordingParent parent;
  // The parent owns the selector and deletes it, so the test holds a plain pointer.
  auto* c = new FilterCombo(&parent, 152);
  c->setGeometry(8, 195, 40, 16);
  ASSERT_TRUE(c->Init(kBitmapFilterList, &Testing::TestFont(), kBitmapFilterFlat));
  c->Fill(false);
  EXPECT_EQ(c->GetCount(), 2);
  c->Fill(true);
  EXPECT_EQ(Items(*c), Expect({{"Flat", 0}, {"80Hz", 1}, {"RIAA", 2}}));
  // The order 1, 2, 0 makes each row a change from the one before, which the report count below
  // relies on.
  const std::pair<int, int> pictures[] = {
      {1, kBitmapFilter80Hz}, {2, kBitmapFilterRiaa}, {0, kBitmapFilterFlat}};
  for (const auto& [index, picture] : pictures) {
    c->Select(index, true);
    EXPECT_TRUE(c->Display()->Text().isEmpty());
    EXPECT_TRUE(Testing::SameArea(Testing::Render(*c->Display()), QRect(0, 0, 40, 16),
                                  Testing::Skin(picture), {0, 0}))
        << index;
  }
  // Reports are posted and reach the parent through Deliver. Three selections give exactly three,
  // so neither Fill has reported anything.
  parent.Deliver();
  EXPECT_EQ(parent.reports.size(), 3u);
}

TEST(MixDefeatCombo, ShowsTheDefeatedLookWhenTheMixerIsNotPlaying) {
  auto c = std::make_unique<MixDefeatCombo>();
  c->resize(56, 16);
  ASSERT_TRUE(c->Init(kBitmapSelector56List, &Testing::TestFont(), kBitmapMixSourceButton));
  c->SetDefeatedStripId(kBitmapMixSourceDefeated);
  // The rows below need value 2 in the list, the Bus item that MixTypeCombo offers for 5.
  ASSERT_TRUE(c->Fill(5));
  // The normal look stands between two defeated ones, so the picture has to change in both
  // directions.
  const std::pair<std::int32_t, int> rows[] = {
      {1, kBitmapMixSourceDefeated}, {0, kBitmapMixSourceButton}, {2, kBitmapMixSourceDefeated}};
  for (const auto& [value, strip] : rows) {
    ASSERT_TRUE(c->SelectValue(value));
    EXPECT_EQ(c->Display()->Text().isEmpty(), false);
    const QImage shot = Testing::Render(*c->Display());
    // One pixel near the right edge is compared, because the text is drawn over the picture and a
    // comparison of the whole area would fail.
    EXPECT_EQ(shot.pixel(54, 1), Testing::Skin(strip).pixel(54, 1)) << value;
  }
}

class LedMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo = new FpMetersCombo(&parent, 105);
    combo->setGeometry(368, 34, 60, 16);
    ASSERT_TRUE(combo->Init(kBitmapSelector60List, &Testing::TestFont(), kBitmapSelector60Button));
    combo->Fill(false);
    combo->SetDirectory(&directory);
    parent.show();
  }
  void TearDown() override {
    // A menu left open, for example after a failed assertion, would be the active pop-up of the
    // next test.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  // Opens the context menu; the submenu of levels, or null when no menu came up.
  QMenu* OpenLevels() {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            combo->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns after the handler has run, so the menu has to open without a nested event
    // loop; a blocking one would hold the test here.
    QApplication::sendEvent(combo, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A menu that does not have exactly one action also gives null, as does an active pop-up that
    // is no QMenu.
    if (!menu || menu->actions().size() != 1) return nullptr;
    return menu->actions()[0]->menu();
  }
  static QAction* Entry(QMenu* levels, const char* text) {
    for (QAction* a : levels->actions())
      if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  }

  Testing::RecordingParent parent;
  FpMetersCombo* combo = nullptr;
  FakeDirectory directory;
};

TEST_F(LedMenuTest, NeedsAtLeastOneUnitLaterThanOneTwo) {
  FakeUnit old(1, 2);
  FakeUnit older(0, 9);
  directory.units = {&old, &older};
  EXPECT_EQ(OpenLevels(), nullptr);
  // OpenLevels also returns null for a menu of another shape, so this line is what shows that no
  // menu came up.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(LedMenuTest, ChecksTheEntryOfTheCurrentLevel) {
  FakeUnit unit(1, 3);
  directory.units = {&unit};
  // The rows sit on the edges of the bands: 0 and 1 are Min, 2 to 4 Low, 5 to 8 High, and 9 and
  // above Max.
  const std::pair<int, const char*> rows[] = {{15, "Max"}, {9, "Max"}, {8, "High"}, {5, "High"},
                                              {4, "Low"},  {2, "Low"}, {1, "Min"},  {0, "Min"}};
  for (const auto& [level, checked] : rows) {
    combo->SetLedBrightness(level);
    QMenu* levels = OpenLevels();
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->actions().size(), 4);
    for (QAction* a : levels->actions())
      EXPECT_EQ(a->isChecked(), a->text() == QString::fromUtf8(checked)) << level;
    // The next pass must read a newly opened menu, whose check marks belong to the level set
    // there.
    QApplication::activePopupWidget()->close();
  }
}

TEST_F(LedMenuTest, AChoiceSetsTheLevelAndSendsItToEveryUnit) {
  // Firmware 1.1 alone would bring up no menu. The 2.0 unit makes it available, and the choice
  // then goes to the old unit as well.
  FakeUnit old(1, 1);
  FakeUnit current(2, 0);
  directory.units = {&old, &current};
  QMenu* levels = OpenLevels();
  ASSERT_NE(levels, nullptr);
  QAction* low = Entry(levels, "Low");
  ASSERT_NE(low, nullptr);
  low->trigger();
  // Low is stored as 4, the upper end of its band.
  EXPECT_EQ(combo->LedBrightness(), 4);
  EXPECT_EQ(old.sentLevels, std::vector<int>{4});
  EXPECT_EQ(current.sentLevels, std::vector<int>{4});
  parent.Deliver();
  EXPECT_TRUE(parent.reports.empty());  // nothing goes to the view
}

}  // namespace
}  // namespace Calyxon::GUI
