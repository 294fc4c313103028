// calyxon_helpzip <help.zip> <folder> <yyyy-mm-dd>: packs every file and folder below
// <folder> into a zip archive that depends on nothing but their names and contents:
// entries in byte order of their names, every entry dated <yyyy-mm-dd> 12:00, MS-DOS
// attributes, maximum compression (pictures stored as they are). Two builds from the same sources
// give the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help/ZipWriter.h"

namespace fs = std::filesystem;
using Calyxon::Help::ZipEntrySpec;

int main(int argc, char** argv) {
  int year = 0, month = 0, day = 0;
  if (argc != 4 || std::sscanf(argv[3], "%d-%d-%d", &year, &month, &day) != 3 || year < 1980) {
    std::fprintf(stderr, "usage: calyxon_helpzip <help.zip> <folder> <yyyy-mm-dd>\n");
    return 2;
  }
  const fs::path root = argv[2];
  std::vector<std::pair<std::string, fs::path>> names;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::string name = fs::relative(it->path(), root).generic_string();
    if (it->is_directory()) name += '/';
    names.emplace_back(name, it->path());
  }
  if (error || names.empty()) {
    std::fprintf(stderr, "calyxon_helpzip: cannot read %s\n", argv[2]);
    return 1;
  }
  std::sort(names.begin(), names.end());

  const uint32_t date = Calyxon::Help::DosDateTime(year, month, day, 12, 0, 0);
  std::vector<ZipEntrySpec> entries;
  for (const auto& [name, path] : names) {
    ZipEntrySpec entry;
    entry.name = name;
    entry.dosDateTime = date;
    if (name.back() == '/') {
      entry.externalAttributes = 0x10;
      entry.method = 0;
    } else {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream data;
      data << in.rdbuf();
      if (!in) {
        std::fprintf(stderr, "calyxon_helpzip: cannot read %s\n", path.c_str());
        return 1;
      }
      entry.data = data.str();
      // Pictures are compressed already: stored, they unpack without inflating.
      if (name.ends_with(".png")) entry.method = 0;
    }
    entries.push_back(std::move(entry));
  }
  const std::string output = argv[1];
  const std::string temporary = output + ".part";
  if (!Calyxon::Help::WriteZip(temporary, entries)) {
    std::fprintf(stderr, "calyxon_helpzip: cannot write %s\n", temporary.c_str());
    return 1;
  }
  fs::rename(temporary, output, error);
  if (error) {
    std::fprintf(stderr, "calyxon_helpzip: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
