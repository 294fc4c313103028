// The unit's live level readings as the host reads them in the level block: test
// signals through the input stages, the mixes and the master volume.
#include <algorithm>
#include <cmath>

#include "SimTestSupport.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Sim::SignalSource;

class LevelsTest : public SimTest {
 protected:
  void SetUp() override { StartWith(Calyxon::Sim::SignalMode::Off, {1, 4, 0, 0}); }
  void StartWith(Calyxon::Sim::SignalMode signals, Calyxon::Sim::FirmwareVersion firmware) {
    Calyxon::Sim::Options options;
    options.signals = signals;
    options.firmware = {firmware};
    Start(options);
    file_ = OpenUnit(0);
    unit_ = sim_->Unit(0);
  }
  void Signal(SignalSource source, int index, double dbfs) {
    ASSERT_TRUE(unit_->SetTestSignal(source, index, dbfs));
  }
  void Control(uint8_t command, std::initializer_list<uint8_t> operands) {
    ASSERT_EQ(Ask(file_, VendorFrame(Calyxon::Sim::kCtypeControl, command, operands))[0],
              Calyxon::Sim::kResponseAccepted);
  }
  Bytes Block() {
    const Answer answer = ReadLevels(file_, 204);
    EXPECT_EQ(answer.result, Calyxon::Platform::kErrorSuccess);
    return answer.out;
  }
  // The unit's meters fall gradually; after this many reads a level is the current one.
  Bytes Settled() {
    for (int i = 0; i < 80; ++i) (void)Block();
    return Block();
  }
  static uint16_t Reading(const Bytes& block, int k) {
    return Calyxon::Sim::ReadBE16(block, 4 * k + 2);
  }
  static double Db(uint16_t a, uint16_t b) {
    return 20.0 * std::log10(static_cast<double>(a) / static_cast<double>(b));
  }

  Calyxon::Platform::FileHandle file_ = Calyxon::Platform::kInvalidFile;
  std::shared_ptr<Calyxon::Sim::SimUnit> unit_;
};

TEST_F(LevelsTest, InputStageGainsActOnTheInputMeter) {
  Signal(SignalSource::AnalogueInput, 0, -30);
  const uint16_t line = Reading(Block(), 0);
  EXPECT_NEAR(Db(line, 65535), -30, 0.1);
  Control(Calyxon::Sim::cmd::kInputLineup, {0, 0});  // the -10 dBV stage is more sensitive
  EXPECT_GT(Reading(Block(), 0), line);

  ASSERT_TRUE(unit_->PlugInput(0, Calyxon::Sim::InputType::Mic));
  const uint16_t quiet = Reading(Settled(), 0);
  Control(Calyxon::Sim::cmd::kMicGain, {0, 40});
  const uint16_t loud = Reading(Block(), 0);
  EXPECT_NEAR(Db(loud, quiet), 30, 0.5);  // one step per decibel
  // The instrument gain is not the microphone's.
  Control(Calyxon::Sim::cmd::kInstGain, {0, 65});
  EXPECT_EQ(Reading(Block(), 0), loud);
  EXPECT_EQ(Reading(Block(), 1), 0);  // a silent input reads 0
}

TEST_F(LevelsTest, MetersFallGraduallyOnceTheSignalStops) {
  Signal(SignalSource::AnalogueInput, 0, -6);
  uint16_t previous = Reading(Block(), 0);
  Signal(SignalSource::AnalogueInput, 0, -90);
  for (int read = 0; read < 5; ++read) {
    const uint16_t now = Reading(Block(), 0);
    EXPECT_NEAR(Db(previous, now), 1.2, 0.05);  // the unit's own peak fall per read
    previous = now;
  }
  EXPECT_LT(Reading(Settled(), 0), 10);
}

TEST_F(LevelsTest, ClipsafeKeepsALoudInputFromOverloadingExceptBehindTheRiaaStage) {
  Signal(SignalSource::AnalogueInput, 0, -2);
  Control(Calyxon::Sim::cmd::kInputLineup, {0, 0});  // +12 dB: clipping
  EXPECT_GE(Reading(Block(), 0), 0xFF00);
  Control(Calyxon::Sim::cmd::kClipsafe, {0, 1});
  const uint16_t limited = Reading(Settled(), 0);
  EXPECT_LT(limited, 0xFF00);
  EXPECT_GE(limited, Calyxon::Sim::kClipsafeThreshold);  // the host shows the limiter working
  Control(Calyxon::Sim::cmd::kInputFilter, {0, 2});
  EXPECT_GE(Reading(Block(), 0), 0xFF00);
}

