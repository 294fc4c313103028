// The names the user gave units, kept by GUID in one small file of the program's config
// folder (a FireWire unit stores no name the host may change).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Calyxon::FireWire {

class UnitNames {
 public:
  explicit UnitNames(std::string path);
  [[nodiscard]] const std::string* Find(uint64_t guid) const;
  // Stores the name and writes the file whole; false when it cannot be written.
  [[nodiscard]] bool Store(uint64_t guid, const std::string& name);

 private:
  std::string path_;
  std::map<uint64_t, std::string> names_;
};

}  // namespace Calyxon::FireWire
