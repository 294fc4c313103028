// The meters: which reading each meter of each page shows, overload and Clipsafe lamps,
// the ADAT meter source, and when the view reads the unit at all.
#include <QTest>

#include "ViewTestSupport.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Meter.h"
#include "hardware/DriverCodes.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace ChannelItem = Hardware::ChannelItem;
constexpr uint32_t kReadMeters = Hardware::UnitIoctl::kReadBlock;

struct Expected {
  Member meters;
  int meter;
  int reading;
};

// What each page's meters show, by reading number: inputs 0-9, outputs 10-21, the
// playback pair of mix m at 22 + 2m, ADAT send 34-41 and return 42-49.
std::vector<Expected> ExpectedMap(int page, bool adatReturn) {
  std::vector<Expected> e;
  if (page == 0) {
    for (int k = 0; k < 10; ++k) e.push_back({Member::InputMeters, k, k});
  } else if (page == 1) {
    for (int k = 0; k < 12; ++k) e.push_back({Member::OutputMeters, k, 10 + k});
  } else if (page >= 2 && page <= 7) {
    const int m = page - 2;
    for (int k = 0; k < 10; ++k) e.push_back({Member::MixMeters, k, k});
    e.push_back({Member::MixMeters, 10, 22 + 2 * m});
    e.push_back({Member::MixMeters, 11, 23 + 2 * m});
    e.push_back({Member::MixMeters, 12, 10 + 2 * m});
    e.push_back({Member::MixMeters, 13, 11 + 2 * m});
  } else if (page == 8) {
    for (int k = 0; k < 8; ++k) e.push_back({Member::AdatMeters, k, (adatReturn ? 42 : 34) + k});
  }
  return e;
}

class MainViewMeters : public ViewTest {
 protected:
  // Pins every reading to its own level, so that a meter fed the wrong reading shows it.
  void PinDistinctReadings() {
    // Three meter steps apart on the unit's 16-bit scale.
    for (int k = 0; k < Hardware::kMeterCount; ++k)
      ASSERT_TRUE(driver->Unit(0)->SetReading(k, MeterTableB()[static_cast<size_t>(3 * k + 5)]));
  }
  void Tick() { Send(*view, Message{WM_TIMER, static_cast<WPARAM>(view->MeterTimer()), 0}); }
  int ValueOfReading(int reading) {
    const Hardware::MeterReading r = Unit()->Meter(reading);
    return MeterValueFromLevel(r.level, r.scale);
  }
  void ClickAdatReturn() {
    auto* ret = Get<Button>(Member::AdatReturn);
    QTest::mouseClick(ret, Qt::LeftButton, {}, QPoint(5, 5));
  }
};

TEST_F(MainViewMeters, EveryTimerShowsItsReadingsOnThePagesMeters) {
  StartView();
  PinDistinctReadings();
  view->show();
  const struct {
    int page;
    bool adatReturn;
    int timer;
  } kPages[] = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {3, false, 2}, {4, false, 2},
                {5, false, 2}, {6, false, 2}, {7, false, 2}, {8, false, 4}, {8, true, 3}};
  for (const auto& p : kPages) {
    SCOPED_TRACE(testing::Message() << "page " << p.page << (p.adatReturn ? " return" : ""));
    view->SelectPage(p.page);
    if (p.adatReturn) ClickAdatReturn();
    ASSERT_EQ(view->MeterTimer(), p.timer);
    Tick();
    std::set<int> values;
    for (const Expected& e : ExpectedMap(p.page, p.adatReturn)) {
      const int value = Get<Meter>(e.meters, e.meter)->GetValue();
      EXPECT_EQ(value, ValueOfReading(e.reading)) << "meter " << e.meter << " ← " << e.reading;
      values.insert(value);
    }
    // The readings are told apart by the meters.
    EXPECT_EQ(values.size(), ExpectedMap(p.page, p.adatReturn).size());
    // Showing the page again starts every meter from 0.
    view->SelectPage(p.page);
    for (const Expected& e : ExpectedMap(p.page, p.adatReturn))
      EXPECT_EQ(Get<Meter>(e.meters, e.meter)->GetValue(), 0);
  }
  // Mix 3 (page 5): the bus meters show analogue outputs 7 and 8.
  view->SelectPage(5);
  Tick();
  EXPECT_EQ(Get<Meter>(Member::MixMeters, 12)->GetValue(), ValueOfReading(16));
  EXPECT_EQ(Get<Meter>(Member::MixMeters, 13)->GetValue(), ValueOfReading(17));
}

