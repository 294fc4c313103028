#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "help/EntryInfo.h"

namespace Calyxon::Help {
namespace {

// Sets the time zone for one test and restores the previous one.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

constexpr FileTime FromUnix(int64_t seconds) {
  return kFileTimeUnixEpoch + static_cast<FileTime>(seconds) * kFileTimeTicksPerSecond;
}

// 2021-03-04 05:06:08 as an MS-DOS date and time.
constexpr uint32_t kDos = (41u << 9 | 3u << 5 | 4u) << 16 | (5u << 11 | 6u << 5 | 4u);
constexpr int64_t kDosAsUtc = 1614834368;  // that moment in UTC

TEST(EntryTimes, DosTimeIsLocalTime) {
  {
    ScopedZone zone("UTC0");
    EXPECT_EQ(DosTimeToFileTime(kDos), FromUnix(kDosAsUtc));
  }
  {
    ScopedZone zone("CET-1");  // one hour east of UTC: 05:06 there is 04:06 UTC
    EXPECT_EQ(DosTimeToFileTime(kDos), FromUnix(kDosAsUtc - 3600));
  }
}

TEST(EntryTimes, ExtendedTimestampReplacesTheDosTimes) {
  ScopedZone zone("UTC0");
  const FileTime dos = FromUnix(kDosAsUtc);
  // Another block first, then UT with write and creation times (flags 1 | 4).
  const uint8_t extra[] = {0x0A, 0x00, 0x02, 0x00, 0xEE, 0xEE,            //
                           0x55, 0x54, 0x09, 0x00, 0x05,                  //
                           0x00, 0xE1, 0xF5, 0x05,                        // 100000000
                           0x80, 0x00, 0x00, 0x00,                        // 128
                           0x55, 0x54, 0x05, 0x00, 0x01, 1,    2, 3, 4};  // a second block
  const EntryTimes times = EntryTimesFrom(dos, extra);
  EXPECT_EQ(times.lastWrite, FromUnix(100000000));
  EXPECT_EQ(times.creation, FromUnix(128));
  EXPECT_EQ(times.lastAccess, dos);

  // No block, or a block cut short: the DOS time stands where nothing whole replaces it.
  EXPECT_EQ(EntryTimesFrom(dos, {}).lastWrite, dos);
  const uint8_t cut[] = {0x55, 0x54, 0x09, 0x00, 0x03, 0x00, 0xE1, 0xF5};
  const EntryTimes partial = EntryTimesFrom(dos, cut);
  EXPECT_EQ(partial.lastWrite, dos);
  EXPECT_EQ(partial.lastAccess, dos);
}

TEST(EntryAttributes, DosHostsGiveBitsUnixHostsGiveModes) {
  struct Row {
    uint32_t madeBy;
    uint32_t external;
    uint32_t attributes;
    bool link;
  };
  const Row rows[] = {
      {0x0014, 0x21, 0x21, false},                    // MS-DOS: bits as stored
      {0x0B14, 0x10, 0x10, false},                    // NTFS folder
      {0x0714, 0x01, 0x01, false},                    // Macintosh, read-only
      {0x0E14, 0x27, 0x27, false},                    // VFAT
      {0x0314, 0100644u << 16, 0x20, false},          // Unix file
      {0x0314, 0100444u << 16, 0x21, false},          // Unix, owner cannot write
      {0x0314, (040755u << 16) | 0x10, 0x30, false},  // Unix folder
      {0x0314, 0120777u << 16, 0x20, true},           // Unix symbolic link
      {0x0014, 0120777u << 16, 0x00, false},          // DOS host: no modes there
      {0x1314, 0120777u << 16, 0x20, true},           // any other host reads as Unix
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.madeBy << " " << row.external);
    EXPECT_EQ(EntryAttributes(row.madeBy, row.external), row.attributes);
    EXPECT_EQ(IsSymbolicLinkEntry(row.madeBy, row.external), row.link);
  }
}

TEST(EntryTimes, FileTimesConvertToTimespec) {
  const timespec written = FileTimeToTimespec(FromUnix(1614834368) + 1234567);
  EXPECT_EQ(written.tv_sec, 1614834368);
  EXPECT_EQ(written.tv_nsec, 123456700);
}

}  // namespace
}  // namespace Calyxon::Help
