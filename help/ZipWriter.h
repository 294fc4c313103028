// Writing zip archives with minizip: the build makes help.zip with it (fixed times and a
// fixed order, so that two builds give the same bytes), and the tests make archives of
// every shape with it, hostile ones included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Calyxon::Help {

struct ZipEntrySpec {
  std::string name;
  std::string data;
  uint32_t dosDateTime = 0x5B810000;  // 2025-12-01 00:00:00
  uint32_t versionMadeBy = 20;        // MS-DOS host, zip 2.0
  uint32_t externalAttributes = 0x20;
  std::string localExtra;
  int method = 8;  // 0 stored, 8 deflated
  int level = 9;
  uint32_t flags = 0;  // general-purpose flag bits added to the compression's own
  bool zip64 = false;
  // Raw entries: `data` is written as the entry's compressed bytes and the directory
  // records `declaredSize` and `crc` as given.
  bool raw = false;
  uint64_t declaredSize = 0;
  uint32_t crc = 0;
};

[[nodiscard]] bool WriteZip(const std::string& path, const std::vector<ZipEntrySpec>& entries);

// The CRC-32 of `data`, as an entry records it.
[[nodiscard]] uint32_t Crc32(const std::string& data);

// `data` as a raw deflate stream (what a deflated entry holds).
[[nodiscard]] std::string Deflate(const std::string& data);

// The MS-DOS date and time (high and low 16 bits) of a calendar time.
[[nodiscard]] uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace Calyxon::Help