TEST_F(MainViewMeters, LampsFollowTheOverloadCountAndTheClipsafeState) {
  StartView();
  view->show();
  // Channel 2 has Clipsafe on and is overloaded, so Clipsafe acts; channel 5 has it on
  // with a quiet signal, so its lamp stays dark.
  ASSERT_TRUE(Unit()->SetChannelItem(2, ChannelItem::kClipsafe, 1));
  ASSERT_TRUE(Unit()->SetChannelItem(5, ChannelItem::kClipsafe, 1));
  ASSERT_TRUE(driver->Unit(0)->SetReading(2, 0xFFFF));
  ASSERT_TRUE(driver->Unit(0)->SetReading(5, 1000));
  for (int page : {0, 2}) {
    SCOPED_TRACE(page);
    view->SelectPage(page);
    const Member overloads = page == 0 ? Member::InputOverloads : Member::MixOverloads;
    const Member clipsafe = page == 0 ? Member::InputClipsafeActivity : Member::MixClipsafeActivity;
    Tick();
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(Get<Button>(overloads, c)->IsOn(), c == 2) << c;
      EXPECT_EQ(Get<Button>(clipsafe, c)->IsOn(), c == 2) << c;
    }
  }
  // The unit model holds an overload for a number of reads, then lets it go.
  ASSERT_TRUE(driver->Unit(0)->SetReading(2, 1000));
  int ticksLit = 0;
  for (int i = 0; i < 20 && Get<Button>(Member::MixOverloads, 2)->IsOn(); ++i, ++ticksLit) Tick();
  EXPECT_GE(ticksLit, 10);
  EXPECT_LE(ticksLit, 13);
  EXPECT_FALSE(Get<Button>(Member::MixOverloads, 2)->IsOn());
}

TEST_F(MainViewMeters, SwitchingTheAdatSourceSwapsTimersAndZeroesTheMeters) {
  StartView();
  PinDistinctReadings();
  view->show();
  view->SelectPage(8);
  EXPECT_EQ(view->MeterTimer(), 4);
  Tick();
  ASSERT_NE(Get<Meter>(Member::AdatMeters, 0)->GetValue(), 0);
  ClickAdatReturn();
  EXPECT_EQ(view->MeterTimer(), 3);
  EXPECT_TRUE(Get<Button>(Member::AdatReturn)->IsOn());
  EXPECT_FALSE(Get<Button>(Member::AdatSend)->IsOn());
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(Get<Meter>(Member::AdatMeters, k)->GetValue(), 0);
    EXPECT_EQ(At(Member::AdatMeters, k)->toolTip(),
              QStringLiteral("ADAT return channel %1 meter").arg(k + 1));
  }
  // The page shown again keeps the source the user chose.
  view->SelectPage(0);
  view->SelectPage(8);
  EXPECT_EQ(view->MeterTimer(), 3);
  EXPECT_TRUE(Get<Button>(Member::AdatReturn)->IsOn());
}

TEST_F(MainViewMeters, TheDiagramAndAMissingUnitMakeNoDriverRequest) {
  StartView();
  view->show();
  view->SelectPage(0);
  EXPECT_TRUE(HasTimers());
  view->SelectPage(9);
  EXPECT_EQ(view->MeterTimer(), MainView::kNoTimer);
  EXPECT_FALSE(HasTimers());
  (void)driver->TakeLog();
  Settle();
  EXPECT_EQ(RequestsOf(kReadMeters), 0);
}

TEST_F(MainViewMeters, WithoutAUnitNoTimerRunsAndATickAsksTheDriverNothing) {
  Calyxon::Sim::Options none;
  none.units = 0;
  StartView(none);
  view->SelectPage(8);
  EXPECT_EQ(view->MeterTimer(), MainView::kNoTimer);
  for (int timer = 0; timer < 5; ++timer)
    Send(*view, Message{WM_TIMER, static_cast<WPARAM>(timer), 0});
  EXPECT_EQ(RequestsOf(kReadMeters), 0);
}

TEST_F(MainViewMeters, TheTimerStopsWhileTheViewIsHiddenAndResumesWhenItShows) {
  StartView();
  view->show();
  view->SelectPage(1);
  EXPECT_EQ(view->MeterTimer(), 1);
  view->hide();
  EXPECT_EQ(view->MeterTimer(), MainView::kNoTimer);
  EXPECT_FALSE(HasTimers());
  view->show();
  EXPECT_EQ(view->MeterTimer(), 1);
  EXPECT_TRUE(HasTimers());
}

TEST_F(MainViewMeters, MetersMoveOnEveryPageFromTheUnitsLiveSignals) {
  StartView({}, Calyxon::Sim::SignalMode::Live);
  // ADAT send and return carry signal only while the ADAT port is used both ways.
  ASSERT_TRUE(Unit()->SetUnitItem(Hardware::UnitItem::kAdatMode, 3));
  view->show();
  for (int page = 0; page <= 8; ++page) {
    SCOPED_TRACE(page);
    view->SelectPage(page);
    const std::vector<Expected> map = ExpectedMap(page, false);
    const auto moved = [&] {
      for (const Expected& e : map)
        if (Get<Meter>(e.meters, e.meter)->GetValue() == 0) return false;
      return true;
    };
    // Driven by the view's own 40 ms timer.
    EXPECT_TRUE(QTest::qWaitFor(moved, 5000));
  }
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
