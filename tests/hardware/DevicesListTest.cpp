// The unit list and the selection.
#include "SimFixture.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SimTest;

class UnitSelection : public SimTest {};

TEST_F(UnitSelection, StartsEmptyAndRefusesPositionsOutsideTheList) {
  StartWithFirmware(2, {Calyxon::Sim::FirmwareVersion{}});
  Devices& devices = Devices::Instance();
  (void)devices.Rescan();  // the units stay listed even when a later step fails
  EXPECT_EQ(devices.UnitCount(), 2);
  EXPECT_EQ(devices.SelectedIndex(), -1);
  EXPECT_EQ(devices.GetSelectedUnit(), nullptr);
  EXPECT_EQ(devices.GetUnit(-1), nullptr);
  EXPECT_EQ(devices.GetUnit(2), nullptr);
  EXPECT_FALSE(devices.SelectUnit(-1));
  EXPECT_FALSE(devices.SelectUnit(2));
  EXPECT_EQ(devices.SelectedIndex(), -1);
  EXPECT_FALSE(devices.LeaseSelectedUnit());
}

TEST_F(UnitSelection, MovingTheSelectionEmptiesTheOldUnitsListenersAndAnnouncesOnce) {
  StartWithFirmware(2, {Calyxon::Sim::FirmwareVersion{}});
  Devices& devices = Devices::Instance();
  (void)devices.Rescan();  // the units stay listed even when a later step fails
  EventRecorder view, unitListener;
  devices.AddListener(&view);
  ASSERT_TRUE(devices.SelectUnit(0));
  EXPECT_EQ(view.Take().size(), 1u);
  devices.GetUnit(0)->AddListener(&unitListener);

  EXPECT_TRUE(devices.SelectUnit(0));
  EXPECT_TRUE(view.Take().empty()) << "selecting the selected unit sends nothing";
  EXPECT_EQ(devices.GetUnit(0)->ListenerCount(), 1u);

  ASSERT_TRUE(devices.SelectUnit(1));
  EXPECT_EQ(view.Take(), (std::vector<EventRecorder::Event>{{WM_APP_UNIT_SELECTED, 0, 0}}));
  EXPECT_EQ(devices.GetUnit(0)->ListenerCount(), 0u);
  EXPECT_EQ(devices.GetSelectedUnit(), devices.GetUnit(1));
  EXPECT_TRUE(devices.IsSelected(devices.GetUnit(1)));
  EXPECT_FALSE(devices.IsSelected(devices.GetUnit(0)));

  // A rescan releases every unit and clears the selection.
  (void)devices.Rescan();  // the units stay listed even when a later step fails
  EXPECT_EQ(devices.SelectedIndex(), -1);
  EXPECT_EQ(devices.GetSelectedUnit(), nullptr);
}

}  // namespace
}  // namespace Calyxon::Hardware
