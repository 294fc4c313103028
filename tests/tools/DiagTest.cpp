// calyxon-diag's commands against the simulated driver, run in-process.
#include <gtest/gtest.h>

#include <sstream>

#include "../config/TempDir.h"
#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "platform/WinError.h"
#include "sim/SimDriver.h"
#include "tools/diag/DiagCommands.h"

namespace Calyxon::Diag {
namespace {

// Runs each script against two simulated units with different firmware, 1.4 and 1.2, so that
// output lines can be told apart by unit. The signals are off, and settings go to a temporary
// directory.
class DiagTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the driver and Diag are made, so whatever reads the variable from then on finds
    // the temporary directory.
    setenv("CALYXON_CONFIG_DIR", config.Path().c_str(), 1);
    Calyxon::Sim::Options options;
    options.units = 2;
    options.firmware = {Calyxon::Sim::FirmwareVersion{1, 4}, Calyxon::Sim::FirmwareVersion{1, 2}};
    options.signals = Calyxon::Sim::SignalMode::Off;
    driver = Calyxon::Sim::SimDriver::Create(options);
    // The same driver is installed for the whole process and handed to Diag, so both routes reach
    // the same simulated units.
    Calyxon::Platform::InstallDriver(driver);
    diag = std::make_unique<Diag>(out, err, driver);
    diag->OpenUnits();
  }
  void TearDown() override {
    // Teardown runs from the user down to the driver: Diag first, then the units held by the
    // Devices singleton, then the installed driver. The singleton outlives the test, so units left
    // in it would carry over into the next one.
    diag.reset();
    Hardware::Devices::Instance().Close();
    Hardware::Devices::Instance().ReleaseUnits();
    Calyxon::Platform::InstallDriver(nullptr);
    unsetenv("CALYXON_CONFIG_DIR");
  }
  // Runs a script; returns its status and leaves the output in text.
  int Script(const std::string& lines) {
    // Only out is cleared here. A test that checks err has to clear it itself.
    out.str("");
    std::istringstream in(lines);
    return diag->RunScript(in);
  }

  Testing::TempDir config;
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::ostringstream out, err;
  // Declared after the streams and the driver it was built with, so it would also be destroyed
  // before them.
  std::unique_ptr<Diag> diag;
};

TEST_F(DiagTool, ListsUnitsWithIdentifierFirmwareAndName) {
  EXPECT_EQ(Script("units\n"), kExitOk);
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The minor firmware number is printed with two digits: version 1, 4 from SetUp shows as 1.04.
  EXPECT_TRUE(first.starts_with("0 ") && first.ends_with(" 1.04 Calyxon")) << first;
  EXPECT_TRUE(second.ends_with(" 1.02 Calyxon 2")) << second;
  // The identifier takes 16 characters, so the line is 2 + 16 + 13 = 31 long.
  EXPECT_EQ(first.size(), std::string("0 ").size() + 16 + std::string(" 1.04 Calyxon").size());

  // With this driver version neither unit is usable after reopening. Both must still be listed,
  // with the error in place of their details, and the script must report failure.
  driver->SetDriverVersion(2, 12);
  diag->OpenUnits();
  EXPECT_EQ(Script("units\n"), kExitFailure);
  EXPECT_EQ(out.str(), "0 error 0xE0000014\n1 error 0xE0000014\n");
}

TEST_F(DiagTool, SendsFramesAndReportsFailures) {
  // The comment line and the blank line must not affect the status.
  EXPECT_EQ(Script("# firmware query\n\nframe 0 01 08 00 00 19 a7 b6 ff ff ff ff ff ff ff ff\n"),
            kExitOk);
  // The two bytes after the echoed 19 a7 b6 are 01 04, the firmware SetUp gave unit 0.
  EXPECT_TRUE(out.str().starts_with("response 15: 0c 08 00 00 19 a7 b6 01 04")) << out.str();

  // Every byte here parses, so the refusal is about the frame's length, and the status is failure
  // and not usage.
  std::string tooLong = "frame 0";
  for (int i = 0; i < 513; ++i) tooLong += " 00";
  EXPECT_EQ(Script(tooLong + "\n"), kExitFailure);
  EXPECT_EQ(out.str(), "error 0xE0000300\n");

  // Text that is not hex is a usage error. A well-formed frame to a unit that does not exist, 5
  // when there are two, is a failure.
  EXPECT_EQ(Script("frame 0 zz\n"), kExitUsage);
  EXPECT_EQ(Script("frame 5 01\n"), kExitFailure);
}

