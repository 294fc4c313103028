#include "automation/Snapshots.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "hardware/Devices.h"
#include "hardware/UnitFileLoad.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"

namespace Calyxon::Automation {
namespace {

constexpr std::string_view kExtension = ".xml";
// A file name holds at most NAME_MAX bytes, and while a snapshot is written its temporary
// carries a suffix of a dot and six characters beside the extension.
constexpr size_t kNameMaxBytes = 255;
constexpr size_t kTemporarySuffix = 7;
constexpr size_t kMaxNameBytes = kNameMaxBytes - kExtension.size() - kTemporarySuffix;

SnapshotResult Ok() { return {}; }
SnapshotResult Fail(SnapshotError error, std::string message) {
  return {error, std::move(message)};
}
SnapshotResult Refused(std::string_view why) {
  return Fail(SnapshotError::kInvalidName, "Snapshot name refused: " + std::string(why));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// ASCII letters without their case, then the bytes, so that the order never depends on
// the locale and two different names never compare equal.
bool ListedBefore(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) < lower(y); });
  const bool more = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) { return lower(x) < lower(y); });
  return less || (!more && a < b);
}

// Whether an entry is there at all (a dangling link is) and, following links, a folder.
struct Entry {
  bool exists = false;
  bool folder = false;
};
Entry Look(const std::string& path) {
  Entry entry;
  struct stat info {};
  entry.exists = lstat(path.c_str(), &info) == 0;
  entry.folder = entry.exists && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return entry;
}

std::string DamageText(Config::XmlFileResult file) {
  switch (file) {
    case Config::XmlFileResult::kOk:
    case Config::XmlFileResult::kMalformed:
      break;
    case Config::XmlFileResult::kCannotOpen:
      return "its file cannot be opened";
    case Config::XmlFileResult::kNotRegularFile:
      return "it is not a regular file";
    case Config::XmlFileResult::kTooLarge:
      return "its file is too large";
    case Config::XmlFileResult::kReadFailed:
      return "its file could not be read";
  }
  return "its file is damaged or not a snapshot";
}

}  // namespace

std::string SnapshotStore::DefaultFolder() {
  return Calyxon::Platform::DataHome() + "/calyxon/snapshots";
}

SnapshotStore::SnapshotStore(std::string folder) : folder_(std::move(folder)) {}

void SnapshotStore::SetChangedCallback(std::function<void()> changed) {
  if (changed) changed_.push_back(std::move(changed));
}

void SnapshotStore::Changed() const {
  for (const std::function<void()>& changed : changed_) changed();
}

std::string SnapshotStore::PathOf(std::string_view name) const {
  std::string path = folder_;
  path += '/';
  path += name;
  path += kExtension;
  return path;
}

SnapshotResult SnapshotStore::CheckName(std::string_view name) {
  if (name.empty()) return Refused("it is empty");
  size_t characters = 0;
  bool control = false;
  for (size_t i = 0; i < name.size(); ++characters) {
    char32_t character = 0;
    if (!Platform::NextUtf8Character(name, i, character)) {
      return Refused("it is not valid UTF-8 text");
    }
    control = control || IsControl(character);
  }
  if (name == "." || name == "..") return Refused("it may not be \".\" or \"..\"");
  if (control) return Refused("it may not contain control characters");
  if (name.find('/') != std::string_view::npos) return Refused("it may not contain \"/\"");
  if (characters > kMaxSnapshotNameCharacters) {
    return Refused("it is longer than " + std::to_string(kMaxSnapshotNameCharacters) +
                   " characters");
  }
  if (name.size() > kMaxNameBytes) return Refused("it is too long for a file name");
  return Ok();
}

SnapshotResult SnapshotStore::CheckFolder(Use use, bool* missing) const {
  *missing = false;
  const auto unusable = [&](std::string_view why) {
    return Fail(SnapshotError::kFolderUnusable,
                "The snapshots folder " + Quoted(folder_) + " " + std::string(why));
  };
  struct stat info {};
  // stat opens nothing, so a FIFO in the folder's place never blocks.
  if (stat(folder_.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      *missing = true;
      return Ok();
    }
    return unusable(std::string("cannot be reached: ") + std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode)) return unusable("is not a folder");
  if (use == Use::kWrite && access(folder_.c_str(), W_OK | X_OK) != 0) {
    return unusable("cannot be written to");
  }
  if (use == Use::kRead && access(folder_.c_str(), R_OK | X_OK) != 0) {
    return unusable("cannot be read");
  }
  return Ok();
}

