// Where a unit's settings file lives, and reading it at start: a file that cannot be used
// is set aside, never read again and never lost.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Folders.h"
#include "platform/SmallFile.h"
#include "sim/SettingsFile.h"

namespace Calyxon::Sim {

std::string DefaultSettingsFolder() { return Calyxon::Platform::ConfigDir() + "/sim"; }

std::string SettingsPath(const std::string& folder, const std::array<uint8_t, 8>& identifier) {
  std::string path = folder + "/";
  for (uint8_t byte : identifier) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    path += hex;
  }
  return path + ".xml";
}

SettingsLoad LoadSettingsFile(const std::string& path, UnitState* state, std::string* name) {
  std::error_code error;
  // Not following a link: a link that leads nowhere is there, and damaged.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return SettingsLoad::kMissing;
  std::string text;
  if (!error &&
      Calyxon::Platform::ReadSmallFile(path, kSettingsFileLimit, &text) ==
          Calyxon::Platform::SmallFileResult::kOk &&
      ReadSettingsText(text, state, name)) {
    return SettingsLoad::kLoaded;
  }
  // Renamed rather than removed, so that whatever it holds can still be looked at; a file
  // set aside before makes way for it.
  const std::string aside = path + ".damaged";
  std::filesystem::rename(path, aside, error);
  if (error) {
    std::fprintf(stderr,
                 "sim: %s is damaged and could not be set aside (%s); the unit starts "
                 "from its defaults\n",
                 path.c_str(), error.message().c_str());
  } else {
    std::fprintf(stderr,
                 "sim: %s is damaged; set aside as %s, the unit starts from its "
                 "defaults\n",
                 path.c_str(), aside.c_str());
  }
  return SettingsLoad::kDamaged;
}

}  // namespace Calyxon::Sim
