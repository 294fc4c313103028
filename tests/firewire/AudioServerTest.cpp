// The streaming buffer on the FireWire transport against real audio servers started by
// each test: the host's directory over the FireWire adaptor and the scripted bus, whose
// buffer is the server's quantum. The servers' own tools (pw-metadata, jack_bufsize) are
// the witnesses of what the server runs.
#include <gtest/gtest.h>
#include <linux/firewire-constants.h>
#include <stdlib.h>

#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <future>
#include <mutex>
#include <sstream>
#include <string>

#include "firewire/AudioServer.h"
#include "firewire/DriverRecords.h"
#include "firewire/FirewireDriver.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"
#include "platform/WinError.h"
#include "tests/firewire/AudioDaemons.h"
#include "tests/firewire/FakeBus.h"
#include "tools/diag/DiagCommands.h"

namespace Calyxon::FireWire::Test {
namespace {

using Calyxon::Hardware::Devices;

constexpr uint64_t kGuid = 0x0019A75A000000A1;
constexpr auto kEventWait = std::chrono::seconds(10);
constexpr uint32_t kRate = 48000;

TEST(AudioServerMapping, MicrosecondsAndFramesRoundToTheNearest) {
  struct Row {
    uint32_t frames;
    uint32_t rate;
    uint32_t microseconds;
  };
  for (const Row& row : {Row{256, 48000, 5333}, Row{1024, 48000, 21333}, Row{32, 48000, 667},
                         Row{64, 44100, 1451}, Row{128, 96000, 1333}, Row{8192, 192000, 42667}}) {
    SCOPED_TRACE(row.frames);
    EXPECT_EQ(FramesToMicroseconds(row.frames, row.rate), row.microseconds);
    EXPECT_EQ(MicrosecondsToFrames(row.microseconds, row.rate), row.frames);
  }
  // A time between two frames goes to the nearer one; no rate gives no time.
  EXPECT_EQ(MicrosecondsToFrames(1001, 48000), 48u);
  EXPECT_EQ(MicrosecondsToFrames(1011, 48000), 49u);
  EXPECT_EQ(FramesToMicroseconds(256, 0), 0u);
}

// Records the directory's driver notifications of a changed buffer.
struct StreamingEvents : Hardware::EventListener {
  std::mutex mutex;
  std::condition_variable arrived;
  int count = 0;
  void OnEvent(uint32_t event, uintptr_t, intptr_t) override {
    if (event != Hardware::WM_APP_DRIVER_NOTIFICATION_3) return;
    std::lock_guard lock(mutex);
    ++count;
    arrived.notify_all();
  }
  // Waits for one more than `seen`.
  bool WaitPast(int seen) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, kEventWait, [&] { return count > seen; });
  }
  int Count() {
    std::lock_guard lock(mutex);
    return count;
  }
};

class AudioServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short: the server's socket path inside it must fit a socket address.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "calyxon-audio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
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

  // The host's directory over the adaptor, with one unit on the bus and the events heard.
  void StartPanel() {
    (void)bus->Plug(kGuid);
    DriverSetup setup;
    setup.calls = bus;
    setup.units = bus;
    setup.namesFile = (folder / "firewire-units").string();
    setup.report = [](const std::string&) {};
    driver = FirewireDriver::Create(std::move(setup));
    Calyxon::Platform::InstallDriver(driver);
    ASSERT_TRUE(Devices::Instance().Rescan());
    Devices::Instance().AddListener(&events);
  }

  uint32_t Error(uint32_t code, uint32_t value) {
    std::array<uint8_t, kBufferSizeInfoSize> info{};
    WriteLE32(info, kBufferSizeCurrentOffset, value);
    uint32_t error = 0;
    (void)Devices::Instance().ControlRequest(code, info.data(), kBufferSizeInfoSize, nullptr, 0,
                                             &error);
    return error;
  }

  static void WriteLE32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }

  std::filesystem::path folder;
  std::shared_ptr<FakeBus> bus = std::make_shared<FakeBus>();
  std::shared_ptr<FirewireDriver> driver;
  StreamingEvents events;
};

class PipeWireServer : public AudioServerFixture {
 protected:
  void SetUp() override {
    AudioServerFixture::SetUp();
    ASSERT_TRUE(daemon.Start((folder / "runtime").string())) << "pipewire did not start";
  }
  void TearDown() override {
    AudioServerFixture::TearDown();
    daemon.Stop(SIGTERM);
  }
  PipeWireDaemon daemon;
};

