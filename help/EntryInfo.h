// What an entry's directory record says about the file it holds: its attribute bits and
// its times. Archives record attributes either as MS-DOS attribute bits or as a Unix mode,
// depending on the system that made them, and times as an MS-DOS date and time (local
// time, two-second steps) with an optional extended timestamp block in Unix seconds.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>

namespace Calyxon::Help {

// File attribute bits as the archive's MS-DOS side knows them.
inline constexpr uint32_t kAttributeReadOnly = 0x01;
inline constexpr uint32_t kAttributeHidden = 0x02;
inline constexpr uint32_t kAttributeSystem = 0x04;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeArchive = 0x20;

// Made-by host systems whose external attributes hold the MS-DOS bits directly.
inline constexpr uint32_t kHostMsDos = 0;
inline constexpr uint32_t kHostMacintosh = 7;
inline constexpr uint32_t kHostNtfs = 11;
inline constexpr uint32_t kHostVfat = 14;

// Unix mode bits in the high half of the external attributes (other hosts).
inline constexpr uint32_t kUnixDirectoryBit = 0x40000000;
inline constexpr uint32_t kUnixOwnerWriteBit = 0x00800000;
inline constexpr uint32_t kUnixFileTypeMask = 0xF0000000;
inline constexpr uint32_t kUnixSymbolicLink = 0xA0000000;

// Extra-field block id of the extended timestamp ("UT" read little-endian) and its flags.
inline constexpr uint16_t kExtendedTimestampId = 0x5455;
inline constexpr uint8_t kTimestampWrite = 0x01;
inline constexpr uint8_t kTimestampAccess = 0x02;
inline constexpr uint8_t kTimestampCreation = 0x04;

// A file time: 100-nanosecond steps since 1601-01-01 UTC.
using FileTime = uint64_t;
inline constexpr FileTime kFileTimeUnixEpoch = 116444736000000000ULL;
inline constexpr FileTime kFileTimeTicksPerSecond = 10000000ULL;

struct EntryTimes {
  FileTime creation = 0;
  FileTime lastAccess = 0;
  FileTime lastWrite = 0;
};

// Attribute bits from the version-made-by field and the external attributes.
[[nodiscard]] uint32_t EntryAttributes(uint32_t versionMadeBy, uint32_t externalAttributes);

// True when the entry is a symbolic link (a Unix-style host with the link file type).
[[nodiscard]] bool IsSymbolicLinkEntry(uint32_t versionMadeBy, uint32_t externalAttributes);

// The MS-DOS date (high 16 bits) and time (low 16 bits), taken as local time, as UTC.
[[nodiscard]] FileTime DosTimeToFileTime(uint32_t dosDateTime);

[[nodiscard]] FileTime UnixTimeToFileTime(int64_t seconds);
[[nodiscard]] timespec FileTimeToTimespec(FileTime time);

// All three times from the entry's DOS time (as DosTimeToFileTime gives it), then replaced
// by what the first extended timestamp block of the local extra field holds. A block cut
// short by the field's end gives only the times it holds in full.
[[nodiscard]] EntryTimes EntryTimesFrom(FileTime dosTime, std::span<const uint8_t> localExtra);

}  // namespace Calyxon::Help
