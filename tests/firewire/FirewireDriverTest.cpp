// The host's directory and units over the FireWire adaptor and the scripted bus: units
// found by GUID, settings and meters through FCP and block reads, a name kept by GUID,
// replugging, the permission hint, and the requests Linux leaves to the audio server.
#include <gtest/gtest.h>
#include <linux/firewire-constants.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "firewire/DriverRecords.h"
#include "firewire/FirewireDriver.h"
#include "hardware/Device.h"
#include "hardware/Devices.h"
#include "platform/WinError.h"
#include "tests/firewire/FakeBus.h"

namespace Calyxon::FireWire::Test {
namespace {

using Calyxon::Hardware::Devices;

constexpr uint64_t kGuidA = 0x0019A75A000000A1;
constexpr uint64_t kGuidB = 0x0019A75A000000B2;
constexpr auto kRescanWait = std::chrono::seconds(10);

class FirewireDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("calyxon-fw-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    setenv("CALYXON_CONFIG_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    Devices::Instance().RemoveAllListeners();
    Devices::Instance().Close();
    Devices::Instance().ReleaseUnits();
    Calyxon::Platform::InstallDriver(nullptr);
    driver.reset();
    unsetenv("CALYXON_CONFIG_DIR");
    std::filesystem::remove_all(folder);
  }

  std::shared_ptr<FirewireDriver> Start() {
    DriverSetup setup;
    setup.calls = bus;
    setup.units = bus;
    setup.namesFile = (folder / "firewire-units").string();
    setup.report = [this](const std::string& text) {
      std::lock_guard lock(reportMutex);
      reports.push_back(text);
    };
    setup.findAudioServer = NoAudioServer;  // whatever runs on this machine
    Devices::Instance().Close();
    driver = FirewireDriver::Create(std::move(setup));
    Calyxon::Platform::InstallDriver(driver);
    return driver;
  }

  std::filesystem::path folder;
  std::shared_ptr<FakeBus> bus = std::make_shared<FakeBus>();
  std::shared_ptr<FirewireDriver> driver;
  std::mutex reportMutex;
  std::vector<std::string> reports;
};

TEST_F(FirewireDriverTest, TheDirectoryDrivesUnitsOverTheBus) {
  (void)bus->Plug(kGuidA);
  (void)bus->Plug(kGuidB, {1, 2, 0, 0});
  Start();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_EQ(devices.UnitCount(), 2);
  ASSERT_TRUE(devices.SelectUnit(0));
  Calyxon::Hardware::Device* unit = devices.GetUnit(0);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Name(), "Calyxon");
  EXPECT_EQ(devices.GetUnit(1)->Name(), "Calyxon 2");

  // A setting reaches the unit's firmware as a command over FCP.
  ASSERT_TRUE(unit->SetChannelItem(1, 3, 42));
  EXPECT_EQ(bus->Unit(kGuidA)->State().channels[1].micGain, 42);
  // Meters come with a block read of the whole block, for either firmware.
  EXPECT_TRUE(unit->ReadMeters());
  EXPECT_TRUE(devices.GetUnit(1)->ReadMeters());

  // The name is kept by GUID and survives the driver.
  ASSERT_TRUE(unit->Rename("Studio A"));
  devices.Close();
  Start();
  ASSERT_TRUE(devices.Rescan());
  EXPECT_EQ(devices.GetUnit(0)->Name(), "Studio A");
  EXPECT_EQ(bus->IncomingRequests(), bus->AnsweredRequests());
}

TEST_F(FirewireDriverTest, WhatBelongsToTheAudioServerIsRefused) {
  (void)bus->Plug(kGuidA);
  Start();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  // The simulated firmware does not answer the plug format commands: no rate to report.
  EXPECT_EQ(devices.GetSampleRate(), 0u);
  uint32_t error = 0;
  std::array<uint8_t, kBufferSizeInfoSize> info{};
  EXPECT_FALSE(devices.ControlRequest(Request::kGetBufferSize, nullptr, 0, info.data(),
                                      kBufferSizeInfoSize, &error));
  EXPECT_EQ(error, Calyxon::Platform::kErrorNotSupported);
  EXPECT_FALSE(devices.ControlRequest(Request::kStopStreaming, nullptr, 0, nullptr, 0, &error));
  EXPECT_EQ(error, Calyxon::Platform::kErrorNotSupported);
}

