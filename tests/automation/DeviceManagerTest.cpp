// Every member row against the simulated unit: what a put stores and sends, what a get
// then reads, and the defaults of every member while no unit is selected.
#include <string>

#include "../hardware/SimFixture.h"
#include "ManagerFixture.h"
#include "automation/DeviceManager.h"
#include "hardware/Devices.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Testing {
namespace {

using Automation::DeviceManager;
using Automation::Kind;
using Automation::kMembers;
using Hardware::Devices;
namespace Cmd = Hardware::Cmd;

// Members are called by name through Get and Put from ManagerFixture.h, and the outcome is checked
// on two sides: the value the manager gives back and the frames the simulated unit received. Both
// helpers expect the call to succeed, so tests of refused calls use Invoke directly.
class ManagerTest : public OnEveryDriver<SelectedUnitTest> {
 protected:
  DeviceManager manager;
};

// The arguments of a call that is valid for a member: parameter 0 for numbers, a
// harmless text for strings, plus the value for a put.
std::vector<Value> ZeroArgs(std::string_view signature) {
  // A signature holds one type letter per parameter, so a member without parameters gives an empty
  // list.
  std::vector<Value> args;
  for (char code : signature) args.push_back(Automation::MakeValue(code, 0));
  return args;
}

TEST_F(SimTest, EveryMemberGivesItsDefaultAndSendsNothingWithoutAUnit) {
  Start();  // a driver with a unit, but no rescan: the directory has no unit selected
  DeviceManager manager;
  for (const auto& member : kMembers) {
    // Members that work without a unit have no such default and are left out.
    if (!member.needsUnit) continue;
    std::vector<Value> args = ZeroArgs(member.params);
    Value result;
    // An assertion, since the result means nothing once the call has failed. Methods are read with
    // Access::Get just like properties.
    ASSERT_EQ(manager.Invoke(member, Access::Get, args, &result), CallError::None);
    EXPECT_EQ(result, Automation::MakeValue(member.type[0], member.noUnit)) << member.name;
    // The same list becomes a put by adding the value at its end, after the parameters.
    args.push_back(Automation::MakeValue(member.type[0], 1));
    // Every property takes a put; no method does.
    EXPECT_EQ(manager.Invoke(member, Access::Put, args, nullptr),
              member.kind == Kind::Method ? CallError::NotWritable : CallError::None)
        << member.name;
  }
  // Checked once after the loop, so it covers the gets and the puts of every member tried.
  EXPECT_TRUE(FramesSent().empty());
}

// One row per writable member: a put, the value a get then gives, and the vendor command
// the model sent for it.
struct PutRow {
  // The name is also the trace text, so a failure inside the loop tells which row it belongs to.
  const char* name;
  std::vector<Value> params;
  Value value;
  // Kept apart from value because the two can differ: IlluminateLEDs is put as false and still
  // reads true.
  Value readBack;
  uint8_t command;
};

TEST_P(ManagerTest, EveryPropertyStoresSendsAndReadsBack) {
  // The rows share one unit and run in order. A value should differ from what the unit holds at
  // that point: putting the current Mode, for example, sends nothing, and the row would fail for
  // want of a frame.
  const std::vector<PutRow> rows{
      {"AI_Clipsafe", {1}, true, true, Cmd::kClipsafe},
      {"AI_PhantomPower", {2}, true, true, Cmd::kPhantom},
      {"AI_PhaseReverse", {3}, true, true, Cmd::kPhase},
      {"AI_MidPlusSide", {1}, true, true, Cmd::kMidSide},
      {"AI_LineupPlus4", {4}, false, false, Cmd::kInputLineUp},
      {"AO_LineupPlus4", {5}, false, false, Cmd::kOutputLineUp},
      {"AI_MicGain", {3}, 65, 65, Cmd::kMicGain},
      {"AI_InstGain", {1}, 40, 40, Cmd::kInstGain},
      {"AI_Filter", {2}, 2, 2, Cmd::kInputFilter},
      {"InputMeters", {}, false, false, Cmd::kFrontPanelMeters},
      {"SampleRateConvert", {}, 2, 2, Cmd::kRateConverter},
      {"Wordclock", {}, 1, 1, Cmd::kWordclockOut},
      {"Mode", {}, 3, 3, Cmd::kAdatMode},
      {"Identify", {}, true, true, Cmd::kIdentify},
      {"DO_Samplerate", {}, 96000, 96000, Cmd::kDigitalOutRate},
      {"DO_BitDepthDither", {}, 16, 16, Cmd::kDigitalBitDepth},
      {"DO_SyncSource", {}, 2, 2, Cmd::kDigitalOutSync},
      {"DI_Toslink", {}, 1, 1, Cmd::kDigitalInType},
      {"DO_Pro", {}, 1, 1, Cmd::kChannelStatus},
      {"MixDefeat", {2}, false, false, Cmd::kMixSource},
      {"MixSolo", {1}, 4, 4, Cmd::kMixSolo},
      {"MixMute", {3}, true, true, Cmd::kMixBusMute},
      {"MixGain", {4}, -256, -256, Cmd::kMixBusGain},
      {"MixInputMute", {1, 5}, true, true, Cmd::kMixInputMute},
      {"MixInputGain", {1, 5}, -512, -512, Cmd::kMixInputGain},
      {"MixInputPan", {1, 4}, 7, 7, Cmd::kMixInputPan},
      {"MixInputBalance", {1, 4}, -3, -3, Cmd::kMixInputBalance},
      {"IlluminateLEDs", {}, false, true, Cmd::kIlluminateLeds},
  };
  for (const PutRow& row : rows) {
    SCOPED_TRACE(row.name);
    Put(manager, row.name, row.params, row.value);
    // The list covers this row's put alone, because reading it empties it. Its last entry is
    // compared, which leaves room for a put that sends more than one command.
    const std::vector<uint8_t> sent = CommandsSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), row.command);
    // The get takes the same parameters as the put, so a value stored under another channel or mix
    // would show here.
    EXPECT_EQ(Get(manager, row.name, row.params), row.readBack);
  }
}

