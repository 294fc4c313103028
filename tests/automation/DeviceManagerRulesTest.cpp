// The member rules beyond a plain store and read: selection, negative and out-of-range
// indices, calibration staging per object, the defeat refresh, the page, the version
// text, the front-panel meter mode, synchronisation, names and paths, refused frames.
#include <algorithm>
#include <fstream>
#include <string>

#include "../hardware/SimFixture.h"
#include "ManagerFixture.h"
#include "automation/DeviceManager.h"
#include "hardware/Devices.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Testing {
namespace {

using Automation::DeviceManager;
using Hardware::Devices;
namespace Cmd = Hardware::Cmd;

// The manager keeps no unit of its own: it acts on the unit currently selected in
// Devices::Instance(). That lets a test change state through the directory, the unit or the
// simulator, then ask the manager what a client would see. A second manager in the same test
// therefore drives the same unit.
class ManagerRules : public OnEveryDriver<SelectedUnitTest> {
 protected:
  DeviceManager manager;
};

TEST_P(ManagerRules, SelectDeviceNamesOnlyAttachedUnits) {
  // One unit is attached, so index 1 is one past the end. A refused selection must leave the
  // earlier one standing, which is why the index is read back from the directory before 0 is
  // selected.
  EXPECT_EQ(Get(manager, "SelectDevice", {1}), Value(false));
  EXPECT_EQ(Get(manager, "SelectDevice", {-1}), Value(false));
  EXPECT_EQ(Devices::Instance().SelectedIndex(), 0);
  EXPECT_EQ(Get(manager, "SelectDevice", {0}), Value(true));
}

TEST_P(ManagerRules, NegativeAndOutOfRangeIndicesReadAsDefaultsAndSendNothing) {
  // Get itself expects CallError::None, so a bad index is a successful call that yields the zero
  // of the member's type, not an error.
  EXPECT_EQ(Get(manager, "AI_MicGain", {-1}), Value(0));
  EXPECT_EQ(Get(manager, "AI_Clipsafe", {-1}), Value(false));
  EXPECT_EQ(Get(manager, "AI_LineupPlus4", {-1}), Value(false));
  // The mix and the input are checked separately: {6, 0} is one past the last of the six mixes
  // with a valid input, {0, 12} has a valid mix and an input past the end.
  EXPECT_EQ(Get(manager, "MixInputMute", {6, 0}), Value(false));
  EXPECT_EQ(Get(manager, "MixInputMute", {0, 12}), Value(false));
  EXPECT_EQ(Get(manager, "MixInputGain", {-1, 0}), Value(0));
  EXPECT_EQ(Get(manager, "MixInputPan", {0, -1}), Value(0));
  EXPECT_EQ(Get(manager, "MixInputBalance", {7, 11}), Value(0));
  // These puts also succeed as calls and are dropped silently. The caller gets no sign of it, so
  // the proof lies in the frame check and the values read afterwards.
  Put(manager, "AI_MicGain", {-1}, 30);
  Put(manager, "AI_Clipsafe", {-1}, true);
  Put(manager, "AI_MicGain", {4}, 30);  // no microphone preamplifier on channel 4
  Put(manager, "AI_MicGain", {0}, 66);  // above the gain range
  Put(manager, "SampleRateConvert", {}, 3);
  Put(manager, "Mode", {}, 0);  // the current mode
  Put(manager, "MixInputBalance", {0, 0}, 21);
  Put(manager, "MixGain", {6}, 0);
  // Frames collect until they are read, so this one check covers the whole run of puts above.
  EXPECT_TRUE(FramesSent().empty());
  // Still the starting gain of 10: the put of 66 was dropped, not clamped to the maximum of 65.
  EXPECT_EQ(Get(manager, "AI_MicGain", {0}), Value(10));
  EXPECT_EQ(Get(manager, "SampleRateConvert"), Value(0));
}

TEST_P(ManagerRules, CalibrationEntriesAreStagedPerObjectWithinTheirTableParts) {
  // Channel 3, step 55 is the last microphone entry. Values are cut to 16 bits: 0x12345 & 0xFFFF =
  // 0x2345.
  EXPECT_EQ(Get(manager, "CalibrateMic", {3, 55, 0x12345}), Value(true));
  const auto staged = manager.Calibration();
  EXPECT_EQ(staged.mic[3][55], 0x2345);
  // Each index is tried just outside its own range. Step 56 on channel 0 matters most: in a table
  // laid out row by row it would land on channel 1, step 0.
  EXPECT_EQ(Get(manager, "CalibrateMic", {4, 0, 1}), Value(false));
  EXPECT_EQ(Get(manager, "CalibrateMic", {0, 56, 1}), Value(false));
  EXPECT_EQ(Get(manager, "CalibrateMic", {-1, 0, 1}), Value(false));
  EXPECT_EQ(Get(manager, "CalibrateLineOutMinus10", {8, 1}), Value(false));
  EXPECT_EQ(Get(manager, "CalibrateInst", {3, 1}), Value(false));
  EXPECT_EQ(Get(manager, "CalibrateInst", {2, 7}), Value(true));
  EXPECT_EQ(Get(manager, "CalibrateLineInPlus4", {7, 1}), Value(true));
  EXPECT_EQ(Get(manager, "CalibrateLineInMinus10", {0, 2}), Value(true));
  EXPECT_EQ(Get(manager, "CalibrateLineOutPlus4", {1, 3}), Value(true));
  EXPECT_EQ(Get(manager, "CalibrateLineOutMinus10", {2, 4}), Value(true));

  // The expected table starts from the initial one and takes the same six accepted entries.
  // Comparing whole tables shows that the refused calls wrote nowhere and that no accepted call
  // touched a neighbour.
  auto expected = DeviceManager::InitialCalibration();
  expected.mic[3][55] = 0x2345;
  expected.inst[2] = 7;
  expected.lineInPlus4[7] = 1;
  expected.lineInMinus10[0] = 2;
  expected.lineOutPlus4[1] = 3;
  expected.lineOutMinus10[2] = 4;
  const auto& table = manager.Calibration();
  EXPECT_EQ(table.mic, expected.mic);
  EXPECT_EQ(table.inst, expected.inst);
  EXPECT_EQ(table.lineInPlus4, expected.lineInPlus4);
  EXPECT_EQ(table.lineInMinus10, expected.lineInMinus10);
  EXPECT_EQ(table.lineOutPlus4, expected.lineOutPlus4);
  EXPECT_EQ(table.lineOutMinus10, expected.lineOutMinus10);
  EXPECT_TRUE(FramesSent().empty());  // staging never talks to the unit
}

TEST_P(ManagerRules, EachObjectWritesItsOwnCalibrationTable) {
  // Both managers drive the same unit, so the staged table is the one thing that can make their
  // writes differ.
  DeviceManager other;
  EXPECT_EQ(Get(manager, "CalibrateMic", {0, 0, 0x1234}), Value(true));

  EXPECT_EQ(Get(other, "WriteCalibrationData"), Value(true));
  // A write is five frames: one per microphone channel, numbered 0 to 3 in byte 7, then the line
  // block as number 4. Values start at byte 8, so the untouched first step 0x8000 is sent as 00
  // 80.
  auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0][6], Cmd::kCalibration);
  EXPECT_EQ(frames[0][7], 0);  // block of microphone channel 0, first step low byte first
  EXPECT_EQ(frames[0][8], 0x00);
  EXPECT_EQ(frames[0][9], 0x80);

  EXPECT_EQ(Get(manager, "WriteCalibrationData"), Value(true));
  // FramesSent hands over what came since its last call, so the count is five again and not ten.
  frames = FramesSent();
  ASSERT_EQ(frames.size(), 5u);
  // 0x1234 with its low byte first. Had the tables been shared, the other manager's write would
  // have carried these bytes too.
  EXPECT_EQ(frames[0][8], 0x34);
  EXPECT_EQ(frames[0][9], 0x12);
  EXPECT_EQ(frames[4][7], 4);  // the line block: line input +4 dBu of channel 0
  EXPECT_EQ(frames[4][8], 0x95);
  EXPECT_EQ(frames[4][9], 0x87);
}

