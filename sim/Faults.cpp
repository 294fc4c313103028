// Matching injected faults against requests.
#include "sim/Faults.h"

namespace Calyxon::Sim {

// The scope's own kind decides, so the test is one-way: an Any fault covers a unit's request, but
// a Unit fault does not cover an Any target.
bool Scope::Covers(const Scope& target) const {
  switch (kind) {
    case Kind::Any:
      return true;
    case Kind::Control:
      return target.kind == Kind::Control;
    case Kind::Unit:
      return target.kind == Kind::Unit && target.unit == unit;
  }
  return false;
}

std::optional<RequestFault> FaultList::Take(RequestFault::Kind kind, uint32_t code,
                                            const Scope& target) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->kind != kind || it->code != code || !it->scope.Covers(target)) continue;
    RequestFault taken = *it;
    // The copy above is needed because erase invalidates the iterator. A count of 2 serves two
    // requests, then the fault is removed.
    if (it->count != kUnlimited && --it->count <= 0) faults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

}  // namespace Calyxon::Sim
