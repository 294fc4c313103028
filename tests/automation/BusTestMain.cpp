// Entry point of the D-Bus test programs: a private session bus for the run (never the
// user's), a private data and configuration folder, and one QCoreApplication.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>

#include "BusFixture.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no bus
  Calyxon::Testing::PrivateBus bus;
  if (!bus.Start()) {
    std::fprintf(stderr, "cannot start a private session bus\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
