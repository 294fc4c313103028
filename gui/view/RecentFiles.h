// The recent files of the load and save commands: the five files most recently loaded or
// saved, newest first, kept one path a line (UTF-8) in <config>/Recent files.txt. The list
// file is the program's own, but it may have been damaged or edited: reading takes what
// makes sense of it (lines that are whole absolute UTF-8 paths, each once, the first five)
// and ignores the rest, and the next write replaces it with a clean list. A path that
// cannot be one line (a line break or NUL in it) is never stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Calyxon::GUI {

class RecentFiles {
 public:
  static constexpr std::size_t kKept = 5;
  // Five paths take a few kilobytes at most; a longer file is read only this far.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  // A longer line is no path this system can open.
  static constexpr std::size_t kMaxPathBytes = 4096;
  static constexpr const char* kFileName = "Recent files.txt";

  // <config>/Recent files.txt, <config> as the program's configuration folder.
  [[nodiscard]] static std::string DefaultPath();
  explicit RecentFiles(std::string listFile = DefaultPath());

  [[nodiscard]] const std::string& ListFile() const { return listFile_; }
  // The list, newest first; a missing or unreadable file is an empty list.
  [[nodiscard]] std::vector<std::string> List() const;
  // Puts `path` at the top (moving it up when it is listed already), keeps five and writes
  // the list atomically. False when the path cannot be listed or the file was not written;
  // the old list then stays as it was.
  [[nodiscard]] bool Add(const std::string& path);

  // The rules themselves, on bytes and lists.
  [[nodiscard]] static bool CanList(std::string_view path);
  [[nodiscard]] static std::vector<std::string> Parse(std::string_view bytes);
  [[nodiscard]] static std::vector<std::string> Added(std::vector<std::string> list,
                                                      const std::string& path);
  [[nodiscard]] static std::string Format(const std::vector<std::string>& list);

 private:
  std::string listFile_;
};

}  // namespace Calyxon::GUI