TEST_F(LevelsTest, MixFaderMovesTheOutputMeterOfItsOwnMix) {
  Signal(SignalSource::AnalogueInput, 2, -20);
  Control(Calyxon::Sim::cmd::kMixSource, {1, 0});  // mix 1 (outputs 3&4) from the mixer
  Control(Calyxon::Sim::cmd::kMixSource, {0, 0});
  const Bytes before = Settled();
  // Input 2 is panned hard left by default: output 3 (reading 12), not output 4.
  EXPECT_NEAR(Db(Reading(before, 12), 65535), -20, 0.2);
  EXPECT_LT(Reading(before, 13), 10);
  Control(Calyxon::Sim::cmd::kMixInputGain, {1, 2, 0xEC, 0x00});  // -20 dB
  const Bytes after = Settled();
  EXPECT_NEAR(Db(Reading(after, 12), 65535), -40, 0.2);
  EXPECT_EQ(Reading(after, 10), Reading(before, 10));  // mix 0 keeps its level

  Control(Calyxon::Sim::cmd::kMixInputPan, {1, 2, 0});  // centred: both sides, 3 dB down each
  const Bytes centred = Settled();
  EXPECT_NEAR(Db(Reading(centred, 12), 65535), -43, 0.2);
  EXPECT_EQ(Reading(centred, 12), Reading(centred, 13));

  Control(Calyxon::Sim::cmd::kMixBusGain, {1, 0xF6, 0x00});  // bus -10 dB
  EXPECT_NEAR(Db(Reading(Settled(), 12), 65535), -53, 0.2);
  Control(Calyxon::Sim::cmd::kMixInputMute, {1, 2, 1});
  EXPECT_EQ(Reading(Settled(), 12), 0);
}

TEST_F(LevelsTest, SoloAndLinkedPairsShapeTheMix) {
  Signal(SignalSource::AnalogueInput, 0, -20);
  Signal(SignalSource::AnalogueInput, 1, -26);
  Control(Calyxon::Sim::cmd::kMixSource, {0, 0});
  // Inputs 0 and 1 linked by a balance: left is input 0, right is input 1.
  Control(Calyxon::Sim::cmd::kMixInputBalance, {0, 0, 0});
  Bytes block = Settled();
  EXPECT_NEAR(Db(Reading(block, 10), 65535), -20, 0.2);
  EXPECT_NEAR(Db(Reading(block, 11), 65535), -26, 0.2);
  Control(Calyxon::Sim::cmd::kMixInputBalance, {0, 0, 10});  // towards the right: left at half
  block = Settled();
  EXPECT_NEAR(Db(Reading(block, 10), 65535), -26, 0.2);
  EXPECT_NEAR(Db(Reading(block, 11), 65535), -26, 0.2);
  Control(Calyxon::Sim::cmd::kMixSolo, {0, 0x00, 0x02});  // input 1 alone
  block = Settled();
  EXPECT_EQ(Reading(block, 10), 0);
  EXPECT_NEAR(Db(Reading(block, 11), 65535), -26, 0.2);
}

