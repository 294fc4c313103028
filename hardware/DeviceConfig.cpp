// Saving and loading a unit's settings as a configuration file. The document itself is
// config's; here the model's rules apply: which values are in range, what is only stored
// and what is sent to the unit as the file is walked.
#include <algorithm>

#include "config/UnitConfig.h"
#include "hardware/Device.h"

namespace Calyxon::Hardware {
namespace {

using Config::UnitValue;

constexpr int kSyncModeMax = 6;
constexpr int kTwoWayMax = 2;
constexpr std::array<int, 6> kRates{44100, 48000, 88200, 96000, 176400, 192000};

bool InRange(const std::optional<int>& v, int low, int high) {
  return v && *v >= low && *v <= high;
}
bool ValidBits(int v) { return v == 24 || v == 16 || (v >= 0 && v <= 3); }

}  // namespace

// The sink that the configuration walk hands each element to. It runs under the unit
// lock, taken by LoadConfig.
class DeviceConfigAccess final : public Config::UnitConfigSink {
 public:
  explicit DeviceConfigAccess(Device& device) : d_(device) {}
  bool adatChanged = false;

  bool ApplyUnitValue(UnitValue value, int number) override {
    switch (value) {
      case UnitValue::Adat:
        // A different mode is sent at once; when the unit takes it, it restarts in the
        // new mode and the rest of the file does not apply.
        if (d_.SetUnitItem(UnitItem::kAdatMode, number)) {
          adatChanged = true;
          return true;
        }
        break;
      case UnitValue::Sync:
        if (number >= 0 && number <= kSyncModeMax) d_.syncRole_ = number;
        break;
      case UnitValue::Wordclock:
        if (number >= 0 && number <= kTwoWayMax) d_.wordclockOut_ = static_cast<uint8_t>(number);
        break;
      case UnitValue::RateConverter:
        if (number >= 0 && number <= kTwoWayMax) d_.rateConverter_ = static_cast<uint8_t>(number);
        break;
      case UnitValue::FrontPanel:
        d_.frontPanelMeters_ = static_cast<uint8_t>(number);
        break;
    }
    return false;
  }

  void ApplyUnitFlags(bool identify, bool master) override {
    d_.identify_ = identify;
    d_.clockMaster_ = master;
  }

  void ApplyAnalog(const Config::AnalogValues& v) override {
    if (v.channel < 0 || v.channel >= kChannelCount) return;
    ChannelRecord& c = d_.channels_[static_cast<size_t>(v.channel)];
    if (InRange(v.inputLineup, 0, 1)) c.inputLineup = static_cast<uint8_t>(*v.inputLineup);
    if (InRange(v.outputLineup, 0, 1)) c.outputLineup = static_cast<uint8_t>(*v.outputLineup);
    if (InRange(v.filter, 0, 2)) c.filter = static_cast<uint8_t>(*v.filter);
    if (InRange(v.micGain, kGainMin, kGainMax)) c.micGain = static_cast<uint8_t>(*v.micGain);
    if (InRange(v.instGain, kGainMin, kGainMax)) c.instGain = static_cast<uint8_t>(*v.instGain);
    c.clipsafe = v.clipsafe;
    c.phantom = v.phantom;
    c.phase = v.phase;
    c.midSide = v.midSide;
    (void)d_.SetChannelItem(v.channel, ChannelItem::kWholeChannel, 0);
  }

  void ApplyDigital(const Config::DigitalValues& v) override {
    if (v.rate && std::find(kRates.begin(), kRates.end(), *v.rate) != kRates.end()) {
      d_.digitalRate_ = *v.rate;
    }
    if (v.bits && ValidBits(*v.bits)) d_.digitalBits_ = static_cast<uint8_t>(*v.bits);
    if (InRange(v.sync, 0, kTwoWayMax)) d_.digitalSync_ = static_cast<uint8_t>(*v.sync);
    if (InRange(v.type, 0, 1)) d_.digitalInputType_ = static_cast<uint8_t>(*v.type);
    if (v.channelStatus) d_.channelStatus_ = *v.channelStatus != 0;
    (void)d_.SetDigitalItem(DigitalItem::kWholeInterface, 0);
  }

