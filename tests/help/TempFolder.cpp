/*
 * Gives a test its scratch folder and the means to write, read and list files in it. The
 * constructor makes the folder and the destructor deletes it with its contents; the free functions
 * take any path and share no state with the class.
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Calyxon::Help::Test {

TempFolder::TempFolder() {
  // mkdtemp overwrites the X's in place, so it needs a writable string. On failure path_ stays
  // empty, and the destructor then has nothing to remove.
  std::string pattern = (std::filesystem::temp_directory_path() / "calyxon-help-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code error;
  // Read-only folders left by a test would stop the removal.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // is_directory() follows links, so without the second check a link would get its target's
    // permissions changed, even outside this folder.
    if (it->is_directory() && !it->is_symlink()) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
  }
  std::filesystem::remove_all(path_, error);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nullopt, an empty one an empty string.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> ListTree(const std::filesystem::path& root) {
  std::vector<std::string> paths;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    paths.push_back(std::filesystem::relative(it->path(), root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace Calyxon::Help::Test
