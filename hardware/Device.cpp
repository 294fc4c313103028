#include "hardware/Device.h"

#include <cstdio>

#include "hardware/VendorFrame.h"
#include "platform/ShowMessage.h"

namespace Calyxon::Hardware {
namespace {

// The one message the unit layer shows: the firmware of a unit cannot be read.
constexpr const char* kCannotConnect = "Error: Cannot connect to Calyxon. ";

// Firmware version STATUS answer: major, minor and two further bytes from byte 7.
constexpr uint32_t kFirmwareBytesNeeded = 11;

}  // namespace

Device::Device() = default;

Device::~Device() { Close(); }

bool Device::Open(const platform::DeviceInfoSet* set, uint32_t memberIndex) {
  std::lock_guard lock(lock_);
  if (channel_.Open(set, memberIndex) != kOk) return false;
  if (channel_.Request(UnitIoctl::kUnitInfo, nullptr, 0, info_.data(), kUnitInfoSize) != kOk) {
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
    platform::ShowMessage(kCannotConnect, platform::MessageIcon::Error);
    channel_.Close();
    return false;
  }
  // TODO(unit model): read or restore the settings by firmware generation and start
  // the notification worker for older firmware; arrives with the item operations.
  memberIndex_.store(static_cast<int8_t>(memberIndex));
  return true;
}

void Device::Close() {
  {
    std::lock_guard lock(lock_);
    RemoveAllListeners();
    memberIndex_.store(-1);
    channel_.Close();
  }
  // The unit lock is released first: the worker's step takes it, finds the unit
  // closed and returns, so the worker can end.
  Stop();
}

int Device::GetUnitItem(int item) {
  if (item == UnitItem::kFirmwareVersion) {
    Response response;
    if (!Transact(channel_, VendorStatus(Cmd::kFirmwareVersion), response,
                  kFirmwareBytesNeeded)) {
      return 0;
    }
    for (size_t i = 0; i < firmware_.size(); ++i) firmware_[i] = response.bytes[Avc::kFirstOperand + i];
    return 1;
  }
  return -1;
}

std::string Device::Name() const {
  std::lock_guard lock(lock_);
  const char* name = reinterpret_cast<const char*>(info_.data() + kUnitNameOffset);
  size_t length = 0;
  while (length < kUnitNameCapacity && name[length] != '\0') ++length;
  return std::string(name, length);
}

std::string Device::GuidText() const {
  std::lock_guard lock(lock_);
  return guidText_;
}

std::string Device::FirmwareText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02x", firmware_[0], firmware_[1]);
  return text;
}

bool Device::HasNewFirmware() const {
  return firmware_[0] > 1 || (firmware_[0] == 1 && firmware_[1] >= 3);
}

bool Device::Process() {
  // TODO(unit model): fetch the unit's notification and re-arm it.
  return true;
}

}  // namespace Calyxon::Hardware