TEST_P(ManagerRules, MixDefeatOfMixSevenRefreshesAllSixFlags) {
  EXPECT_EQ(Get(manager, "MixDefeat", {7}), Value(true));
  // The list must equal a single command: one request refreshes the six flags, not one request per
  // mix.
  EXPECT_EQ(CommandsSent(), std::vector<uint8_t>{Cmd::kMixSource});
  // The mixes are 0 to 5, so 6 is refused like any other bad index, and 7 alone has the refresh
  // meaning.
  EXPECT_EQ(Get(manager, "MixDefeat", {6}), Value(false));
  EXPECT_EQ(Get(manager, "MixDefeat", {8}), Value(false));
  EXPECT_EQ(Get(manager, "MixDefeat", {-1}), Value(false));
  // With the command refused by the unit, the call still completes and reports the failure as its
  // result.
  Sim().AddCommandFault(Refuse(Cmd::kMixSource));
  EXPECT_EQ(Get(manager, "MixDefeat", {7}), Value(false));
}

TEST_P(ManagerRules, PageReachesTheHostAndOutOfRangeValuesOnlyAsk) {
  EXPECT_EQ(Get(manager, "Page"), Value(0));  // no window yet
  Put(manager, "Page", {}, 4);
  FakePageHost host;
  manager.SetPageHost(&host);
  // The put of 4 had no host to go to and was lost. From here on the value is passed to the host.
  Put(manager, "Page", {}, 3);
  EXPECT_EQ(host.page, 3);
  // The host ignores pages outside 0 to 9, so 12 changes nothing. The next value is cut before it
  // gets there: 0x10005 & 0xFFFF = 5.
  Put(manager, "Page", {}, 12);
  Put(manager, "Page", {}, 0x10000 + 5);  // only the low 16 bits count
  EXPECT_EQ(host.page, 5);
  host.page = 8;  // the user picked another page
  // The getter asks the host again, so it gives 8 and not the 5 that was last put.
  EXPECT_EQ(Get(manager, "Page"), Value(8));
}