  void ApplyVolume(const Config::VolumeValues& v) override {
    d_.masterVolume_.store(static_cast<int16_t>(v.volume & 0xFFFF));
    if (v.assign) d_.volumeAssign_ = (*v.assign & ~0x200) | ((*v.assign & 0x100) << 1);
    d_.masterMute_ = v.mute;
    d_.volumeLock_ = v.lock;
  }

  void ApplyHeadphone(int source) override {
    (void)d_.SetChannelItem(0, ChannelItem::kHeadphoneSource, source);
  }

  void ApplyMix(const Config::MixValues& v) override {
    if (v.mix < 0 || v.mix >= kMixCount) return;
    MixRecord& m = d_.mixes_[static_cast<size_t>(v.mix)];
    for (const Config::MixInputValues& in : v.inputs) {
      if (in.input < 0 || in.input >= kMixInputCount) continue;
      MixInput& target = m.inputs[static_cast<size_t>(in.input)];
      if (in.gain) target.gain = static_cast<int16_t>(*in.gain & 0xFFFF);
      if (InRange(in.balance, -kPanLimit, kPanLimit))
        target.balance = static_cast<int8_t>(*in.balance);
      if (InRange(in.pan, -kPanLimit, kPanLimit)) target.pan = static_cast<int8_t>(*in.pan);
      if (in.linked) target.linked = *in.linked != 0;
      target.mute = in.mute;
    }
    if (v.busGain) m.busGain = static_cast<int16_t>(*v.busGain & 0xFFFF);
    if (v.solo) m.soloMask = d_.ApplySoloRule(v.mix, *v.solo);
    m.mixSource = v.computerSource;
    m.busMute = v.busMute;
    (void)d_.SetMixItem(MixItem::kWholeMix, v.mix, 0);
  }

  void FinishLoad() override {
    // Sends the whole unit; its answer does not change the result of the load.
    (void)d_.SetUnitItem(UnitItem::kWholeUnit, 0);
  }

  Config::UnitFileSnapshot Snapshot() const {
    Config::UnitFileSnapshot s;
    const std::array<uint8_t, 4> firmware = d_.Firmware();
    s.firmwareMajor = firmware[0];
    s.firmwareMinor = firmware[1];
    s.adat = d_.adatMode_;
    s.sync = d_.syncRole_;
    s.master = d_.clockMaster_ != 0;
    s.src = d_.rateConverter_;
    s.wck = d_.wordclockOut_;
    s.fp = d_.frontPanelMeters_;
    s.identify = d_.identify_ != 0;
    for (size_t i = 0; i < kChannelCount; ++i) {
      const ChannelRecord& c = d_.channels_[i];
      s.analog[i] = {c.inputLineup,   c.outputLineup, c.micGain,    c.filter,      c.instGain,
                     c.clipsafe != 0, c.phantom != 0, c.phase != 0, c.midSide != 0};
    }
    s.digitalRate = d_.digitalRate_;
    s.digitalBits = d_.digitalBits_;
    s.digitalSync = d_.digitalSync_;
    s.digitalType = d_.digitalInputType_;
    s.channelStatus = d_.channelStatus_;
    s.volume = d_.masterVolume_.load();
    s.volumeAssign = d_.volumeAssign_;
    s.volumeMute = d_.masterMute_ != 0;
    s.volumeLock = d_.volumeLock_ != 0;
    s.headphone = Device::HeadphoneSource();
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
  const DeviceConfigAccess access(*this);
  return Config::HapiXml::SaveFile(path, Config::BuildUnitDocument(access.Snapshot()));
}

bool Device::LoadConfig(const std::string& path, bool* adatChanged) {
  if (adatChanged != nullptr) *adatChanged = false;
  std::lock_guard lock(lock_);
  Config::HapiXml root;
  if (!Config::HapiXml::LoadFile(path, root) || !root.HasName(Config::kUnitFileRoot)) return false;
  DeviceConfigAccess access(*this);
  (void)Config::ApplyUnitDocument(root, access);
  if (adatChanged != nullptr) *adatChanged = access.adatChanged;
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
