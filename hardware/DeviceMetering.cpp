// Metering and change reports. ReadMeters reads one block of 50 level slots (and, with
// firmware 1.3 or later, the unit's status word after them) on the user-interface
// thread, without any lock. Older firmware reports its changes through a NOTIFY command
// that the host keeps armed; the unit's worker fetches each final answer and re-arms.
#include <array>

#include "hardware/Bytes.h"
#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/Layouts.h"

namespace Calyxon::Hardware {
namespace {

constexpr uint8_t kOverloadHold = 12;
constexpr uint8_t kClipsafeHold = 12;
constexpr uint16_t kOverloadLevel = 0xFF00;         // unit scale
constexpr uint16_t kOverloadLevelDecayed = 0x7F00;  // 15-bit scale of older firmware
constexpr uint16_t kClipsafeThreshold = 0xA186;     // where the soft limiter starts to act
constexpr uint32_t kDecayFactor = 57079;            // about 1.2 dB per read, over 65536
constexpr int kUnitReadings = 22;                   // 0-21: inputs, digital, outputs, headphones
constexpr uint8_t kFilterRiaa = 2;
constexpr uint32_t kNotificationFetchSize = 12;

// The block request: two little-endian words, the rest zero.
constexpr std::array<uint8_t, kBlockRequestSize> BlockRequest() {
  constexpr size_t kWordSize = 4;
  std::array<uint8_t, kBlockRequestSize> request{};
  for (size_t i = 0; i < kWordSize; ++i) {
    request[i] = static_cast<uint8_t>(kBlockRequestWord0 >> (8 * i));
    request[kWordSize + i] = static_cast<uint8_t>(kBlockRequestWord1 >> (8 * i));
  }
  return request;
}
constexpr std::array<uint8_t, kBlockRequestSize> kBlockRequest = BlockRequest();

// A channel's two input-type bits in the status word read 3 when it reports no type.
constexpr int kNoInputTypeReport = 3;

uint8_t CountDown(uint8_t value) { return value > 0 ? static_cast<uint8_t>(value - 1) : 0; }

}  // namespace

MeterReading Device::Meter(int index) const {
  if (index < 0 || index >= kMeterCount) return {};
  return meters_[static_cast<size_t>(index)];
}

bool Device::ReadMeters() {
  const bool withStatus = HasNewFirmware();
  const uint32_t length = withStatus ? kBlockSizeWithStatus : kBlockSizeLevelsOnly;
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  uint32_t read = 0;
  if (channel_.ReadBlock(kBlockRequest.data(), block.data(), length, &read) != kOk) return false;
  if (read != length) return false;
  TakeMeterBlock(std::span<const uint8_t>(block).first(length));
  return true;
}

void Device::TakeMeterBlock(std::span<const uint8_t> b) {
  const bool withStatus = b.size() >= kBlockSizeWithStatus;
  const int unitReadings = withStatus ? kMeterCount : kUnitReadings;
  for (int k = 0; k < kMeterCount; ++k) {
    MeterReading& m = meters_[static_cast<size_t>(k)];
    const size_t slot = static_cast<size_t>(k) * LevelBlock::kSlotSize;
    if (k < unitReadings) {
      const uint16_t v = ReadBE16(b, slot + LevelBlock::kUnitLevel);
      m.scale = 1;
      if (v != 0) m.level = v;
      m.overload = m.level >= kOverloadLevel ? kOverloadHold : CountDown(m.overload);
      if (k < kChannelCount) {
        ChannelRecord& c = channels_[static_cast<size_t>(k)];
        c.clipsafeActive.store(v >= kClipsafeThreshold && c.filter != kFilterRiaa
                                   ? kClipsafeHold
                                   : CountDown(c.clipsafeActive.load()));
      }
    } else {
      // Older firmware's computer-playback and ADAT slots: 15-bit values that the host
      // lets fall back slowly.
      const uint16_t v = ReadBE16(b, slot + LevelBlock::kDecayedLevel);
      m.scale = 0;
      const auto decayed = static_cast<uint16_t>(uint32_t{m.level} * kDecayFactor / 65536);
      m.level = std::max(v, decayed);
      m.overload = m.level >= kOverloadLevelDecayed ? kOverloadHold : CountDown(m.overload);
    }
  }
  if (withStatus) TakeStatusWord(b.subspan(LevelBlock::kStatusWord, StatusWord::kSize));
}

void Device::TakeStatusWord(std::span<const uint8_t> word) {
  namespace L = StatusWord;
  const uint8_t flags = word[L::kFlags];
  if (flags == 0) return;  // nothing taken from a word without its valid bits
  TakeDigitalFlag(DigitalItem::kInputAsynchronous, L::kAsynchronous.Get(flags));
  TakeDigitalFlag(DigitalItem::kInputUnlocked, L::kUnlocked.Get(flags));
  unit_.encoderPressed.store(L::kEncoderPressed.Get(flags));
  for (int channel = 0; channel < kMicChannelCount; ++channel) {
    const BitField type{static_cast<uint8_t>(2 * channel), 2};
    if (const int t = type.Get(word[L::kInputTypes]); t != kNoInputTypeReport) {
      TakeInputType(channel, t);
    }
  }
  TakeMasterVolume(ReadBE16Signed(word, L::kVolume));
}

void Device::TakeMasterVolume(int value) {
  if (unit_.masterVolume.exchange(value) != value) {
    Report(WM_APP_UNIT_ITEM_CHANGED, UnitItem::kMasterVolume, value);
  }
}

void Device::TakeInputType(int channel, int type) {
  if (!kInputTypeRange.Contains(type)) return;
  ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  if (c.inputType.exchange(static_cast<uint8_t>(type)) != type) {
    Report(WM_APP_CHANNEL_ITEM_CHANGED, ChannelItem::kInputType,
           EncodeChannelChange(channel, type));
  }
}

void Device::TakeDigitalFlag(int item, int value) {
  std::atomic<uint8_t>& flag =
      item == DigitalItem::kInputUnlocked ? digital_.unlocked : digital_.asynchronous;
  if (flag.exchange(static_cast<uint8_t>(value)) != value) {
    Report(WM_APP_DIGITAL_ITEM_CHANGED, static_cast<uintptr_t>(item), value);
  }
}

bool Device::ArmNotification() {
  if (HasNewFirmware()) return false;
  Response response;
  if (!Query(NotifyFrame(), response, NotifyAnswer::kBytesNeeded)) return false;
  const std::span<const uint8_t> r = response.View();
  for (size_t i = 0; i < kVendorCompanyId.size(); ++i) {
    if (r[Avc::kCompanyIdByte + i] != kVendorCompanyId[i]) return false;
  }
  namespace L = NotifyAnswer;
  TakeMasterVolume(ReadBE16Signed(r, L::kVolume));
  for (int channel = 0; channel < kMicChannelCount; ++channel) {
    const uint8_t pair = r[L::kInputTypes + static_cast<size_t>(channel / 2)];
    TakeInputType(channel, (channel % 2 == 0 ? kLowNibble : kHighNibble).Get(pair));
  }
  TakeDigitalFlag(DigitalItem::kInputUnlocked, L::kUnlocked.Get(r[L::kDigitalState]));
  TakeDigitalFlag(DigitalItem::kInputAsynchronous, L::kAsynchronous.Get(r[L::kDigitalState]));
  return true;
}

bool Device::Process() {
  std::lock_guard lock(lock_);
  if (!IsOpen()) return true;
  std::array<uint8_t, kNotificationFetchSize> answer{};
  uint32_t length = 0;
  const bool fetched =
      channel_.FetchNotification(answer.data(), kNotificationFetchSize, &length) == kOk;
  (void)ArmNotification();  // a failed re-arm is ignored; the next change retries
  return fetched;
}

bool Device::IsSelected() const { return host_->IsSelected(this); }

void Device::Report(uint32_t event, uintptr_t wParam, intptr_t lParam) {
  if (IsSelected()) SendEvent(event, wParam, lParam);
}

bool Device::Send(const Frame& frame) {
  Response response;
  const bool accepted = Transact(channel_, frame, response);
  if (!accepted) CountFailure(response);
  return accepted;
}

bool Device::Query(const Frame& frame, Response& response, uint32_t bytesNeeded) {
  const bool answered = Transact(channel_, frame, response, bytesNeeded);
  if (!answered) CountFailure(response);
  return answered;
}

void Device::CountFailure(const Response& response) {
  // The kind first: a watcher that sees the count move reads the kind of that failure.
  lastFailure_.store(CommandFailureOf(response.result));
  failedCommands_.fetch_add(1);
}

}  // namespace Calyxon::Hardware