TEST_F(SimTest, VersionTextShowsTheMinorByteInHex) {
  // Two units with different minor bytes: 0x10 must print as 10, not 16, and 3 is padded to 03.
  // The manager is built once and follows the selection from unit 0 to unit 1.
  StartWithFirmware(2, {{1, 0x10, 0, 0}, {1, 3, 0, 0}});
  ASSERT_TRUE(Devices::Instance().Rescan());
  ASSERT_TRUE(Devices::Instance().SelectUnit(0));
  DeviceManager manager;
  EXPECT_EQ(Get(manager, "GetVersion"), Value(std::string("1.10")));
  ASSERT_TRUE(Devices::Instance().SelectUnit(1));
  EXPECT_EQ(Get(manager, "GetVersion"), Value(std::string("1.03")));
}

TEST_P(ManagerRules, InputMetersFollowTheModeByteAndTheDirectoryDefault) {
  Put(manager, "InputMeters", {}, false);
  EXPECT_EQ(Get(manager, "InputMeters"), Value(false));
  Put(manager, "InputMeters", {}, true);
  EXPECT_EQ(Get(manager, "InputMeters"), Value(true));

  // The mode and the default are set behind the manager's back, on the unit and the directory.
  // Mode 2 appears with both defaults and its answer turns with them: default 0 shows inputs,
  // default 1 outputs.
  struct Row {
    int mode;
    int defaultMode;
    bool showsInputs;
  };
  // Mode 3 is a unit following the default while the default is outputs.
  for (const Row row : {Row{2, 0, true}, Row{2, 1, false}, Row{3, 1, false}, Row{5, 0, true}}) {
    (void)Devices::Instance().SetFrontPanelMeterDefault(row.defaultMode);
    (void)unit->SetUnitItem(Hardware::UnitItem::kFrontPanelMeters, row.mode);
    EXPECT_EQ(Get(manager, "InputMeters"), Value(row.showsInputs)) << row.mode;
  }
}

TEST_F(SimTest, SyncSourceMakesTheSelectedUnitTheMaster) {
  StartWithFirmware(2, {{}});
  ASSERT_TRUE(Devices::Instance().Rescan());
  ASSERT_TRUE(Devices::Instance().SelectUnit(1));
  DeviceManager manager;
  // Setting a source also moves the master role to the selected unit, here index 1. Unit 0,
  // selected afterwards, then reads 6 and not the 3 just put.
  Put(manager, "SyncSource", {}, 3);
  EXPECT_EQ(Get(manager, "SyncSource"), Value(3));
  EXPECT_EQ(Devices::Instance().Sync().MasterIndex(), 1);
  EXPECT_EQ(Get(manager, "SelectDevice", {0}), Value(true));
  EXPECT_EQ(Get(manager, "SyncSource"), Value(6));
}

