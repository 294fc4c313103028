// The unit file's document and its path rule.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/UnitConfig.h"

namespace Calyxon::Config {
namespace {

// The program path is either the text up to the first space or, after an opening quote, the text
// up to the closing one. A dot, the unit name and ".xml" are appended to it, so "-hide" never
// reaches the file name. A command line that yields no program gives an empty path.
TEST(UnitFilePath, FollowsTheProgramPathOfTheCommandLine) {
  const struct {
    const char* commandLine;
    const char* unit;
    const char* path;
  } rows[] = {
      {"C:\\Panel\\panel.exe", "Desk", "C:\\Panel\\panel.exe.Desk.xml"},
      {"C:\\Panel\\panel.exe -hide", "Desk", "C:\\Panel\\panel.exe.Desk.xml"},
      {"\"C:\\Program Files\\Panel\\panel.exe\" -hide", "Desk",
       "C:\\Program Files\\Panel\\panel.exe.Desk.xml"},
      {"\"C:\\Panel\\panel.exe", "Desk", ""},  // no closing quote
      {"\"\" -hide", "Desk", ""},              // nothing between the quotes
      {"", "Desk", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(UnitFilePathFromCommandLine(row.commandLine, row.unit), row.path) << row.commandLine;
  }
}

// The folder comes from CALYXON_CONFIG_DIR and only the unit name is cleaned: the space in the
// folder stays as it is.
TEST(UnitFilePath, NameNeverLeavesTheConfigurationFolder) {
  setenv("CALYXON_CONFIG_DIR", "/tmp/calyxon cfg", 1);
  EXPECT_EQ(UnitFilePath("Desk"), "/tmp/calyxon cfg/calyxon-panel.Desk.xml");
  // Slashes become underscores while dots stay: "../../etc/passwd" turns into ".._.._etc_passwd",
  // a single file name after "calyxon-panel.".
  EXPECT_EQ(UnitFilePath("../../etc/passwd"),
            "/tmp/calyxon cfg/calyxon-panel..._.._etc_passwd.xml");
  // The explicit length of 5 keeps the NUL inside the name; built from the literal alone, the
  // string would end after "a".
  EXPECT_EQ(UnitFilePath(std::string("a\0b\\c", 5)), "/tmp/calyxon cfg/calyxon-panel.a_b_c.xml");
  // The variable belongs to the whole process and would otherwise redirect later tests.
  unsetenv("CALYXON_CONFIG_DIR");
}

// Records what a walk hands over, in order.
struct RecordingSink : UnitConfigSink {
  std::vector<std::string> calls;
  bool stopAtAdat = false;
  // Returning true tells the walk that the change was accepted and that it must stop there.
  bool ApplyUnitValue(UnitValue value, int number) override {
    calls.push_back("unit " + std::to_string(static_cast<int>(value)) + "=" +
                    std::to_string(number));
    return value == UnitValue::Adat && stopAtAdat;
  }
  void ApplyUnitFlags(bool id, bool master) override {
    calls.push_back("flags " + std::to_string(id) + std::to_string(master));
  }
  void ApplyAnalog(const AnalogValues& v) override {
    // An absent optional value is recorded as -1, which tells it apart from an element that holds
    // 0.
    calls.push_back("analog " + std::to_string(v.channel) + " m=" +
                    std::to_string(v.micGain.value_or(-1)) + " P=" + std::to_string(v.phantom));
  }
  void ApplyDigital(const DigitalValues& v) override {
    calls.push_back("digital " + std::to_string(v.rate.value_or(-1)));
  }
  void ApplyVolume(const VolumeValues& v) override {
    calls.push_back("volume " + std::to_string(v.volume));
  }
  void ApplyHeadphone(int s) override { calls.push_back("hp " + std::to_string(s)); }
  void ApplyMix(const MixValues& v) override {
    calls.push_back("mix " + std::to_string(v.mix) + " inputs=" + std::to_string(v.inputs.size()));
  }
  void FinishLoad() override { calls.push_back("finish"); }
};

TEST(UnitDocument, WalksElementsInDocumentOrderAndSkipsUnknownOnes) {
  HapiXml root;
  // Firmware, Unknown and junk must leave no trace in the record. The Analog element has no "i"
  // attribute, so it counts as channel 0, and the inner mix becomes an input of mix 2 rather than
  // a call of its own.
  ASSERT_TRUE(
      root.Parse("<Calyxon><Firmware><major>1</major></Firmware><Volume>-64<m/></Volume>"
                 "<Unknown/><Analog><m>30</m><P/><junk>1</junk></Analog><HP>5</HP>"
                 "<mix o=\"2\"><mix i=\"0\"><g>1</g></mix><g>0</g></mix></Calyxon>"));
  RecordingSink sink;
  EXPECT_EQ(ApplyUnitDocument(root, sink), LoadOutcome::Applied);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"volume -64", "analog 0 m=30 P=1", "hp 5",
                                                  "mix 2 inputs=1", "finish"}));
}

TEST(UnitDocument, StopsAtAnAcceptedAdatChangeAndRefusesAForeignRoot) {
  HapiXml root;
  ASSERT_TRUE(root.Parse("<Calyxon><Unit><adat>3</adat><sync>1</sync></Unit><HP>1</HP></Calyxon>"));
  RecordingSink sink;
  sink.stopAtAdat = true;
  // The stop comes before the sibling sync element, the later HP element and FinishLoad, so the
  // sink sees exactly one call.
  EXPECT_EQ(ApplyUnitDocument(root, sink), LoadOutcome::StoppedAtAdat);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"unit 0=3"}));

  HapiXml devices;
  ASSERT_TRUE(devices.Parse("<Devices><FpMeters>1</FpMeters></Devices>"));
  RecordingSink untouched;
  // The root's name is checked before anything is handed over: a refused document makes no call,
  // not even FinishLoad.
  EXPECT_EQ(ApplyUnitDocument(devices, untouched), LoadOutcome::Refused);
  EXPECT_TRUE(untouched.calls.empty());
}

TEST(UnitDocument, WritesChildrenByChannelAndLinkState) {
  UnitFileSnapshot s;
  // Both flags are set here, so input 10 shows the mute element, the balance and S as 1, while
  // input 9 keeps its defaults for comparison.
  s.mixes[0].inputs[10] = {-64, 5, true, true};
  s.analog[2].phantom = true;
  std::string text;
  BuildUnitDocument(s).Write(text);
  // Channels 0-1 have an instrument gain, 0-3 a preamp, 4-7 neither.
  EXPECT_NE(text.find("<Analog i=\"1\"><l>0</l><g>0</g><m>0</m><f>0</f><i>0</i></Analog>"),
            std::string::npos);
  EXPECT_NE(text.find("<Analog i=\"2\"><l>0</l><g>0</g><m>0</m><P/><f>0</f></Analog>"),
            std::string::npos);
  EXPECT_NE(text.find("<Analog i=\"7\"><l>0</l><g>0</g></Analog>"), std::string::npos);
  // A linked input writes its balance as "b", an unlinked one its pan as "p".
  EXPECT_NE(text.find("<mix i=\"10\"><g>-64</g><m/><b>5</b><S>1</S></mix>"), std::string::npos);
  EXPECT_NE(text.find("<mix i=\"9\"><g>0</g><p>0</p><S>0</S></mix>"), std::string::npos);
}

}  // namespace
}  // namespace Calyxon::Config