TEST_F(PipeWireServer, SettingTheBufferForcesTheQuantumAsPwMetadataReadsIt) {
  StartPanel();
  Devices& devices = Devices::Instance();
  // Nothing forced yet: the default quantum runs.
  EXPECT_EQ(devices.GetBufferSize(), FramesToMicroseconds(1024, kRate));
  EXPECT_EQ(driver->AudioServerName(), "PipeWire");
  uint32_t value = 5333;  // 256 frames
  ASSERT_TRUE(devices.SetBufferSize(value));
  EXPECT_EQ(daemon.Setting("clock.force-quantum"), "256");
  EXPECT_EQ(devices.GetBufferSize(), 5333u);
  // A time between frames gets the nearest frame, and the value in force is shown.
  value = 2010;
  ASSERT_TRUE(devices.SetBufferSize(value));
  EXPECT_EQ(daemon.Setting("clock.force-quantum"), "96");
  EXPECT_EQ(devices.GetBufferSize(), 2000u);
  // The server's limits are the record's.
  value = 1;
  ASSERT_TRUE(devices.SetBufferSize(value));
  EXPECT_EQ(value, FramesToMicroseconds(32, kRate));
  EXPECT_EQ(daemon.Setting("clock.force-quantum"), "32");
  // Latency has no counterpart the server lets a client change.
  uint32_t error = 0;
  EXPECT_EQ(devices.GetLatency(&error), 0u);
  EXPECT_EQ(error, Calyxon::Platform::kErrorNotSupported);
}

TEST_F(PipeWireServer, AChangeMadeWithPwMetadataShowsInThePanelsValue) {
  StartPanel();
  Devices& devices = Devices::Instance();
  ASSERT_NE(devices.GetBufferSize(), 0u);
  const int seen = events.Count();
  ASSERT_TRUE(daemon.SetSetting("clock.force-quantum", "512"));
  ASSERT_TRUE(events.WaitPast(seen));
  EXPECT_EQ(devices.GetBufferSize(), FramesToMicroseconds(512, kRate));
  // Taking the force away brings back the default quantum.
  const int before = events.Count();
  ASSERT_TRUE(daemon.SetSetting("clock.force-quantum", "0"));
  ASSERT_TRUE(events.WaitPast(before));
  EXPECT_EQ(devices.GetBufferSize(), FramesToMicroseconds(1024, kRate));
}

