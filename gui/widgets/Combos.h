// The selectors that fill themselves with a fixed list of choices, or that show the
// choice their own way (a picture, a defeated look).
#pragma once

#include "gui/widgets/Combo.h"

namespace Calyxon::GUI {

// Digital output bit depth and noise shaping: 24 bit, 16 bit, or 16 bit with one of
// four noise-shaping curves.
class BitDepthDitherCombo : public Combo {
 public:
  using Combo::Combo;
  void Fill();
  // The long description of the chosen value (the selector's tooltip); empty for none.
  QString Describe() const;
};

// Digital output channel status: consumer or professional.
class ChannelStatusCombo : public Combo {
 public:
  using Combo::Combo;
  void Fill();
};

// The unit selector: the view adds one item per attached unit (name → list position).
// The only selector built with a text part, which the user renames in place.
class DeviceCombo : public Combo {
 public:
  using Combo::Combo;
};

// Digital input type: coaxial or optical.
class DiTypeCombo : public Combo {
 public:
  using Combo::Combo;
  void Fill();
};

// Input filter: shows the chosen filter as a picture instead of text.
class FilterCombo : public Combo {
 public:
  using Combo::Combo;
  // Flat, 80 Hz, and the RIAA curve for the inputs that have it.
  void Fill(bool withRiaa);
  int Select(int index, bool notify) override;
};

// Driver latency, offered as multiples of the buffer time (values in microseconds,
// shown in milliseconds: 2500 is shown as 2.50).
class LatencyCombo : public Combo {
 public:
  using Combo::Combo;
  // Nine items 2·step … 10·step; selects the first ≥ current, else the last.
  void Fill(std::int32_t step, std::int32_t current);
};

// What an output pair plays: the hardware mixer or the computer; the headphones can also
// listen to an output pair's bus.
class MixTypeCombo : public Combo {
 public:
  using Combo::Combo;
  // Outputs 0-4 are the output pairs, 5 the headphones; false (no items) for others.
  [[nodiscard]] bool Fill(int output);
};

// The mix source selector of a mix page: shows a defeated look when the mixer is not
// what the output plays.
class MixDefeatCombo : public MixTypeCombo {
 public:
  using MixTypeCombo::MixTypeCombo;
  void SetDefeatedStripId(int id) { defeatedStripId_ = id; }
  int Select(int index, bool notify) override;

 private:
  int defeatedStripId_ = 0;
};

// Where the sample-rate converter sits: off, digital input, digital output.
class SrcCombo : public Combo {
 public:
  using Combo::Combo;
  void Fill();
};

// The clock source of the selected unit.
class SyncSourceCombo : public Combo {
 public:
  using Combo::Combo;
  // Slave only when that is the unit's role now; ADAT only while the ADAT input is in use
  // (modes 2, 3, 4). False and no items for a source outside 0-6.
  [[nodiscard]] bool Fill(int source, int adatMode);
};

// What the wordclock output carries.
class WordclockCombo : public Combo {
 public:
  using Combo::Combo;
  void Fill();
};

}  // namespace Calyxon::GUI
