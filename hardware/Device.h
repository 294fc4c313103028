// Device: one attached unit — its driver channel, the host's copy of every setting the
// unit keeps, and the item operations that read and write them with vendor commands.
// The operations live in one file per concern: DeviceUnit.cpp (unit and digital items),
// DeviceChannels.cpp, DeviceMixer.cpp, DeviceMetering.cpp (meters and change reports),
// DeviceOpen.cpp (open and release), Calibration.cpp.
//
// Setters store first, send one command, and return whether the unit answered ACCEPTED;
// a refused command does not undo the store. Events go to the listeners only while the
// unit is the directory's selected unit.
//
// Lock order: the directory lock, then the unit lock, then the channel lock. A unit never
// calls into the directory while it holds its own lock (the selected-unit check reads
// the directory's selection without a lock for that reason).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "hardware/BcoCtrl.h"
#include "hardware/DriverCodes.h"
#include "hardware/EventSource.h"
#include "hardware/EventThread.h"
#include "hardware/VendorFrame.h"
#include "platform/Driver.h"

namespace Calyxon::Hardware {

// One level reading: peak level, overload hold countdown, and the scale it is on
// (1: the unit's 16-bit scale; 0: 15-bit with host-side decay).
struct MeterReading {
  uint16_t level = 0;
  uint8_t overload = 0;
  uint8_t scale = 0;
};
static_assert(sizeof(MeterReading) == 4);

inline constexpr int kMeterCount = 50;
inline constexpr int kChannelCount = 8;
inline constexpr int kMixCount = 6;
inline constexpr int kMixInputCount = 12;

namespace UnitItem {
inline constexpr int kMasterVolume = 0;
inline constexpr int kVolumeAssign = 1;
inline constexpr int kMasterMute = 2;
inline constexpr int kVolumeLock = 3;
inline constexpr int kFrontPanelMeters = 4;
inline constexpr int kRateConverter = 5;
inline constexpr int kWordclockOut = 6;
inline constexpr int kAdatMode = 7;
inline constexpr int kAdatModeFromUnit = 8;
inline constexpr int kIdentify = 9;
inline constexpr int kFirmwareVersion = 10;
inline constexpr int kSyncRole = 11;
inline constexpr int kClockMaster = 12;
inline constexpr int kLedBrightness = 13;
inline constexpr int kIlluminateLeds = 14;
inline constexpr int kEncoderPressed = 16;
inline constexpr int kWholeUnit = 17;
}  // namespace UnitItem

namespace DigitalItem {
inline constexpr int kOutputRate = 0;
inline constexpr int kBitDepth = 1;
inline constexpr int kOutputSync = 2;
inline constexpr int kInputType = 3;
inline constexpr int kInputUnlocked = 4;
inline constexpr int kInputAsynchronous = 5;
inline constexpr int kChannelStatus = 6;
inline constexpr int kWholeInterface = 7;
}  // namespace DigitalItem

namespace ChannelItem {
inline constexpr int kInputType = 0;
inline constexpr int kOutputLineup = 1;
inline constexpr int kInputLineup = 2;
inline constexpr int kMicGain = 3;
inline constexpr int kInstGain = 4;
inline constexpr int kMidSide = 5;
inline constexpr int kClipsafe = 6;
inline constexpr int kPhantom = 7;
inline constexpr int kFilter = 8;
inline constexpr int kPhase = 9;
inline constexpr int kWholeChannel = 10;
inline constexpr int kClipsafeActive = 11;
inline constexpr int kHeadphoneSource = 12;
}  // namespace ChannelItem

namespace MixItem {
inline constexpr int kBusGain = 0;
inline constexpr int kBusMute = 3;
inline constexpr int kSolo = 4;
inline constexpr int kMixSource = 6;
inline constexpr int kMixShown = 7;
inline constexpr int kWholeMix = 8;
inline constexpr int kAllMixes = 7;  // the mix number that reads every mix's source
}  // namespace MixItem

namespace MixElement {
inline constexpr int kGain = 0;
inline constexpr int kBalance = 1;
inline constexpr int kPan = 2;
inline constexpr int kMute = 3;
inline constexpr int kLink = 5;
}  // namespace MixElement

inline constexpr int kGainMin = 10;  // microphone and instrument gain steps
inline constexpr int kGainMax = 65;
inline constexpr int kPanLimit = 20;  // pan and balance run -20 … +20
inline constexpr int kHeadphoneMix = 5;

// One analogue channel. inputType is also written by the unit's worker (change reports),
// hence atomic.
struct ChannelRecord {
  std::atomic<uint8_t> inputType{0};  // 0 line, 1 microphone, 2 instrument
  uint8_t inputLineup = 1;            // 1 +4 dBu, 0 -10 dBV
  uint8_t micGain = kGainMin;
  uint8_t instGain = kGainMin;
  uint8_t outputLineup = 1;
  std::atomic<uint8_t> clipsafeActive{0};  // countdown set by metering
  uint8_t filter = 0;                      // 0 Flat, 1 80Hz, 2 RIAA
  uint8_t midSide = 0;
  uint8_t clipsafe = 0;
  uint8_t phantom = 0;
  uint8_t phase = 0;
};

struct MixInput {
  int16_t gain = 0;
  int8_t pan = 0;
  int8_t balance = 0;
  uint8_t mute = 0;
  uint8_t linked = 0;
};

struct MixRecord {
  std::array<MixInput, kMixInputCount> inputs{};
  int32_t busGain = 0;
  int32_t soloMask = 0;
  uint8_t busMute = 0;
  uint8_t mixSource = 1;
};

// Calibration values staged for a unit (see Calibration.cpp for the blocks).
struct CalibrationTable {
  std::array<int16_t, kChannelCount> lineInPlus4{};
  std::array<int16_t, kChannelCount> lineInMinus10{};
  std::array<int16_t, kChannelCount> lineOutPlus4{};
  std::array<int16_t, kChannelCount> lineOutMinus10{};
  std::array<std::array<int16_t, 56>, 4> mic{};
  std::array<int16_t, 4> inst{};
};

class Device : public EventSource, public EventThread {
 public:
  Device();
  ~Device() override;

