// Hot-plug: the driver's arrival and removal reports reach the view on the user-interface
// thread and rebuild the unit list; the directory's own rescan (its worker hears the
// driver's units-changed notification) refills the list too. Whichever of the two rescans
// comes last, the view ends with the first unit selected, listening to it, and showing
// the page it showed before.
#include <condition_variable>
#include <mutex>

#include "ViewActions.h"
#include "gui/widgets/Combo.h"
#include "hardware/DriverCodes.h"

namespace Calyxon::GUI::Testing {
namespace {

// Hears the driver's interface reports after the view (it subscribes later, and the
// driver reports in the order of subscription), so once a report arrived here, the view
// has posted its message.
class ReportWatch {
 public:
  explicit ReportWatch(Calyxon::Sim::SimDriver& driver) : driver_(driver) {
    id_ = driver_.Subscribe(Hardware::kUnitInterfaceClass,
                            [this](Calyxon::Platform::InterfaceChange, const std::string&) {
                              {
                                std::lock_guard lock(mutex_);
                                ++reports_;
                              }
                              arrived_.notify_all();
                            });
  }
  ~ReportWatch() { driver_.Unsubscribe(id_); }
  [[nodiscard]] bool WaitFor(int reports) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, Calyxon::Testing::kEventWait,
                             [&] { return reports_ >= reports; });
  }

 private:
  Calyxon::Sim::SimDriver& driver_;
  uint64_t id_ = 0;
  std::mutex mutex_;
  std::condition_variable arrived_;
  int reports_ = 0;
};

enum class Order { DirectoryFirst, ViewFirst };

class MainViewHotPlug : public ViewActions, public ::testing::WithParamInterface<Order> {
 protected:
  // Plugs or unplugs a unit and lets both rescans run in the order of the test.
  void Change(const std::function<void()>& change) {
    auto& devices = Hardware::Devices::Instance();
    ++expectedReports;
    if (GetParam() == Order::DirectoryFirst) {
      const uint64_t seen = devices.RescanGeneration();
      change();
      ASSERT_TRUE(watch->WaitFor(expectedReports));
      ASSERT_TRUE(devices.WaitForRescan(seen, Calyxon::Testing::kEventWait));
      WaitForDrain();
      Settle();
      return;
    }
    uint64_t seen = 0;
    {
      // The directory's worker waits for its lock until the view has rebuilt its list.
      std::unique_lock hold(devices.Lock());
      change();
      ASSERT_TRUE(watch->WaitFor(expectedReports));
      Settle();
      seen = devices.RescanGeneration();
    }
    ASSERT_TRUE(devices.WaitForRescan(seen, Calyxon::Testing::kEventWait));
    WaitForDrain();
    Settle();
  }

  // The worker holds the directory lock for its whole drain, the rescan and the event
  // after it included: once the lock is free again, the event has been posted.
  static void WaitForDrain() { std::lock_guard drained(Hardware::Devices::Instance().Lock()); }

  void ExpectShowingFirstUnit(int units, int page) {
    auto& devices = Hardware::Devices::Instance();
    EXPECT_EQ(Get<Combo>(Member::UnitSelector)->GetCount(), units);
    EXPECT_EQ(Get<Combo>(Member::UnitSelector)->GetSelection(), 0);
    EXPECT_EQ(devices.SelectedIndex(), 0);
    ASSERT_TRUE(Unit());
    EXPECT_EQ(Unit()->ListenerCount(), 1u) << "the view listens to the selected unit";
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->CurrentPage(), page);
    EXPECT_TRUE(On(Member::Tabs, page));
    EXPECT_TRUE(view->PageContainer(2)->isVisible());
  }

  std::unique_ptr<ReportWatch> watch;
  int expectedReports = 0;
};

TEST_P(MainViewHotPlug, PlugRemoveAndPlugBackWhilePageThreeShows) {
  StartView();
  watch = std::make_unique<ReportWatch>(*driver);
  EXPECT_EQ(view->SelectPage(3), 3);
  Settle();

  uint32_t second = 0;
  Change([&] { second = driver->PlugUnit(Calyxon::Sim::UnitSetup{}); });
  ExpectShowingFirstUnit(2, 3);
  // The page is filled from the first unit: the mix it shows was announced to it.
  EXPECT_EQ(SimState(0).shownMix, 1);

  Change([&] { ASSERT_TRUE(driver->UnplugUnit(second)); });
  ExpectShowingFirstUnit(1, 3);

  Change([&] { ASSERT_TRUE(driver->UnplugUnit(0)); });
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(Get<Combo>(Member::UnitSelector)->GetCount(), 0);

  Change([&] { (void)driver->PlugUnit(Calyxon::Sim::UnitSetup{}); });
  ExpectShowingFirstUnit(1, 3);
  watch.reset();
}

INSTANTIATE_TEST_SUITE_P(BothRescanOrders, MainViewHotPlug,
                         ::testing::Values(Order::DirectoryFirst, Order::ViewFirst),
                         [](const auto& param) {
                           return param.param == Order::DirectoryFirst ? "DirectoryFirst"
                                                                       : "ViewFirst";
                         });

using MainViewDeviceChange = ViewActions;

TEST_F(MainViewDeviceChange, OnlyInterfaceArrivalsAndRemovalsRebuildTheList) {
  StartView();
  auto& devices = Hardware::Devices::Instance();
  struct Case {
    WPARAM type;
    LPARAM deviceType;
    bool rescans;
  };
  for (const Case& c : {Case{MainView::kDeviceArrival, MainView::kDeviceTypeInterface, true},
                        Case{MainView::kDeviceRemoveComplete, MainView::kDeviceTypeInterface, true},
                        Case{0x0007, MainView::kDeviceTypeInterface, false},
                        Case{MainView::kDeviceArrival, 2, false}}) {
    const uint64_t before = devices.RescanGeneration();
    EXPECT_EQ(Send(*view, Message{MainView::WM_DEVICECHANGE, c.type, c.deviceType}), 1);
    EXPECT_EQ(devices.RescanGeneration() != before, c.rescans) << c.type << " " << c.deviceType;
    Settle();
  }
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
