#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace platform {
namespace {

TEST(CommandLine, JoinsArgumentsQuotingThoseWithBlanks) {
  const struct {
    std::vector<std::string> arguments;
    std::string text;
  } rows[] = {
      {{"/usr/bin/calyxon-panel"}, "/usr/bin/calyxon-panel"},
      {{"/opt/My Apps/calyxon-panel", "-hide"}, "\"/opt/My Apps/calyxon-panel\" -hide"},
      {{"panel", ""}, "panel \"\""},
      {{}, ""},
  };
  for (const auto& row : rows) EXPECT_EQ(JoinCommandLine(row.arguments), row.text);
}

TEST(CommandLine, RecordsTheProcessArguments) {
  const char* argv[] = {"calyxon-diag", "frame", "0"};
  SetCommandLine(3, argv);
  EXPECT_EQ(CommandLineText(), "calyxon-diag frame 0");
}

}  // namespace
}  // namespace platform
