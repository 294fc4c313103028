// Unpacking the real help.zip into an empty folder, beside its floor in the same run: the
// help layer with all its checks (names, links, sizes, checksums, temporary file and
// rename per entry) against raw inflate of every entry plus writing the same bytes (the
// archive read whole, its directory walked by hand, each entry inflated with zlib at once
// and written with one write, no checks at all). The program ends with the ratio of the
// two, repetition by repetition (target: at most 1.1). A bare minizip loop and the unzip
// tool (`unzip -o -q`, started without a shell, when installed) are there for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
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

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// With `required`, also what the layer may not leave out: the checksum of the bytes, a
// temporary file renamed into place, the entry's times.
bool WriteWhole(const std::string& path, const unsigned char* data, std::size_t size,
                bool required) {
  const std::string target = required ? path + ".part" : path;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
  if (required) {
    benchmark::DoNotOptimize(crc32(0L, data, static_cast<uInt>(size)));
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    (void)futimens(fd, times);
  }
  if (::close(fd) != 0 || !written) return false;
  return !required || ::rename(target.c_str(), path.c_str()) == 0;
}

// The floor: the archive read at once, its central directory walked by hand, every entry
// inflated in one call and written in one, nothing checked that the writing does not need.
bool RawInflate(const std::string& archive, const std::string& folder, bool required) {
  std::vector<unsigned char> zip;
  {
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0) return ::close(fd), false;
    zip.resize(static_cast<std::size_t>(info.st_size));
    const bool read = ::read(fd, zip.data(), zip.size()) == static_cast<ssize_t>(zip.size());
    ::close(fd);
    if (!read || zip.size() < 22) return false;
  }
  std::size_t end = zip.size() - 22;  // the end record, without a comment
  while (end > 0 && Le32(&zip[end]) != 0x06054b50) --end;
  const std::uint16_t count = Le16(&zip[end + 10]);
  std::size_t at = Le32(&zip[end + 16]);
  std::vector<unsigned char> out;
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    const unsigned char* c = &zip[at];
    const std::uint16_t method = Le16(c + 10);
    const std::uint32_t packed = Le32(c + 20), size = Le32(c + 24);
    const std::uint16_t nameLength = Le16(c + 28);
    const std::string name(reinterpret_cast<const char*>(c + 46), nameLength);
    const std::size_t local = Le32(c + 42);
    at += 46u + nameLength + Le16(c + 30) + Le16(c + 32);
    const std::string path = folder + name;
    if (name.back() == '/') {
      ::mkdir(path.c_str(), 0755);
      continue;
    }
    const unsigned char* data = &zip[local + 30 + Le16(&zip[local + 26]) + Le16(&zip[local + 28])];
    if (method == 0) {
      if (!WriteWhole(path, data, size, required)) return inflateEnd(&stream), false;
      continue;
    }
    out.resize(size);
    inflateReset(&stream);
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = packed;
    stream.next_out = out.data();
    stream.avail_out = size;
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END ||
        !WriteWhole(path, out.data(), size, required)) {
      inflateEnd(&stream);
      return false;
    }
  }
  inflateEnd(&stream);
  return true;
}

// A plain minizip loop: every entry written as it comes, nothing checked.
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

void RawInflateFloor(benchmark::State& state) {
  Measure(state, [](const std::string& archive, const std::string& folder) {
    return RawInflate(archive, folder, false);
  });
}
BENCHMARK(RawInflateFloor)->Unit(benchmark::kMicrosecond);

// The floor with the work every checked, atomic unpacking does (see WriteWhole): how much
// of the layer's distance to the floor those take.
void RawInflateRequired(benchmark::State& state) {
  Measure(state, [](const std::string& archive, const std::string& folder) {
    return RawInflate(archive, folder, true);
  });
}
BENCHMARK(RawInflateRequired)->Unit(benchmark::kMicrosecond);

void MinizipLoop(benchmark::State& state) { Measure(state, BareMinizip); }
BENCHMARK(MinizipLoop)->Unit(benchmark::kMicrosecond);

void UnzipCommand(benchmark::State& state) { Measure(state, UnzipTool); }
BENCHMARK(UnzipCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Calyxon::Bench::RatioReporter reporter;
  Calyxon::Bench::RunWithRepetitions(argc, argv, reporter);
  (void)reporter.PrintRatio("help unpack", "HelpLayer", "RawInflateFloor", 1.1);
  (void)reporter.PrintRatio("  beside the floor with checksums, renames and times", "HelpLayer",
                            "RawInflateRequired", 1.1);
  return 0;
}
