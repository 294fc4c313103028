// Test signals, input stages, monitor mixes and the level block.
#include "sim/Levels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/AvcCodes.h"
#include "sim/Bytes.h"

namespace Calyxon::Sim {

namespace {

constexpr size_t kOverrideBase[] = {0, 8, 10, 22};  // per SignalSource
constexpr int kSourceCount[] = {8, 2, 12, 8};

// Where each kind of source sits and how far it swings, in dBFS.
struct SignalShape {
  double base;
  double swing;
  bool bursts;  // an occasional overload
};
constexpr SignalShape kShape[] = {
    {-24, 10, true}, {-18, 6, false}, {-16, 8, true}, {-28, 8, false}};

// The unit's peak meter falls by about 1.2 dB per read.
constexpr uint32_t kDecayFactor = 57079;
// Clipsafe compresses everything above its threshold 4:1, and never reaches full scale.
constexpr double kClipsafeRatio = 4.0;
constexpr double kClipsafeCeiling = 0.97;
// The -10 dBV input stage is about 12 dB more sensitive than the +4 dBu one.
constexpr double kConsumerLineGainDb = 12.0;
// Microphone and instrument gain steps are decibels; these steps give unity.
constexpr double kMicUnityStep = 50.0;
constexpr double kInstUnityStep = 30.0;
constexpr double kFilter80HzLossDb = 1.0;

double FromDb(double db) { return std::pow(10.0, db / 20.0); }

double GainFactor(int16_t gain) {
  return gain == kGainOff ? 0.0 : FromDb(static_cast<double>(gain) / 256.0);
}

double PowerSum(double a, double b) { return std::sqrt(a * a + b * b); }

struct Stereo {
  double left = 0;
  double right = 0;
};

double InputStage(const ChannelState& channel, bool hasPreamp, double amplitude) {
  if (amplitude <= 0) return 0;
  double db = 20.0 * std::log10(amplitude);
  const InputType type = hasPreamp ? channel.inputType : InputType::Line;
  switch (type) {
    case InputType::Line:
      if (channel.inputLineup == 0) db += kConsumerLineGainDb;
      break;
    case InputType::Mic:
      db += channel.micGain - kMicUnityStep;
      break;
    case InputType::Instrument:
      db += channel.instGain - kInstUnityStep;
      break;
  }
  if (hasPreamp && channel.filter == 1) db -= kFilter80HzLossDb;
  double out = FromDb(db);
  // The limiter sits in the analogue path ahead of the converter; with the RIAA stage in
  // use it is bypassed.
  const double threshold = kClipsafeThreshold / 65535.0;
  if (channel.clipsafe && !(hasPreamp && channel.filter == 2) && out > threshold) {
    const double over = 20.0 * std::log10(out / threshold);
    out = std::min(threshold * FromDb(over / kClipsafeRatio), kClipsafeCeiling);
  }
  return std::min(out, 1.0);
}

Stereo MixBus(const MixState& mix, const std::array<double, kMixInputs>& in) {
  double left2 = 0;
  double right2 = 0;
  const uint16_t solo = mix.soloMask & 0x0FFF;
  const auto level = [&](int i) {
    const MixInputState& input = mix.inputs[static_cast<size_t>(i)];
    if (input.mute || (solo != 0 && (solo >> i & 1) == 0)) return 0.0;
    return in[static_cast<size_t>(i)] * GainFactor(input.gain);
  };
  for (int even = 0; even < kMixInputs; even += 2) {
    const MixInputState& first = mix.inputs[static_cast<size_t>(even)];
    if (first.Linked()) {
      // A stereo pair: the even input is the left channel, the balance trims one side.
      const double b = first.placement;
      const double l = level(even) * (b <= 0 ? 1.0 : (kPanLimit - b) / kPanLimit);
      const double r = level(even + 1) * (b >= 0 ? 1.0 : (kPanLimit + b) / kPanLimit);
      left2 += l * l;
      right2 += r * r;
      continue;
    }
    for (int i = even; i < even + 2; ++i) {
      const double pan = mix.inputs[static_cast<size_t>(i)].placement;
      const double angle = (pan + kPanLimit) / (2.0 * kPanLimit) * std::numbers::pi / 2.0;
      const double a = level(i);
      left2 += a * a * std::cos(angle) * std::cos(angle);
      right2 += a * a * std::sin(angle) * std::sin(angle);
    }
  }
  return {std::sqrt(left2), std::sqrt(right2)};
}

}  // namespace

bool LevelGenerator::SetTestSignal(SignalSource source, int index, std::optional<double> dbfs) {
  const auto kind = static_cast<size_t>(source);
  if (kind >= std::size(kSourceCount) || index < 0 || index >= kSourceCount[kind]) return false;
  overrides_[kOverrideBase[kind] + static_cast<size_t>(index)] = dbfs;
  return true;
}

double LevelGenerator::SourceAmplitude(SignalSource source, int index) const {
  const auto kind = static_cast<size_t>(source);
  const size_t slot = kOverrideBase[kind] + static_cast<size_t>(index);
  if (overrides_[slot]) return std::min(FromDb(*overrides_[slot]), 1.0);
  const SignalShape& shape = kShape[kind];
  switch (mode_) {
    case SignalMode::Off:
      return 0;
    case SignalMode::Steady:
      return FromDb(shape.base);
    case SignalMode::Live:
      break;
  }
  // Every source has its own period (5 to 30 s at 25 reads a second) and phase.
  const auto k = static_cast<uint64_t>(slot);
  const double period = 120.0 + 23.0 * static_cast<double>(k);
  const double phase = static_cast<double>(k) * 1.7;
  if (shape.bursts && (tick_ + 37 * k) % (400 + 53 * k) < 2) return 1.0;
  const double t = static_cast<double>(tick_);
  return FromDb(shape.base + shape.swing * std::sin(2.0 * std::numbers::pi * t / period + phase));
}

SignalLevels LevelGenerator::Next(const UnitState& state) {
  ++tick_;
  SignalLevels levels;
  auto& r = levels.reading;

  std::array<double, kChannelCount> inputs{};
  for (int c = 0; c < kChannelCount; ++c) {
    inputs[static_cast<size_t>(c)] =
        InputStage(state.channels[static_cast<size_t>(c)], c < kMicChannels,
                   SourceAmplitude(SignalSource::AnalogueInput, c));
  }
  // Mid + side decoding of pair p (flag in channel p's record) spreads both signals.
  for (int p = 0; p < kChannelCount / 2; ++p) {
    if (!state.channels[static_cast<size_t>(p)].midSide) continue;
    double& mid = inputs[static_cast<size_t>(2 * p)];
    double& side = inputs[static_cast<size_t>(2 * p + 1)];
    mid = side = std::min(PowerSum(mid, side) / std::numbers::sqrt2, 1.0);
  }
  for (int c = 0; c < kChannelCount; ++c)
    r[static_cast<size_t>(kReadingInputs + c)] = inputs[static_cast<size_t>(c)];

  const bool locked = !state.digital.unlocked;
  for (int d = 0; d < 2; ++d) {
    r[static_cast<size_t>(kReadingDigitalInputs + d)] =
        locked ? SourceAmplitude(SignalSource::DigitalInput, d) : 0.0;
  }
  std::array<double, 12> playback{};
  for (int p = 0; p < 12; ++p) {
    playback[static_cast<size_t>(p)] = SourceAmplitude(SignalSource::Playback, p);
    r[static_cast<size_t>(kReadingPlayback + p)] = playback[static_cast<size_t>(p)];
  }

  // Each mix feeds one output pair: analogue 1&2 ... 7&8, digital 1&2, headphone mix.
  std::array<Stereo, kMixCount> bus{};
  for (int m = 0; m < kMixCount; ++m) {
    const MixState& mix = state.mixes[static_cast<size_t>(m)];
    std::array<double, kMixInputs> in{};
    std::copy(inputs.begin(), inputs.end(), in.begin());
    in[8] = r[kReadingDigitalInputs];
    in[9] = r[kReadingDigitalInputs + 1];
    in[10] = playback[static_cast<size_t>(2 * m)];
    in[11] = playback[static_cast<size_t>(2 * m + 1)];
    Stereo out = mix.mixSource ? Stereo{in[10], in[11]} : MixBus(mix, in);
    // The bus fader and mute sit after the source switch: they act on playback too.
    const double gain = mix.busMute ? 0.0 : GainFactor(mix.busGain);
    bus[static_cast<size_t>(m)] = {out.left * gain, out.right * gain};
  }
  const double master = state.masterMute ? 0.0 : GainFactor(state.masterVolume);
  const auto assigned = [&](int output, double a) {
    return (state.assignMask >> output & 1) ? a * master : a;
  };
  for (int o = 0; o < 10; ++o) {
    const Stereo& pair = bus[static_cast<size_t>(o / 2)];
    const double a = assigned(o, o % 2 == 0 ? pair.left : pair.right);
    r[static_cast<size_t>(kReadingOutputs + o)] = a;  // 10-17 analogue, 18-19 digital
  }
  const Stereo& phones = bus[std::min<size_t>(state.headphoneSource, kMixCount - 1)];
  r[kReadingHeadphones] = phones.left;
  r[kReadingHeadphones + 1] = phones.right;

  const uint8_t adat = state.adatMode;  // 0 none, 1 send, 2 return, 3 both, 4 direct
  for (int a = 0; a < 8; ++a) {
    double send = 0;
    if (adat == 1 || adat == 3) send = r[static_cast<size_t>(kReadingOutputs + a)];
    if (adat == 4) send = inputs[static_cast<size_t>(a)];
    r[static_cast<size_t>(kReadingAdatSend + a)] = send;
    r[static_cast<size_t>(kReadingAdatReturn + a)] =
        (adat >= 2) ? SourceAmplitude(SignalSource::AdatReturn, a) : 0.0;
  }
  for (double& a : r) a = std::clamp(a, 0.0, 1.0);
  return levels;
}

void LevelGenerator::NextBlock(const UnitState& state, std::span<uint8_t> block) {
  const SignalLevels levels = Next(state);
  const bool fullScaleAll = state.firmware.ReportsStatusWord();
  std::fill(block.begin(), block.begin() + kStatusWordOffset, 0);
  for (int k = 0; k < kReadingCount; ++k) {
    const double a = levels.reading[static_cast<size_t>(k)];
    const size_t slot = static_cast<size_t>(k) * kSlotSize;
    if (!fullScaleAll && k >= kReadingPlayback) {
      // Older firmware delivers these as momentary 15-bit values; the host holds them.
      WriteBE16(block, slot, static_cast<uint16_t>(std::lround(a * 32767.0)));
      continue;
    }
    const auto now = static_cast<uint16_t>(std::lround(a * 65535.0));
    uint16_t& held = held_[static_cast<size_t>(k)];
    const auto decayed = static_cast<uint16_t>(uint32_t{held} * kDecayFactor >> 16);
    held = std::max(now, decayed);
    WriteBE16(block, slot + 2, held);
  }
}

void WriteStatusWord(const UnitState& state, std::span<uint8_t> word) {
  WriteBE16(word, 0, static_cast<uint16_t>(state.masterVolume));
  uint8_t types = 0;
  for (int c = 0; c < kMicChannels; ++c) {
    types |= static_cast<uint8_t>(
        static_cast<uint8_t>(state.channels[static_cast<size_t>(c)].inputType) << (2 * c));
  }
  word[2] = types;
  // Bit 0 marks the word as current; bit 1 asynchronous, bit 2 unlocked, bit 4 encoder.
  word[3] =
      static_cast<uint8_t>(0x01 | (state.digital.asynchronous ? 0x02 : 0) |
                           (state.digital.unlocked ? 0x04 : 0) | (state.encoderPressed ? 0x10 : 0));
}

}  // namespace Calyxon::Sim
