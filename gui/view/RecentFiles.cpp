#include "gui/view/RecentFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"

namespace Calyxon::GUI {

std::string RecentFiles::DefaultPath() { return Platform::ConfigDir() + "/" + kFileName; }

RecentFiles::RecentFiles(std::string listFile) : listFile_(std::move(listFile)) {}

bool RecentFiles::CanList(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.size() <= kMaxPathBytes &&
         path.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos &&
         Platform::IsUtf8(path);
}

std::vector<std::string> RecentFiles::Parse(std::string_view bytes) {
  std::vector<std::string> list;
  if (bytes.size() > kMaxFileBytes) {
    // The line cut at the limit is no whole path.
    bytes = bytes.substr(0, kMaxFileBytes);
    const size_t end = bytes.rfind('\n');
    bytes = bytes.substr(0, end == std::string_view::npos ? 0 : end);
  }
  while (!bytes.empty() && list.size() < kKept) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // A list edited on another system may end its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!CanList(line) || std::find(list.begin(), list.end(), line) != list.end()) continue;
    list.emplace_back(line);
  }
  return list;
}

std::vector<std::string> RecentFiles::Added(std::vector<std::string> list,
                                            const std::string& path) {
  if (!CanList(path)) return list;
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  list.insert(list.begin(), path);
  if (list.size() > kKept) list.resize(kKept);
  return list;
}

std::string RecentFiles::Format(const std::vector<std::string>& list) {
  std::string bytes;
  for (const std::string& path : list) {
    if (!CanList(path)) continue;
    bytes += path;
    bytes += '\n';
  }
  return bytes;
}

std::vector<std::string> RecentFiles::List() const {
  // Only a regular file is opened: a FIFO or a device put in its place would block or
  // never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(listFile_, error)) return {};
  std::ifstream in(listFile_, std::ios::binary);
  if (!in) return {};
  // One byte past the limit tells a file that is longer than it.
  std::string bytes(kMaxFileBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return Parse(bytes);
}

bool RecentFiles::Add(const std::string& path) {
  if (!CanList(path)) return false;
  const std::vector<std::string> before = List();
  const std::vector<std::string> after = Added(before, path);
  if (after == before) return true;
  std::error_code ignored;  // a folder that cannot be made fails the write below
  std::filesystem::create_directories(std::filesystem::path(listFile_).parent_path(), ignored);
  return Platform::WriteFileAtomically(listFile_, Format(after));
}

}  // namespace Calyxon::GUI