TEST_F(DiagTool, GetsAndSetsItemsInTheModelsArgumentOrder) {
  // The two indexes change places between the commands: set takes the channel and then the item,
  // get the item and then the channel. So "set 0 channel 2 3 44" is read back by "get 0 channel 3
  // 2". Element keeps one order for both.
  EXPECT_EQ(Script("set 0 channel 2 3 44\nget 0 channel 3 2\nset 0 element 1 4 2 -7\n"
                   "get 0 element 1 4 2\nset 0 unit 0 -64\nget 0 unit 0\n"),
            kExitOk);
  EXPECT_EQ(out.str(), "ok\n44\nok\n-7\nok\n-64\n");
  // The same item that channel 2 accepted is refused on channel 4, and a refusal counts as
  // failure.
  EXPECT_EQ(Script("set 0 channel 4 3 44\n"), kExitFailure);
  EXPECT_EQ(out.str(), "refused\n");
  EXPECT_EQ(Script("set 0 unit 8 1\nset 0 bogus 1 1\n"), kExitUsage);
  // Looks into the simulated unit itself, which shows that the value reached channel 2 and not
  // just the model.
  EXPECT_EQ(driver->Unit(0)->State().channels[2].micGain, 44);
}

TEST_F(DiagTool, PrintsFiftyMeterReadingsAndSavesAndLoadsFiles) {
  EXPECT_EQ(Script("meters 1\n"), kExitOk);
  // Copied because the next Script call clears out.
  const std::string readings = out.str();
  EXPECT_EQ(std::count(readings.begin(), readings.end(), '\n'), 50);
  const std::string file = config.File("desk.xml");
  // The value is saved as 33, overwritten with 20 and then loaded, so reading 33 shows that the
  // file was applied. The four changes print ok and the get prints the number.
  EXPECT_EQ(Script("set 1 channel 0 3 33\nsave 1 " + file + "\nset 1 channel 0 3 20\nload 1 " +
                   file + "\nget 1 channel 3 0\n"),
            kExitOk);
  EXPECT_EQ(out.str(), "ok\nok\nok\nok\n33\n");
  EXPECT_EQ(Script("load 1 " + config.File("missing.xml") + "\n"), kExitFailure);
}

TEST_F(DiagTool, DrivesRatesBufferLatencyAndSync) {
  EXPECT_EQ(Script("rates\n"), kExitOk);
  EXPECT_EQ(out.str(), "current 48000\n44100\n48000\n88200\n96000\n");  // two units
  EXPECT_EQ(Script("rate 96000\nrates\n"), kExitOk);
  EXPECT_TRUE(out.str().starts_with("ok\ncurrent 96000\n")) << out.str();
  // Setting prints the value that took effect, not the one asked for: 1001 becomes 1000, 20000
  // becomes 10000 and 1999 becomes 1750. Without an argument the command prints the current value.
  EXPECT_EQ(Script("buffer\nbuffer 1001\nbuffer 20000\nlatency 1999\nlatency\n"), kExitOk);
  EXPECT_EQ(out.str(), "1000\n1000\n10000\n1750\n1750\n");
  // The arguments are the mode and the master unit. Unit 1 becomes master on the external source,
  // and unit 0 follows with a different role and source.
  EXPECT_EQ(Script("sync 2 1\n"), kExitOk);
  EXPECT_EQ(out.str(),
            "mode 2\n0 role 6 master 0 source PCR Compound Input\n1 role 2 master 1 source Ext "
            "Hardware Sync\n");
  EXPECT_EQ(Script("sync x 1\n"), kExitUsage);
}

