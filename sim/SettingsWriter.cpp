// The settings writer's thread: coalescing each unit's changes into a few whole-file
// writes.
#include "sim/SettingsWriter.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "sim/SettingsFile.h"
#include "sim/SimUnit.h"

namespace Calyxon::Sim {

SettingsWriter::SettingsWriter() : shared_(std::make_shared<Shared>()) {
  thread_ = std::thread([this] { Run(); });
}

SettingsWriter::~SettingsWriter() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
  thread_.join();
  // Taken out first: a unit lets go of its listener under its own lock.
  std::map<uint32_t, Entry> entries;
  {
    std::lock_guard lock(shared_->mutex);
    entries.swap(shared_->entries);
  }
  for (auto& [index, entry] : entries) entry.unit->KeepSettings(nullptr);
}

void SettingsWriter::Watch(const std::shared_ptr<SimUnit>& unit, std::string path, bool loaded) {
  std::string text = loaded ? SettingsText(unit->State(), unit->Name()) : std::string();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->entries[unit->Index()] = Entry{unit, std::move(path), std::move(text)};
  }
  // Weak: a unit kept by someone else after the writer is gone wakes no one.
  std::weak_ptr<Shared> weak = shared_;
  unit->KeepSettings([weak] {
    if (const std::shared_ptr<Shared> shared = weak.lock()) {
      {
        std::lock_guard lock(shared->mutex);
        shared->poked = true;
      }
      shared->wake.notify_one();
    }
  });
  // A change made before the listener was in place is written too.
  if (unit->SettingsChanged()) {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->poked = true;
    }
    shared_->wake.notify_one();
  }
}

void SettingsWriter::Forget(uint32_t index) {
  std::shared_ptr<SimUnit> unit;
  {
    std::unique_lock lock(shared_->mutex);
    auto it = shared_->entries.find(index);
    if (it == shared_->entries.end()) return;
    unit = it->second.unit;
    it->second.leaving = true;
    shared_->poked = true;
    shared_->wake.notify_one();
    shared_->left.wait(lock, [&] { return shared_->entries.count(index) == 0; });
  }
  unit->KeepSettings(nullptr);
}

uint64_t SettingsWriter::Writes() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->writes;
}

void SettingsWriter::SetWriteHook(std::function<void(const std::string& path)> hook) {
  std::lock_guard lock(shared_->mutex);
  shared_->hook = std::move(hook);
}

bool SettingsWriter::WriteFile(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return Calyxon::Platform::WriteFileAtomically(path, text);
}

void SettingsWriter::Run() {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  for (;;) {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> next;
    std::optional<uint32_t> due;
    bool anyLeft = false;
    for (auto it = s.entries.begin(); it != s.entries.end();) {
      Entry& entry = it->second;
      if (entry.lastWritten || !entry.unit->SettingsChanged()) {
        if (entry.leaving) {
          it = s.entries.erase(it);
          anyLeft = true;
        } else {
          ++it;
        }
        continue;
      }
      // Leaving or stopping: written at once, and once only (a unit that goes on
      // changing cannot hold the writer up).
      const Clock::time_point at =
          entry.leaving || s.stopping ? now : entry.lastWrite + kSettingsWriteInterval;
      if (at <= now) {
        due = it->first;
        break;
      }
      if (!next || at < *next) next = at;
      ++it;
    }
    if (anyLeft) s.left.notify_all();
    if (due) {
      Entry& entry = s.entries.at(*due);
      entry.lastWrite = now;
      entry.lastWritten = entry.leaving || s.stopping;
      const std::shared_ptr<SimUnit> unit = entry.unit;
      const std::string path = entry.path;
      std::string known = entry.text;
      // Taken before the state is read: a change made while writing raises it again.
      (void)unit->TakeSettingsChanged();
      lock.unlock();
      std::string text = SettingsText(unit->State(), unit->Name());
      const bool same = text == known;
      const bool written = same || WriteFile(path, text);
      lock.lock();
      if (same) continue;
      // Entries leave only on this thread, so the unit's entry is still there.
      Entry& after = s.entries.at(*due);
      if (written) {
        ++s.writes;
        after.text = std::move(text);
        after.failureReported = false;
      } else if (!after.failureReported) {
        after.failureReported = true;
        std::fprintf(stderr, "sim: cannot write %s; the unit's settings are not kept\n",
                     path.c_str());
      }
      std::function<void(const std::string&)> hook = s.hook;
      if (hook) {
        lock.unlock();
        hook(path);
        lock.lock();
      }
      continue;
    }
    if (s.stopping) return;
    if (next) {
      s.wake.wait_until(lock, *next, [&] { return s.poked || s.stopping; });
    } else {
      s.wake.wait(lock, [&] { return s.poked || s.stopping; });
    }
    s.poked = false;
  }
}

}  // namespace Calyxon::Sim
