/*
 * Starts private PipeWire and JACK servers for tests and queries them through their own
 * command-line tools. Each Start prepares a folder, sets environment variables of the test
 * process, spawns the server with its output in a log, and waits until its socket appears. The
 * order matters, since daemons and tools inherit that environment when they are spawned; a later
 * Start replaces values set by an earlier one. Daemon holds the process id that pausing, resuming
 * and stopping share.
 */
#include "tests/firewire/AudioDaemons.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace Calyxon::FireWire::Test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever". Fractions are cut off,
// so 0.7 ms left counts as none.
int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The pointers borrow the strings in argv, which must outlive the result and stay unchanged. The
// closing null marks the end of the list for posix_spawnp.
std::vector<char*> Arguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Only what the server needs: the daemon reads no user configuration and no session bus.
constexpr const char* kPipeWireConfig = R"(context.properties = {
    support.dbus = false
    core.daemon = true
    core.name = pipewire-0
    default.clock.allowed-rates = [ 44100 48000 ]
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-access }
]
)";
constexpr const char* kPipeWireSocket = "pipewire-0";
constexpr auto kToolLimit = std::chrono::milliseconds(5000);

}  // namespace

// Collects standard output until the program closes it or the limit passes. The parent closes its
// own write end right after spawning; while that stayed open, the read could never report the end.
// Only a normal exit with status 0 gives a result, so a successful program that prints nothing
// returns an empty string, not nullopt.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      std::chrono::milliseconds limit) {
  int pipe[2];
  // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes on its
  // standard output does not carry the flag.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = Arguments(argv);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawned != 0) {
    ::close(pipe[0]);
    return std::nullopt;
  }
  std::string output;
  const auto deadline = Clock::now() + limit;
  bool ended = false;
  for (;;) {
    pollfd p{pipe[0], POLLIN, 0};
    if (::poll(&p, 1, Remaining(deadline)) <= 0) break;  // outlived the limit
    std::array<char, 512> chunk;
    const ssize_t n = ::read(pipe[0], chunk.data(), chunk.size());
    // End of output and a read error both end the loop here; the exit status then decides.
    if (n <= 0) {
      ended = true;
      break;
    }
    output.append(chunk.data(), static_cast<size_t>(n));
  }
  ::close(pipe[0]);
  // Killed first, because the waitpid that reaps it would otherwise block until the program ended
  // by itself.
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

bool WaitForFile(const std::string& folder, const std::string& name,
                 std::chrono::milliseconds limit) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return false;
  // A file can appear by being created or by being renamed into the folder, so both events are
  // watched.
  const bool watching = inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
  const auto deadline = Clock::now() + limit;
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  bool found = std::filesystem::exists(path);  // after the watch: nothing is missed
  while (watching && !found) {
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, Remaining(deadline)) <= 0) break;
    // Event contents don't matter, as the path is checked again afterwards. They are drained so
    // that the next poll waits for something new; the non-blocking read ends the loop once the
    // queue is empty.
    std::array<char, 4096> events;
    while (::read(watch, events.data(), events.size()) > 0) {
    }
    found = std::filesystem::exists(path);
  }
  ::close(watch);
  return found;
}

Daemon::~Daemon() { Stop(SIGKILL); }

bool Daemon::Spawn(const std::vector<std::string>& argv, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the opening of the log: it copies standard output as it is at that moment, so both
  // streams share one file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> args = Arguments(argv);
  const int spawned = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) pid_ = -1;
  return spawned == 0;
}

void Daemon::Pause() {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void Daemon::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// Waits until the process is gone and reaps it, then clears the id, so a second Stop or the
// destructor does nothing and cannot signal an unrelated process that got the same number.
void Daemon::Stop(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  ::kill(pid_, SIGCONT);  // a paused daemon cannot act on SIGTERM
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool PipeWireDaemon::Start(const std::string& folder) {
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  const std::string config = folder + "/calyxon-test.conf";
  std::ofstream(config) << kPipeWireConfig;
  // The client library and the tools find the daemon by these.
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("PIPEWIRE_RUNTIME_DIR", folder.c_str(), 1);
  // A remote name inherited from the caller could send clients to another server.
  unsetenv("PIPEWIRE_REMOTE");
  if (!Spawn({"pipewire", "-c", config}, folder + "/pipewire.log")) return false;
  return WaitForFile(folder, kPipeWireSocket, kDaemonStartLimit);
}

// Cuts the value out of the tool's text: in "value:'48000'" the marker is 7 characters long and
// the result is 48000. An empty string means that no value was reported; nullopt means that the
// tool failed or the closing quote is absent.
std::optional<std::string> PipeWireDaemon::Setting(const std::string& key) const {
  const std::optional<std::string> output =
      RunProgram({"pw-metadata", "-n", "settings", "0", key}, kToolLimit);
  if (!output) return std::nullopt;
  const std::string marker = "value:'";
  const size_t start = output->find(marker);
  if (start == std::string::npos) return std::string();
  const size_t end = output->find('\'', start + marker.size());
  if (end == std::string::npos) return std::nullopt;
  return output->substr(start + marker.size(), end - start - marker.size());
}

bool PipeWireDaemon::SetSetting(const std::string& key, const std::string& value) const {
  return RunProgram({"pw-metadata", "-n", "settings", "0", key, value}, kToolLimit).has_value();
}

bool JackDaemon::Start(const std::string& folder, unsigned frames) {
  std::filesystem::create_directories(folder);
  // The process id keeps test programs running at the same time from sharing a server name.
  const std::string name = "calyxon-test-" + std::to_string(::getpid());
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  // No PipeWire in this folder: the panel's search falls through to JACK.
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("PIPEWIRE_RUNTIME_DIR", folder.c_str(), 1);
  if (!Spawn({"jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p",
              std::to_string(frames)},
             folder + "/jackd.log")) {
    return false;
  }
  // JACK2 makes its sockets in /dev/shm whatever the runtime folder is.
  const std::string socket = "jack_" + name + "_" + std::to_string(::getuid()) + "_0";
  return WaitForFile("/dev/shm", socket, kDaemonStartLimit);
}

std::optional<unsigned> JackDaemon::BufferSize() const {
  const std::optional<std::string> output = RunProgram({"jack_bufsize"}, kToolLimit);
  if (!output || output->empty()) return std::nullopt;
  // strtoul stops at the first character that is not a digit, such as the newline; output that
  // does not begin with a number gives 0, not nullopt.
  return static_cast<unsigned>(std::strtoul(output->c_str(), nullptr, 10));
}

bool JackDaemon::SetBufferSize(unsigned frames) const {
  return RunProgram({"jack_bufsize", std::to_string(frames)}, kToolLimit).has_value();
}

}  // namespace Calyxon::FireWire::Test
