// Entry point of the GUI test programs: one QApplication for the whole run, on Qt's
// offscreen platform unless the environment names another.
#include <gtest/gtest.h>

#include <QApplication>

#if defined(__SANITIZE_THREAD__)
#define CALYXON_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CALYXON_TSAN 1
#endif
#endif

#ifdef CALYXON_TSAN
// Qt's libraries are not built with ThreadSanitizer, so the locks inside them (QMutex on
// futexes) are invisible to it: QCoreApplication::postEvent from a worker thread, which
// Qt serialises with the posted-event list's mutex, shows up as a race inside Qt's own
// containers. Races within Qt Core are left to Qt. Qt Gui paints large image copies on its
// own thread pool, handing the work over with a semaphore that is just as invisible, so
// races within Qt Gui are left to Qt too.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libQt6Core.so\nrace:libQt6Gui.so\n";
}
#endif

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
