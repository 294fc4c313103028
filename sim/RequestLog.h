// The record of every request the simulated driver answered: kept in memory for tests
// (bounded, oldest dropped first) and, when a file is given, appended to it as text,
// one request per line.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Calyxon::Sim {

struct LogEntry {
  static constexpr int kControlDevice = -1;
  uint32_t code = 0;
  int unit = kControlDevice;  // unit index, or kControlDevice
  std::vector<uint8_t> input;
  uint32_t result = 0;
  std::vector<uint8_t> output;  // the bytes returned
};

// "0x80883004 unit0 in=... result=0 out=..." (trailing zero bytes shown as "+N*00").
[[nodiscard]] std::string FormatLogEntry(const LogEntry& entry);

class RequestLog {
 public:
  static constexpr size_t kMaxEntries = 4096;

  RequestLog() = default;
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Appends to the text file from now on; false when it cannot be opened.
  [[nodiscard]] bool OpenFile(const std::string& path);
  // Off: entries are no longer kept in memory (a file still gets them).
  void SetMemoryLog(bool on) { memory_.store(on, std::memory_order_relaxed); }
  // True when an entry would go anywhere, so callers can skip building one.
  [[nodiscard]] bool Wanted() const {
    return memory_.load(std::memory_order_relaxed) || hasFile_.load(std::memory_order_relaxed);
  }
  void Add(LogEntry entry);
  [[nodiscard]] std::vector<LogEntry> Take();
  void Clear();

 private:
  std::mutex mutex_;
  std::deque<LogEntry> entries_;
  std::FILE* file_ = nullptr;
  std::atomic<bool> memory_{true};
  std::atomic<bool> hasFile_{false};
};

}  // namespace Calyxon::Sim
