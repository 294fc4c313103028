// The keyboard's focus order of the view's controls, written as runs over the member
// arrays: a run walks its elements strip by strip (element i of each of its members, top
// to bottom as the strip shows them, then element i + 1), and elements a member does not
// have are passed over.
#include <array>
#include <vector>

#include "gui/view/ControlTable.h"

namespace Calyxon::GUI {
namespace {

using Mb = Member;

struct FocusRun {
  std::array<Member, 10> members{};
  int count = 0;
  int first = 0;
  int last = 0;
};

template <class... M>
constexpr FocusRun Run(int first, int last, M... members) {
  FocusRun run;
  for (Member m : {members...}) run.members[static_cast<std::size_t>(run.count++)] = m;
  run.first = first;
  run.last = last;
  return run;
}
template <class... M>
constexpr FocusRun One(M... members) {
  return Run(0, 0, members...);
}

constexpr FocusRun kRuns[] = {
    // Header, column by column.
    One(Mb::UnitSelector, Mb::SyncSource, Mb::FpMetersUnit, Mb::ClockOut),
    One(Mb::Identify, Mb::SrcSelector, Mb::AdatMode),
    One(Mb::SampleRate, Mb::FpMetersAll, Mb::BufferTime, Mb::Latency),
    One(Mb::LoadButton, Mb::SaveButton, Mb::HelpButton),
    Run(0, 9, Mb::Tabs),
    // Input page: eight strips (a strip shows either its microphone or its instrument
    // fader), the mid/side switches under the pairs, the digital input.
    Run(0, 7, Mb::Clipsafe, Mb::Phantom, Mb::Filter, Mb::Phase, Mb::MicFader, Mb::InstFader,
        Mb::MicNumber, Mb::InstNumber, Mb::InputPlus4, Mb::InputMinus10),
    Run(0, 1, Mb::MidSide),
    One(Mb::DiType),
    // Output page: eight strips, the pairs' headphone and source controls, the digital
    // output's column, the headphones' source, the master section.
    Run(0, 7, Mb::MasterAssign, Mb::OutputPlus4, Mb::OutputMinus10),
    Run(0, 3, Mb::HeadphoneBus, Mb::OutputSource),
    Run(8, 8, Mb::MasterAssign),
    One(Mb::BitDepth, Mb::ChannelStatus, Mb::DoSampleRate, Mb::DoSync),
    Run(4, 4, Mb::HeadphoneBus, Mb::OutputSource),
    Run(5, 5, Mb::OutputSource),
    One(Mb::VolumeLock, Mb::MasterKnob, Mb::MasterNumber, Mb::MasterMute),
    // Mix pages: twelve strips, the link switches under the pairs, the bus strip.
    Run(0, 11, Mb::MixKnobs, Mb::MixPans, Mb::MixSolos, Mb::MixMutes, Mb::MixFaders, Mb::MixGains),
    Run(0, 5, Mb::Links),
    One(Mb::MixSource),
    Run(12, 12, Mb::MixMutes, Mb::MixFaders, Mb::MixGains),
    // ADAT page.
    One(Mb::AdatSend, Mb::AdatReturn),
};

std::vector<FocusSlot> Expand() {
  std::vector<FocusSlot> order;
  for (const FocusRun& run : kRuns) {
    for (int i = run.first; i <= run.last; ++i) {
      for (int k = 0; k < run.count; ++k) {
        const Member m = run.members[static_cast<std::size_t>(k)];
        if (i < MemberSize(m)) order.push_back({m, i});
      }
    }
  }
  return order;
}

}  // namespace

std::span<const FocusSlot> FocusOrder() {
  static const std::vector<FocusSlot> order = Expand();
  return order;
}

bool IsFocusable(const ControlRow& row) {
  if (row.kind == ControlKind::Bitmap || row.kind == ControlKind::Meter) return false;
  return (row.setup.flags & kDisabled) == 0;
}

}  // namespace Calyxon::GUI
