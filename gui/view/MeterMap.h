// Which reading of the unit's 50 each meter of a page shows, by meter timer: runs of
// consecutive meters fed by consecutive readings, the overload indicators beside them,
// and the Clipsafe activity indicators that follow the analogue channels' state.
#pragma once

#include <array>
#include <span>

#include "gui/view/ControlTable.h"

namespace Calyxon::GUI {

struct MeterRun {
  Member meters;
  Member overloads;
  int firstMeter;
  int count;
  int firstReading;
};

struct MeterMap {
  std::array<MeterRun, 3> runs{};
  int runCount = 0;
  Member clipsafe = Member::Count;  // Member::Count: the page has none
  std::span<const MeterRun> Runs() const { return {runs.data(), static_cast<size_t>(runCount)}; }
};

// Readings by number: 0-7 analogue inputs, 8-9 digital inputs, 10-17 analogue outputs,
// 18-19 digital outputs, 20-21 headphones, 22 + 2m and 23 + 2m the computer playback of
// mix m, 34-41 ADAT send, 42-49 ADAT return.
inline constexpr int kReadingOutputs = 10;
inline constexpr int kReadingPlayback = 22;
inline constexpr int kReadingAdatSend = 34;
inline constexpr int kReadingAdatReturn = 42;

// The map of meter timer `timer` (0-4); `mix` (0-5) matters for the mix timer (2). An
// empty map for any other timer or mix.
MeterMap MeterMapOf(int timer, int mix);

}  // namespace Calyxon::GUI