TEST_F(DiagTool, RenamesSetsTheMeterDefaultAndPlugsUnits) {
  // The name runs to the end of the line, so it may contain spaces.
  EXPECT_EQ(Script("rename 0 Studio A\nunits\n"), kExitOk);
  EXPECT_TRUE(out.str().starts_with("ok\n")) << out.str();
  // The new name is checked after the units are reopened, so it comes from the unit and not from
  // what was typed.
  diag->OpenUnits();
  EXPECT_EQ(Script("units\n"), kExitOk);
  EXPECT_NE(out.str().find(" 1.04 Studio A\n"), std::string::npos) << out.str();
  // A name of 40 characters is well-formed input that cannot be carried out, hence failure and not
  // usage.
  EXPECT_EQ(Script("rename 0 " + std::string(40, 'x') + "\n"), kExitFailure);

  EXPECT_EQ(Script("fpmeters 0\nfpmeters 1\nfpmeters\n"), kExitOk);
  EXPECT_EQ(out.str(), "0\n1\n1\n");
  EXPECT_EQ(Script("fpmeters 2\n"), kExitUsage);

  EXPECT_EQ(Script("plug 1.2\n"), kExitOk);
  EXPECT_EQ(out.str(), "units 3\n");
  EXPECT_EQ(Script("unplug 0\n"), kExitOk);
  EXPECT_EQ(out.str(), "units 2\n");
  // Two units are still there, yet 0 fails: the remaining units do not move down to take the
  // number of the unplugged one.
  EXPECT_EQ(Script("unplug 0\n"), kExitFailure);
}

}  // namespace
}  // namespace Calyxon::Diag

namespace Calyxon::Diag {
namespace {

// Reads that fail print the error, never a value.
TEST_F(DiagTool, NamesAreUtf8AndARenameTheRecordCannotHoldSaysWhy) {
  // The unit's record holds single-byte Windows-1252 text, where 0xE9 is é. The listing must show
  // it as UTF-8.
  driver->Unit(0)->SetName("Caf\xE9 A");
  diag->OpenUnits();
  EXPECT_EQ(Script("units\n"), kExitOk);
  EXPECT_NE(out.str().find(" 1.04 Caf\u00E9 A\n"), std::string::npos) << out.str();

  EXPECT_EQ(Script("rename 0 Stra\u0101e\n"), kExitFailure);
  EXPECT_EQ(out.str(), "refused \"\u0101\" (U+0101) has no Windows-1252 form\n");
  // A lone 0xE9 starts a UTF-8 sequence that never continues. The position counts from 0, so after
  // C, a and f it is byte 3.
  EXPECT_EQ(Script("rename 0 Caf\xE9\n"), kExitFailure);
  EXPECT_EQ(out.str(), "refused the text is not valid UTF-8 from byte 3 on\n");
  EXPECT_EQ(Script("rename 0 M\u00FCller\n"), kExitOk);
  // Reads the name from the unit's record at offset 8 up to its terminating zero. The ü must be
  // stored as the single byte 0xFC, not as its two UTF-8 bytes.
  const auto record = driver->Unit(0)->InfoRecord();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 8)), "M\xFCller");
}

TEST_F(DiagTool, FailedReadsOfBufferLatencyAndSyncAreErrors) {
  // Pairs each control request with the command that depends on it.
  const struct {
    uint32_t code;
    const char* command;
  } rows[] = {
      {Hardware::ControlIoctl::kGetBufferSize, "buffer\n"},
      {Hardware::ControlIoctl::kGetLatency, "latency\n"},
      {Hardware::ControlIoctl::kGetUnitSync, "sync\n"},
  };
  for (const auto& row : rows) {
    driver->FailRequest(row.code, Calyxon::Platform::kErrorGenFailure,
                        Calyxon::Sim::Scope::ControlDevice());
    EXPECT_EQ(Script(row.command), kExitFailure) << row.command;
    EXPECT_EQ(out.str(), "error 0x0000001F\n") << row.command;
    // The same command must work again once the fault is gone, and the next row must meet its own
    // fault alone.
    driver->ClearRequestFaults();
    EXPECT_EQ(Script(row.command), kExitOk) << row.command;
  }
}

TEST_F(DiagTool, ARefusedSyncWriteFailsAndShowsTheDriversSources) {
  driver->FailRequest(Hardware::ControlIoctl::kSetUnitSource, Calyxon::Platform::kErrorGenFailure,
                      Calyxon::Sim::Scope::ControlDevice());
  // The sources are still printed after the refusal. Since the write failed, the external source
  // that "sync 2 1" would have set must not show up.
  EXPECT_EQ(Script("sync 2 1\n"), kExitFailure);
  EXPECT_TRUE(out.str().starts_with("refused\n")) << out.str();
  EXPECT_EQ(out.str().find("Ext Hardware Sync"), std::string::npos) << out.str();
}

TEST_F(DiagTool, AShortResponseSaysHowShortItWas) {
  // Cuts the frame answers to 5 bytes before the units are reopened. The listing must give its own
  // error code along with the length received.
  driver->TruncateResponse(Hardware::UnitIoctl::kSendFrame, 5);
  diag->OpenUnits();
  EXPECT_EQ(Script("units\n"), kExitFailure);
  EXPECT_TRUE(out.str().starts_with("0 error 0xE0008004 short response (5 bytes)\n")) << out.str();
}

