// The simulator's set-up: how many units with which firmware, the driver version, the
// front panel and jacks at start, the test signals, and faults to inject. Parsed from the
// text after "sim:" in CALYXON_DRIVER (the syntax is in sim/README.md).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ControlSetup.h"
#include "sim/Faults.h"
#include "sim/SimUnit.h"

namespace Calyxon::Sim {

inline constexpr uint32_t kMaxUnits = 256;

struct Options {
  uint32_t units = 1;
  std::vector<FirmwareVersion> firmware{FirmwareVersion{}};  // per unit; the last repeats
  uint8_t driverMajor = 2;
  uint8_t driverMinor = 13;
  std::vector<std::string> names;  // per unit; units past the list get the default name
  std::array<InputType, kMicChannels> inputs{};
  int16_t masterVolume = 0;
  bool digitalUnlocked = false;
  bool digitalAsynchronous = false;
  SignalMode signals = SignalMode::Live;
  std::vector<RequestFault> requestFaults;
  std::vector<CommandFault> commandFaults;  // given to every unit
  ControlSetup control;  // the control device: rates, buffer, latency, sync plugs
  // Units with firmware 1.3 and later keep their settings in files of this folder
  // (sim/SettingsFile.h) and start from them; empty folder: <config>/sim.
  bool persist = false;
  std::string persistFolder;

  // The set-up of unit index (firmware and name from the lists, the rest shared).
  [[nodiscard]] UnitSetup SetupOf(uint32_t index) const;
};

// Parses "key=value" items separated by ',' or ';' into options (starting from its
// current content). False with a one-line reason in *error for an unknown key or a
// malformed value; options is then left unchanged.
[[nodiscard]] bool ParseOptions(std::string_view text, Options* options, std::string* error);

}  // namespace Calyxon::Sim