TEST_F(FirewireDriverTest, AReplugWithTheSameGuidIsTheSameUnit) {
  (void)bus->Plug(kGuidA);
  Start();
  std::mutex mutex;
  std::vector<std::pair<Calyxon::Platform::InterfaceChange, std::string>> changes;
  const uint64_t subscription = driver->Subscribe(
      kUnitInterfaceClass, [&](Calyxon::Platform::InterfaceChange c, const std::string& p) {
        std::lock_guard lock(mutex);
        changes.emplace_back(c, p);
      });
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_EQ(devices.UnitCount(), 1);
  {
    uint32_t error = 0;
    const auto set = driver->GetClassDevs(kUnitInterfaceClass, &error);
    ASSERT_EQ(set->Size(), 1u);
  }

  // The removal reaches the directory as the driver's units-changed notification.
  uint64_t seen = devices.RescanGeneration();
  bus->Unplug(kGuidA);
  ASSERT_TRUE(devices.WaitForRescan(seen, kRescanWait));
  EXPECT_EQ(devices.UnitCount(), 0);

  seen = devices.RescanGeneration();
  const std::string devnode = bus->Plug(kGuidA);
  ASSERT_TRUE(devices.WaitForRescan(seen, kRescanWait));
  ASSERT_EQ(devices.UnitCount(), 1);
  EXPECT_EQ(devnode, "/dev/fw2");  // a new node, the same unit
  ASSERT_TRUE(devices.SelectUnit(0));
  EXPECT_TRUE(devices.GetUnit(0)->SetChannelItem(0, 3, 30));
  EXPECT_EQ(bus->Unit(kGuidA)->State().channels[0].micGain, 30);
  driver->Unsubscribe(subscription);

  std::lock_guard lock(mutex);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].first, Calyxon::Platform::InterfaceChange::Removal);
  EXPECT_EQ(changes[1].first, Calyxon::Platform::InterfaceChange::Arrival);
  EXPECT_EQ(changes[0].second, changes[1].second);
  EXPECT_EQ(changes[0].second, FirewireDriver::UnitPath(kGuidA));
}

TEST_F(FirewireDriverTest, APermissionErrorNamesTheUdevRule) {
  const std::string devnode = bus->Plug(kGuidA);
  bus->DenyAccess(kGuidA, true);
  Start();
  uint32_t error = 0;
  EXPECT_EQ(driver->Open(FirewireDriver::UnitPath(kGuidA), true, &error),
            Calyxon::Platform::kInvalidFile);
  EXPECT_EQ(error, Calyxon::Platform::kErrorAccessDenied);
  EXPECT_EQ(driver->Open(FirewireDriver::UnitPath(kGuidA), true, &error),
            Calyxon::Platform::kInvalidFile);
  std::lock_guard lock(reportMutex);
  ASSERT_EQ(reports.size(), 1u);  // once per node, not per attempt
  EXPECT_NE(reports[0].find(devnode), std::string::npos);
  EXPECT_NE(reports[0].find("70-calyxon.rules"), std::string::npos);
  EXPECT_NE(reports[0].find("udevadm"), std::string::npos);
}

TEST_F(FirewireDriverTest, UnitRequestsCheckTheirSizes) {
  (void)bus->Plug(kGuidA);
  Start();
  uint32_t error = 0;
  const Calyxon::Platform::FileHandle file =
      driver->Open(FirewireDriver::UnitPath(kGuidA), true, &error);
  ASSERT_NE(file, Calyxon::Platform::kInvalidFile);
  std::array<uint8_t, kFrameRequestSize> in{};
  std::array<uint8_t, kFrameReplySize> out{};
  uint32_t bytes = 0;
  // A frame length of 0 or above the area is refused before anything is sent.
  for (uint32_t length : {0u, kFrameAreaSize + 1}) {
    in[4] = static_cast<uint8_t>(length);
    in[5] = static_cast<uint8_t>(length >> 8);
    EXPECT_EQ(driver->Ioctl(file, Request::kCommandFrame, in.data(), kFrameRequestSize, out.data(),
                            kFrameReplySize, &bytes, nullptr),
              Calyxon::Platform::kErrorInvalidParameter);
  }
  EXPECT_TRUE(bus->Sent().empty());
  EXPECT_EQ(driver->Ioctl(file, Request::kCommandFrame, in.data(), kFrameRequestSize - 1,
                          out.data(), kFrameReplySize, &bytes, nullptr),
            Calyxon::Platform::kErrorInvalidParameter);
  // No notification waits: the fetch says so.
  EXPECT_EQ(driver->Ioctl(file, Request::kFetchNotification, nullptr, 0, out.data(),
                          kFrameReplySize, &bytes, nullptr),
            Calyxon::Platform::kErrorNoMoreItems);
  driver->Close(file);
  EXPECT_EQ(bus->OpenDescriptors(), 0u);
}

TEST_F(FirewireDriverTest, TheNamesFileSurvivesGarbageAndTakesNoLineBreaks) {
  (void)bus->Plug(kGuidA);
  (void)bus->Plug(kGuidB);
  {
    std::ofstream names(folder / "firewire-units");
    names << "not a line of ours\n"
          << "0019a75a000000zz Broken digits\n"
          << "0019a75a000000b2 Booth\n"
          << "0019a75a000000a1\n";  // a GUID without a name
  }
  Start();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_EQ(devices.UnitCount(), 2);
  EXPECT_EQ(devices.GetUnit(0)->Name(), "Calyxon");
  EXPECT_EQ(devices.GetUnit(1)->Name(), "Booth");
  // A line break would split the file's line: such a name is refused, the old one kept.
  EXPECT_FALSE(devices.GetUnit(1)->Rename("Two\nLines"));
  ASSERT_TRUE(devices.GetUnit(0)->Rename("Live Room"));
  // The file keeps the record's 8-bit bytes, as the unit's record holds them.
  ASSERT_TRUE(devices.GetUnit(1)->Rename("B\u00FChne"));
  devices.Close();
  Start();
  ASSERT_TRUE(devices.Rescan());
  EXPECT_EQ(devices.GetUnit(0)->Name(), "Live Room");
  EXPECT_EQ(devices.GetUnit(1)->Name(), "B\u00FChne");
  std::ifstream names(folder / "firewire-units");
  const std::string text((std::istreambuf_iterator<char>(names)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" B\xFChne\n"), std::string::npos) << text;
}