  // Open and release.
  [[nodiscard]] bool Open(const platform::DeviceInfoSet* set, uint32_t memberIndex);
  void Close();
  [[nodiscard]] bool IsOpen() const { return memberIndex_.load() != -1; }
  // The release step before deletion: older firmware saves its own file.
  [[nodiscard]] bool SaveUnitFile();

  // Configuration files. LoadConfig holds the unit lock; adatChanged reports a load that
  // stopped because the unit took a new ADAT mode.
  [[nodiscard]] bool SaveConfig(const std::string& path);
  [[nodiscard]] bool LoadConfig(const std::string& path, bool* adatChanged);

  // Unit and digital items.
  [[nodiscard]] int GetUnitItem(int item);
  [[nodiscard]] bool SetUnitItem(int item, int value);
  [[nodiscard]] int GetDigitalItem(int item);
  [[nodiscard]] bool SetDigitalItem(int item, int value);

  // Analogue channels (note the argument orders: item first for the getter).
  [[nodiscard]] int GetChannelItem(int item, int channel);
  [[nodiscard]] bool SetChannelItem(int channel, int item, int value);

  // Monitor mixer.
  [[nodiscard]] int GetMixItem(int item, int mix);
  [[nodiscard]] bool SetMixItem(int item, int mix, int value);
  [[nodiscard]] bool SetMixElement(int mix, int input, int element, int value);
  // The stored fields of one mix input; mix 0-5 and input 0-11.
  [[nodiscard]] MixInput GetMixInput(int mix, int input) const;

  // Metering and change reports.
  [[nodiscard]] bool ReadMeters();
  // The decoding step of ReadMeters: one block of 200 bytes (older firmware) or 204
  // (level slots and the status word).
  void TakeMeterBlock(std::span<const uint8_t> block);
  [[nodiscard]] MeterReading Meter(int index) const;
  [[nodiscard]] bool ArmNotification();

  // Writes the calibration table to the directory's selected unit.
  [[nodiscard]] static bool WriteCalibration(const CalibrationTable& table);

  // The unit name from the information record, its identifier as 16 lowercase hex
  // digits, and the firmware version as "%d.%02x".
  [[nodiscard]] std::string Name() const;
  [[nodiscard]] std::string GuidText() const;
  [[nodiscard]] std::string FirmwareText() const;
  [[nodiscard]] std::array<uint8_t, 4> Firmware() const;
  // Firmware 1.3 and later keeps its settings itself and reports changes by polling.
  [[nodiscard]] bool HasNewFirmware() const;

