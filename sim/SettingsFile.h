// The file in which a simulated unit keeps its settings between starts, as a unit with
// firmware 1.3 or later keeps them itself: <config>/sim/<identifier>.xml, the identifier
// the 16 lowercase hex digits of the unit's information record. The file holds what the
// firmware keeps (unit-wide, channel, digital and mixer settings, calibration, the name),
// never the live state of the front panel, the jacks or the signals.
//
// The format is the simulator's own small XML: one root element, one empty element per
// settings record, every value an attribute. The reader takes exactly what the writer
// writes: every record and every value present once, each within the range the firmware
// accepts for it, nothing else. A file that falls short in any way is damaged as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/UnitState.h"

namespace Calyxon::Sim {

inline constexpr int kSettingsFormat = 1;
// A settings file is about 4 KB; anything much larger is not one.
inline constexpr size_t kSettingsFileLimit = 64 * 1024;

// The settings of state and the unit's name (its 8-bit record text) as the file's text.
[[nodiscard]] std::string SettingsText(const UnitState& state, std::string_view name);

// Reads a file's text onto *state (the kept fields only) and *name. False when the text is
// not a whole file of this format or holds a value the unit would refuse; *state and *name
// are then unchanged.
[[nodiscard]] bool ReadSettingsText(std::string_view text, UnitState* state, std::string* name);

// <config>/sim, <config> as platform/Folders.h finds it.
[[nodiscard]] std::string DefaultSettingsFolder();
// <folder>/<16 lowercase hex digits>.xml
[[nodiscard]] std::string SettingsPath(const std::string& folder,
                                       const std::array<uint8_t, 8>& identifier);

enum class SettingsLoad {
  kMissing,  // no file: the unit starts from its defaults
  kLoaded,
  kDamaged,  // set aside as <path>.damaged; the unit starts from its defaults
};

// Reads the file at path without ever blocking (a FIFO or a device is not read) onto
// *state and *name. A file that is there but cannot be used is renamed <path>.damaged,
// with one line on stderr naming it.
[[nodiscard]] SettingsLoad LoadSettingsFile(const std::string& path, UnitState* state,
                                            std::string* name);

}  // namespace Calyxon::Sim
