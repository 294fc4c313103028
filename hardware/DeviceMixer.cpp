// The monitor mixer: six mixes of twelve inputs. Bus gain, mute, solo and source per
// mix; gain, balance, pan, mute and stereo link per input; the whole-mix frames.
//
// An unlinked input is placed by its pan; a linked pair (an even input and the next odd
// one) by the balance of its even input. At most one input or one linked pair is soloed.
#include <array>

#include "hardware/Bytes.h"
#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/Layouts.h"

namespace Calyxon::Hardware {
namespace {

constexpr int kBusStrip = -1;  // the strip of bus events

uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

MixInput Device::GetMixInput(int mix, int input) const {
  if (mix < 0 || mix >= kMixCount || input < 0 || input >= kMixInputCount) return {};
  return mixes_[static_cast<size_t>(mix)].inputs[static_cast<size_t>(input)];
}

int Device::ApplySoloRule(int mix, int mask) const {
  if (mask == 0) return 0;
  const MixRecord& m = mixes_[static_cast<size_t>(mix)];
  for (int i = 0; i < kMixInputCount; ++i) {
    if ((mask & (1 << i)) == 0) continue;
    if (!m.inputs[static_cast<size_t>(i)].linked) return 1 << i;
    const int partner = (i % 2 == 0) ? i + 1 : i - 1;
    return (1 << i) | (1 << partner);
  }
  return mask;  // no bit of an input set: kept as given
}

int Device::GetMixItem(int item, int mix) {
  if (item == MixItem::kMixSource && mix == MixItem::kAllMixes) {
    Response response;
    if (!Query(VendorStatus(Cmd::kMixSource, MixItem::kAllMixes), response,
               WholeMix::kAllSourcesBytesNeeded)) {
      return 0;
    }
    for (size_t i = 0; i < kMixCount; ++i)
      mixes_[i].mixSource = response.bytes[WholeMix::kAllSources + i] != 0;
    return 1;
  }
  if (mix < 0 || mix >= kMixCount) return 0;
  const MixRecord& m = mixes_[static_cast<size_t>(mix)];
  switch (item) {
    case MixItem::kBusGain:
      return m.busGain;
    case MixItem::kBusMute:
      return m.busMute;
    case MixItem::kSolo:
      return m.soloMask;
    case MixItem::kMixSource:
      return m.mixSource;
    case MixItem::kWholeMix: {
      Response response;
      if (!Query(VendorStatus(Cmd::kWholeMix, mix, kWholeMixFrameLength), response,
                 kWholeMixFrameLength)) {
        return 0;
      }
      DecodeWholeMix(mix, response.View());
      mixesFromUnit_.fetch_or(static_cast<uint8_t>(1u << mix));
      return 1;
    }
    default:
      return 0;  // 1, 2, 5 and 7 read as 0
  }
}

bool Device::StoreMixItem(int mix, int item, int value) {
  if (mix < 0 || mix >= kMixCount) return false;
  MixRecord& m = mixes_[static_cast<size_t>(mix)];
  switch (item) {
    case MixItem::kBusGain:
      // Only 16 bits travel to the unit; the model keeps the same 16-bit gain.
      m.busGain = Gain16(value);
      return true;
    case MixItem::kBusMute:
      m.busMute = value != 0;
      return true;
    case MixItem::kSolo:
      m.soloMask = ApplySoloRule(mix, value);
      return true;
    case MixItem::kMixSource:
      m.mixSource = value != 0;
      return true;
    default:
      return false;
  }
}

bool Device::StoreMixElement(int mix, int input, int element, int value) {
  if (mix < 0 || mix >= kMixCount || input < 0 || input >= kMixInputCount) return false;
  MixInput& in = mixes_[static_cast<size_t>(mix)].inputs[static_cast<size_t>(input)];
  switch (element) {
    case MixElement::kGain:
      in.gain = Gain16(value);
      return true;
    case MixElement::kBalance:
    case MixElement::kPan:
      if (!kPlaceRange.Contains(value)) return false;
      (element == MixElement::kPan ? in.pan : in.balance) = static_cast<int8_t>(value);
      return true;
    case MixElement::kMute:
      in.mute = value != 0;
      return true;
    case MixElement::kLink:
      // The flag alone; the link rule that moves the partner is the setter's.
      in.linked = value != 0;
      return true;
    default:
      return false;
  }
}

bool Device::SetMixItem(int item, int mix, int value) {
  if (mix < 0 || mix >= kMixCount) return false;
  MixRecord& m = mixes_[static_cast<size_t>(mix)];
  const uint8_t mixByte = Byte(mix);
  switch (item) {
    case MixItem::kBusGain: {
      (void)StoreMixItem(mix, item, value);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, item), EncodeMixChange(kBusStrip, m.busGain));
      const std::array<uint8_t, 3> operands{mixByte, Byte(m.busGain >> 8), Byte(m.busGain)};
      return Send(VendorControl(Cmd::kMixBusGain, operands));
    }
    case MixItem::kBusMute: {
      (void)StoreMixItem(mix, item, value);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, item), EncodeMixChange(kBusStrip, m.busMute));
      return Send(VendorControl(Cmd::kMixBusMute, std::array<uint8_t, 2>{mixByte, m.busMute}));
    }
    case MixItem::kSolo: {
      (void)StoreMixItem(mix, item, value);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, item), m.soloMask);
      const std::array<uint8_t, 3> operands{mixByte, Byte(m.soloMask >> 8), Byte(m.soloMask)};
      return Send(VendorControl(Cmd::kMixSolo, operands));
    }
    case MixItem::kMixSource: {
      (void)StoreMixItem(mix, item, value);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, item), m.mixSource);
      return Send(VendorControl(Cmd::kMixSource, std::array<uint8_t, 2>{mixByte, m.mixSource}));
    }
    case MixItem::kMixShown:
      return Send(VendorControl(Cmd::kMixShown, std::array<uint8_t, 1>{mixByte}));
    case MixItem::kWholeMix: {
      const Frame frame = EncodeWholeMix(mix);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, item), 0);
      if (!Send(frame)) return false;
      // The unit took the host's copy whole: the two agree.
      mixesFromUnit_.fetch_or(static_cast<uint8_t>(1u << mix));
      return true;
    }
    default:
      return false;
  }
}

