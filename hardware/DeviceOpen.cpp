// Opening and releasing a unit. Firmware 1.3 and later keeps its settings itself: the
// host reads them all at open. Older firmware gets its settings from the host at open
// and reports changes through the armed NOTIFY, on the unit's own worker.
#include <algorithm>
#include <cstdio>

#include "hardware/Bytes.h"
#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/Layouts.h"
#include "hardware/UnitName.h"
#include "platform/ShowMessage.h"

namespace Calyxon::Hardware {
namespace {

// The one message the unit layer shows: the firmware of a unit cannot be read.
constexpr const char* kCannotConnect = "Error: Cannot connect to Calyxon. ";
constexpr int kWorkerPriorityAboveNormal = 1;

// The host of a unit opened outside any directory: never selected, no driver record to
// store into, a headphone source of its own.
class LoneHost final : public UnitHost {
 public:
  bool IsSelected(const Device*) const override { return false; }
  bool StoreUnitInfo(const std::array<uint8_t, kUnitInfoSize>&) override { return false; }
  HeadphoneSource& Headphone() override { return headphone_; }

 private:
  HeadphoneSource headphone_;
};

}  // namespace

Device::Device(UnitHost* host)
    : ownHost_(host == nullptr ? std::make_unique<LoneHost>() : nullptr),
      host_(host == nullptr ? ownHost_.get() : host) {
  for (MixRecord& mix : mixes_) {
    for (size_t i = 0; i < kMixInputCount; ++i) {
      mix.inputs[i].pan = static_cast<int8_t>(i % 2 == 0 ? -kPanLimit : kPanLimit);
    }
    // The last two inputs are a stereo pair from the start.
    mix.inputs[kMixInputCount - 2].linked = 1;
    mix.inputs[kMixInputCount - 1].linked = 1;
  }
}

Device::~Device() { Close(); }

bool Device::Open(const Calyxon::Platform::DeviceInfoSet* set, uint32_t memberIndex) {
  if (!OpenLocked(set, memberIndex)) return false;
  if (!HasNewFirmware()) {
    // Started after the unit lock is released: the worker takes its thread lock before
    // the unit lock, and so must everyone else.
    SetPriority(kWorkerPriorityAboveNormal);
    (void)Start();
  }
  return true;
}

bool Device::OpenLocked(const Calyxon::Platform::DeviceInfoSet* set, uint32_t memberIndex) {
  std::lock_guard lock(lock_);
  mixesFromUnit_.store(0);
  if (channel_.Open(set, memberIndex) != kOk) return false;
  uint32_t infoBytes = 0;
  if (channel_.Request(UnitIoctl::kUnitInfo, nullptr, 0, info_.data(), kUnitInfoSize, &infoBytes) !=
      kOk) {
    channel_.Close();
    return false;
  }
  guidText_.clear();
  for (uint32_t i = 0; i < kUnitIdSize; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", info_[kUnitIdOffset + i]);
    guidText_ += hex;
  }
  if (GetUnitItem(UnitItem::kFirmwareVersion) != 1) {
    Calyxon::Platform::ShowMessage(kCannotConnect, Calyxon::Platform::MessageIcon::Error);
    channel_.Close();
    return false;
  }
  if (HasNewFirmware()) {
    if (!ReadAllFromUnit()) {
      channel_.Close();
      return false;
    }
  } else {
    const uint32_t handle = WakeEvent().HandleValue();
    if (channel_.Request(UnitIoctl::kRegisterNotifyEvent, &handle, sizeof handle, nullptr, 0) !=
        kOk) {
      channel_.Close();
      return false;
    }
    (void)GetUnitItem(UnitItem::kAdatModeFromUnit);
    if (!RestoreSettings()) {
      channel_.Close();
      return false;
    }
  }
  memberIndex_.store(static_cast<int8_t>(memberIndex));
  return true;
}

bool Device::ReadAllFromUnit() {
  if (GetUnitItem(UnitItem::kWholeUnit) != 1) return false;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (GetChannelItem(ChannelItem::kWholeChannel, channel) != 1) return false;
  }
  if (GetDigitalItem(DigitalItem::kWholeInterface) != 1) return false;
  return GetMixItem(MixItem::kMixSource, MixItem::kAllMixes) == 1;
}

void Device::SendHostSettings() {
  // Every answer is ignored: the unit gets what it accepts, the host keeps its copy.
  for (int channel = 0; channel < kChannelCount; ++channel) {
    (void)SetChannelItem(channel, ChannelItem::kWholeChannel, 0);
  }
  (void)SetDigitalItem(DigitalItem::kWholeInterface, 0);
  for (int mix = 0; mix < kMixCount; ++mix) (void)SetMixItem(MixItem::kWholeMix, mix, 0);
  (void)SetUnitItem(UnitItem::kWholeUnit, 0);
}

void Device::Close() {
  {
    std::lock_guard lock(lock_);
    RemoveAllListeners();
    memberIndex_.store(-1);
    (void)channel_.Request(UnitIoctl::kWithdrawNotifyEvent, nullptr, 0, nullptr, 0);
    channel_.Close();
  }
  // Stopped after the unit lock is released: the worker's step takes that lock, finds
  // the unit closed and returns, so the worker can end.
  Stop();
}

std::string Device::Name() const {
  std::lock_guard lock(lock_);
  return UnitNameFromRecord(std::span(info_).subspan(kUnitNameOffset, kUnitNameCapacity));
}

uint32_t Device::UnitKey() const {
  std::lock_guard lock(lock_);
  return ReadLE32(info_, UnitInfo::kKey);
}

bool Device::Rename(const std::string& name) {
  const UnitNameCheck check = CheckUnitName(name);
  std::array<uint8_t, kUnitInfoSize> copy{};
  {
    std::lock_guard lock(lock_);
    if (name == Name()) return true;
    if (!check.Ok()) return false;
    std::fill_n(info_.begin() + kUnitNameOffset, kUnitNameCapacity, 0);
    std::copy(check.record.begin(), check.record.end(), info_.begin() + kUnitNameOffset);
    copy = info_;
  }
  // Released first: storing takes the directory lock, which comes before the unit lock.
  return host_->StoreUnitInfo(copy);
}

std::string Device::GuidText() const {
  std::lock_guard lock(lock_);
  return guidText_;
}

std::array<uint8_t, 4> Device::Firmware() const {
  const uint32_t packed = firmware_.load();
  return {static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16),
          static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
}

std::string Device::FirmwareText() const {
  const std::array<uint8_t, 4> firmware = Firmware();
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02x", firmware[FirmwareAnswer::kMajor],
                firmware[FirmwareAnswer::kMinor]);
  return text;
}

bool Device::HasNewFirmware() const {
  const std::array<uint8_t, 4> f = Firmware();
  const uint8_t major = f[FirmwareAnswer::kMajor];
  return major > 1 || (major == 1 && f[FirmwareAnswer::kMinor] >= 3);
}

}  // namespace Calyxon::Hardware