SnapshotResult SnapshotStore::List(std::vector<std::string>* names) const {
  names->clear();
  bool missing = false;
  if (SnapshotResult folder = CheckFolder(Use::kRead, &missing); !folder) return folder;
  if (missing) return Ok();
  DIR* dir = opendir(folder_.c_str());
  if (dir == nullptr) {
    return Fail(SnapshotError::kFolderUnusable, "The snapshots folder " + Quoted(folder_) +
                                                    " cannot be read: " + std::strerror(errno));
  }
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view file = entry->d_name;
    if (file.size() <= kExtension.size() || !file.ends_with(kExtension)) continue;
    const std::string_view name = file.substr(0, file.size() - kExtension.size());
    if (!CheckName(name)) continue;
    struct stat info {};
    if (fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) continue;
    names->emplace_back(name);
  }
  closedir(dir);
  std::sort(names->begin(), names->end(), ListedBefore);
  return Ok();
}

SnapshotResult SnapshotStore::Save(Hardware::Devices& devices, std::string_view name) {
  if (SnapshotResult valid = CheckName(name); !valid) return valid;
  Hardware::UnitLease unit = devices.LeaseSelectedUnit();
  if (!unit) return Fail(SnapshotError::kNoUnit, "No unit is selected");
  bool missing = false;
  if (SnapshotResult folder = CheckFolder(Use::kWrite, &missing); !folder) return folder;
  if (missing) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
      return Fail(SnapshotError::kFolderUnusable, "The snapshots folder " + Quoted(folder_) +
                                                      " cannot be made: " + error.message());
    }
    if (SnapshotResult folder = CheckFolder(Use::kWrite, &missing); !folder) return folder;
  }
  // SaveConfig writes a temporary beside the target ("<name>.xml." and six characters,
  // which List never shows) and renames it over the target: a reader or a second save
  // of the same name sees the old file or a new one, never part of one.
  if (!unit->SaveConfig(PathOf(name))) {
    return Fail(SnapshotError::kFailed,
                "Snapshot " + Quoted(name) + " could not be written; any earlier one is kept");
  }
  unit = {};  // the callback may call into the directory on another thread's behalf
  Changed();
  return Ok();
}

SnapshotResult SnapshotStore::Locate(std::string_view name, std::string* path) const {
  path->clear();
  if (SnapshotResult valid = CheckName(name); !valid) return valid;
  bool missing = false;
  if (SnapshotResult folder = CheckFolder(Use::kRead, &missing); !folder) return folder;
  std::string file = PathOf(name);
  const Entry entry = missing ? Entry{} : Look(file);
  if (!entry.exists || entry.folder) {
    return Fail(SnapshotError::kNotFound, "No snapshot named " + Quoted(name));
  }
  *path = std::move(file);
  return Ok();
}

SnapshotResult SnapshotStore::Recall(Hardware::Devices& devices, std::string_view name) {
  std::string path;
  if (SnapshotResult found = Locate(name, &path); !found) return found;
  const Hardware::UnitFileLoad load = Hardware::LoadUnitFile(devices, path);
  if (load.noUnit) return Fail(SnapshotError::kNoUnit, "No unit is selected");
  if (!load.loaded) {
    return Fail(SnapshotError::kDamaged,
                "Snapshot " + Quoted(name) + " was not recalled: " + DamageText(load.file));
  }
  return Ok();
}

SnapshotResult SnapshotStore::Rename(std::string_view from, std::string_view to) {
  if (SnapshotResult valid = CheckName(from); !valid) return valid;
  if (SnapshotResult valid = CheckName(to); !valid) return valid;
  bool missing = false;
  if (SnapshotResult folder = CheckFolder(Use::kWrite, &missing); !folder) return folder;
  std::string source;
  if (SnapshotResult found = Locate(from, &source); !found) return found;
  if (from == to) return Ok();
  const auto exists = [&] {
    return Fail(SnapshotError::kExists, "A snapshot named " + Quoted(to) + " already exists");
  };
  const std::string target = PathOf(to);
  if (Look(target).exists) return exists();
  // The target must not appear between the check and the rename: the kernel refuses to
  // replace it. A file system without that flag gets a new link, which refuses the same.
  int result = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    result = link(source.c_str(), target.c_str());
    if (result == 0) (void)unlink(source.c_str());
  }
  if (result != 0) {
    if (errno == EEXIST) return exists();
    return Fail(SnapshotError::kFailed,
                "Snapshot " + Quoted(from) + " could not be renamed: " + std::strerror(errno));
  }
  Changed();
  return Ok();
}

SnapshotResult SnapshotStore::Delete(std::string_view name) {
  if (SnapshotResult valid = CheckName(name); !valid) return valid;
  bool missing = false;
  if (SnapshotResult folder = CheckFolder(Use::kWrite, &missing); !folder) return folder;
  std::string path;
  if (SnapshotResult found = Locate(name, &path); !found) return found;
  if (unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return Fail(SnapshotError::kNotFound, "No snapshot named " + Quoted(name));
    return Fail(SnapshotError::kFailed,
                "Snapshot " + Quoted(name) + " could not be deleted: " + std::strerror(errno));
  }
  Changed();
  return Ok();
}

}  // namespace Calyxon::Automation
