// Reading and writing the window position file.
#include <gtest/gtest.h>

#include "app/PositionFile.h"
#include "tests/config/TempDir.h"

namespace Calyxon::App {
namespace {

using Testing::TempDir;

// No line break follows the closing bracket, so the exact comparison in the write test fails if
// one is put between the declaration and the root element.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// Left and Top are judged apart: a value from 0 to one less than the screen's size is taken,
// otherwise the current coordinate stays. On 1920 by 1080, Left 1920 is refused and Top 1079
// taken, giving (40, 1079). When neither is taken the result is empty, not the current position.
TEST(PositionFile, EachCoordinateIsTakenOnlyWhenOnTheScreen) {
  struct Row {
    const char* name;
    const char* body;                // empty: no file at all
    std::optional<QPoint> expected;  // none: the window manager places the window
  };
  // Neither 40 nor 50 occurs in a row's file, so a kept coordinate can't be mistaken for one that
  // was read.
  const QPoint current(40, 50);
  const QSize screen(1920, 1080);
  const Row rows[] = {
      {"both", "<Settings><Position><Left>300</Left><Top>200</Top></Position></Settings>",
       QPoint(300, 200)},
      {"negative left moves only the top",
       "<Settings><Position><Left>-5</Left><Top>100</Top></Position></Settings>", QPoint(40, 100)},
      {"screen width is refused",
       "<Settings><Position><Left>1920</Left><Top>1079</Top></Position></Settings>",
       QPoint(40, 1079)},
      {"screen height is refused",
       "<Settings><Position><Left>0</Left><Top>1080</Top></Position></Settings>", QPoint(0, 50)},
      {"root name not checked",
       "<Whatever><Position><Left>7</Left><Top>8</Top></Position></Whatever>", QPoint(7, 8)},
      {"read as atoi reads", "<S><Position><Left> 12px</Left><Top>abc</Top></Position></S>",
       QPoint(12, 0)},
      {"only Position children count", "<S><Other><Left>9</Left></Other></S>", std::nullopt},
      {"every value off the screen",
       "<Settings><Position><Left>-1</Left><Top>5000</Top></Position></Settings>", std::nullopt},
      {"the last value wins",
       "<S><Position><Left>1</Left></Position><Position><Left>2</Left></Position></S>",
       QPoint(2, 50)},
      {"malformed", "<Settings><Position><Left>300", std::nullopt},
      {"missing", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh folder per row keeps the row without a file from reading what an earlier row wrote.
    TempDir dir;
    const std::string path = dir.File("Calyxon Control Panel.xml");
    if (*row.body != '\0') TempDir::Write(path, std::string(kDeclaration) + row.body);
    EXPECT_EQ(ReadPosition(path, current, screen), row.expected);
  }
}

// Variants such as wayland-egl count as Wayland too, so comparing with the bare name would not do.
// An empty name keeps the position.
TEST(PositionFile, KeptOnEveryPlatformButWayland) {
  struct Row {
    const char* platform;
    bool keeps;
  };
  const Row rows[] = {
      {"xcb", true},          {"offscreen", true},     {"minimal", true}, {"wayland", false},
      {"wayland-egl", false}, {"wayland-brcm", false}, {"eglfs", true},   {"", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.platform);
    EXPECT_EQ(PlatformKeepsPosition(row.platform), row.keeps);
  }
}

TEST(PositionFile, WrittenInOneLineAndReadBack) {
  TempDir dir;
  const std::string path = dir.File("Calyxon Control Panel.xml");
  // The negative Top is written as given; the screen check applies on reading.
  ASSERT_TRUE(WritePosition(path, QPoint(123, -4)));
  EXPECT_EQ(TempDir::Read(path), std::string(kDeclaration) +
                                     "<Settings><Position><Left>123</Left><Top>-4</Top>"
                                     "</Position></Settings>");
  // 123 lies within the width of 800 and is taken; -4 is refused, so Top falls back to the current
  // 1.
  EXPECT_EQ(ReadPosition(path, QPoint(1, 1), QSize(800, 600)), QPoint(123, 1));
  // A folder that does not exist: the write fails and reports it.
  EXPECT_FALSE(WritePosition(dir.File("none/x.xml"), QPoint(1, 1)));
}

}  // namespace
}  // namespace Calyxon::App
