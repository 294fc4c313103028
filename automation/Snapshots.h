// Named snapshots: whole states of the selected unit, each kept as one configuration file
// `<folder>/<name>.xml` in the format the unit's own file and the panel's SAVE use, so a
// snapshot also loads in any panel. Saving takes the unit's state as SaveConfig writes it
// (a temporary file in the folder, renamed over the old one, so two saves of one name
// leave one whole file); recalling runs the one load path of a configuration file
// (Hardware::LoadUnitFile), as the panel's LOAD does. Every failure comes back as a result
// with one sentence for the musician, and a failed operation changes nothing.
//
// The store keeps no state of its own beside its folder: any number of threads may call
// it at once (the changed callbacks are given before that).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Calyxon::Hardware {
class Devices;
}

namespace Calyxon::Automation {

enum class SnapshotError {
  kNone,
  kInvalidName,
  kNotFound,
  kExists,
  kDamaged,
  kFolderUnusable,
  kNoUnit,
  kFailed
};

struct SnapshotResult {
  SnapshotError error = SnapshotError::kNone;
  std::string message;  // one sentence for a person; empty on success
  explicit operator bool() const { return error == SnapshotError::kNone; }
};

// A name is at most this many characters (not bytes) of UTF-8.
inline constexpr size_t kMaxSnapshotNameCharacters = 64;

class SnapshotStore {
 public:
  // <data>/calyxon/snapshots: <data> = $XDG_DATA_HOME, else ~/.local/share
  [[nodiscard]] static std::string DefaultFolder();
  explicit SnapshotStore(std::string folder = DefaultFolder());

  [[nodiscard]] const std::string& Folder() const { return folder_; }

  // kInvalidName with the reason for a name that cannot be a snapshot's: empty, longer
  // than kMaxSnapshotNameCharacters, not UTF-8, "." or "..", or holding "/" or a control
  // character (C0, DEL, C1).
  [[nodiscard]] static SnapshotResult CheckName(std::string_view name);

  // The snapshots in the folder, sorted without regard to ASCII case, then by bytes. A
  // folder that does not exist yet holds none.
  [[nodiscard]] SnapshotResult List(std::vector<std::string>* names) const;
  // Saves the selected unit's state under name, replacing a snapshot of that name. The
  // folder is made (with its parents) when it does not exist.
  [[nodiscard]] SnapshotResult Save(Hardware::Devices& devices, std::string_view name);
  // The file of an existing snapshot.
  [[nodiscard]] SnapshotResult Locate(std::string_view name, std::string* path) const;
  // Loads a snapshot into the selected unit. kDamaged when the unit model could not read
  // the file; the unit is then left as it was.
  [[nodiscard]] SnapshotResult Recall(Hardware::Devices& devices, std::string_view name);
  // kExists when a snapshot named `to` exists; renaming a snapshot to its own name
  // changes nothing.
  [[nodiscard]] SnapshotResult Rename(std::string_view from, std::string_view to);
  [[nodiscard]] SnapshotResult Delete(std::string_view name);

  // Called (on the calling thread) after every Save, Rename or Delete that changed the
  // folder. Every callback given is kept and called in the order given: the D-Bus
  // server and the window each follow the folder with one of their own.
  void SetChangedCallback(std::function<void()> changed);

 private:
  enum class Use { kRead, kWrite };
  // kFolderUnusable when the folder is there but cannot be used as use needs; *missing
  // tells a folder that does not exist (yet), which is no error.
  [[nodiscard]] SnapshotResult CheckFolder(Use use, bool* missing) const;
  [[nodiscard]] std::string PathOf(std::string_view name) const;
  void Changed() const;

  std::string folder_;
  std::vector<std::function<void()>> changed_;
};

}  // namespace Calyxon::Automation