// A unit that answers the plug signal format commands: 48 kHz now, 44.1 to 96 kHz offered.
class PlugFormats {
 public:
  explicit PlugFormats(FakeBus& bus) : bus_(bus) {}
  bool operator()(const SentRequest& r) {
    const auto& f = r.payload;
    if (r.offset != 0xFFFFF0000B00 || f.size() < 8 || f[1] != 0xFF ||
        (f[2] != 0x18 && f[2] != 0x19)) {
      return false;
    }
    std::vector<uint8_t> answer = f;
    std::lock_guard lock(mutex_);
    switch (f[0]) {
      case 0x01:  // STATUS: the current format
        answer[0] = 0x0C;
        answer[4] = 0x90;
        answer[5] = code_;
        break;
      case 0x02:  // SPECIFIC INQUIRY: 44.1 to 96 kHz
        answer[0] = f[4] == 0x90 && f[5] >= 1 && f[5] <= 4 ? 0x0C : 0x0A;
        break;
      case 0x00:  // CONTROL: takes the rate
        answer[0] = 0x09;
        code_ = f[5];
        controls_.push_back(f);
        break;
      default:
        answer[0] = 0x08;
    }
    bus_.QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
    bus_.QueueFcpWrite(r.fd, answer, bus_.NodeId(kGuidA), r.generation);
    return true;
  }
  std::vector<std::vector<uint8_t>> Controls() {
    std::lock_guard lock(mutex_);
    return controls_;
  }

 private:
  FakeBus& bus_;
  std::mutex mutex_;
  uint8_t code_ = 2;  // 48 kHz
  std::vector<std::vector<uint8_t>> controls_;
};

TEST_F(FirewireDriverTest, TheSampleRateIsTheUnitsPlugFormat) {
  (void)bus->Plug(kGuidA);
  auto formats = std::make_shared<PlugFormats>(*bus);
  bus->SetScript([formats](const SentRequest& r) { return (*formats)(r); });
  Start();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  EXPECT_EQ(devices.GetSampleRate(), 48000u);
  std::vector<uint32_t> rates;
  EXPECT_EQ(devices.GetAvailableSampleRates(rates), 48000u);
  EXPECT_EQ(rates, (std::vector<uint32_t>{44100, 48000, 88200, 96000}));

  ASSERT_TRUE(devices.SetSampleRate(44100));
  const auto controls = formats->Controls();
  ASSERT_EQ(controls.size(), 2u);  // the unit's input plug, then its output plug
  EXPECT_EQ(controls[0], (std::vector<uint8_t>{0x00, 0xFF, 0x19, 0x00, 0x90, 0x01, 0xFF, 0xFF}));
  EXPECT_EQ(controls[1], (std::vector<uint8_t>{0x00, 0xFF, 0x18, 0x00, 0x90, 0x01, 0xFF, 0xFF}));
  EXPECT_EQ(devices.GetSampleRate(), 44100u);
  EXPECT_FALSE(devices.SetSampleRate(44000));  // no stream format carries it
  EXPECT_EQ(formats->Controls().size(), 2u);
}

TEST_F(FirewireDriverTest, ABusResetMakesTheHostArmItsNotifyAgain) {
  (void)bus->Plug(kGuidA, {1, 2, 0, 0});  // reports changes through an armed NOTIFY
  Start();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_TRUE(devices.SelectUnit(0));
  ASSERT_TRUE(devices.GetUnit(0)->ArmNotification());
  const auto notifies = [](const std::vector<SentRequest>& sent, uint32_t generation) {
    return std::count_if(sent.begin(), sent.end(), [&](const SentRequest& r) {
      return !r.payload.empty() && r.payload[0] == 0x03 && r.generation == generation;
    });
  };
  const uint32_t before = bus->Generation();
  ASSERT_GE(notifies(bus->Sent(), before), 1);
  // The unit forgets its NOTIFY with the reset; the host learns of it as of an answer and
  // arms it again in the new generation.
  bus->BusReset();
  EXPECT_TRUE(bus->WaitForSent(
      [&](const std::vector<SentRequest>& sent) { return notifies(sent, before + 1) >= 1; },
      kRescanWait));
}

}  // namespace
}  // namespace Calyxon::FireWire::Test
