// Entry point of the tests between real panel processes: a private session bus for the
// whole program (each test case runs in a program of its own), whose activated services
// run on the simulated driver with files in a folder of the run's own, then one
// QApplication on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <filesystem>

#include "tests/app/PrivateBus.h"
#include "tests/config/TempDir.h"

namespace Calyxon::Testing {
// The folder the bus and every child of the test share for their files.
TempDir* gProcessHome = nullptr;
}  // namespace Calyxon::Testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strstr(argv[i], "list_tests");
  Calyxon::Testing::TempDir home;
  Calyxon::Testing::gProcessHome = &home;
  // The bus reads these once, when it starts: the activation files it looks for, and
  // the driver and folders of the panels it starts for clients.
  std::filesystem::create_directories(home.Path() / "data");
  std::filesystem::create_directories(home.Path() / "config");
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  setenv("CALYXON_CONFIG_DIR", home.File("config").c_str(), 1);
  setenv("CALYXON_DRIVER", "sim", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "0", 1);
  std::optional<Calyxon::Testing::PrivateBus> bus;
  if (!listing) {
    bus.emplace();
    if (!bus->IsRunning()) {
      std::fprintf(stderr, "no private session bus: dbus-daemon did not start\n");
      return 1;
    }
  }
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