TEST_P(ManagerTest, BooleansReachTheUnitAsOneAndZeroAndLedsAsFullBytes) {
  Put(manager, "AI_LineupPlus4", {0}, false);
  Put(manager, "AI_LineupPlus4", {0}, true);
  Put(manager, "IlluminateLEDs", {}, true);
  Put(manager, "IlluminateLEDs", {}, false);
  const auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 4u);
  // The line-up command carries its channel in byte 7 and the value in byte 8. The LED command has
  // no channel, so its value moves up to byte 7, and true is 0xFF there instead of 1.
  EXPECT_EQ(frames[0][8], 0);
  EXPECT_EQ(frames[1][8], 1);
  EXPECT_EQ(frames[2][7], 0xFF);
  EXPECT_EQ(frames[3][7], 0x00);
}

TEST_P(ManagerTest, MethodsReadTheUnitAndTheDirectory) {
  EXPECT_EQ(Get(manager, "GetNumDevices"), Value(1));
  // These limits match the edges used elsewhere: 65 is accepted as a gain, 66 is dropped, and 10
  // is the gain a unit starts with.
  EXPECT_EQ(Get(manager, "MAX_MIC_GAIN"), Value(65));
  EXPECT_EQ(Get(manager, "MIN_MIC_GAIN"), Value(10));
  EXPECT_EQ(Get(manager, "MAX_INST_GAIN"), Value(65));
  EXPECT_EQ(Get(manager, "MIN_INST_GAIN"), Value(10));
  EXPECT_EQ(Get(manager, "GetVersion"), Value(std::string("1.04")));
  EXPECT_EQ(Get(manager, "GetGUID"), Value(unit->GuidText()));
  EXPECT_EQ(std::get<std::string>(Get(manager, "GetGUID")).size(), 16u);
  EXPECT_EQ(Get(manager, "GetDI_IsLocked"), Value(true));
  EXPECT_EQ(Get(manager, "GetDI_IsSynchronous"), Value(true));
  EXPECT_EQ(Get(manager, "Name"), Value(unit->Name()));

  // The simulator is changed first and ReadMeters then brings its state into the unit, so the
  // order of these steps matters to the getters below.
  Sim().SetDigitalInputLock(false);
  Sim().SetDigitalInputAsynchronous(true);
  Sim().PressEncoder(true);
  ASSERT_TRUE(Sim().PlugInput(0, Calyxon::Sim::InputType::Mic));
  ASSERT_TRUE(unit->ReadMeters());
  EXPECT_EQ(Get(manager, "GetDI_IsLocked"), Value(false));
  EXPECT_EQ(Get(manager, "GetDI_IsSynchronous"), Value(false));
  EXPECT_EQ(Get(manager, "EncoderDown"), Value(true));
  EXPECT_EQ(Get(manager, "GetAI_Type", {0}), Value(1));
  // A bad channel gives 0, which differs from the 1 of the microphone plugged in above.
  EXPECT_EQ(Get(manager, "GetAI_Type", {-1}), Value(0));
}

