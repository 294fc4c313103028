// Start-up of calyxon-panel, beside its floor in the same run:
//   first frame  process start to the first painted frame of the main window, against a
//                minimal Qt program showing the same background and a line of text in the
//                panel's font with as many hidden children, connected to the session bus
//                (target: median at most 1.3 times the floor, max at most 1.5, the
//                ratio taken run by run);
//   hand-over    a second start from process start to its end while a first instance
//                runs (target: under 30 ms).
// The panel runs on the simulated driver with files in a folder of the run's own and on
// a private session bus. It paints on the display of the environment, else on an Xvfb
// the benchmark starts, else offscreen.
//   bench_panel_start [runs] [scale]
// A scale (device pixels per logical pixel, e.g. 2) is given to the panel and its floor
// alike.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BusNames.h"
#include "app/CalyxonApp.h"
#include "app/CalyxonDlg.h"
#include "tests/app/PrivateBus.h"
#include "tests/config/TempDir.h"

extern char** environ;

namespace {

constexpr long long kReadyLimitNs = 20'000'000'000LL;
constexpr useconds_t kReadyPollUs = 2000;

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Spawn(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    child.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  child.out = pipeFds[0];
  return child;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Process start to first frame, in ms; negative on failure.
double FirstFrameMs(const std::vector<std::string>& args) {
  const long long start = NowNs();
  Child child = Spawn(args);
  if (child.pid < 0) return -1;
  const std::string out = ReadAll(child.out);
  if (Wait(child.pid) != 0 || out.empty()) return -1;
  return static_cast<double>(std::atoll(out.c_str()) - start) / 1e6;
}

double HandOverMs(const std::string& panel) {
  const long long start = NowNs();
  Child child = Spawn({panel});
  if (child.pid < 0) return -1;
  const std::string out = ReadAll(child.out);
  if (Wait(child.pid) != 0 || !out.empty()) return -1;  // it must not show a window
  return static_cast<double>(NowNs() - start) / 1e6;
}

struct Figures {
  double median = 0;
  double best = 0;
  double worst = 0;
};

Figures Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

bool StartXvfb(pid_t* pid) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string fd = std::to_string(pipeFds[1]);
  // Xvfb picks a free display and writes its number once it accepts clients.
  std::vector<std::string> args{"/usr/bin/Xvfb", "-screen", "0",         "1920x1080x24",
                                "-displayfd",    fd,        "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const bool spawned = posix_spawn(pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (!spawned) return false;
  const std::string number = ReadAll(pipeFds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + std::to_string(std::atoi(number.c_str()))).c_str(), 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  if (argc > 2) setenv("QT_SCALE_FACTOR", argv[2], 1);
  const std::string panel = CALYXON_PANEL_PATH;
  const std::string floor = CALYXON_MINIMAL_WINDOW_PATH;

  Calyxon::Testing::TempDir home;
  setenv("CALYXON_CONFIG_DIR", home.File("config").c_str(), 1);
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  setenv("CALYXON_DRIVER", "sim", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  std::filesystem::create_directories(home.Path() / "config");
  pid_t xvfb = -1;
  const char* platform = "display";
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    if (StartXvfb(&xvfb)) {
      platform = "Xvfb";
    } else {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      platform = "offscreen";
    }
  }
  Calyxon::Testing::PrivateBus bus;
  if (!bus.IsRunning()) {
    std::fprintf(stderr, "no private session bus\n");
    return 1;
  }

  // The floor gets as many hidden children as the panel's window has.
  QApplication app(argc, argv);
  int children = 0;
  {
    Calyxon::App::CCalyxonDlg dialog("", Calyxon::App::MainViewFactory());
    children = static_cast<int>(dialog.findChildren<QWidget*>().size());
  }

  std::vector<double> panelRuns, floorRuns, handOvers;
  setenv("CALYXON_FIRST_FRAME_REPORT", "1", 1);
  for (int i = 0; i < runs; ++i) {
    // Interleaved, so that a slower moment of the machine weighs on both alike.
    const double p = FirstFrameMs({panel});
    const double f = FirstFrameMs({floor, std::to_string(children)});
    if (p < 0 || f < 0) {
      std::fprintf(stderr, "a start failed\n");
      return 1;
    }
    panelRuns.push_back(p);
    floorRuns.push_back(f);
  }

  unsetenv("CALYXON_FIRST_FRAME_REPORT");
  Child first = Spawn({panel});
  // The first instance is ready once it owns the name.
  QDBusConnection connection = QDBusConnection::sessionBus();
  bool ready = false;
  for (const long long end = NowNs() + kReadyLimitNs; !ready && NowNs() < end;) {
    ready = connection.interface()->isServiceRegistered(Calyxon::App::kServiceName).value();
    if (!ready) usleep(kReadyPollUs);
  }
  if (!ready) {
    std::fprintf(stderr, "the first instance never answered\n");
    kill(first.pid, SIGTERM);
    return 1;
  }
  for (int i = 0; i < runs * 2; ++i) handOvers.push_back(HandOverMs(panel));
  Child exitRun = Spawn({panel, "-exit"});
  (void)ReadAll(exitRun.out);
  (void)Wait(exitRun.pid);
  (void)ReadAll(first.out);
  (void)Wait(first.pid);
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    (void)Wait(xvfb);
  }
  if (std::any_of(handOvers.begin(), handOvers.end(), [](double v) { return v < 0; })) {
    std::fprintf(stderr, "a hand-over failed\n");
    return 1;
  }

  std::vector<double> ratios;
  for (std::size_t i = 0; i < panelRuns.size(); ++i) ratios.push_back(panelRuns[i] / floorRuns[i]);
  std::sort(ratios.begin(), ratios.end());
  const Figures p = Summarise(panelRuns), f = Summarise(floorRuns), h = Summarise(handOvers);
  std::printf("platform: %s, scale %s, %d runs, %d hidden children\n", platform,
              argc > 2 ? argv[2] : "1", runs, children);
  std::printf("first frame  panel   median %7.2f ms  best %7.2f ms\n", p.median, p.best);
  std::printf("first frame  floor   median %7.2f ms  best %7.2f ms\n", f.median, f.best);
  std::printf(
      "first frame  ratio   median %7.2f     min %5.2f  max %5.2f  (target: median <= 1.30, "
      "max <= 1.50; run by run)\n",
      ratios[ratios.size() / 2], ratios.front(), ratios.back());
  std::printf(
      "hand-over    second  median %7.2f ms  best %7.2f ms  max %7.2f ms  (target < 30 ms)\n",
      h.median, h.best, h.worst);
  return 0;
}