bool Device::SetMixElement(int mix, int input, int element, int value) {
  if (mix < 0 || mix >= kMixCount || input < 0 || input >= kMixInputCount) return false;
  MixInput& in = mixes_[static_cast<size_t>(mix)].inputs[static_cast<size_t>(input)];
  const uint8_t mixByte = Byte(mix);
  const uint8_t inputByte = Byte(input);
  switch (element) {
    case MixElement::kGain: {
      (void)StoreMixElement(mix, input, element, value);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, element), EncodeMixChange(input, in.gain));
      const std::array<uint8_t, 4> operands{mixByte, inputByte, Byte(in.gain >> 8), Byte(in.gain)};
      return Send(VendorControl(Cmd::kMixInputGain, operands));
    }
    case MixElement::kBalance:
      if (!StoreMixElement(mix, input, element, value)) return false;
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, element), EncodeMixChange(input, in.balance));
      return Send(VendorControl(Cmd::kMixInputBalance,
                                std::array<uint8_t, 3>{mixByte, inputByte, Byte(in.balance)}));
    case MixElement::kPan:
      if (!StoreMixElement(mix, input, element, value)) return false;
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, element), EncodeMixChange(input, in.pan));
      return Send(VendorControl(Cmd::kMixInputPan,
                                std::array<uint8_t, 3>{mixByte, inputByte, Byte(in.pan)}));
    case MixElement::kMute:
      (void)StoreMixElement(mix, input, element, value);
      Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, element), EncodeMixChange(input, in.mute));
      return Send(
          VendorControl(Cmd::kMixInputMute, std::array<uint8_t, 3>{mixByte, inputByte, in.mute}));
    case MixElement::kLink:
      return LinkInputs(mix, input, value);
    default:
      return false;
  }
}

