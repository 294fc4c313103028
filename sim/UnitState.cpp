// Defaults of the unit's mixer settings.
#include "sim/UnitState.h"

#include "sim/AvcCodes.h"

namespace Calyxon::Sim {

bool MixInputState::Linked() const { return placementCommand == cmd::kMixInputBalance; }

MixState::MixState() {
  for (int i = 0; i < kMixInputs; ++i) {
    MixInputState& input = inputs[static_cast<size_t>(i)];
    input.placementCommand = cmd::kMixInputPan;
    input.placement = static_cast<int8_t>(i % 2 == 0 ? -kPanLimit : kPanLimit);
  }
  // The computer playback pair starts as a linked stereo pair, centred.
  for (int i : {10, 11}) {
    inputs[static_cast<size_t>(i)].placementCommand = cmd::kMixInputBalance;
    inputs[static_cast<size_t>(i)].placement = 0;
  }
}

}  // namespace Calyxon::Sim
