// One line per unit: 16 hex digits of its GUID, a blank, the name.
#include "firewire/UnitNames.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/AtomicFile.h"

namespace Calyxon::FireWire {
namespace {
constexpr size_t kGuidDigits = 16;
}

UnitNames::UnitNames(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_);
  std::string line;
  while (std::getline(in, line)) {
    // A usable line has at least 18 characters: 16 digits, the blank and one character of name.
    // Other lines are skipped without failing the load.
    if (line.size() <= kGuidDigits + 1 || line[kGuidDigits] != ' ') continue;
    char* end = nullptr;
    const std::string digits = line.substr(0, kGuidDigits);
    const uint64_t guid = std::strtoull(digits.c_str(), &end, 16);
    // strtoull stops at the first character that is not a hex digit, so end shows whether all 16
    // were read.
    if (end != digits.c_str() + kGuidDigits) continue;
    names_[guid] = line.substr(kGuidDigits + 1);
  }
}

// The pointer leads into the map and holds the current name; a later Store for the same GUID
// changes the string behind it.
const std::string* UnitNames::Find(uint64_t guid) const {
  auto it = names_.find(guid);
  return it == names_.end() ? nullptr : &it->second;
}

// The map changes before the file is written, so after a failed write Find still returns the new
// name.
bool UnitNames::Store(uint64_t guid, const std::string& name) {
  names_[guid] = name;
  std::string text;
  for (const auto& [g, n] : names_) {
    char digits[kGuidDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(g));
    text += digits;
    text += ' ';
    text += n;
    text += '\n';
  }
  return Calyxon::Platform::WriteFileAtomically(path_, text);
}

}  // namespace Calyxon::FireWire
