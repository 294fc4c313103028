// The undo history's view of a unit: every setting the panel can change, as items with a
// key and a value; the state of them all read at once, the change between two states as
// an undo step, and the write of one item back through the unit model's own setters (so
// the unit gets the frames the controls would send and every listener hears the change).
//
// Undoable: the driver's sample rate, the front-panel meter default, the unit's sync
// source (through the directory, which sets every unit's role), the headphone source,
// the unit items (master volume and its assignment, mute, lock, front-panel meters, rate
// converter, wordclock output, ADAT mode), the digital interface, every channel item the
// channel has, and each mix's bus gain, bus mute, source, solo and inputs (gain, balance,
// pan, mute, link).
// Not undoable, and why: the unit's name (it names the unit's own file, and a rename is
// made in its own editor); buffer size and latency (the audio server's and the driver's
// stream settings, not the unit's, and the server may have taken another value); the
// identify lamp (it shows which unit is which, it is no setting); the clock-master flag
// (it follows the sync source); what the unit reports by itself (input types at the
// jacks, digital lock, Clipsafe activity, encoder presses).
//
// Items are laid out in the order they are written back: driver-wide items first, then
// the links (whose rule would move the pans and gains written after them), the ordinary
// items, the solo masks (their rule reads the links) and the ADAT mode last (the unit may
// restart on it).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hardware/UndoStack.h"

namespace Calyxon::Hardware {

class Device;
class Devices;

namespace UndoKey {

enum Family : uint8_t {
  kDirectory = 0,  // items below; index and sub 0
  kLink = 1,       // index the mix, sub the input
  kUnit = 2,       // item a unit item
  kDigital = 3,    // item a digital item
  kChannel = 4,    // index the channel, item a channel item
  kMix = 5,        // index the mix, item a mix item
  kMixInput = 6,   // index the mix, sub the input, item a mix element
  kSolo = 7,       // index the mix
  kAdat = 8,
};

// The directory family's items.
inline constexpr int kSampleRate = 0;
inline constexpr int kFrontPanelDefault = 1;
inline constexpr int kSyncSource = 2;
inline constexpr int kHeadphoneSource = 3;

[[nodiscard]] constexpr uint32_t Make(Family family, int index = 0, int sub = 0, int item = 0) {
  return static_cast<uint32_t>(family) << 24 | (static_cast<uint32_t>(index) & 0xFF) << 16 |
         (static_cast<uint32_t>(sub) & 0xFF) << 8 | (static_cast<uint32_t>(item) & 0xFF);
}
[[nodiscard]] constexpr Family FamilyOf(uint32_t key) { return static_cast<Family>(key >> 24); }
[[nodiscard]] constexpr int IndexOf(uint32_t key) { return static_cast<int>((key >> 16) & 0xFF); }
[[nodiscard]] constexpr int SubOf(uint32_t key) { return static_cast<int>((key >> 8) & 0xFF); }
[[nodiscard]] constexpr int ItemOf(uint32_t key) { return static_cast<int>(key & 0xFF); }

}  // namespace UndoKey

struct UndoItemValue {
  uint32_t key = 0;
  int32_t value = 0;
};
// Every undoable item of a unit, in write order; an item that could not be read (the
// driver did not answer for the sample rate) holds kUnknownValue.
using UnitState = std::vector<UndoItemValue>;
inline constexpr int32_t kUnknownValue = INT32_MIN;

// Reads the state: the unit's items under the unit lock, the driver-wide ones before it
// (they ask the directory, whose lock comes first).
[[nodiscard]] UnitState ReadUnitState(Devices& devices, Device& unit, int index);
// The items whose value differs between two states of one unit, in write order; an item
// unknown on either side is left out.
[[nodiscard]] UndoStep DiffUnitState(const UnitState& before, const UnitState& after);
// Whether an event a unit or the directory sends tells of a change to the item: how the
// panel learns that an item changed elsewhere while one of its own steps was open.
[[nodiscard]] bool EventNamesItem(uint32_t event, uintptr_t wParam, intptr_t lParam, uint32_t key);

// Reads and writes one unit's items; the caller holds the unit's lease.
class UnitUndoAccess : public UndoAccess {
 public:
  UnitUndoAccess(Devices& devices, Device& unit, int index)
      : devices_(devices), unit_(unit), index_(index) {}
  [[nodiscard]] std::optional<int32_t> Read(uint32_t key) override;
  [[nodiscard]] bool Write(uint32_t key, int32_t value) override;

 private:
  // Sets a link flag and puts back every value the link rule moved, so that the flag
  // alone changes; the step's own values of those items are written after it.
  [[nodiscard]] bool WriteLink(int mix, int input, int32_t value);

  Devices& devices_;
  Device& unit_;
  int index_;
};

}  // namespace Calyxon::Hardware
