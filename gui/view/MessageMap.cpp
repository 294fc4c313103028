/*
 * Finds the MainView handler for a message by walking one constant table. MessageRouteId reads
 * from a message the id it names, and FindRoute takes the message number, the notification code
 * and such an id through the rows of MessageRoutes until one fits. The result is the row together
 * with the element of its member array, which becomes the handler's index. Control ids are asked
 * of ControlIdOf during the search, so a row holds only a member and a range, and nothing here
 * changes between calls.
 */
#include "gui/view/MessageMap.h"

#include "gui/view/MainView.h"
#include "gui/widgets/Window.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI {

std::span<const MessageRoute> MessageRoutes() {
  using M = MainView;
  using Mb = Member;
  constexpr int kAny = MessageRoute::kAnyCode;
  // Member::Count makes NamesControl() false, so FindRoute compares such a row's first and last
  // with the id itself instead of looking up controls.
  constexpr Mb kNone = Mb::Count;
  constexpr int kAnyId = MessageRoute::kAnyId;
  // Static storage is required: the returned span and the route pointer in each RouteHit point
  // into this array and outlive the call. Ranges include both ends and count elements of the
  // member array, so OutputSource 5 reaches OnHeadphoneSource with index 5, not 0.
  static constexpr MessageRoute kRoutes[] = {
      // Header.
      {WM_COMMAND, CBN_SELCHANGE, Mb::UnitSelector, 0, 0, &M::OnUnitChosen},
      {WM_APP_ITEM_RENAMED, kAny, Mb::UnitSelector, 0, 0, &M::OnRename},
      {WM_COMMAND, CBN_SELCHANGE, Mb::SampleRate, 0, 0, &M::OnSampleRate},
      {WM_COMMAND, BN_CLICKED, Mb::HelpButton, 0, 0, &M::OnHelp},
      {WM_COMMAND, CBN_SELCHANGE, Mb::SyncSource, 0, 0, &M::OnSyncSource},
      {WM_COMMAND, BN_CLICKED, Mb::Identify, 0, 0, &M::OnIdentify},
      {WM_COMMAND, CBN_SELCHANGE, Mb::FpMetersAll, 0, 0, &M::OnFpMetersAll},
      {WM_COMMAND, BN_CLICKED, Mb::LoadButton, 0, 0, &M::OnLoadButton},
      {WM_COMMAND, BN_CLICKED, Mb::SaveButton, 0, 0, &M::OnSaveButton},
      {WM_COMMAND, CBN_SELCHANGE, Mb::FpMetersUnit, 0, 0, &M::OnFpMetersUnit},
      {WM_COMMAND, CBN_SELCHANGE, Mb::SrcSelector, 0, 0, &M::OnSrc},
      {WM_COMMAND, CBN_SELCHANGE, Mb::ClockOut, 0, 0, &M::OnClockOut},
      {WM_COMMAND, CBN_SELCHANGE, Mb::AdatMode, 0, 0, &M::OnAdatMode},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::BufferTime, 0, 0, &M::OnBufferTime},
      {WM_COMMAND, CBN_SELCHANGE, Mb::Latency, 0, 0, &M::OnLatency},
      {WM_COMMAND, BN_CLICKED, Mb::Tabs, 0, 9, &M::OnTab},
      // Input page.
      {WM_COMMAND, BN_CLICKED, Mb::InputPlus4, 0, 7, &M::OnInputPlus4},
      {WM_COMMAND, BN_CLICKED, Mb::InputMinus10, 0, 7, &M::OnInputMinus10},
      {WM_COMMAND, BN_CLICKED, Mb::Clipsafe, 0, 7, &M::OnClipsafe},
      {WM_COMMAND, BN_CLICKED, Mb::Phantom, 0, 3, &M::OnPhantom},
      {WM_COMMAND, CBN_SELCHANGE, Mb::Filter, 0, 3, &M::OnFilter},
      {WM_COMMAND, BN_CLICKED, Mb::Phase, 0, 3, &M::OnPhase},
      {WM_VSCROLL, kAny, Mb::MicFader, 0, 3, &M::OnMicGain},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MicNumber, 0, 3, &M::OnMicGain},
      {WM_VSCROLL, kAny, Mb::InstFader, 0, 1, &M::OnInstGain},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::InstNumber, 0, 1, &M::OnInstGain},
      {WM_COMMAND, CBN_SELCHANGE, Mb::DiType, 0, 0, &M::OnDiType},
      {WM_COMMAND, BN_CLICKED, Mb::MidSide, 0, 1, &M::OnMidSide},
      // Output page.
      {WM_COMMAND, BN_CLICKED, Mb::OutputPlus4, 0, 7, &M::OnOutputPlus4},
      {WM_COMMAND, BN_CLICKED, Mb::OutputMinus10, 0, 7, &M::OnOutputMinus10},
      {WM_COMMAND, BN_CLICKED, Mb::MasterAssign, 0, 8, &M::OnAssign},
      {WM_COMMAND, BN_CLICKED, Mb::HeadphoneBus, 0, 4, &M::OnHeadphoneBus},
      {WM_COMMAND, CBN_SELCHANGE, Mb::OutputSource, 0, 4, &M::OnOutputSource},
      {WM_COMMAND, CBN_SELCHANGE, Mb::OutputSource, 5, 5, &M::OnHeadphoneSource},
      {WM_COMMAND, CBN_SELCHANGE, Mb::BitDepth, 0, 0, &M::OnBitDepth},
      {WM_COMMAND, CBN_SELCHANGE, Mb::ChannelStatus, 0, 0, &M::OnChannelStatus},
      {WM_COMMAND, CBN_SELCHANGE, Mb::DoSampleRate, 0, 0, &M::OnDoRate},
      {WM_COMMAND, CBN_SELCHANGE, Mb::DoSync, 0, 0, &M::OnDoSync},
      {WM_HSCROLL, kAny, Mb::MasterKnob, 0, 0, &M::OnMasterVolume},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MasterNumber, 0, 0, &M::OnMasterVolume},
      {WM_COMMAND, BN_CLICKED, Mb::MasterMute, 0, 0, &M::OnMasterMute},
      {WM_COMMAND, BN_CLICKED, Mb::VolumeLock, 0, 0, &M::OnVolumeLock},
      // Mix pages: strips 0-10, strip 11 (its id is the bus control's), then the bus.
      {WM_VSCROLL, kAny, Mb::MixFaders, 0, 10, &M::OnStripGain},
      {WM_VSCROLL, kAny, Mb::MixFaders, 11, 11, nullptr},
      {WM_VSCROLL, kAny, Mb::MixFaders, 12, 12, &M::OnBusGain},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MixGains, 0, 10, &M::OnStripGain},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MixGains, 11, 11, nullptr},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MixGains, 12, 12, &M::OnBusGain},
      // Strip 11's knob and strip 0's pan number share an id; the messages tell them apart.
      {WM_HSCROLL, kAny, Mb::MixKnobs, 0, 11, &M::OnStripPlace},
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MixPans, 0, 10, &M::OnStripPlace},
      // Strip 11's pan number shares its id with strip 0's mute; a typed pan for it is not
      // handled.
      {WM_APP_NUMBER_ENTERED, kAny, Mb::MixPans, 11, 11, nullptr},
      {WM_COMMAND, BN_CLICKED, Mb::MixMutes, 0, 10, &M::OnStripMute},
      {WM_COMMAND, BN_CLICKED, Mb::MixMutes, 11, 11, nullptr},
      {WM_COMMAND, BN_CLICKED, Mb::MixMutes, 12, 12, &M::OnBusMute},
      {WM_COMMAND, BN_CLICKED, Mb::MixSolos, 0, 10, &M::OnSolo},
      {WM_COMMAND, BN_CLICKED, Mb::MixSolos, 11, 11, nullptr},
      {WM_COMMAND, BN_CLICKED, Mb::Links, 0, 4, &M::OnLink},
      {WM_COMMAND, BN_CLICKED, Mb::Links, 5, 5, nullptr},
      {WM_COMMAND, CBN_SELCHANGE, Mb::MixSource, 0, 0, &M::OnMixSource},
      // ADAT page.
      {WM_COMMAND, BN_CLICKED, Mb::AdatSend, 0, 0, &M::OnAdatSend},
      {WM_COMMAND, BN_CLICKED, Mb::AdatReturn, 0, 0, &M::OnAdatReturn},
      // Messages that name no control.
      {WM_TIMER, kAny, kNone, 0, 4, &M::OnTimerMessage},
      {WM_APP_SELECT_PAGE, kAny, kNone, kAnyId, kAnyId, &M::OnSelectPageMessage},
      {WM_APP_UNIT_SELECTED, kAny, kNone, kAnyId, kAnyId, &M::OnUnitSelected},
      {Hardware::WM_APP_UNITS_RESCANNED, kAny, kNone, kAnyId, kAnyId, &M::OnUnitsRescanned},
      {WM_APP_RATE_CHANGED, kAny, kNone, kAnyId, kAnyId, &M::OnRateChanged},
      {WM_APP_DRIVER_NOTIFICATION_3, kAny, kNone, kAnyId, kAnyId, &M::OnStreamingChanged},
      {WM_APP_UNIT_ITEM_CHANGED, kAny, kNone, kAnyId, kAnyId, &M::OnUnitItemChanged},
      {WM_APP_CHANNEL_ITEM_CHANGED, kAny, kNone, kAnyId, kAnyId, &M::OnChannelEvent},
      {WM_APP_DIGITAL_ITEM_CHANGED, kAny, kNone, kAnyId, kAnyId, &M::OnDigitalItemChanged},
      {WM_APP_MIX_CHANGED, kAny, kNone, kAnyId, kAnyId, &M::OnMixEvent},
      {WM_APP_CONFIG_FILE, kAny, kNone, kAnyId, kAnyId, &M::OnConfigFile},
      {M::WM_DEVICECHANGE, kAny, kNone, kAnyId, kAnyId, &M::OnDeviceChange},
      {M::kRefreshMessage, kAny, kNone, kAnyId, kAnyId, &M::OnRefreshAfterFailure},
  };
  return kRoutes;
}

