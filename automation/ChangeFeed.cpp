#include "automation/ChangeFeed.h"

#include <string_view>

#include "hardware/Device.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"

namespace Calyxon::Automation {
namespace {

using namespace Hardware;

const Member* M(std::string_view name) { return FindMember(name); }

Change Plain(std::string_view name) { return {M(name), {}, 0}; }
Change One(std::string_view name, int32_t a) { return {M(name), {a, 0}, 1}; }
Change Two(std::string_view name, int32_t a, int32_t b) { return {M(name), {a, b}, 2}; }

// The member that shows an item; empty when none does.
std::string_view UnitMember(uintptr_t item) {
  switch (item) {
    case UnitItem::kFrontPanelMeters:
      return "InputMeters";
    case UnitItem::kRateConverter:
      return "SampleRateConvert";
    case UnitItem::kWordclockOut:
      return "Wordclock";
    case UnitItem::kAdatMode:
      return "Mode";
    case UnitItem::kIdentify:
      return "Identify";
    case UnitItem::kSyncRole:
      return "SyncSource";
    case UnitItem::kEncoderPressed:
      return "EncoderDown";
    default:
      return {};
  }
}

std::string_view DigitalMember(uintptr_t item) {
  switch (item) {
    case DigitalItem::kOutputRate:
      return "DO_Samplerate";
    case DigitalItem::kBitDepth:
      return "DO_BitDepthDither";
    case DigitalItem::kOutputSync:
      return "DO_SyncSource";
    case DigitalItem::kInputType:
      return "DI_Toslink";
    case DigitalItem::kInputUnlocked:
      return "GetDI_IsLocked";
    case DigitalItem::kInputAsynchronous:
      return "GetDI_IsSynchronous";
    case DigitalItem::kChannelStatus:
      return "DO_Pro";
    default:
      return {};
  }
}

std::string_view ChannelMember(uintptr_t item) {
  switch (item) {
    case ChannelItem::kInputType:
      return "GetAI_Type";
    case ChannelItem::kOutputLineup:
      return "AO_LineupPlus4";
    case ChannelItem::kInputLineup:
      return "AI_LineupPlus4";
    case ChannelItem::kMicGain:
      return "AI_MicGain";
    case ChannelItem::kInstGain:
      return "AI_InstGain";
    case ChannelItem::kMidSide:
      return "AI_MidPlusSide";
    case ChannelItem::kClipsafe:
      return "AI_Clipsafe";
    case ChannelItem::kPhantom:
      return "AI_PhantomPower";
    case ChannelItem::kFilter:
      return "AI_Filter";
    case ChannelItem::kPhase:
      return "AI_PhaseReverse";
    default:
      return {};
  }
}

std::string_view InputMember(int element) {
  switch (element) {
    case MixElement::kGain:
      return "MixInputGain";
    case MixElement::kBalance:
      return "MixInputBalance";
    case MixElement::kPan:
      return "MixInputPan";
    case MixElement::kMute:
      return "MixInputMute";
    default:
      return {};  // a link reports its own steps through the elements it sets
  }
}

void MixChanges(uintptr_t wParam, intptr_t lParam, std::vector<Change>& out) {
  const MixTarget target = DecodeMixTarget(wParam);
  const int mix = target.mix;
  switch (target.kind) {
    case MixItem::kSolo:
      out.push_back(One("MixSolo", mix));
      return;
    case MixItem::kMixSource:
      out.push_back(One("MixDefeat", mix));
      return;
    case MixItem::kWholeMix:
      for (std::string_view name : {"MixGain", "MixMute", "MixSolo", "MixDefeat"}) {
        out.push_back(One(name, mix));
      }
      for (int input = 0; input < kMixInputCount; ++input) {
        for (int element :
             {MixElement::kGain, MixElement::kBalance, MixElement::kPan, MixElement::kMute}) {
          out.push_back(Two(InputMember(element), mix, input));
        }
      }
      return;
    default:
      break;
  }
  // Bus gain and mute name the bus as strip -1; elements name their input.
  const int strip = DecodeMixChange(lParam).strip;
  if (strip < 0) {
    if (target.kind == MixItem::kBusGain) out.push_back(One("MixGain", mix));
    if (target.kind == MixItem::kBusMute) out.push_back(One("MixMute", mix));
    return;
  }
  if (std::string_view name = InputMember(target.kind); !name.empty()) {
    out.push_back(Two(name, mix, strip));
  }
}

}  // namespace

std::vector<Change> ChangeFeed::ChangesOf(uint32_t event, uintptr_t wParam, intptr_t lParam) {
  std::vector<Change> out;
  switch (event) {
    case WM_APP_RATE_CHANGED:
      out.push_back(Plain("Samplerate"));
      break;
    case WM_APP_UNIT_ITEM_CHANGED:
      if (wParam == static_cast<uintptr_t>(UnitItem::kWholeUnit)) {
        for (std::string_view name :
             {"InputMeters", "SampleRateConvert", "Wordclock", "Mode", "Identify"}) {
          out.push_back(Plain(name));
        }
      } else if (std::string_view name = UnitMember(wParam); !name.empty()) {
        out.push_back(Plain(name));
      }
      break;
    case WM_APP_DIGITAL_ITEM_CHANGED:
      if (std::string_view name = DigitalMember(wParam); !name.empty()) {
        out.push_back(Plain(name));
      }
      break;
    case WM_APP_CHANNEL_ITEM_CHANGED:
      if (std::string_view name = ChannelMember(wParam); !name.empty()) {
        out.push_back(One(name, DecodeChannelChange(lParam).channel));
      }
      break;
    case WM_APP_MIX_CHANGED:
      MixChanges(wParam, lParam, out);
      break;
    default:
      break;
  }
  return out;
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
