// Which FireWire nodes are units: the vendor and unit-directory attributes as the kernel
// shows them in sysfs.
#include <gtest/gtest.h>

#include "firewire/UdevWatcher.h"

namespace Calyxon::FireWire {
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

// The real udev: listing works without a unit, and a watcher that watches ends its
// monitor thread when it goes (a hang here fails by the test's time limit).
TEST(UdevWatcher, ListsAndStopsWatchingCleanly) {
  std::shared_ptr<UnitWatcher> watcher = CreateUdevWatcher(0x0019A7);
  if (!watcher) GTEST_SKIP() << "udev cannot be reached here";
  for (const UnitNode& node : watcher->Units()) {
    EXPECT_NE(node.guid, 0u);
    EXPECT_EQ(node.devnode.rfind("/dev/fw", 0), 0u);
  }
  watcher->Watch([] {});
  watcher.reset();
}

}  // namespace
}  // namespace Calyxon::FireWire