// Each kind of message keeps its id in a different place, so a message added to the table for a
// control also needs a case here; otherwise it gets kAnyId and no control's row can match it.
int MessageRouteId(const Message& m) {
  switch (m.message) {
    case WM_COMMAND:
      return LoWord(m.wParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Scroll messages carry the control's handle in lParam rather than its id, so the id has to
      // be looked up from the handle.
      return Window::ControlIdFromHandle(m.lParam);
    case WM_APP_NUMBER_ENTERED:
    case WM_APP_ITEM_RENAMED:
      // These two have the id in the low word of lParam, where WM_COMMAND has it in wParam.
      return LoWord(static_cast<std::uintptr_t>(m.lParam));
    case WM_TIMER:
      return static_cast<int>(m.wParam);
    default:
      return MessageRoute::kAnyId;
  }
}

// Rows are tried from the top and the first fit ends the search, so where two rows with handlers
// could take the same message and id, their order decides.
RouteHit FindRoute(std::uint32_t message, int code, int id) {
  for (const MessageRoute& route : MessageRoutes()) {
    // Rows without a handler are passed over, not treated as a match. Strip 11's fader has the bus
    // fader's id, so a WM_VSCROLL from that id runs past the row for element 11 and matches
    // element 12, giving OnBusGain index 12. Stopping at the empty row would leave the bus fader
    // dead.
    if (!route.handler || route.message != message) continue;
    // Only the WM_COMMAND rows ask for a particular code; the others have kAnyCode, so the code
    // passed with their messages has no effect.
    if (route.code != MessageRoute::kAnyCode && route.code != code) continue;
    if (route.NamesControl()) {
      // Control id 0 is no control's own (pictures, meters and indicators have it).
      if (id <= 0) continue;
      // Element numbers are turned into ids one at a time, since the ids of an array need not be
      // consecutive. The index returned is the element's place in the whole array, not in the
      // row's range.
      for (int i = route.first; i <= route.last; ++i)
        if (ControlIdOf(route.member, i) == id) return {&route, i};
      continue;
    }
    // An id of 0 is valid here, unlike for controls: timer 0 matches the WM_TIMER row's 0 to 4 and
    // is passed on as index 0, while timer 5 finds no row. For a kAnyId row the index is whatever
    // id came in, normally -1.
    if (route.first == MessageRoute::kAnyId || (id >= route.first && id <= route.last))
      return {&route, id};
  }
  // The route is null here and the index 0, which is also a valid index, so test the route and not
  // the index.
  return {};
}

}  // namespace Calyxon::GUI
