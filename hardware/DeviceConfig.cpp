// Saving and loading a unit's settings as a configuration file. The document itself is
// config's; here the model's rules apply: which values are in range, what is only stored
// and what is sent to the unit as the file is walked.
#include <optional>
#include <tuple>

#include "config/UnitConfig.h"
#include "hardware/Device.h"
#include "hardware/Layouts.h"

namespace Calyxon::Hardware {

using Config::UnitValue;

// The file's element counts are the model's.
static_assert(std::tuple_size_v<decltype(Config::UnitFileSnapshot::analog)> == kChannelCount);
static_assert(std::tuple_size_v<decltype(Config::UnitFileSnapshot::mixes)> == kMixCount);
static_assert(std::tuple_size_v<decltype(Config::UnitFileSnapshot::Mix::inputs)> == kMixInputCount);

// The sink that the configuration walk hands each element to. It runs under the unit
// lock, taken by LoadConfig. Every value goes through the model's store steps, so a value
// out of range is skipped by the same rule the setters apply.
class Device::ConfigSink final : public Config::UnitConfigSink {
 public:
  explicit ConfigSink(Device& device) : d_(device) {}
  bool adatChanged = false;
  int framesRefused = 0;

  // Counts a frame the unit did not take.
  void Sent(bool accepted) {
    if (!accepted) ++framesRefused;
  }

  bool ApplyUnitValue(UnitValue value, int number) override {
    switch (value) {
      case UnitValue::Adat:
        // A different mode is sent at once; when the unit takes it, it restarts in the
        // new mode and the rest of the file does not apply.
        {
          // Only a different mode in range is sent.
          const bool sent = number != d_.unit_.adatMode && kAdatModeRange.Contains(number);
          if (d_.SetUnitItem(UnitItem::kAdatMode, number)) {
            adatChanged = true;
            return true;
          }
          if (sent) ++framesRefused;
          break;
        }
      case UnitValue::Sync:
        (void)d_.StoreUnitItem(UnitItem::kSyncRole, number);
        break;
      case UnitValue::Wordclock:
        (void)d_.StoreUnitItem(UnitItem::kWordclockOut, number);
        break;
      case UnitValue::RateConverter:
        (void)d_.StoreUnitItem(UnitItem::kRateConverter, number);
        break;
      case UnitValue::FrontPanel:
        (void)d_.StoreUnitItem(UnitItem::kFrontPanelMeters, number);
        break;
    }
    return false;
  }

  void ApplyUnitFlags(bool identify, bool master) override {
    (void)d_.StoreUnitItem(UnitItem::kIdentify, identify);
    (void)d_.StoreUnitItem(UnitItem::kClockMaster, master);
  }

  void ApplyAnalog(const Config::AnalogValues& v) override {
    if (v.channel < 0 || v.channel >= kChannelCount) return;
    const auto store = [&](int item, std::optional<int> value) {
      if (value) (void)d_.StoreChannelItem(v.channel, item, *value);
    };
    store(ChannelItem::kInputLineup, v.inputLineup);
    store(ChannelItem::kOutputLineup, v.outputLineup);
    store(ChannelItem::kFilter, v.filter);
    store(ChannelItem::kMicGain, v.micGain);
    store(ChannelItem::kInstGain, v.instGain);
    store(ChannelItem::kClipsafe, v.clipsafe);
    store(ChannelItem::kPhantom, v.phantom);
    store(ChannelItem::kPhase, v.phase);
    store(ChannelItem::kMidSide, v.midSide);
    Sent(d_.SetChannelItem(v.channel, ChannelItem::kWholeChannel, 0));
  }

  void ApplyDigital(const Config::DigitalValues& v) override {
    const auto store = [&](int item, std::optional<int> value) {
      if (value) (void)d_.StoreDigitalItem(item, *value);
    };
    store(DigitalItem::kOutputRate, v.rate);
    store(DigitalItem::kBitDepth, v.bits);
    store(DigitalItem::kOutputSync, v.sync);
    store(DigitalItem::kInputType, v.type);
    store(DigitalItem::kChannelStatus, v.channelStatus);
    Sent(d_.SetDigitalItem(DigitalItem::kWholeInterface, 0));
  }

  void ApplyVolume(const Config::VolumeValues& v) override {
    (void)d_.StoreUnitItem(UnitItem::kMasterVolume, v.volume);
    if (v.assign) (void)d_.StoreUnitItem(UnitItem::kVolumeAssign, *v.assign);
    (void)d_.StoreUnitItem(UnitItem::kMasterMute, v.mute);
    (void)d_.StoreUnitItem(UnitItem::kVolumeLock, v.lock);
  }

  void ApplyHeadphone(int source) override {
    Sent(d_.SetChannelItem(0, ChannelItem::kHeadphoneSource, source));
  }

  void ApplyMix(const Config::MixValues& v) override {
    if (v.mix < 0 || v.mix >= kMixCount) return;
    for (const Config::MixInputValues& in : v.inputs) {
      const auto store = [&](int element, std::optional<int> value) {
        if (value) (void)d_.StoreMixElement(v.mix, in.input, element, *value);
      };
      store(MixElement::kGain, in.gain);
      store(MixElement::kBalance, in.balance);
      store(MixElement::kPan, in.pan);
      store(MixElement::kLink, in.linked);
      store(MixElement::kMute, in.mute);
    }
    if (v.busGain) (void)d_.StoreMixItem(v.mix, MixItem::kBusGain, *v.busGain);
    // After the inputs, so the solo rule sees the links the file carries.
    if (v.solo) (void)d_.StoreMixItem(v.mix, MixItem::kSolo, *v.solo);
    (void)d_.StoreMixItem(v.mix, MixItem::kMixSource, v.computerSource);
    (void)d_.StoreMixItem(v.mix, MixItem::kBusMute, v.busMute);
    Sent(d_.SetMixItem(MixItem::kWholeMix, v.mix, 0));
  }

