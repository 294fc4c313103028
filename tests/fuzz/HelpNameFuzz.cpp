// Fuzzes the entry-name rule: whatever bytes an archive stores as a name, the name used on
// disk is relative, free of ".." components and NULs, and the rule is stable (applying it
// to its own result changes nothing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "help/EntryName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  const std::string relative = Calyxon::Help::MakeNameRelative(stored);
  if (Calyxon::Help::MakeNameRelative(relative) != relative) std::abort();
  const std::optional<std::string> safe = Calyxon::Help::SafeEntryName(stored);
  if (!safe) return 0;
  if (!Calyxon::Help::IsContainedName(*safe)) std::abort();
  if (safe->front() == '/' || safe->find('\\') != std::string::npos) std::abort();
  if (safe->find('\0') != std::string::npos) std::abort();
  std::string_view rest(*safe);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    if (rest.substr(0, slash) == "..") std::abort();
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  if (Calyxon::Help::SafeEntryName(*safe) != safe) std::abort();
  return 0;
}
