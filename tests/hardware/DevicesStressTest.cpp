// The directory under load: units come and go and the sample rate changes while another
// thread selects units, reads meters and sets items. Run under ThreadSanitizer in CI.
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "SimFixture.h"
#include "hardware/DriverCodes.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

class DirectoryStress : public SimTest {};

TEST_F(DirectoryStress, HotPlugAndRateChangesBesideAUserLeaveAConsistentDirectory) {
  Calyxon::Sim::Options options;
  options.units = 3;
  options.firmware = {Calyxon::Sim::FirmwareVersion{1, 4}, Calyxon::Sim::FirmwareVersion{1, 2}};
  Start(options).SetLogging(false);
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());

  // The last microphone gain each unit accepted, by unit identifier.
  std::map<std::string, std::map<int, int>> accepted;
  std::atomic<bool> stop{false};
  std::atomic<int> operations{0};
  std::thread user([&] {
    std::mt19937 rng(1218);
    while (!stop.load()) {
      const int count = devices.UnitCount();
      if (count > 0)
        (void)devices.SelectUnit(static_cast<int>(rng() % static_cast<unsigned>(count)));
      if (UnitLease unit = devices.LeaseSelectedUnit()) {
        (void)unit->ReadMeters();
        const int channel = static_cast<int>(rng() % 4);
        const int gain = 10 + static_cast<int>(rng() % 56);
        if (unit->SetChannelItem(channel, ChannelItem::kMicGain, gain)) {
          accepted[unit->GuidText()][channel] = gain;
        }
      }
      // A unit taken without a lease stays safe to ask even when a rescan releases it.
      if (Device* unit = devices.GetSelectedUnit()) (void)unit->IsOpen();
      ++operations;
    }
  });

  std::mt19937 rng(42);
  for (int round = 0; round < 30; ++round) {
    Calyxon::Sim::UnitSetup setup;
    setup.firmware =
        round % 2 == 0 ? Calyxon::Sim::FirmwareVersion{1, 4} : Calyxon::Sim::FirmwareVersion{1, 2};
    uint64_t seen = devices.RescanGeneration();
    (void)driver->PlugUnit(setup);
    driver->Control().QueueDriverNotification(kNotifyRateChanged);
    // Each change is rescanned by the worker while the user goes on.
    EXPECT_TRUE(devices.WaitForRescan(seen, Testing::kEventWait));
    const std::vector<uint32_t> present = driver->PresentUnits();
    if (present.size() > 2) {
      seen = devices.RescanGeneration();
      (void)driver->UnplugUnit(present[rng() % present.size()]);
      EXPECT_TRUE(devices.WaitForRescan(seen, Testing::kEventWait));
    }
  }
  stop.store(true);
  user.join();
  EXPECT_GT(operations.load(), 0);

  {
    // The last change was queued after the rate notification, and the worker has finished
    // the drain that took it once the directory lock can be had.
    std::lock_guard lock(devices.Lock());
    EXPECT_EQ(driver->Control().QueuedNotifications(), 0u);
  }
  ASSERT_TRUE(devices.Rescan());  // on this thread: also frees the units the worker released
  const std::vector<uint32_t> present = driver->PresentUnits();
  ASSERT_EQ(devices.UnitCount(), static_cast<int>(present.size()));
  for (int i = 0; i < devices.UnitCount(); ++i) {
    Device* unit = devices.GetUnit(i);
    const Calyxon::Sim::UnitState state = driver->Unit(present[static_cast<size_t>(i)])->State();
    for (const auto& [channel, gain] : accepted[unit->GuidText()]) {
      EXPECT_EQ(state.channels[static_cast<size_t>(channel)].micGain, gain)
          << "unit " << unit->GuidText() << " channel " << channel;
      EXPECT_EQ(unit->GetChannelItem(ChannelItem::kMicGain, channel), gain);
    }
  }
  devices.Close();
  EXPECT_EQ(driver->OpenHandleCount(), 0u) << "every unit and the control channel released";
  EXPECT_EQ(driver->StrayCloseCount(), 0u) << "nothing released twice";
}

}  // namespace
}  // namespace Calyxon::Hardware
