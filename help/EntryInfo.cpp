/*
 * Turns the raw numbers of a zip entry into attribute bits and file times. EntryAttributes and
 * IsSymbolicLinkEntry first look at the host byte to decide how the external attributes are to be
 * read. For times, DosTimeToFileTime gives a base value and EntryTimesFrom overlays what the extra
 * field holds; FileTimeToTimespec then converts the result for the file system. The functions keep
 * no state of their own, though local time depends on the process's time zone.
 */
#include "help/EntryInfo.h"

namespace Calyxon::Help {
namespace {

// Checks no bounds: the caller makes sure that offset + 1 is inside the span, or offset + 3 for
// ReadLE32.
uint32_t ReadLE16(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8;
}

uint32_t ReadLE32(std::span<const uint8_t> bytes, std::size_t offset) {
  return ReadLE16(bytes, offset) | ReadLE16(bytes, offset + 2) << 16;
}

bool HoldsDosAttributes(uint32_t versionMadeBy) {
  // The host is the high byte of the field: 0x0314 gives 3, which is Unix, so the attributes are
  // read as a mode.
  const uint32_t host = versionMadeBy >> 8 & 0xFF;
  return host == kHostMsDos || host == kHostMacintosh || host == kHostNtfs || host == kHostVfat;
}

}  // namespace

uint32_t EntryAttributes(uint32_t versionMadeBy, uint32_t externalAttributes) {
  if (HoldsDosAttributes(versionMadeBy)) return externalAttributes & 0xFF;
  // For a Unix mode the bits are built up: 0100644 is stored as 0x81A40000 and gives 0x20, while
  // 0100444 is 0x81240000, lacks the owner's write bit and gives 0x21.
  uint32_t attributes = kAttributeArchive;
  if ((externalAttributes & kUnixDirectoryBit) != 0) attributes |= kAttributeDirectory;
  if ((externalAttributes & kUnixOwnerWriteBit) == 0) attributes |= kAttributeReadOnly;
  return attributes;
}

bool IsSymbolicLinkEntry(uint32_t versionMadeBy, uint32_t externalAttributes) {
  // The whole four-bit type is compared, since other file types share single bits with the link
  // type.
  return !HoldsDosAttributes(versionMadeBy) &&
         (externalAttributes & kUnixFileTypeMask) == kUnixSymbolicLink;
}

FileTime UnixTimeToFileTime(int64_t seconds) {
  const int64_t ticks = seconds * static_cast<int64_t>(kFileTimeTicksPerSecond);
  const int64_t time = static_cast<int64_t>(kFileTimeUnixEpoch) + ticks;
  // FileTime is unsigned, so a moment before 1601 becomes 0 instead of wrapping to a far future
  // time.
  return time < 0 ? 0 : static_cast<FileTime>(time);
}

timespec FileTimeToTimespec(FileTime time) {
  const int64_t since = static_cast<int64_t>(time) - static_cast<int64_t>(kFileTimeUnixEpoch);
  int64_t seconds = since / static_cast<int64_t>(kFileTimeTicksPerSecond);
  int64_t rest = since % static_cast<int64_t>(kFileTimeTicksPerSecond);
  // Division truncates toward zero, but tv_nsec must not be negative. One tick before the Unix
  // epoch gives seconds 0 and rest -1, which becomes second -1 with 999999900 nanoseconds.
  if (rest < 0) {
    rest += static_cast<int64_t>(kFileTimeTicksPerSecond);
    --seconds;
  }
  timespec written{};
  written.tv_sec = static_cast<time_t>(seconds);
  written.tv_nsec = static_cast<long>(rest * 100);
  return written;
}

FileTime DosTimeToFileTime(uint32_t dosDateTime) {
  const uint32_t date = dosDateTime >> 16;
  const uint32_t time = dosDateTime & 0xFFFF;
  std::tm local{};
  // Years count from 1980 and tm_year from 1900, hence the 80. For example, 0x586573C5 splits into
  // 0x5865 and 0x73C5, which is 5 March 2024, 14:30:10.
  local.tm_year = static_cast<int>(80 + (date >> 9 & 0x7F));
  local.tm_mon = static_cast<int>((date >> 5 & 0x0F)) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(time >> 11 & 0x1F);
  local.tm_min = static_cast<int>(time >> 5 & 0x3F);
  local.tm_sec = static_cast<int>(2 * (time & 0x1F));
  local.tm_isdst = -1;  // the zone's rules decide whether summer time applied
  const time_t seconds = std::mktime(&local);
  if (seconds == static_cast<time_t>(-1)) return kFileTimeUnixEpoch;
  return UnixTimeToFileTime(seconds);
}

EntryTimes EntryTimesFrom(FileTime dosTime, std::span<const uint8_t> localExtra) {
  EntryTimes times{dosTime, dosTime, dosTime};
  constexpr std::size_t kBlockHeader = 4;
  // Each round moves on by at least the four header bytes, so blocks of size 0 cannot stall the
  // loop.
  for (std::size_t offset = 0; offset + kBlockHeader <= localExtra.size();) {
    const uint32_t id = ReadLE16(localExtra, offset);
    const std::size_t size = ReadLE16(localExtra, offset + 2);
    const std::size_t data = offset + kBlockHeader;
    if (id == kExtendedTimestampId) {
      const std::size_t end = data + size < localExtra.size() ? data + size : localExtra.size();
      if (end <= data) break;
      const uint8_t flags = localExtra[data];
      std::size_t at = data + 1;
      FileTime* slots[] = {&times.lastWrite, &times.lastAccess, &times.creation};
      const uint8_t bits[] = {kTimestampWrite, kTimestampAccess, kTimestampCreation};
      for (int k = 0; k < 3; ++k) {
        // The times are stored in the order write, access, creation, and an absent one takes no
        // space, so at moves only past those present. With flags 0x01 the four bytes after the
        // flags are the write time, and the other two keep the DOS time.
        if ((flags & bits[k]) == 0) continue;
        if (at + 4 > end) break;
        *slots[k] = UnixTimeToFileTime(ReadLE32(localExtra, at));
        at += 4;
      }
      break;  // only the first block counts
    }
    offset = data + size;
  }
  return times;
}

}  // namespace Calyxon::Help