TEST_P(ManagerRules, NamesTheRecordCannotHoldAreRefusedNeitherCutNorAltered) {
  const std::string before = std::get<std::string>(Get(manager, "Name"));
  // The refusal text is compared in full: it gives the length found, or the first character that
  // does not fit with its code point. The last row lies above U+FFFF and must still be named as
  // one character.
  const struct {
    std::string name;
    std::string refusal;
  } rows[] = {
      {std::string(40, 'x'), "a unit name holds at most 39 characters, not 40"},
      {"Stra\u0101e", "\"\u0101\" (U+0101) has no Windows-1252 form"},
      {"Desk \U0001F3B9", "\"\U0001F3B9\" (U+1F3B9) has no Windows-1252 form"},
  };
  for (const auto& row : rows) {
    const std::vector<Value> args = {row.name};
    // Invoke is called directly because Put expects success.
    EXPECT_EQ(manager.Invoke("Name", Access::Put, args, nullptr), CallError::RefusedValue);
    EXPECT_EQ(manager.Refusal(), row.refusal);
    EXPECT_EQ(Get(manager, "Name"), Value(before));
  }
  // The name starts at byte 8 of the unit's own record, so this shows that the refusal reached
  // neither the model nor the hardware.
  EXPECT_EQ(Sim().InfoRecord()[8], static_cast<uint8_t>(before[0]));

  const std::string longest(39, 'y');
  Put(manager, "Name", {}, longest);
  EXPECT_EQ(Get(manager, "Name"), Value(longest));
  // 39 accented letters: 78 bytes of UTF-8, 39 characters of the record's 8-bit text.
  std::string accented;
  for (int i = 0; i < 39; ++i) accented += "\u00E9";
  Put(manager, "Name", {}, accented);
  EXPECT_EQ(Get(manager, "Name"), Value(accented));
  const auto record = Sim().InfoRecord();
  // Building a string from a pointer stops at the first zero byte, so this also requires a
  // terminator right after the 39th character. 0xE9 is the accented letter in Windows-1252.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 8)), std::string(39, '\xE9'));
}

TEST_P(ManagerRules, ConfigFilesRoundTripAndOverlongPathsAreRefused) {
  const std::string path = config.Path().string() + "/unit.xml";
  Put(manager, "AI_MicGain", {2}, 44);
  EXPECT_EQ(Get(manager, "SaveConfigFile", {path}), Value(true));
  // The gain is moved away from 44 after saving, so the 44 read below can have come from the file
  // alone.
  Put(manager, "AI_MicGain", {2}, 20);
  EXPECT_EQ(Get(manager, "LoadConfigFile", {path}), Value(true));
  EXPECT_EQ(Get(manager, "AI_MicGain", {2}), Value(44));

  // The file name by itself is as long as the limit, so the directory and slash push the path over
  // it.
  const std::string tooLong =
      config.Path().string() + "/" + std::string(Automation::MaxPathBytes(), 'p');
  EXPECT_EQ(Get(manager, "SaveConfigFile", {tooLong}), Value(false));
  EXPECT_EQ(Get(manager, "LoadConfigFile", {tooLong}), Value(false));
  EXPECT_EQ(Get(manager, "LoadConfigFile", {std::string()}), Value(false));
  EXPECT_EQ(Get(manager, "LoadConfigFile", {config.Path().string() + "/missing.xml"}),
            Value(false));
}

TEST_P(ManagerRules, ARefusedFrameLeavesTheGetterAtTheModelsValue) {
  Sim().AddCommandFault(Refuse(Cmd::kMicGain));
  Put(manager, "AI_MicGain", {1}, 33);
  // The put does send its command, exactly once; the unit turns it down and the caller is not
  // told.
  EXPECT_EQ(CommandsSent(), std::vector<uint8_t>{Cmd::kMicGain});
  EXPECT_EQ(Get(manager, "AI_MicGain", {1}), Value(unit->GetChannelItem(3, 1)));
  // The model keeps the requested 33 although the unit refused it, and the getter reports the
  // model.
  EXPECT_EQ(Get(manager, "AI_MicGain", {1}), Value(33));
}

CALYXON_ON_EVERY_DRIVER(ManagerRules);

}  // namespace
}  // namespace Calyxon::Testing