TEST_F(PipeWireServer, AValueTheServerDoesNotTakeIsRefusedAndNothingIsWritten) {
  StartPanel();
  // Beyond clock.max-quantum (2048 frames, 42667 microseconds).
  EXPECT_EQ(Error(Request::kSetBufferSize, 50000), Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(daemon.Setting("clock.force-quantum"), "0");
  // A rate outside clock.allowed-rates; the one allowed is forced.
  std::shared_ptr<AudioServer> server = ConnectPipeWire({});
  ASSERT_TRUE(server);
  EXPECT_EQ(server->SetRate(96000), Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(daemon.Setting("clock.force-rate"), "0");
  EXPECT_EQ(server->SetRate(48000), Calyxon::Platform::kErrorSuccess);
  EXPECT_EQ(daemon.Setting("clock.force-rate"), "48000");
}

TEST_F(PipeWireServer, ADaemonThatStopsAnsweringFailsTheChangeWithinTheLimit) {
  StartPanel();
  Devices& devices = Devices::Instance();
  ASSERT_NE(devices.GetBufferSize(), 0u);
  daemon.Pause();
  uint32_t value = 5333;
  EXPECT_FALSE(devices.SetBufferSize(value));
  daemon.Resume();
  // Answering again, it takes the next change.
  value = 10667;
  EXPECT_TRUE(devices.SetBufferSize(value));
  EXPECT_EQ(daemon.Setting("clock.force-quantum"), "512");
}

TEST_F(PipeWireServer, TheDaemonKilledMidChangeFailsTheChangeAndTheControlGoesUnavailable) {
  StartPanel();
  Devices& devices = Devices::Instance();
  ASSERT_NE(devices.GetBufferSize(), 0u);
  // Paused, the daemon holds the change unanswered; killed, it never answers.
  daemon.Pause();
  std::promise<void> asked;
  auto change = std::async(std::launch::async, [&] {
    uint32_t value = 5333;
    asked.set_value();
    return devices.SetBufferSize(value);
  });
  asked.get_future().wait();
  const int seen = events.Count();
  daemon.Stop(SIGKILL);
  EXPECT_FALSE(change.get());
  ASSERT_TRUE(events.WaitPast(seen));  // the view hears that the buffer changed
  uint32_t error = 0;
  EXPECT_EQ(devices.GetBufferSize(&error), 0u);
  EXPECT_EQ(error, Calyxon::Platform::kErrorNotSupported);
  EXPECT_EQ(driver->AudioServerName(), "");
}

TEST_F(PipeWireServer, TheDiagToolSaysWhichServerTheValueCameFromAndReportsItsEnd) {
  StartPanel();
  std::ostringstream out;
  std::ostringstream err;
  Calyxon::Diag::Diag diag(out, err);
  diag.SetValueSource([this] { return driver->AudioServerName(); });
  EXPECT_EQ(diag.Run({"buffer", "5333"}), Calyxon::Diag::kExitOk);
  EXPECT_EQ(diag.Run({"buffer"}), Calyxon::Diag::kExitOk);
  EXPECT_EQ(out.str(), "5333\nserver PipeWire\n5333\nserver PipeWire\n");
  out.str("");
  daemon.Stop(SIGKILL);
  EXPECT_EQ(diag.Run({"buffer", "2667"}), Calyxon::Diag::kExitFailure);
  EXPECT_EQ(diag.Run({"buffer"}), Calyxon::Diag::kExitFailure);
  EXPECT_EQ(out.str(), "error 0x00000032\nerror 0x00000032\n");
}

TEST_F(PipeWireServer, TheServersRateFollowsTheUnitsRate) {
  // The unit takes a rate (its plug format CONTROL accepted); everything else is answered
  // by the simulated firmware.
  bus->SetScript([this](const SentRequest& r) {
    const auto& f = r.payload;
    constexpr uint64_t kFcpCommand = 0xFFFFF0000B00;
    if (r.offset != kFcpCommand || f.size() < 8 || f[0] != 0x00 || (f[2] != 0x18 && f[2] != 0x19))
      return false;
    std::vector<uint8_t> answer = f;
    answer[0] = 0x09;  // ACCEPTED
    bus->QueueTransactionResponse(r.fd, r.closure, RCODE_COMPLETE);
    bus->QueueFcpWrite(r.fd, answer, bus->NodeId(kGuid), r.generation);
    return true;
  });
  StartPanel();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.SetSampleRate(44100));
  EXPECT_EQ(daemon.Setting("clock.force-rate"), "44100");
  // The same quantum is a longer time at the lower rate.
  EXPECT_EQ(devices.GetBufferSize(), FramesToMicroseconds(1024, 44100));
  // A rate the server does not allow leaves the server's rate as it was.
  ASSERT_TRUE(devices.SetSampleRate(96000));
  EXPECT_EQ(daemon.Setting("clock.force-rate"), "44100");
}

class JackServer : public AudioServerFixture {
 protected:
  void SetUp() override {
    AudioServerFixture::SetUp();
    ASSERT_TRUE(daemon.Start((folder / "runtime").string(), 256)) << "jackd did not start";
  }
  void TearDown() override {
    AudioServerFixture::TearDown();
    daemon.Stop(SIGTERM);
  }
  JackDaemon daemon;
};

TEST_F(JackServer, TheBufferIsSetAndReadBackWithJackBufsize) {
  StartPanel();
  Devices& devices = Devices::Instance();
  EXPECT_EQ(devices.GetBufferSize(), FramesToMicroseconds(256, kRate));
  EXPECT_EQ(driver->AudioServerName(), "JACK");
  uint32_t value = 2667;  // 128 frames
  ASSERT_TRUE(devices.SetBufferSize(value));
  EXPECT_EQ(daemon.BufferSize(), 128u);
  // A change made with jack_bufsize is heard and shown.
  const int seen = events.Count();
  ASSERT_TRUE(daemon.SetBufferSize(512));
  ASSERT_TRUE(events.WaitPast(seen));
  EXPECT_EQ(devices.GetBufferSize(), FramesToMicroseconds(512, kRate));
  // The server refuses a period beyond its largest, and keeps its own.
  std::shared_ptr<AudioServer> server = ConnectJack({});
  ASSERT_TRUE(server);
  ServerQuantum taken;
  EXPECT_EQ(server->SetQuantum(16384, &taken), Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(daemon.BufferSize(), 512u);
  // A running JACK server keeps its rate.
  EXPECT_EQ(server->SetRate(44100), Calyxon::Platform::kErrorNotSupported);
  EXPECT_EQ(server->SetRate(48000), Calyxon::Platform::kErrorSuccess);
}

TEST_F(JackServer, TheServerStoppingLeavesTheBufferUnavailable) {
  StartPanel();
  Devices& devices = Devices::Instance();
  ASSERT_NE(devices.GetBufferSize(), 0u);
  const int seen = events.Count();
  daemon.Stop(SIGTERM);
  ASSERT_TRUE(events.WaitPast(seen));
  uint32_t error = 0;
  EXPECT_EQ(devices.GetBufferSize(&error), 0u);
  EXPECT_EQ(error, Calyxon::Platform::kErrorNotSupported);
  uint32_t value = 5333;
  EXPECT_FALSE(devices.SetBufferSize(value));
}

}  // namespace
}  // namespace Calyxon::FireWire::Test
