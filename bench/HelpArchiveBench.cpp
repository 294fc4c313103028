// Unpacking the real help.zip into an empty folder, three ways in one run: the help layer
// with all its checks (names, links, sizes, checksums, temporary file and rename per
// entry), a bare minizip loop that writes every entry with no checks at all (the floor),
// and the unzip tool (`unzip -o -q`, started without a shell), when it is installed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "help/HelpCommand.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A fresh, empty folder for each iteration, made and removed outside the timing.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "calyxon-help-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  [[nodiscard]] std::string Folder() const { return path_ + "/"; }

 private:
  std::string path_;
};

// The floor: every entry written as it comes, nothing checked.
bool BareMinizip(const std::string& archive, const std::string& folder) {
  unzFile zip = unzOpen64(archive.c_str());
  if (zip == nullptr) return false;
  std::vector<char> buffer(Calyxon::Help::HelpArchive::kChunkSize);
  for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      break;
    }
    const std::string path = folder + name;
    if (path.back() == '/') {
      fs::create_directories(path);
      continue;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || unzOpenCurrentFile(zip) != UNZ_OK) {
      if (out != nullptr) std::fclose(out);
      continue;
    }
    for (int n;
         (n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;) {
      std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out);
    }
    unzCloseCurrentFile(zip);
    std::fclose(out);
  }
  unzClose(zip);
  return true;
}

bool UnzipTool(const std::string& archive, const std::string& folder) {
  std::string a = "unzip", b = "-o", c = "-q", d = archive, e = "-d", f = folder;
  char* argv[] = {a.data(), b.data(), c.data(), d.data(), e.data(), f.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "unzip", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Unpack>
void Measure(benchmark::State& state, Unpack unpack) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Scratch scratch;
      state.ResumeTiming();
      if (!unpack(CALYXON_HELP_ZIP, scratch.Folder())) {
        state.SkipWithError("unpacking failed");
        break;
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

void HelpLayer(benchmark::State& state) {
  Measure(state, [](const std::string& archive, const std::string& folder) {
    return Calyxon::Help::UnpackHelp(archive, folder).markerWritten;
  });
}
BENCHMARK(HelpLayer)->Unit(benchmark::kMicrosecond);

void MinizipFloor(benchmark::State& state) { Measure(state, BareMinizip); }
BENCHMARK(MinizipFloor)->Unit(benchmark::kMicrosecond);

void UnzipCommand(benchmark::State& state) { Measure(state, UnzipTool); }
BENCHMARK(UnzipCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
