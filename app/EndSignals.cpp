/*
 * Turns a termination signal into a call of `onEnd` from the event loop. The constructor opens a
 * non-blocking pipe, watches its read end, publishes the write end in a global and only then
 * installs the handlers. The handler writes one byte, which makes the notifier drain the pipe and
 * run the callback. The global holds one descriptor, so keep one object alive at a time.
 */
#include "app/EndSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>

namespace Calyxon::App {
namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe the handler wakes the event loop through; -1 while none.
volatile sig_atomic_t gWakeFd = -1;

void OnSignal(int) {
  const int fd = gWakeFd;
  if (fd < 0) return;
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
}

}  // namespace

struct EndSignals::Watch {
  std::array<int, 2> pipe{-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  std::array<struct sigaction, kSignals.size()> previous{};
};

EndSignals::EndSignals(std::function<void()> onEnd) : watch_(std::make_unique<Watch>()) {
  // On failure both ends stay -1 and no handler is installed; the destructor returns early on
  // that.
  if (pipe2(watch_->pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  watch_->notifier = std::make_unique<QSocketNotifier>(watch_->pipe[0], QSocketNotifier::Read);
  QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated,
                   [fd = watch_->pipe[0], onEnd = std::move(onEnd)] {
                     char buffer[16];
                     // Ends when the empty non-blocking pipe makes read return -1; signals that
                     // arrived together give one call of `onEnd`.
                     while (read(fd, buffer, sizeof buffer) > 0) {
                     }
                     if (onEnd) onEnd();
                   });
  gWakeFd = watch_->pipe[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, &watch_->previous[i]);
  }
}

EndSignals::~EndSignals() {
  if (watch_->pipe[0] < 0) return;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &watch_->previous[i], nullptr);
  }
  // Withdrawn after the old handlers are back and before the close, since a late write could reach
  // another file that reused the number.
  gWakeFd = -1;
  watch_->notifier.reset();
  close(watch_->pipe[0]);
  close(watch_->pipe[1]);
}

}  // namespace Calyxon::App
