// --help and --version: recognised only as the whole command line, and never mistaken by
// the start-up check's substring rules for "-exit" or "-hide".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InfoSwitches.h"
#include "app/StartupCheck.h"

namespace Calyxon::App {
namespace {

TEST(InfoSwitches, AreRecognisedOnlyAsTheWholeCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    InfoSwitch expected;
  };
  const Case cases[] = {
      {{"--help"}, InfoSwitch::Help},
      {{"--version"}, InfoSwitch::Version},
      {{}, InfoSwitch::None},
      {{"--HELP"}, InfoSwitch::None},
      {{"-help"}, InfoSwitch::None},
      {{"--help", "-exit"}, InfoSwitch::None},  // -exit keeps its meaning
      {{"-hide", "--version"}, InfoSwitch::None},
      {{"--version", "--help"}, InfoSwitch::None},
      {{"/Register"}, InfoSwitch::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInfoSwitch(c.arguments), c.expected)
        << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

TEST(InfoSwitches, NeitherSwitchMatchesTheStartUpChecksOptions) {
  for (const char* text : {"--help", "--version"}) {
    const StartupResult result = StartupCheck(text, [](int lParam) { return lParam == 1; });
    EXPECT_FALSE(result.stop) << text;  // no running instance told to close
    EXPECT_FALSE(result.rescan) << text;
  }
}

TEST(InfoSwitches, HelpListsEverySwitchAndVersionNamesTheBuild) {
  const std::string help = HelpText();
  for (const char* name :
       {"-exit", "-hide", "/Register", "/Unregister", "/Automation", "--help", "--version"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  const std::string version = VersionText();
  EXPECT_EQ(version.rfind(std::string("calyxon-panel ") + CALYXON_APP_VERSION + " (git ", 0), 0u)
      << version;
  EXPECT_EQ(version.back(), '\n');
}

}  // namespace
}  // namespace Calyxon::App
