// Which FireWire nodes are units: the vendor and unit-directory attributes as the kernel
// shows them in sysfs.
#include <gtest/gtest.h>

#include "firewire/UdevWatcher.h"

namespace firewire {
namespace {

TEST(UdevNodeMatch, TakesTheMakersAvcNodesOnly) {
  constexpr uint32_t kVendor = 0x0019A7;
  struct Row {
    const char* vendor;
    const char* units;
    bool matches;
  };
  const Row rows[] = {
      {"0x0019a7", "0x00a02d:0x010001", true},
      {"0x0019A7", "0x00609e:0x010483 0x00a02d:0x010001", true},  // a second unit directory
      {"0x0019a8", "0x00a02d:0x010001", false},                   // another maker
      {"0x0019a7", "0x00609e:0x010483", false},                   // no AV/C unit
      {"0x0019a7", "0x00a02d:0x010000", false},                   // another AV/C version
      {"vendor", "0x00a02d:0x010001", false},
      {"", "0x00a02d:0x010001", false},
      {nullptr, "0x00a02d:0x010001", false},
      {"0x0019a7", nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.vendor ? row.vendor : "(none)") + " " +
                 (row.units ? row.units : "(none)"));
    EXPECT_EQ(NodeMatches(row.vendor, row.units, kVendor), row.matches);
  }
}

}  // namespace
}  // namespace firewire