TEST_F(LevelsTest, MasterVolumeActsOnAssignedOutputsOnlyAndHeadphonesFollowTheirSource) {
  StartWith(Calyxon::Sim::SignalMode::Steady, {1, 4, 0, 0});  // playback reaches every output
  const Bytes before = Settled();
  Control(Calyxon::Sim::cmd::kVolumeAssign, {0x01, 0x01});  // output 1 and digital output 1
  ASSERT_TRUE(unit_->TurnVolumeKnob(-2560));                // -10 dB at the front panel
  const Bytes after = Settled();
  EXPECT_NEAR(Db(Reading(before, 10), Reading(after, 10)), 10, 0.2);
  EXPECT_NEAR(Db(Reading(before, 18), Reading(after, 18)), 10, 0.2);
  EXPECT_EQ(Reading(after, 11), Reading(before, 11));
  EXPECT_EQ(Reading(after, 19), Reading(before, 19));
  Control(Calyxon::Sim::cmd::kMasterMute, {1});
  EXPECT_EQ(Reading(Settled(), 10), 0);

  // Headphones: the headphone mix (mix 5) or the bus of an output pair, before the master.
  Signal(SignalSource::Playback, 10, -12);
  Signal(SignalSource::Playback, 0, -30);
  EXPECT_NEAR(Db(Reading(Settled(), 20), 65535), -12, 0.2);
  Control(Calyxon::Sim::cmd::kHeadphoneSource, {0});
  EXPECT_NEAR(Db(Reading(Settled(), 20), 65535), -30, 0.2);
}

TEST_F(LevelsTest, OlderFirmwareDeliversPlaybackAndAdatAsMomentaryFifteenBitValues) {
  StartWith(Calyxon::Sim::SignalMode::Steady, {1, 2, 0, 0});
  Control(Calyxon::Sim::cmd::kAdatMode, {3});
  const Answer answer = ReadLevels(file_, 200);
  ASSERT_EQ(answer.bytes, 200u);
  for (int k = 0; k < 50; ++k) {
    const uint16_t high = Calyxon::Sim::ReadBE16(answer.out, 4 * k);
    const uint16_t low = Calyxon::Sim::ReadBE16(answer.out, 4 * k + 2);
    if (k < 22) {
      EXPECT_EQ(high, 0) << k;
    } else {
      EXPECT_EQ(low, 0) << k;
      EXPECT_GT(high, 0) << k;
      EXPECT_LE(high, 0x7FFF) << k;
    }
  }
  // Newer firmware puts every reading on the 16-bit scale.
  StartWith(Calyxon::Sim::SignalMode::Steady, {1, 3, 0, 0});
  const Bytes block = Block();
  EXPECT_EQ(Calyxon::Sim::ReadBE16(block, 4 * 22), 0);
  EXPECT_NEAR(Db(Reading(block, 22), 65535), -16, 0.2);
}

TEST_F(LevelsTest, DigitalAndAdatReadingsNeedALockedInputAndAReturningMode) {
  StartWith(Calyxon::Sim::SignalMode::Steady, {1, 4, 0, 0});
  Bytes block = Block();
  EXPECT_GT(Reading(block, 8), 0);
  EXPECT_EQ(Reading(block, 42), 0);
  EXPECT_EQ(Reading(block, 34), 0);
  Control(Calyxon::Sim::cmd::kAdatMode, {3});  // send and return
  block = Block();
  EXPECT_GT(Reading(block, 42), 0);
  EXPECT_EQ(Reading(block, 34), Reading(block, 10));  // the outputs are sent
  unit_->SetDigitalInputLock(false);
  EXPECT_EQ(Reading(Settled(), 8), 0);
}

TEST_F(LevelsTest, LiveSignalsVaryAndOverloadNowAndThenButNeverThroughClipsafe) {
  StartWith(Calyxon::Sim::SignalMode::Live, {1, 4, 0, 0});
  Control(Calyxon::Sim::cmd::kClipsafe, {7, 1});
  std::array<uint16_t, 8> low;
  low.fill(0xFFFF);
  std::array<uint16_t, 8> high{};
  for (int read = 0; read < 1000; ++read) {
    const Bytes block = Block();
    for (int c = 0; c < 8; ++c) {
      low[static_cast<size_t>(c)] = std::min(low[static_cast<size_t>(c)], Reading(block, c));
      high[static_cast<size_t>(c)] = std::max(high[static_cast<size_t>(c)], Reading(block, c));
    }
  }
  for (int c = 0; c < 7; ++c) {
    EXPECT_GE(high[static_cast<size_t>(c)], 0xFF00) << c;  // an overload came by
    EXPECT_LT(low[static_cast<size_t>(c)], 0x2000) << c;
  }
  EXPECT_LT(high[7], 0xFF00);
  EXPECT_GE(high[7], Calyxon::Sim::kClipsafeThreshold);
}

}  // namespace
}  // namespace Calyxon::SimTest
