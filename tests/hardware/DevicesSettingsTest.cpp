// The program settings file: its path rule and its content.
#include <filesystem>

#include "SimFixture.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

// The path is the text inside the leading quotes, or up to the space when there are none; a quote
// that is never closed gives an empty path. Case matters, and folder names change too:
// C:\a.exe.d\panel.exe becomes C:\a.xml.d\panel.xml.
TEST(SettingsFilePath, ReplacesEveryExeOfTheProgramPath) {
  const struct {
    const char* commandLine;
    const char* path;
  } rows[] = {
      {"\"C:\\Program Files\\Panel\\panel.exe\" -hide", "C:\\Program Files\\Panel\\panel.xml"},
      {"panel.exe -hide", "panel.xml"},
      {"panel.exe", "panel.xml"},
      {"\"C:\\a.exe.d\\panel.exe\"", "C:\\a.xml.d\\panel.xml"},
      {"\"C:\\Panel\\panel.exe", ""},
      {"", ""},
      {"PANEL.EXE", "PANEL.EXE"},  // the rule names the program itself: see SettingsFilePath
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SettingsFilePathFromCommandLine(row.commandLine), row.path) << row.commandLine;
  }
}

TEST(SettingsFilePath, NeverNamesTheProgramAndLeavesItsFolderAlone) {
  // The variable is process-wide and no fixture restores it here, so the test unsets it itself;
  // EXPECT_EQ, unlike ASSERT_EQ, still reaches that line after a failure.
  setenv("CALYXON_CONFIG_DIR", "/home/ana.exercise/cfg", 1);
  EXPECT_EQ(SettingsFilePath(), "/home/ana.exercise/cfg/calyxon-panel.xml");
  unsetenv("CALYXON_CONFIG_DIR");
}

class ProgramSettings : public SimTest {};

TEST_F(ProgramSettings, TheLastFpMetersOfADevicesRootSetsTheDefault) {
  Devices& devices = Devices::Instance();
  const std::string path = SettingsFilePath();
  const struct {
    const char* content;
    bool loads;
    int value;
  } rows[] = {
      {"<Devices><FpMeters>1</FpMeters></Devices>", true, 1},
      {"<Settings><FpMeters>1</FpMeters></Settings>", true, 0},
      {"<Devices><FpMeters>1</FpMeters><FpMeters> 3</FpMeters></Devices>", true, 3},
      {"<Devices><FpMeters>x</FpMeters></Devices>", true, 0},
      {"<Devices><FpMeters>257</FpMeters></Devices>", true, 1},  // the low 8 bits
      {"<Devices><FpMeters>1", false, 1},                        // kept as it was
  };
  // The rows share one Devices object, so their order matters. A failed load must keep the
  // previous row's value, while a successful one without a usable number gives 0: the Settings
  // root turns the earlier 1 back into 0.
  int expected = 0;
  for (const auto& row : rows) {
    Testing::TempDir::Write(path, row.content);
    EXPECT_EQ(devices.LoadSettings(), row.loads) << row.content;
    if (row.loads) expected = row.value;
    EXPECT_EQ(devices.FrontPanelMeterDefault(), expected) << row.content;
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(devices.LoadSettings());
}

}  // namespace
}  // namespace Calyxon::Hardware