TEST_F(DiagTool, AnItemTheUnitDoesNotHaveIsAUsageErrorWithItsRange) {
  // For mix the range of the second index depends on the first: index 6 also takes 7. The closing
  // bracket in the expected text keeps "0-5)" from matching "0-5 or 7)".
  const struct {
    const char* command;
    const char* range;
  } rows[] = {
      {"get 0 unit 18\n", "valid 0-17"},      {"get 0 digital -1\n", "valid 0-7"},
      {"get 0 channel 13 0\n", "valid 0-12"}, {"get 0 channel 3 8\n", "valid 0-7"},
      {"get 0 mix 9 0\n", "valid 0-8"},       {"get 0 mix 0 6\n", "valid 0-5)"},
      {"get 0 mix 0 7\n", "valid 0-5)"},      {"get 0 mix 6 6\n", "valid 0-5 or 7)"},
      {"get 0 mix 6 8\n", "valid 0-5 or 7)"}, {"get 0 element 0 12 0\n", "valid 0-11"},
  };
  for (const auto& row : rows) {
    // Script leaves err alone, so without this an earlier row's message could satisfy the check.
    err.str("");
    EXPECT_EQ(Script(row.command), kExitUsage) << row.command;
    EXPECT_EQ(out.str(), "") << row.command;
    EXPECT_NE(err.str().find(row.range), std::string::npos) << row.command << err.str();
  }
  // The highest indexes of the ranges must be accepted, for example 17 for unit, and 12 with 7 for
  // channel.
  EXPECT_EQ(Script("get 0 unit 17\nget 0 channel 12 7\nget 0 element 5 11 0\n"), kExitOk);
}

TEST_F(DiagTool, MixSevenReadsEveryMixsSourceAtOnce) {
  // The unit holds computer playback on mix 2 only, behind the model's back.
  driver->Unit(0)->EditState([](Calyxon::Sim::UnitState& state) {
    // The unit now differs from the model's copy. Mix 3 still reads as 1 from that copy, until
    // index 7 fetches the sources of all mixes; then mix 2 reads 1 and mix 3 reads 0.
    for (auto& mix : state.mixes) mix.mixSource = 0;
    state.mixes[2].mixSource = 1;
  });
  EXPECT_EQ(Script("get 0 mix 6 3\n"), kExitOk);
  EXPECT_EQ(out.str(), "1\n");
  EXPECT_EQ(Script("get 0 mix 6 7\n"), kExitOk);
  EXPECT_EQ(out.str(), "1\n");
  EXPECT_EQ(Script("get 0 mix 6 2\nget 0 mix 6 3\n"), kExitOk);
  EXPECT_EQ(out.str(), "1\n0\n");
}

TEST_F(DiagTool, LoadSaysWhyAFileIsRefusedAndHowManyFramesTheUnitRefused) {
  // This path opens and reads without end, so it has to be turned away for what it is, not for
  // what it contains.
  EXPECT_EQ(Script("load 1 /dev/zero\n"), kExitFailure);
  EXPECT_EQ(out.str(), "refused not a regular file\n");
  const std::string file = config.File("desk.xml");
  // An assertion, because the load below means nothing without the file.
  ASSERT_EQ(Script("save 1 " + file + "\n"), kExitOk);
  for (uint16_t command : {0xBF, 0xCA, 0xCF, 0xDF, 0xEF})
    driver->Unit(1)->AddCommandFault(Calyxon::Sim::CommandFault::Refuse(command).OnlyFor(0x00));
  (void)driver->TakeLog();
  EXPECT_EQ(Script("load 1 " + file + "\n"), kExitOk);
  // The log was emptied just before the load, so these are the frames of the load alone.
  size_t frames = 0;
  for (const Calyxon::Sim::LogEntry& entry : driver->TakeLog())
    frames += entry.code == Hardware::UnitIoctl::kSendFrame;
  // Keeps the comparison below from passing on a load that sent nothing. The reported count must
  // equal the frames sent, meaning that all were refused, and the load still counts as ok.
  ASSERT_GT(frames, 0u);
  EXPECT_EQ(out.str(), "ok, " + std::to_string(frames) + " frames refused\n");
}

}  // namespace
}  // namespace Calyxon::Diag
