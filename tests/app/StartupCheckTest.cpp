// The start-up decision over the argument text and a running instance's answer, and the
// automation server's switches.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ServerSwitches.h"
#include "app/StartupCheck.h"

namespace Calyxon::App {
namespace {

TEST(StartupCheck, MatchesOptionsAnywhereAndHandsOverWhatTheyAsk) {
  struct Row {
    const char* arguments;
    bool instanceAnswers;
    int lParamSent;
    bool stop;
    bool rescan;
  };
  const Row rows[] = {
      {"", false, 0, false, false},              // first start: runs
      {"", true, 0, true, false},                // second start: the first comes to the front
      {"-exit", false, 1, true, false},          // nothing runs: ends at once
      {"-exit", true, 1, true, false},           // the first is told to close
      {"-EXIT", true, 1, true, false},           // case does not matter
      {"--exit", false, 1, true, false},         // a substring match
      {"/x-exitx", false, 1, true, false},       // even inside another word
      {"-hide", false, 0, true, true},           // units only
      {"-hide", true, 0, true, true},            // also when another instance answered
      {"x-hidey", false, 0, true, true},         // a substring match
      {"-Hide -Exit", true, 1, true, true},      // both
      {"/Automation", true, 0, true, false},     // a client's start is handed over too
      {"/Automation", false, 0, false, false},   // ... and served when nothing runs
      {"-exi t -hid", true, 0, true, false},     // broken words match nothing
      {"\"a b\" -exit", false, 1, true, false},  // quoted arguments are text like any other
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    std::vector<int> sent;
    const StartupResult result = StartupCheck(row.arguments, [&](int lParam) {
      sent.push_back(lParam);
      return row.instanceAnswers;
    });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front(), row.lParamSent);
    EXPECT_EQ(result.stop, row.stop);
    EXPECT_EQ(result.rescan, row.rescan);
  }
}

TEST(StartupCheck, ArgumentTextIsWhatFollowsTheProgramName) {
  const char* argv[] = {"/usr/bin/calyxon-panel", "-hide", "two words"};
  EXPECT_EQ(ArgumentText(3, argv), "-hide \"two words\"");
  EXPECT_EQ(ArgumentText(1, argv), "");
}

TEST(ServerSwitches, AreMatchedWithoutRegardToCaseAfterSlashOrDash) {
  struct Row {
    std::vector<std::string> arguments;
    ServerAction action;
  };
  const Row rows[] = {
      {{}, ServerAction::Run},
      {{"-exit", "-hide", "file.xml"}, ServerAction::Run},
      {{"/Register"}, ServerAction::Register},
      {{"-REGSERVER"}, ServerAction::Register},
      {{"/unregister"}, ServerAction::Unregister},
      {{"-UnRegServer"}, ServerAction::Unregister},
      {{"/Automation"}, ServerAction::Automated},
      {{"-embedding"}, ServerAction::Automated},
      {{"Register"}, ServerAction::Run},                         // not a switch without its mark
      {{"/Registered"}, ServerAction::Run},                      // whole names only
      {{"--register"}, ServerAction::Run},                       // one mark only
      {{"/Register", "/Unregister"}, ServerAction::Unregister},  // the last one wins
      {{"/Unregister", "/Register"}, ServerAction::Register},
      {{"/Register", "/Automation"}, ServerAction::Automated},  // a client's start wins
      {{"/Automation", "/Unregister"}, ServerAction::Automated},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& a : row.arguments) trace += a + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(ParseServerSwitches(row.arguments), row.action);
  }
}

}  // namespace
}  // namespace Calyxon::App