bool Device::LinkInputs(int mix, int input, int value) {
  MixRecord& m = mixes_[static_cast<size_t>(mix)];
  auto at = [&](int i) -> MixInput& { return m.inputs[static_cast<size_t>(i)]; };
  const bool hasNext = input + 1 < kMixInputCount;
  at(input).linked = value != 0;
  // Every step goes on whatever the unit answers; each element set sends its own
  // command and event.
  if (value != 0) {
    if (hasNext) at(input + 1).linked = 1;
    const int nextPan = hasNext ? at(input + 1).pan : 0;
    (void)SetMixElement(mix, input, MixElement::kBalance, (at(input).pan + nextPan) / 2);
    if (hasNext) {
      (void)SetMixElement(mix, input + 1, MixElement::kGain, at(input).gain);
      (void)SetMixElement(mix, input + 1, MixElement::kMute, at(input).mute);
    }
    (void)SetMixItem(MixItem::kSolo, mix, m.soloMask);
  } else {
    if (input % 2 == 0) {
      if (hasNext) at(input + 1).linked = 0;
    } else {
      at(input - 1).linked = 0;
    }
    const int balance = at(input).balance;
    const int leftPan = balance < 0 ? -kPanLimit : 2 * balance - kPanLimit;
    const int rightPan = balance < 0 ? 2 * balance + kPanLimit : kPanLimit;
    (void)SetMixElement(mix, input, MixElement::kPan, leftPan);
    if (hasNext) (void)SetMixElement(mix, input + 1, MixElement::kPan, rightPan);
  }
  Report(WM_APP_MIX_CHANGED, EncodeMixTarget(mix, MixElement::kLink),
         EncodeMixChange(input, at(input).linked));
  return true;
}

Frame Device::EncodeWholeMix(int mix) const {
  namespace L = WholeMix;
  const MixRecord& m = mixes_[static_cast<size_t>(mix)];
  Frame frame = VendorControl(Cmd::kWholeMix, {}, kWholeMixFrameLength);
  std::span<uint8_t> b(frame.bytes);
  b[L::kMix] = Byte(mix);
  WriteBE16(b, L::kBusGain, static_cast<uint16_t>(m.busGain));
  b[L::kBusMute] = m.busMute;
  WriteBE16(b, L::kSolo, static_cast<uint16_t>(m.soloMask));
  b[L::kSource] = m.mixSource;
  for (size_t i = 0; i < kMixInputCount; ++i) {
    const MixInput& in = m.inputs[i];
    const size_t at = L::kFirstInput + i * L::kInputSize;
    WriteBE16(b, at + L::kInputGain, static_cast<uint16_t>(in.gain));
    b[at + L::kInputMute] = in.mute;
    // A linked input carries the balance command byte and its balance, an unlinked one
    // the pan command byte and its pan.
    b[at + L::kInputPlaceCommand] = in.linked ? Cmd::kMixInputBalance : Cmd::kMixInputPan;
    b[at + L::kInputPlace] = Byte(in.linked ? in.balance : in.pan);
  }
  return frame;
}

void Device::DecodeWholeMix(int mix, std::span<const uint8_t> r) {
  namespace L = WholeMix;
  MixRecord& m = mixes_[static_cast<size_t>(mix)];
  m.busGain = ReadBE16Signed(r, L::kBusGain);
  m.busMute = r[L::kBusMute] != 0;
  m.mixSource = r[L::kSource] != 0;
  for (size_t i = 0; i < kMixInputCount; ++i) {
    MixInput& in = m.inputs[i];
    const size_t at = L::kFirstInput + i * L::kInputSize;
    in.gain = ReadBE16Signed(r, at + L::kInputGain);
    in.mute = r[at + L::kInputMute] != 0;
    // The unit answers in the layout of the CONTROL frame, where this byte is the
    // command that places the input: the balance command for a linked input, the pan
    // command for an unlinked one. Any other non-zero value also means linked.
    const uint8_t command = r[at + L::kInputPlaceCommand];
    in.linked = command != 0 && command != Cmd::kMixInputPan;
    const int place = static_cast<int8_t>(r[at + L::kInputPlace]);
    if (kPlaceRange.Contains(place)) (in.linked ? in.balance : in.pan) = static_cast<int8_t>(place);
  }
  // After the inputs, so the rule sees the links this answer carries.
  m.soloMask = ApplySoloRule(mix, ReadBE16(r, L::kSolo));
}

}  // namespace Calyxon::Hardware
