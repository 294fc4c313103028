#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace Calyxon::Platform {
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
// One rule for the program path, shared by the settings file and the units' own files.
TEST(ProgramPath, IsTheQuotedOrFirstBlankSeparatedToken) {
  const struct {
    const char* line;
    const char* path;
  } rows[] = {
      {"/opt/panel/calyxon -hide", "/opt/panel/calyxon"},
      {"\"/opt/my panel/calyxon\" -hide", "/opt/my panel/calyxon"},
      {"/opt/panel/calyxon", "/opt/panel/calyxon"},
      {" calyxon -hide", " calyxon"},  // the blank is looked for after the first character
      {"\"/opt/panel/calyxon", ""},    // no closing quote
      {"\"\" -hide", ""},              // nothing between the quotes
      {"", ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ProgramPathFromCommandLine(row.line), row.path) << row.line;
}

}  // namespace Calyxon::Platform
