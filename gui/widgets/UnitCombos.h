// The selectors whose items depend on the attached units: ADAT mode (by rate and
// firmware), the system and digital-output sample rates, and the front-panel meter mode
// with its LED brightness menu.
#pragma once

#include <cstdint>

#include "gui/widgets/Combo.h"

namespace Calyxon::GUI {

class DirectoryAccess;
class UnitAccess;

// The text of a sample rate: 44100 → "44k1", 48000 → "48k", 176400 → "176k4".
QString SampleRateText(std::uint32_t rate);

class AdatCombo : public Combo {
 public:
  using Combo::Combo;
  // The ADAT modes possible at `sampleRate` (none above 96 kHz, nothing at a rate the
  // unit does not run), "Direct" only with firmware later than 1.1; then selects the
  // unit's ADAT mode. Without a unit, "Direct" is left out and nothing is selected.
  void Fill(std::uint32_t sampleRate, UnitAccess* unit);
};

class SamplerateCombo : public Combo {
 public:
  using Combo::Combo;
  void SetDirectory(DirectoryAccess* directory) { directory_ = directory; }
  // The rates the attached units allow; selects `rate`, else the current rate.
  virtual void Fill(std::uint32_t rate);

 protected:
  void AddRate(std::uint32_t rate);

 private:
  DirectoryAccess* directory_ = nullptr;
};

// The digital output's rate: always the six standard rates.
class DoSamplerateCombo : public SamplerateCombo {
 public:
  using SamplerateCombo::SamplerateCombo;
  void Fill(std::uint32_t rate) override;
};

class FpMetersCombo : public Combo {
 public:
  // LED brightness menu commands and the levels they set.
  static constexpr int kCommandMax = 32795;
  static constexpr int kCommandHigh = 32796;
  static constexpr int kCommandLow = 32797;
  static constexpr int kCommandMin = 32798;

  using Combo::Combo;
  void SetDirectory(DirectoryAccess* directory) { directory_ = directory; }

  // Input, Output and, for a unit's own selector, Follow Global; selects Input.
  void Fill(bool withFollowGlobal);
  // Selects 0 for mode 0, 1 for mode 1, 2 for anything else (no notification); true
  // when the selection then equals `mode`.
  [[nodiscard]] bool SetMode(int mode);

  // The LED brightness the menu starts from (unit item 13); 15 until the view sets it.
  int LedBrightness() const { return ledBrightness_; }
  void SetLedBrightness(int level) { ledBrightness_ = level; }

  // Carries out a menu choice: stores the level and sends it to every attached unit.
  void ChooseBrightness(int command);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  DirectoryAccess* directory_ = nullptr;
  int ledBrightness_ = 15;
};

}  // namespace Calyxon::GUI
