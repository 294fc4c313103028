// The simulator's option text and its installation from CALYXON_DRIVER and
// CALYXON_SIM_LOG.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SimTestSupport.h"
#include "sim/Install.h"
#include "sim/Options.h"

namespace Calyxon::SimTest {
namespace {

// Commas and semicolons both part options, and blanks around a key or value are dropped, as the
// first two entries show. The fail, pend and truncate entries share one list in text order, which
// is why the checks below go by index; the two refuse entries go to a list of their own.
TEST(SimOptions, ParsesEveryKnownOption) {
  Calyxon::Sim::Options o;
  std::string error;
  ASSERT_TRUE(Calyxon::Sim::ParseOptions(
      " units=3 , firmware=1.2/1.4.0.9;driver=2.200,names=Left/Right,inputs=mic/inst/line/mic,"
      "volume=-64,unlocked=1,async=1,signals=steady,fail=0x80882C08:31:2,pend=0x80882C56:300,"
      "truncate=0x80883004:4,refuse=0xB6,refuse=notify:0x08,persist=1",
      &o, &error))
      << error;
  EXPECT_EQ(o.units, 3u);
  // Two firmware entries for three units are legal: the list stays as written and SetupOf spreads
  // it over the units. A two-part version gets zeros for the rest, so 1.2 becomes 1.2.0.0.
  ASSERT_EQ(o.firmware.size(), 2u);
  EXPECT_EQ(o.firmware[0], (Calyxon::Sim::FirmwareVersion{1, 2, 0, 0}));
  EXPECT_EQ(o.firmware[1], (Calyxon::Sim::FirmwareVersion{1, 4, 0, 9}));
  // The dot parts two whole numbers rather than marking a decimal, so 2.200 is minor 200, not 2.
  EXPECT_EQ(o.driverMajor, 2);
  EXPECT_EQ(o.driverMinor, 200);
  EXPECT_EQ(o.names, (std::vector<std::string>{"Left", "Right"}));
  EXPECT_EQ(o.inputs[0], Calyxon::Sim::InputType::Mic);
  EXPECT_EQ(o.inputs[1], Calyxon::Sim::InputType::Instrument);
  EXPECT_EQ(o.inputs[3], Calyxon::Sim::InputType::Mic);
  EXPECT_EQ(o.masterVolume, -64);
  EXPECT_TRUE(o.digitalUnlocked);
  EXPECT_TRUE(o.digitalAsynchronous);
  EXPECT_EQ(o.signals, Calyxon::Sim::SignalMode::Steady);
  EXPECT_TRUE(o.persist);
  // ASSERT rather than EXPECT, because the lines below index the list and would read past its end
  // if it were shorter.
  ASSERT_EQ(o.requestFaults.size(), 3u);
  EXPECT_EQ(o.requestFaults[0].kind, Calyxon::Sim::RequestFault::Kind::Fail);
  EXPECT_EQ(o.requestFaults[0].code, 0x80882C08u);
  // The fields after the request code are a value and a count: 0x80882C08:31:2 gives error 31, two
  // times.
  EXPECT_EQ(o.requestFaults[0].value, 31u);
  EXPECT_EQ(o.requestFaults[0].count, 2);
  EXPECT_EQ(o.requestFaults[1].kind, Calyxon::Sim::RequestFault::Kind::Pend);
  // No count was given after 300, so the fault has no limit on how often it applies.
  EXPECT_EQ(o.requestFaults[1].count, Calyxon::Sim::kUnlimited);
  EXPECT_EQ(o.requestFaults[2].kind, Calyxon::Sim::RequestFault::Kind::Truncate);
  ASSERT_EQ(o.commandFaults.size(), 2u);
  EXPECT_EQ(o.commandFaults[0].command, 0xB6);
  // Without a response after the command, a refusal answers "rejected"; the 0x08 after notify
  // picks another response.
  EXPECT_EQ(o.commandFaults[0].response, Calyxon::Sim::kResponseRejected);
  EXPECT_EQ(o.commandFaults[1].command, Calyxon::Sim::kNotifyFrameKey);
  EXPECT_EQ(o.commandFaults[1].response, Calyxon::Sim::kResponseNotImplemented);

  // Firmware and names per unit; the last firmware repeats, missing names are defaults.
  EXPECT_EQ(o.SetupOf(0).firmware.minor, 2);
  // Index 2 is past the two firmware entries, so it takes the last one, 1.4.0.9.
  EXPECT_EQ(o.SetupOf(2).firmware.minor, 4);
  EXPECT_EQ(o.SetupOf(1).name, "Right");
  EXPECT_EQ(o.SetupOf(2).name, "");
}

// Several rows sit just beyond a form that parses above: 1.4.2 has three parts where two or four
// are accepted, 1.256 has a part too big for a byte, and inst is refused as the third input though
// accepted as the second.
TEST(SimOptions, RefusesUnknownAndMalformedOptionsAndKeepsTheOldOnes) {
  const char* bad[] = {"colour=red",
                       "units",
                       "units=",
                       "units=x",
                       "units=257",
                       "units=-1",
                       "firmware=1",
                       "firmware=1.4.2",
                       "firmware=1.256",
                       "firmware=1.4/",
                       "driver=2",
                       "driver=2.13.0.0",
                       "inputs=inst/line/inst",
                       "inputs=mic/mic/mic/mic/mic",
                       "inputs=guitar",
                       "volume=40000",
                       "volume=-1.5",
                       "unlocked=yes",
                       "persist=2",
                       "signals=loud",
                       "fail=0x80882C08",
                       "fail=code:31",
                       "pend=0x80882C56:10:0",
                       "refuse=0x1B6",
                       "refuse=tune",
                       "names=a//b",
                       "names=0123456789012345678901234567890123456789"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    Calyxon::Sim::Options o;
    // Five is not the default, so a parser that resets the options, or stores 257 before checking
    // it, shows up in the last check.
    o.units = 5;
    std::string error;
    EXPECT_FALSE(Calyxon::Sim::ParseOptions(text, &o, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(o.units, 5u);
  }
}

class SimInstall : public ::testing::Test {
 protected:
  // The environment and the installed driver belong to the whole process and would otherwise carry
  // over into the next test.
  void TearDown() override {
    unsetenv("CALYXON_DRIVER");
    unsetenv("CALYXON_SIM_LOG");
    Calyxon::Platform::InstallDriver(nullptr);
  }
  static size_t InstalledUnits() {
    uint32_t error = 0;
    return Calyxon::Platform::CurrentDriver()
        ->GetClassDevs(Calyxon::Sim::kUnitInterfaceClass, &error)
        ->Size();
  }
};

// "simulated" starts with "sim" but must not match, and a bad option text must leave nothing
// installed.
TEST_F(SimInstall, InstallsOnlyWhenAskedForTheSimulator) {
  unsetenv("CALYXON_DRIVER");
  EXPECT_FALSE(Calyxon::Sim::InstallFromEnvironment());
  EXPECT_EQ(InstalledUnits(), 0u);
  setenv("CALYXON_DRIVER", "simulated", 1);
  EXPECT_FALSE(Calyxon::Sim::InstallFromEnvironment());
  setenv("CALYXON_DRIVER", "sim:units=two", 1);
  EXPECT_FALSE(Calyxon::Sim::InstallFromEnvironment());
  EXPECT_EQ(InstalledUnits(), 0u);

  setenv("CALYXON_DRIVER", "sim", 1);
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  ASSERT_TRUE(Calyxon::Sim::InstallFromEnvironment(&driver));
  EXPECT_EQ(Calyxon::Platform::CurrentDriver(), driver);
  EXPECT_EQ(InstalledUnits(), 1u);
  EXPECT_EQ(driver->Unit(0)->Firmware(), (Calyxon::Sim::FirmwareVersion{1, 4, 0, 7}));

  setenv("CALYXON_DRIVER", "sim:units=2;firmware=1.2", 1);
  ASSERT_TRUE(Calyxon::Sim::InstallFromEnvironment(&driver));
  // Installing again replaces the first driver: two units, not three.
  EXPECT_EQ(InstalledUnits(), 2u);
  EXPECT_EQ(driver->Unit(1)->Firmware().minor, 2);
}

TEST_F(SimInstall, AppendsTheRequestLogToTheNamedFile) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "sim_install_log";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "log.txt";
  { std::ofstream(file) << "earlier line\n"; }
  setenv("CALYXON_DRIVER", "sim", 1);
  setenv("CALYXON_SIM_LOG", file.c_str(), 1);
  // The file already holds a line, so a log that truncates on opening would fail the first
  // comparison below.
  ASSERT_TRUE(Calyxon::Sim::InstallFromEnvironment());
  uint32_t error = 0;
  const auto driver = Calyxon::Platform::CurrentDriver();
  const Calyxon::Platform::FileHandle unit =
      driver->Open(Calyxon::Sim::UnitInterfacePath(0), true, &error);
  uint8_t out[4];
  uint32_t bytes = 0;
  ASSERT_EQ(
      driver->Ioctl(unit, Calyxon::Sim::kIoctlCapabilities, nullptr, 0, out, 4, &bytes, nullptr),
      0u);
  // The driver is still installed while the file is read, so the line has to reach the file with
  // the request and not when the driver goes away.
  std::ifstream text(file);
  std::string first;
  std::string second;
  std::getline(text, first);
  std::getline(text, second);
  EXPECT_EQ(first, "earlier line");
  // rfind with position 0 is a prefix test; the output bytes that follow are left open.
  EXPECT_EQ(second.rfind("0x80882C08 unit0 in=- result=0 out=", 0), 0u) << second;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Calyxon::SimTest
