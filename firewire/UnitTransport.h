// The narrow interface to one unit on the bus: an AV/C frame and its response, a block
// read, the node's configuration ROM and the unit's later answers to an armed NOTIFY.
// Results are driver result codes (platform/WinError.h, firewire/Results.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Calyxon::FireWire {

class UnitTransport {
 public:
  virtual ~UnitTransport() = default;

  // Sends one command frame and waits up to timeout for its response. Commands to one
  // unit are serial. An INTERIM answer to a CONTROL or STATUS command extends the wait;
  // for a NOTIFY it is the answer, and the final response arrives later through the
  // notification handler. The response is cut to the buffer; *responseLength is its
  // full length.
  [[nodiscard]] virtual uint32_t Transact(std::span<const uint8_t> command,
                                          std::chrono::milliseconds timeout,
                                          std::span<uint8_t> response, size_t* responseLength) = 0;

  // Reads data.size() bytes at a 48-bit address of the unit. Runs beside a command.
  [[nodiscard]] virtual uint32_t ReadBlock(uint64_t address, std::span<uint8_t> data) = 0;

  // The node's configuration ROM, quadlets in host order.
  [[nodiscard]] virtual std::vector<uint32_t> ConfigRom() const = 0;

  // Called on whichever thread takes the event (the transport's own, or a caller waiting
  // for its own answer; never with the caller's locks held by the transport) with the final
  // response to an armed NOTIFY, or with an empty frame when a bus reset has made the unit forget
  // the NOTIFY.
  using NotificationHandler = std::function<void(std::span<const uint8_t> response)>;
  virtual void SetNotificationHandler(NotificationHandler handler) = 0;

  // False once the node has gone (the unit was unplugged).
  [[nodiscard]] virtual bool Connected() const = 0;
};

}  // namespace Calyxon::FireWire
