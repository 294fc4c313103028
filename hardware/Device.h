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
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "config/HapiXml.h"
#include "hardware/BcoCtrl.h"
#include "hardware/DriverCodes.h"
#include "hardware/EventSource.h"
#include "hardware/EventThread.h"
#include "hardware/UnitHost.h"
#include "hardware/UnitRecords.h"
#include "hardware/UnitRules.h"
#include "hardware/VendorFrame.h"
#include "platform/Driver.h"

namespace Calyxon::Hardware {

struct SimpleItem;

// One level reading: peak level, overload hold countdown, and the scale it is on
// (1: the unit's 16-bit scale; 0: 15-bit with host-side decay).
struct MeterReading {
  uint16_t level = 0;
  uint8_t overload = 0;
  uint8_t scale = 0;
};
static_assert(sizeof(MeterReading) == 4);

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
  // host: the directory that holds the unit; none for a unit opened on its own.
  explicit Device(UnitHost* host = nullptr);
  ~Device() override;

  // Open and release.
  [[nodiscard]] bool Open(const Calyxon::Platform::DeviceInfoSet* set, uint32_t memberIndex);
  void Close();
  [[nodiscard]] bool IsOpen() const { return memberIndex_.load() != -1; }
  // The release step before deletion: older firmware saves its own file.
  [[nodiscard]] bool SaveUnitFile();

  // Configuration files. LoadConfig holds the unit lock; adatChanged reports a load that
  // stopped because the unit took a new ADAT mode. SaveConfig first reads the mixes that
  // a unit keeping its own settings has not yet reported, and fails when it cannot.
  [[nodiscard]] bool SaveConfig(const std::string& path);
  [[nodiscard]] bool LoadConfig(const std::string& path, bool* adatChanged);
  // The same, reporting why a file did not load and how many of the frames the load
  // sent the unit refused (which does not change the load's result).
  struct LoadReport {
    Config::XmlFileResult file = Config::XmlFileResult::kOk;
    bool adatChanged = false;
    int framesRefused = 0;
  };
  [[nodiscard]] bool LoadConfig(const std::string& path, LoadReport* report);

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

  // Sends the calibration table in its blocks; stops at the first block refused.
  [[nodiscard]] bool SendCalibration(const CalibrationTable& table);

  // The unit name from the information record (as UTF-8), its identifier as 16 lowercase
  // hex digits, and the firmware version as "%d.%02x".
  [[nodiscard]] std::string Name() const;
  [[nodiscard]] std::string GuidText() const;
  [[nodiscard]] std::string FirmwareText() const;
  [[nodiscard]] std::array<uint8_t, 4> Firmware() const;
  // Firmware 1.3 and later keeps its settings itself and reports changes by polling.
  [[nodiscard]] bool HasNewFirmware() const;

  // Gives the unit a new name (UTF-8), stored by the driver in the record's 8-bit form;
  // false for a name CheckUnitName refuses, with nothing changed.
  [[nodiscard]] bool Rename(const std::string& name);
  // The first word of the information record: the unit's key in sync requests.
  [[nodiscard]] uint32_t UnitKey() const;

  // Command frames the unit did not accept (refused, unanswered, or the unit gone) since
  // it was opened. The panel compares it around a user's action to tell that the unit
  // did not take the change, which a setter's result alone cannot: it is also false for
  // a value the rules refuse before anything is sent.
  [[nodiscard]] uint64_t FailedCommands() const { return failedCommands_.load(); }
  // How the last of those failed, so that the panel can say whether the unit refused
  // or did not answer.
  [[nodiscard]] CommandFailure LastFailure() const { return lastFailure_.load(); }

  [[nodiscard]] CBcoCtrl& Channel() { return channel_; }
  [[nodiscard]] std::recursive_mutex& UnitLock() const { return lock_; }

 protected:
  bool Process() override;  // the notification worker's step (older firmware)

 private:
  // Sends an event to the listeners when this unit is the selected unit.
  void Report(uint32_t event, uintptr_t wParam, intptr_t lParam);
  [[nodiscard]] bool IsSelected() const;
  [[nodiscard]] bool Send(const Frame& frame);
  [[nodiscard]] bool Query(const Frame& frame, Response& response, uint32_t bytesNeeded);
  void CountFailure(const Response& response);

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

  // Store steps: apply an item's rule and store, sending nothing; false when the rule
  // refuses the value. The setters and the configuration loader both store through
  // them. Per-channel availability (which channels have a preamp) is the setter's rule;
  // the store steps take any channel 0-7.
  [[nodiscard]] bool StoreUnitItem(int item, int value);
  [[nodiscard]] bool StoreDigitalItem(int item, int value);
  [[nodiscard]] bool StoreChannelItem(int channel, int item, int value);
  [[nodiscard]] bool StoreMixItem(int mix, int item, int value);
  [[nodiscard]] bool StoreMixElement(int mix, int input, int element, int value);
  // The simple items' shared setter and store step (DeviceSimpleItems.cpp).
  [[nodiscard]] uint8_t& SimpleField(const SimpleItem& row, int channel);
  [[nodiscard]] bool StoreSimple(const SimpleItem& row, int channel, int value);
  [[nodiscard]] bool SetSimple(const SimpleItem& row, int channel, int value);
  void ApplyHeadphoneRule(int value);

  // Change reports from the unit (status word, NOTIFY answers).
  void TakeMasterVolume(int value);
  void TakeInputType(int channel, int type);
  void TakeDigitalFlag(int item, int value);
  void TakeStatusWord(std::span<const uint8_t> word);

  [[nodiscard]] bool OpenLocked(const Calyxon::Platform::DeviceInfoSet* set, uint32_t memberIndex);
  [[nodiscard]] bool ReadAllFromUnit();
  void SendHostSettings();
  [[nodiscard]] bool RestoreSettings();

  // The directory (or the unit's own host when it has none); never null.
  std::unique_ptr<UnitHost> ownHost_;
  UnitHost* host_ = nullptr;

  // The four firmware version bytes, major first. Atomic so that metering, which takes
  // no lock, can tell the generation without waiting for a command in progress.
  std::atomic<uint32_t> firmware_{0};
  std::array<MeterReading, kMeterCount> meters_{};
  CBcoCtrl channel_;
  mutable std::recursive_mutex lock_;
  std::string guidText_;
  std::atomic<int8_t> memberIndex_{-1};
  // The mixes (a bit each) whose record holds the unit's own values: read from a unit
  // that keeps its settings, or sent to it whole. Cleared at each open.
  std::atomic<uint8_t> mixesFromUnit_{0};
  std::atomic<uint64_t> failedCommands_{0};
  std::atomic<CommandFailure> lastFailure_{CommandFailure::kNone};
  std::array<uint8_t, kUnitInfoSize> info_{};

  UnitRecord unit_;
  std::array<ChannelRecord, kChannelCount> channels_{};
  DigitalRecord digital_;
  std::array<MixRecord, kMixCount> mixes_{};

  // The configuration file's view of the model (DeviceConfig.cpp).
  class ConfigSink;
};

}  // namespace Calyxon::Hardware
