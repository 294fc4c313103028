// Real audio servers for the tests, each started by the test and private to it: a
// PipeWire daemon with a minimal configuration (the protocol, the metadata store, access;
// no session manager, no devices) in a runtime folder of its own, and a JACK server on
// the dummy backend under a name of its own. The test process is pointed at them through
// the environment the servers' client libraries read, so nothing reaches a user's own
// server. Readiness is waited for as an event (the server's socket appearing), never with
// a fixed sleep.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Calyxon::FireWire::Test {

inline constexpr auto kDaemonStartLimit = std::chrono::seconds(10);

// A program's standard output, or nothing when it failed or outlived the limit.
[[nodiscard]] std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                                    std::chrono::milliseconds limit);
// Waits until `folder/name` exists, woken by the folder's inotify events.
[[nodiscard]] bool WaitForFile(const std::string& folder, const std::string& name,
                               std::chrono::milliseconds limit);

class Daemon {
 public:
  Daemon() = default;
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon();

  [[nodiscard]] bool Running() const { return pid_ > 0; }
  void Pause();   // SIGSTOP: it keeps its socket and answers nothing
  void Resume();  // SIGCONT
  // Sends the signal and waits for the end.
  void Stop(int signal);

 protected:
  [[nodiscard]] bool Spawn(const std::vector<std::string>& argv, const std::string& log);

 private:
  pid_t pid_ = -1;
};

class PipeWireDaemon : public Daemon {
 public:
  // Makes the runtime folder, points this process at it and starts the daemon.
  [[nodiscard]] bool Start(const std::string& folder);
  // pw-metadata's view of one setting ("" when it has none).
  [[nodiscard]] std::optional<std::string> Setting(const std::string& key) const;
  [[nodiscard]] bool SetSetting(const std::string& key, const std::string& value) const;
};

class JackDaemon : public Daemon {
 public:
  // Starts jackd on the dummy backend under a name of this test's own, at 48 kHz.
  [[nodiscard]] bool Start(const std::string& folder, unsigned frames);
  // jack_bufsize's view of the buffer, and a change made with it.
  [[nodiscard]] std::optional<unsigned> BufferSize() const;
  [[nodiscard]] bool SetBufferSize(unsigned frames) const;
};

}  // namespace Calyxon::FireWire::Test
