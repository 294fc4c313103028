#include "gui/view/MeterMap.h"

namespace Calyxon::GUI {

MeterMap MeterMapOf(int timer, int mix) {
  MeterMap map;
  const auto add = [&](MeterRun run) { map.runs[static_cast<size_t>(map.runCount++)] = run; };
  switch (timer) {
    case 0:
      add({Member::InputMeters, Member::InputOverloads, 0, 10, 0});
      map.clipsafe = Member::InputClipsafeActivity;
      break;
    case 1:
      add({Member::OutputMeters, Member::OutputOverloads, 0, 12, kReadingOutputs});
      break;
    case 2:
      if (mix < 0 || mix > 5) break;
      // The strips show the inputs and the playback that arrives for this output pair;
      // the bus meters show the output pair the mix feeds.
      add({Member::MixMeters, Member::MixOverloads, 0, 10, 0});
      add({Member::MixMeters, Member::MixOverloads, 10, 2, kReadingPlayback + 2 * mix});
      add({Member::MixMeters, Member::MixOverloads, 12, 2, kReadingOutputs + 2 * mix});
      map.clipsafe = Member::MixClipsafeActivity;
      break;
    case 3:
      add({Member::AdatMeters, Member::AdatOverloads, 0, 8, kReadingAdatReturn});
      break;
    case 4:
      add({Member::AdatMeters, Member::AdatOverloads, 0, 8, kReadingAdatSend});
      break;
    default:
      break;
  }
  return map;
}

}  // namespace Calyxon::GUI
