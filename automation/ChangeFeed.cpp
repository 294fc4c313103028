#include "automation/ChangeFeed.h"

#include "automation/MemberHandlers.h"
#include "hardware/Device.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"

namespace Calyxon::Automation {
namespace {

using namespace Hardware;

// Calls make(member) for every member whose row in the member table says that this
// item reports it, in the order of the table.
template <typename Make>
void EachReported(Source source, int item, Make&& make) {
  for (size_t i = 0; i < kMembers.size(); ++i) {
    for (const Report& report : kHandlers[i].reports.items) {
      if (report.source == source && report.item == item) {
        make(kMembers[i]);
        break;
      }
    }
  }
}

void Plain(Source source, uintptr_t item, std::vector<Change>& out) {
  EachReported(source, static_cast<int>(item), [&](const Member& member) {
    out.push_back({&member, {}, 0});
  });
}

void OfMix(Source source, int item, int mix, std::vector<Change>& out) {
  EachReported(source, item, [&](const Member& member) { out.push_back({&member, {mix, 0}, 1}); });
}

void OfInput(int item, int mix, int input, std::vector<Change>& out) {
  EachReported(Source::MixInput, item, [&](const Member& member) {
    out.push_back({&member, {mix, input}, 2});
  });
}

void MixChanges(uintptr_t wParam, intptr_t lParam, std::vector<Change>& out) {
  const MixTarget target = DecodeMixTarget(wParam);
  const int mix = target.mix;
  if (target.kind == MixItem::kWholeMix) {
    OfMix(Source::Mix, target.kind, mix, out);
    for (int input = 0; input < kMixInputCount; ++input) OfInput(target.kind, mix, input, out);
    return;
  }
  // Items of the whole mix carry no strip (a solo's value is its mask, which may look
  // like any strip).
  const size_t before = out.size();
  OfMix(Source::Mix, target.kind, mix, out);
  if (out.size() != before) return;
  // A bus's gain and mute name the bus as strip -1; an input's elements name the input.
  // A link reports its own steps through the elements it sets.
  const int strip = DecodeMixChange(lParam).strip;
  if (strip < 0) {
    OfMix(Source::MixBus, target.kind, mix, out);
  } else {
    OfInput(target.kind, mix, strip, out);
  }
}

}  // namespace

std::vector<Change> ChangeFeed::ChangesOf(uint32_t event, uintptr_t wParam, intptr_t lParam) {
  std::vector<Change> out;
  switch (event) {
    case WM_APP_RATE_CHANGED:
      Plain(Source::Rate, 0, out);
      break;
    case WM_APP_UNIT_ITEM_CHANGED:
      Plain(Source::Unit, wParam, out);
      break;
    case WM_APP_DIGITAL_ITEM_CHANGED:
      Plain(Source::Digital, wParam, out);
      break;
    case WM_APP_CHANNEL_ITEM_CHANGED: {
      const int channel = DecodeChannelChange(lParam).channel;
      EachReported(Source::Channel, static_cast<int>(wParam), [&](const Member& member) {
        out.push_back({&member, {channel, 0}, 1});
      });
      break;
    }
    case WM_APP_MIX_CHANGED:
      MixChanges(wParam, lParam, out);
      break;
    default:
      break;
  }
  return out;
}

bool ChangeFeed::SignalledAfterPut(const Member& member) {
  return HandlerOf(member).reports.afterPut;
}

ChangeFeed::ChangeFeed(Sink sink) : sink_(std::move(sink)) {
  Devices& devices = Devices::Instance();
  std::lock_guard lock(devices.Lock());
  devices.AddListener(this);
  if (Device* unit = devices.GetSelectedUnit()) unit->AddListener(this);
}

ChangeFeed::~ChangeFeed() {
  Devices& devices = Devices::Instance();
  std::lock_guard lock(devices.Lock());
  devices.RemoveListener(this);
  if (Device* unit = devices.GetSelectedUnit()) unit->RemoveListener(this);
}

void ChangeFeed::OnEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) {
  if (event == WM_APP_UNIT_SELECTED || event == WM_APP_UNITS_RESCANNED) {
    // Sent under the directory lock on the selecting thread, so the selection cannot
    // move on before this listener has joined the new unit. The previous unit let go of
    // its listeners when the selection left it.
    Devices& devices = Devices::Instance();
    if (Device* unit = devices.GetSelectedUnit()) unit->AddListener(this);
    sink_(Change{nullptr, {devices.SelectedIndex(), 0}, 1});
    return;
  }
  for (const Change& change : ChangesOf(event, wParam, lParam)) sink_(change);
}

}  // namespace Calyxon::Automation
