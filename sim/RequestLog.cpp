// Request log: memory ring for tests, text lines for people.
#include "sim/RequestLog.h"

#include <cinttypes>

namespace Calyxon::Sim {

namespace {

// Turns log entries into text and stores them in two places: an entry becomes one line in the open
// file and, while the memory log is on, joins a queue that Take hands over and empties. One mutex
// guards the file and the queue, and the two atomic flags let Wanted answer without it. When the
// queue holds kMaxEntries, a new entry pushes out the oldest.
std::string Hex(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::string(1, '-');
  size_t used = bytes.size();
  while (used > 0 && bytes[used - 1] == 0) --used;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(used * 2 + 12);
  for (size_t i = 0; i < used; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  // Trailing zeros are counted rather than printed: 01 00 00 becomes "01+2*00", and four zero
  // bytes become "+4*00".
  if (used < bytes.size()) {
    text += '+';
    text += std::to_string(bytes.size() - used);
    text += "*00";
  }
  return text;
}

}  // namespace

std::string FormatLogEntry(const LogEntry& entry) {
  char head[64];
  if (entry.unit == LogEntry::kControlDevice) {
    std::snprintf(head, sizeof head, "0x%08" PRIX32 " control", entry.code);
  } else {
    std::snprintf(head, sizeof head, "0x%08" PRIX32 " unit%d", entry.code, entry.unit);
  }
  std::string line(head);
  line += " in=";
  line += Hex(entry.input);
  line += " result=";
  line += std::to_string(entry.result);
  line += " out=";
  line += Hex(entry.output);
  return line;
}

RequestLog::~RequestLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RequestLog::OpenFile(const std::string& path) {
  // Opened before the old file is closed, so a failure leaves logging to the old file as it was.
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) return false;
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = file;
  hasFile_.store(true, std::memory_order_relaxed);
  return true;
}

void RequestLog::Add(LogEntry entry) {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) {
    std::fprintf(file_, "%s\n", FormatLogEntry(entry).c_str());
    std::fflush(file_);  // a crashing host must not lose the requests that led up to it
  }
  // The file has its line by now; with the memory log off the entry ends here.
  if (!memory_.load(std::memory_order_relaxed)) return;
  if (entries_.size() == kMaxEntries) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

std::vector<LogEntry> RequestLog::Take() {
  std::lock_guard lock(mutex_);
  std::vector<LogEntry> taken(std::make_move_iterator(entries_.begin()),
                              std::make_move_iterator(entries_.end()));
  entries_.clear();
  return taken;
}

void RequestLog::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace Calyxon::Sim
