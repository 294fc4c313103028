// A private temporary folder per test, removed at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace Calyxon::Testing {

// Each object owns a freshly made unique folder, and its destructor removes the whole tree,
// ignoring errors because a destructor must not throw. Declare it before anything that uses its
// files, so that it is destroyed last. File() builds a path without creating anything.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "calyxon-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};

}  // namespace Calyxon::Testing
