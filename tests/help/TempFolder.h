// A temporary folder per test, removed with everything in it when the test ends, and
// small file helpers for the help tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Calyxon::Help::Test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The folder's path with a trailing '/'.
  [[nodiscard]] std::string Slash() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

[[nodiscard]] std::optional<std::string> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
// Every path below `root` (links not followed), relative to it, sorted.
[[nodiscard]] std::vector<std::string> ListTree(const std::filesystem::path& root);

}  // namespace Calyxon::Help::Test