  // Gives the unit a new name (shorter than 40 characters), stored by the driver.
  [[nodiscard]] bool Rename(const std::string& name);
  // The first word of the information record: the unit's key in sync requests.
  [[nodiscard]] uint32_t UnitKey() const;

  [[nodiscard]] CBcoCtrl& Channel() { return channel_; }
  [[nodiscard]] std::recursive_mutex& UnitLock() const { return lock_; }

  // The process-wide headphone source (0-4 an output pair, 5 the headphone mix).
  [[nodiscard]] static int HeadphoneSource();
  // Resets the process-wide values to their start state (tests).
  static void ResetProcessState();

 protected:
  bool Process() override;  // the notification worker's step (older firmware)

 private:
  // Sends an event to the listeners when this unit is the selected unit.
  void Report(uint32_t event, uintptr_t wParam, intptr_t lParam);
  [[nodiscard]] bool IsSelected() const;
  [[nodiscard]] bool Send(const Frame& frame);
  [[nodiscard]] bool Query(const Frame& frame, Response& response, uint32_t bytesNeeded);

  void DecodeWholeUnit(std::span<const uint8_t> r);
  [[nodiscard]] Frame EncodeWholeUnit() const;
  void DecodeWholeDigital(std::span<const uint8_t> r);
  [[nodiscard]] Frame EncodeWholeDigital() const;
  void DecodeWholeChannel(int channel, std::span<const uint8_t> r);
  [[nodiscard]] Frame EncodeWholeChannel(int channel) const;
  void DecodeWholeMix(int mix, std::span<const uint8_t> r);
  [[nodiscard]] Frame EncodeWholeMix(int mix) const;
  [[nodiscard]] int ApplySoloRule(int mix, int mask) const;
  [[nodiscard]] bool LinkInputs(int mix, int input, int value);
  static void ApplyHeadphoneRule(int value);

  // Change reports from the unit (status word, NOTIFY answers).
  void TakeMasterVolume(int value);
  void TakeInputType(int channel, int type);
  void TakeDigitalFlag(int item, int value);
  void TakeStatusWord(std::span<const uint8_t> word);

  [[nodiscard]] bool OpenLocked(const platform::DeviceInfoSet* set, uint32_t memberIndex);
  [[nodiscard]] bool ReadAllFromUnit();
  void SendHostSettings();
  [[nodiscard]] bool RestoreSettings();

  // The four firmware version bytes, major first. Atomic so that metering, which takes
  // no lock, can tell the generation without waiting for a command in progress.
  std::atomic<uint32_t> firmware_{0};
  std::array<MeterReading, kMeterCount> meters_{};
  CBcoCtrl channel_;
  mutable std::recursive_mutex lock_;
  std::string guidText_;
  std::atomic<int8_t> memberIndex_{-1};
  std::array<uint8_t, kUnitInfoSize> info_{};

  // Unit items. Those the unit reports by itself are written by its worker too.
  std::atomic<int32_t> masterVolume_{0};
  int32_t volumeAssign_ = 0;
  uint8_t masterMute_ = 0;
  uint8_t volumeLock_ = 0;
  uint8_t frontPanelMeters_ = 0;
  uint8_t rateConverter_ = 0;
  uint8_t wordclockOut_ = 0;
  uint8_t adatMode_ = 0;
  uint8_t identify_ = 0;
  int32_t syncRole_ = 2;
  uint8_t clockMaster_ = 1;
  uint8_t ledBrightness_ = 0;
  std::atomic<uint8_t> encoderPressed_{0};

  std::array<ChannelRecord, kChannelCount> channels_{};

  // Digital interface items.
  int32_t digitalRate_ = 48000;
  uint8_t digitalBits_ = 24;
  uint8_t digitalSync_ = 0;
  uint8_t digitalInputType_ = 0;
  std::atomic<uint8_t> digitalUnlocked_{0};
  std::atomic<uint8_t> digitalAsync_{0};
  uint8_t channelStatus_ = 0;

  std::array<MixRecord, kMixCount> mixes_{};

  friend class DeviceConfigAccess;
};

}  // namespace Calyxon::Hardware
