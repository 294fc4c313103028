// Entry point of the GUI test programs: one QApplication for the whole run, on Qt's
// offscreen platform unless the environment names another.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  // Keeps Qt's accessibility bridge from trying to reach a session bus.
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "0");
  qputenv("NO_AT_BRIDGE", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
