// The unit configuration file: every setting of one unit as an XML document with the
// root "Calyxon". This file knows the document — element names, their order, which
// children exist, flags as empty elements — while the unit model keeps its own rules
// (ranges, what is stored, what is sent): saving takes a snapshot from the model,
// loading walks the document in order and hands each element's values to a sink that
// the model implements.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/HapiXml.h"

namespace Calyxon::Config {

inline constexpr std::string_view kUnitFileRoot = "Calyxon";

// The values a unit file holds, as the model hands them over for saving.
struct UnitFileSnapshot {
  int firmwareMajor = 0, firmwareMinor = 0;
  int adat = 0, sync = 0, src = 0, wck = 0, fp = 0;
  bool master = false, identify = false;
  struct Analog {
    int inputLineup = 0, outputLineup = 0, micGain = 0, filter = 0, instGain = 0;
    bool clipsafe = false, phantom = false, phase = false, midSide = false;
  };
  std::array<Analog, 8> analog{};
  int digitalRate = 0, digitalBits = 0, digitalSync = 0, digitalType = 0, channelStatus = 0;
  int volume = 0, volumeAssign = 0;
  bool volumeMute = false, volumeLock = false;
  int headphone = 0;
  struct MixInput {
    int gain = 0, place = 0;  // place: balance when linked, pan when not
    bool mute = false, linked = false;
  };
  struct Mix {
    std::array<MixInput, 12> inputs{};
    int busGain = 0, solo = 0;
    bool busMute = false, computerSource = false;
  };
  std::array<Mix, 6> mixes{};
};

[[nodiscard]] HapiXml BuildUnitDocument(const UnitFileSnapshot& snapshot);

// Values found in the file, element by element; absent children are empty.
enum class UnitValue { Adat, Sync, Wordclock, RateConverter, FrontPanel };
struct AnalogValues {
  int channel = 0;
  std::optional<int> inputLineup, outputLineup, micGain, filter, instGain;
  bool clipsafe = false, phantom = false, phase = false, midSide = false;
};
struct DigitalValues {
  std::optional<int> rate, bits, sync, type, channelStatus;
};
struct VolumeValues {
  int volume = 0;
  std::optional<int> assign;
  bool mute = false, lock = false;
};
struct MixInputValues {
  int input = 0;
  std::optional<int> gain, balance, pan, linked;
  bool mute = false;
};
struct MixValues {
  int mix = 0;
  std::optional<int> busGain, solo;
  std::vector<MixInputValues> inputs;
  bool busMute = false, computerSource = false;
};

class UnitConfigSink {
 public:
  virtual ~UnitConfigSink() = default;
  // One child of "Unit", in document order. True stops the load at once (the ADAT mode
  // changed and the unit took it).
  [[nodiscard]] virtual bool ApplyUnitValue(UnitValue value, int number) = 0;
  virtual void ApplyUnitFlags(bool identify, bool master) = 0;
  virtual void ApplyAnalog(const AnalogValues& values) = 0;
  virtual void ApplyDigital(const DigitalValues& values) = 0;
  virtual void ApplyVolume(const VolumeValues& values) = 0;
  virtual void ApplyHeadphone(int source) = 0;
  virtual void ApplyMix(const MixValues& values) = 0;
  // After the last element (not after a stop).
  virtual void FinishLoad() = 0;
};

enum class LoadOutcome { Refused, Applied, StoppedAtAdat };

// Walks a parsed document; Refused (nothing applied) when the root is not "Calyxon".
[[nodiscard]] LoadOutcome ApplyUnitDocument(const HapiXml& root, UnitConfigSink& sink);

// A unit's own file: the program path, ".", the unit name and ".xml"; empty when the
// command line gives no program path.
[[nodiscard]] std::string UnitFilePathFromCommandLine(std::string_view commandLine,
                                                      std::string_view unitName);
// A unit name made safe as part of a file name: path separators and NUL become "_".
[[nodiscard]] std::string SafeUnitName(std::string_view unitName);
// The unit's own file on this system: the rule applied to the program file in the
// configuration folder.
[[nodiscard]] std::string UnitFilePath(std::string_view unitName);

}  // namespace Calyxon::Config
