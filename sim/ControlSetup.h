// The control device's state at start: supported sample rates and the current one, the
// streaming buffer size and latency records, and which sync plugs each unit offers and
// which one it runs on. Part of the simulator's options (sim/Options.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ControlCodes.h"

namespace Calyxon::Sim {

// Microseconds.
struct BufferSizeInfo {
  uint32_t minimum = 125;
  uint32_t maximum = 10000;
  uint32_t step = 125;
  uint32_t current = 1000;
  friend bool operator==(const BufferSizeInfo&, const BufferSizeInfo&) = default;
};

// Microseconds. Words 1 and 3 carry the driver's own values, which a writer hands back.
struct LatencyInfo {
  uint32_t current = 2000;
  uint32_t reserved1 = 0x1A7E0001;
  uint32_t step = 250;
  uint32_t reserved3 = 0x1A7E0003;
  friend bool operator==(const LatencyInfo&, const LatencyInfo&) = default;
};

inline constexpr uint32_t kDefaultSampleRate = 48000;
inline constexpr std::array<uint32_t, 6> kDefaultSampleRates = {44100, 48000,  88200,
                                                                96000, 176400, 192000};

struct ControlSetup {
  std::vector<uint32_t> sampleRates{kDefaultSampleRates.begin(), kDefaultSampleRates.end()};
  uint32_t sampleRate = kDefaultSampleRate;
  BufferSizeInfo buffer;
  LatencyInfo latency;
  // Plugs left out, one bit per SyncPlug: of every unit, and of single units by index.
  uint8_t missingPlugs = 0;
  std::map<uint32_t, uint8_t> unitMissingPlugs;
  // The source a unit runs on at start; a freshly powered bus runs every unit on the
  // computer's stream ("PCR Compound Input").
  SyncPlug source = SyncPlug::PcrCompound;
  std::map<uint32_t, SyncPlug> unitSources;

  // The plugs unit index offers, in the order it reports them.
  [[nodiscard]] std::vector<SyncPlug> PlugsOf(uint32_t unit) const;
  [[nodiscard]] SyncPlug SourceOf(uint32_t unit) const;
};

// The control device's options: "rates", "rate", "buffer", "latency", "noplugs", "source"
// (syntax in sim/README.md).
[[nodiscard]] bool IsControlOptionKey(std::string_view key);
// False for a malformed value; *setup may then be partly changed (the caller parses into
// a copy).
[[nodiscard]] bool ParseControlOption(std::string_view key, std::string_view value,
                                      ControlSetup* setup);

}  // namespace Calyxon::Sim
