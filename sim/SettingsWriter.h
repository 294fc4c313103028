// The simulator's writer thread for the units' settings files. A unit's change only
// raises its flag and, the first time, wakes the writer (SimUnit::KeepSettings); the
// writer writes the unit's whole file atomically, at most once per kSettingsWriteInterval
// per unit, so that a fader's drag costs its frames no disk write and a file a few writes
// a second. A unit that leaves, and every unit when the writer stops, is written once more
// if it changed since its last write, so no change is lost.
//
// Lock order: a unit's lock, then the writer's (a unit wakes the writer under its own
// lock); the writer never takes a unit's lock while it holds its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Calyxon::Sim {

class SimUnit;

inline constexpr std::chrono::milliseconds kSettingsWriteInterval{250};

class SettingsWriter {
 public:
  SettingsWriter();
  // Writes every unit changed since its last write, then stops the thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // Keeps the unit's settings in the file at path from now on; loaded: the unit started
  // from that file. A file is written only when its text would change, so a run that
  // changed nothing leaves the file as another run wrote it.
  void Watch(const std::shared_ptr<SimUnit>& unit, std::string path, bool loaded);
  // Stops keeping unit index's settings; returns once its last change is written.
  void Forget(uint32_t index);

  // Files written so far, and a hook called on the writer's thread after each write,
  // also a failed one (tests count writes and see where they happen).
  [[nodiscard]] uint64_t Writes() const;
  void SetWriteHook(std::function<void(const std::string& path)> hook);

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    std::shared_ptr<SimUnit> unit;
    std::string path;
    std::string text;  // what the file holds as far as this writer knows
    Clock::time_point lastWrite{};
    bool leaving = false;
    bool lastWritten = false;      // leaving or stopping: its last write is done
    bool failureReported = false;  // one line on stderr per unit, not one per write
  };
  // Shared with the units' listeners, which may outlive the writer.
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable left;  // an entry that was leaving is gone
    bool poked = false;
    bool stopping = false;
    std::map<uint32_t, Entry> entries;
    uint64_t writes = 0;
    std::function<void(const std::string&)> hook;
  };

  void Run();
  // Writes one unit's file (no lock held); false when it could not be written.
  [[nodiscard]] static bool WriteFile(const std::string& path, const std::string& text);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace Calyxon::Sim