  void FinishLoad() override {
    // Sends the whole unit; its answer does not change the result of the load.
    Sent(d_.SetUnitItem(UnitItem::kWholeUnit, 0));
  }

  Config::UnitFileSnapshot Snapshot() const {
    Config::UnitFileSnapshot s;
    const std::array<uint8_t, 4> firmware = d_.Firmware();
    s.firmwareMajor = firmware[FirmwareAnswer::kMajor];
    s.firmwareMinor = firmware[FirmwareAnswer::kMinor];
    s.adat = d_.unit_.adatMode;
    s.sync = d_.unit_.syncRole;
    s.master = d_.unit_.clockMaster != 0;
    s.src = d_.unit_.rateConverter;
    s.wck = d_.unit_.wordclockOut;
    s.fp = d_.unit_.frontPanelMeters;
    s.identify = d_.unit_.identify != 0;
    for (size_t i = 0; i < kChannelCount; ++i) {
      const ChannelRecord& c = d_.channels_[i];
      s.analog[i] = {c.inputLineup,   c.outputLineup, c.micGain,    c.filter,      c.instGain,
                     c.clipsafe != 0, c.phantom != 0, c.phase != 0, c.midSide != 0};
    }
    s.digitalRate = d_.digital_.rate;
    s.digitalBits = d_.digital_.bits;
    s.digitalSync = d_.digital_.sync;
    s.digitalType = d_.digital_.inputType;
    s.channelStatus = d_.digital_.channelStatus;
    s.volume = d_.unit_.masterVolume.load();
    s.volumeAssign = d_.unit_.volumeAssign;
    s.volumeMute = d_.unit_.masterMute != 0;
    s.volumeLock = d_.unit_.volumeLock != 0;
    s.headphone = d_.host_->Headphone().Get();
    for (size_t m = 0; m < kMixCount; ++m) {
      const int mix = static_cast<int>(m);
      Config::UnitFileSnapshot::Mix& out = s.mixes[m];
      for (size_t i = 0; i < kMixInputCount; ++i) {
        const MixInput& in = d_.mixes_[m].inputs[i];
        out.inputs[i] = {in.gain, in.linked ? in.balance : in.pan, in.mute != 0, in.linked != 0};
      }
      out.busGain = d_.GetMixItem(MixItem::kBusGain, mix);
      out.busMute = d_.GetMixItem(MixItem::kBusMute, mix) != 0;
      out.solo = d_.GetMixItem(MixItem::kSolo, mix);
      out.computerSource = d_.mixes_[m].mixSource != 0;
    }
    return s;
  }

 private:
  Device& d_;
};

bool Device::SaveConfig(const std::string& path) {
  std::lock_guard lock(lock_);
  // A unit that keeps its settings itself is read mix by mix only as the panel shows each
  // mix: a mix not read yet is read now, so that the file holds the unit's mixes and not
  // the host's defaults (a file that says 0 dB where the unit has -20 dB would put its
  // wrong mixes on the unit when it is loaded). A unit that does not answer saves nothing.
  if (HasNewFirmware()) {
    for (int mix = 0; mix < kMixCount; ++mix) {
      if ((mixesFromUnit_.load() & (1u << mix)) != 0) continue;
      if (GetMixItem(MixItem::kWholeMix, mix) != 1) return false;
    }
  }
  const ConfigSink access(*this);
  return Config::HapiXml::SaveFile(path, Config::BuildUnitDocument(access.Snapshot()));
}

bool Device::LoadConfig(const std::string& path, bool* adatChanged) {
  LoadReport report;
  const bool loaded = LoadConfig(path, &report);
  if (adatChanged != nullptr) *adatChanged = report.adatChanged;
  return loaded;
}

bool Device::LoadConfig(const std::string& path, LoadReport* report) {
  *report = {};
  std::lock_guard lock(lock_);
  Config::HapiXml root;
  report->file = Config::HapiXml::LoadFileResult(path, root);
  if (report->file != Config::XmlFileResult::kOk) return false;
  if (!root.HasName(Config::kUnitFileRoot)) {
    report->file = Config::XmlFileResult::kMalformed;
    return false;
  }
  ConfigSink access(*this);
  (void)Config::ApplyUnitDocument(root, access);
  report->adatChanged = access.adatChanged;
  report->framesRefused = access.framesRefused;
  return true;
}

bool Device::SaveUnitFile() {
  if (!IsOpen()) return false;
  if (HasNewFirmware()) return true;  // the unit keeps its settings itself
  return SaveConfig(Config::UnitFilePath(Name()));
}

bool Device::RestoreSettings() {
  bool adatChanged = false;
  if (LoadConfig(Config::UnitFilePath(Name()), &adatChanged)) return !adatChanged;
  SendHostSettings();
  return true;
}

}  // namespace Calyxon::Hardware