TEST_P(ManagerTest, LevelsAreTheStoredReadingsInsideTheirRange) {
  ASSERT_TRUE(Sim().SetReading(12, 0x4321));
  ASSERT_TRUE(unit->ReadMeters());
  // Value compares the held type as well as the number, so the level must come back as uint16_t; a
  // plain int 0x4321 would not be equal.
  EXPECT_EQ(Get(manager, "GetLevel", {12}), Value(uint16_t{0x4321}));
  EXPECT_EQ(Get(manager, "GetLevel", {50}), Value(uint16_t{0}));
  EXPECT_EQ(Get(manager, "GetLevel", {-1}), Value(uint16_t{0}));
}

TEST_P(ManagerTest, SampleRateIsTheDriversForAllUnits) {
  const uint32_t start = Devices::Instance().GetSampleRate();
  EXPECT_EQ(Get(manager, "Samplerate"), Value(start));
  // Picks whichever of the two rates is not running, so the put is a real change on any driver:
  // 96000 becomes 48000, anything else becomes 96000.
  const uint32_t other = start == 96000 ? 48000 : 96000;
  Put(manager, "Samplerate", {}, other);
  EXPECT_EQ(Get(manager, "Samplerate"), Value(other));
}

TEST_P(ManagerTest, EncoderDownPutSendsNothing) {
  // The put is accepted and ignored: the member goes on showing the encoder's state, which is not
  // pressed here.
  Put(manager, "EncoderDown", {}, true);
  EXPECT_TRUE(FramesSent().empty());
  EXPECT_EQ(Get(manager, "EncoderDown"), Value(false));
}

TEST_P(ManagerTest, CallsThatDoNotFitTheSignatureAreRefusedAndChangeNothing) {
  Value result;
  // Arguments are matched by exact type. The text "0" is not parsed as a channel, and the unsigned
  // 30 below is refused although it would fit an int.
  const std::vector<Value> textChannel{std::string("0"), 30};
  EXPECT_EQ(manager.Invoke("AI_MicGain", Access::Put, textChannel, nullptr),
            CallError::WrongArguments);
  const std::vector<Value> unsignedGain{0, uint32_t{30}};
  EXPECT_EQ(manager.Invoke("AI_MicGain", Access::Put, unsignedGain, nullptr),
            CallError::WrongArguments);
  const std::vector<Value> tooFew{};
  EXPECT_EQ(manager.Invoke("AI_MicGain", Access::Get, tooFew, &result), CallError::WrongArguments);
  // For a get, the value that a put would carry is one argument too many.
  const std::vector<Value> tooMany{0, 1};
  EXPECT_EQ(manager.Invoke("AI_MicGain", Access::Get, tooMany, &result), CallError::WrongArguments);
  const std::vector<Value> none{};
  EXPECT_EQ(manager.Invoke("GetVersion", Access::Put, none, nullptr), CallError::NotWritable);
  EXPECT_EQ(manager.Invoke("NoSuchMember", Access::Get, none, &result), CallError::NoSuchMember);
  EXPECT_TRUE(FramesSent().empty());
  // The refused puts asked for 30; the starting gain of 10 shows that nothing was stored either.
  EXPECT_EQ(Get(manager, "AI_MicGain", {0}), Value(10));
}

// TEST_P bodies do nothing until they are instantiated; this runs them for the drivers.
CALYXON_ON_EVERY_DRIVER(ManagerTest);

}  // namespace
}  // namespace Calyxon::Testing
