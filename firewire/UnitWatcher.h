// Which matching units are on the bus now, and word when that may have changed. A unit
// matches when its node carries the unit maker's company id and an AV/C unit directory;
// it is known by its GUID, which survives bus resets and replugs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Calyxon::FireWire {

struct UnitNode {
  uint64_t guid = 0;
  std::string devnode;  // /dev/fw<n>; may change with every bus reset or replug
  std::string model;    // the node's model name, when it gives one
};

class UnitWatcher {
 public:
  virtual ~UnitWatcher() = default;
  [[nodiscard]] virtual std::vector<UnitNode> Units() = 0;
  // changed runs on the watcher's own thread whenever a node came, went or changed; the
  // receiver lists the units again. Set once, before the first change can be reported.
  virtual void Watch(std::function<void()> changed) = 0;
};

}  // namespace Calyxon::FireWire
