// Faults that the simulated driver injects into requests on purpose, so the host's
// handling of failing, slow and short answers can be exercised: fail a request code with
// a Windows error, let it pend for a while, or cut its answer short.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Calyxon::Sim {

// Which device a fault or a log entry belongs to.
struct Scope {
  enum class Kind : uint8_t { Any, Unit, Control };
  Kind kind = Kind::Any;
  uint32_t unit = 0;

  static Scope AnyDevice() { return {}; }
  static Scope Unit(uint32_t index) { return {Kind::Unit, index}; }
  static Scope ControlDevice() { return {Kind::Control, 0}; }
  // True when a fault with this scope applies to a request on target (a Unit or Control
  // scope).
  [[nodiscard]] bool Covers(const Scope& target) const;
};

inline constexpr int kUnlimited = -1;

struct RequestFault {
  enum class Kind : uint8_t {
    Fail,      // value: the Windows error the request fails with at once
    Pend,      // value: milliseconds before the request completes
    Truncate,  // value: bytes; a frame response's length, or the bytes returned
  };
  Kind kind = Kind::Fail;
  uint32_t code = 0;
  uint32_t value = 0;
  Scope scope;
  int count = kUnlimited;  // requests affected; kUnlimited for every one
};

// The active faults. Not locked: the driver holds its own lock around every call.
class FaultList {
 public:
  void Add(const RequestFault& fault) { faults_.push_back(fault); }
  void Clear() { faults_.clear(); }
  // The first fault of the kind that matches the request, counted as used.
  [[nodiscard]] std::optional<RequestFault> Take(RequestFault::Kind kind, uint32_t code,
                                                 const Scope& target);

 private:
  std::vector<RequestFault> faults_;
};

}  // namespace Calyxon::Sim
