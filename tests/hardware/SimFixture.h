// A simulated driver installed for one test, a private configuration folder, and a clean
// unit directory before and after.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../config/TempDir.h"
#include "DriverVariants.h"
#include "hardware/Device.h"
#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "platform/Driver.h"
#include "platform/WinError.h"
#include "sim/SimDriver.h"

namespace Calyxon::Testing {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CALYXON_CONFIG_DIR", config.Path().c_str(), 1); }
  void TearDown() override {
    Hardware::Devices::Instance().RemoveAllListeners();
    Hardware::Devices::Instance().Close();
    Hardware::Devices::Instance().ReleaseUnits();
    Calyxon::Platform::InstallDriver(nullptr);
    unsetenv("CALYXON_CONFIG_DIR");
  }

  // Installs a simulated driver with the given options, behind the test's driver variant.
  Calyxon::Sim::SimDriver& Start(Calyxon::Sim::Options options = {}) {
    // A directory still open on the previous driver lets it go first.
    Hardware::Devices::Instance().Close();
    options.signals = Calyxon::Sim::SignalMode::Off;
    driver = variant->start(options);
    return *driver;
  }
  Calyxon::Sim::SimDriver& StartWithFirmware(int units,
                                             std::vector<Calyxon::Sim::FirmwareVersion> firmware) {
    Calyxon::Sim::Options options;
    options.units = static_cast<uint32_t>(units);
    options.firmware = std::move(firmware);
    return Start(options);
  }

  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> Interfaces() {
    uint32_t error = 0;
    return Calyxon::Platform::CurrentDriver()->GetClassDevs(Hardware::kUnitInterfaceClass, &error);
  }

  // Opens unit index as a Device outside the directory.
  std::unique_ptr<Hardware::Device> OpenDevice(uint32_t index) {
    auto set = Interfaces();
    auto device = std::make_unique<Hardware::Device>();
    EXPECT_TRUE(device->Open(set.get(), index));
    return device;
  }

  // The command frames sent since the log was last taken, in order.
  std::vector<std::vector<uint8_t>> FramesSent() {
    std::vector<std::vector<uint8_t>> frames;
    for (const Calyxon::Sim::LogEntry& entry : driver->TakeLog()) {
      if (entry.code != Hardware::UnitIoctl::kSendFrame || entry.input.size() < 8) continue;
      const uint32_t length = entry.input[4] | entry.input[5] << 8 | entry.input[6] << 16 |
                              static_cast<uint32_t>(entry.input[7]) << 24;
      frames.emplace_back(
          entry.input.begin() + 8,
          entry.input.begin() + 8 + std::min<size_t>(length, entry.input.size() - 8));
    }
    return frames;
  }
  // The vendor command bytes (byte 6) of the frames sent since the log was last taken.
  std::vector<uint8_t> CommandsSent() {
    std::vector<uint8_t> commands;
    for (const auto& frame : FramesSent()) commands.push_back(frame.size() > 6 ? frame[6] : 0);
    return commands;
  }
  std::vector<uint32_t> RequestsSent() {
    std::vector<uint32_t> codes;
    for (const Calyxon::Sim::LogEntry& entry : driver->TakeLog()) codes.push_back(entry.code);
    return codes;
  }

  TempDir config;
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  const DriverVariant* variant = &PlainDriver();
};

// A fixture run once per driver variant: TEST_P on it, and instantiate it with
// CALYXON_ON_EVERY_DRIVER(fixture).
template <class Base>
class OnEveryDriver : public Base, public ::testing::WithParamInterface<DriverVariant> {
 protected:
  void SetUp() override {
    this->variant = &this->GetParam();
    Base::SetUp();
  }
};

inline std::string VariantName(const ::testing::TestParamInfo<DriverVariant>& info) {
  return info.param.name;
}

#define CALYXON_ON_EVERY_DRIVER(fixture)                                                     \
  INSTANTIATE_TEST_SUITE_P(Drivers, fixture, ::testing::ValuesIn(Testing::DriverVariants()), \
                           Testing::VariantName)

// Command faults of the simulated unit: refuse with a response code, or act on the
// frame but cut or scramble the answer.
inline Calyxon::Sim::CommandFault Refuse(uint16_t command, uint8_t response = 0x0A,
                                         int count = Calyxon::Sim::kUnlimited) {
  Calyxon::Sim::CommandFault fault;
  fault.command = command;
  fault.response = response;
  fault.count = count;
  return fault;
}
inline Calyxon::Sim::CommandFault Truncate(uint16_t command, uint32_t bytes,
                                           int count = Calyxon::Sim::kUnlimited) {
  Calyxon::Sim::CommandFault fault;
  fault.command = command;
  fault.response = std::nullopt;
  fault.truncate = bytes;
  fault.count = count;
  return fault;
}
inline Calyxon::Sim::CommandFault Garble(uint16_t command, int count = Calyxon::Sim::kUnlimited) {
  Calyxon::Sim::CommandFault fault;
  fault.command = command;
  fault.response = std::nullopt;
  fault.garble = true;
  fault.count = count;
  return fault;
}

// How long a test waits for something another thread does before it calls it lost.
inline constexpr std::chrono::milliseconds kEventWait{5000};

// Records the events a source sends, on whichever thread sends them.
struct EventRecorder : Hardware::EventListener {
  struct Event {
    uint32_t event;
    uintptr_t wParam;
    intptr_t lParam;
    friend bool operator==(const Event&, const Event&) = default;
  };
  std::mutex mutex;
  std::condition_variable recorded;
  std::vector<Event> events;
  void OnEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) override {
    {
      std::lock_guard lock(mutex);
      events.push_back({event, wParam, lParam});
    }
    recorded.notify_all();
  }
  // Waits until an event with this number is among those recorded and not yet taken.
  bool WaitFor(uint32_t event, std::chrono::milliseconds timeout = kEventWait) {
    return WaitUntil([&] { return Has([&](const Event& e) { return e.event == event; }); },
                     timeout);
  }
  // Waits until this exact event is among those recorded and not yet taken.
  bool WaitFor(const Event& wanted, std::chrono::milliseconds timeout = kEventWait) {
    return WaitUntil([&] { return Has([&](const Event& e) { return e == wanted; }); }, timeout);
  }
  size_t Count() {
    std::lock_guard lock(mutex);
    return events.size();
  }
  std::vector<Event> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(events, {});
  }

 private:
  template <class Match>
  bool Has(Match match) const {
    return std::find_if(events.begin(), events.end(), match) != events.end();
  }
  template <class Condition>
  bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return recorded.wait_for(lock, timeout, condition);
  }
};

// One selected unit on the default simulator, with a recorder on its events; the
// request log starts empty.
class SelectedUnitTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start();
    (void)Hardware::Devices::Instance().Rescan();
    ASSERT_TRUE(Hardware::Devices::Instance().SelectUnit(0));
    unit = Hardware::Devices::Instance().GetUnit(0);
    unit->AddListener(&events);
    (void)driver->TakeLog();
  }
  Calyxon::Sim::SimUnit& Sim() { return *driver->Unit(0); }
  Hardware::Device* unit = nullptr;
  EventRecorder events;
};

inline std::ostream& operator<<(std::ostream& os, const EventRecorder::Event& e) {
  return os << std::hex << "{0x" << e.event << ", 0x" << e.wParam << ", 0x" << e.lParam << "}"
            << std::dec;
}

}  // namespace Calyxon::Testing
