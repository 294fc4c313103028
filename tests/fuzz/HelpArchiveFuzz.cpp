// Fuzzes extraction: any bytes, taken as help.zip, are unpacked into a temporary folder
// the way the help command unpacks the manual. Nothing may crash, hang or appear outside
// that folder, and no temporary file may stay behind.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "help/HelpCommand.h"

namespace {

std::string TemporaryPrefix() { return ".calyxon-" + std::to_string(getpid()) + "-"; }

namespace fs = std::filesystem;

void Check(bool ok, const fs::path& path) {
  if (ok) return;
  std::fprintf(stderr, "unexpected: %s\n", path.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string pattern = (fs::temp_directory_path() / "calyxon-help-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path root = pattern;
  const fs::path archive = root / "help.zip";
  const fs::path help = root / "help";
  fs::create_directories(help);
  {
    std::ofstream out(archive, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Small limits keep each run quick; the checks are the same as at full size. Inputs of
  // odd length are read from the file, the others from memory.
  Calyxon::Help::ArchiveLimits limits;
  limits.entryBytes = 1 << 20;
  limits.totalBytes = 4 << 20;
  if (size % 2 == 1) limits.inMemoryBytes = 0;
  (void)Calyxon::Help::UnpackHelp(archive.string(), help.string() + "/", limits);

  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    Check(path == archive || path == help || path.string().rfind(help.string() + "/", 0) == 0,
          path);
    // The unpacker's own temporaries are ".calyxon-<pid>-<n>.part"; an archive may well
    // hold a file whose name merely starts like one.
    const std::string name = path.filename().string();
    Check(name.rfind(TemporaryPrefix(), 0) != 0 || !name.ends_with(".part"), path);
    Check(!it->is_symlink(), path);
    // Read-only folders would stop the clean-up.
    if (it->is_directory()) {
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(root, error);
  return 0;
}
