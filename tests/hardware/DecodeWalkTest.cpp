// Walking the fields of every status answer: each row changes exactly one field of the
// simulated unit, the host reads the answer, and exactly one host item must change, to
// the value the row names. A field read from the wrong byte or bit leaves the item alone
// or moves a neighbour, and the row fails.
#include <functional>
#include <map>
#include <string>

#include "SimFixture.h"
#include "hardware/Layouts.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

// Every host item, by a name that says where it lives.
using Snapshot = std::map<std::string, int>;

// Flattens everything the host holds about the unit into named integers. The names are built from
// item numbers and must match the `item` strings in the rows letter for letter, for example
// "channel 0 item 3" or "mix 2 input 4 gain". An item left out here is one whose accidental change
// no row can notice.
Snapshot Take(Device& d) {
  Snapshot s;
  for (int item : {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 16}) {
    s["unit " + std::to_string(item)] = d.GetUnitItem(item);
  }
  for (int item = 0; item <= 6; ++item)
    s["digital " + std::to_string(item)] = d.GetDigitalItem(item);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    for (int item = 0; item <= 9; ++item) {
      s["channel " + std::to_string(channel) + " item " + std::to_string(item)] =
          d.GetChannelItem(item, channel);
    }
  }
  // The unit has a single headphone source, so it is taken once. Under every channel's name, one
  // edit could show up as several changes and break the one-item rule.
  s["headphone source"] = d.GetChannelItem(ChannelItem::kHeadphoneSource, 0);
  for (int mix = 0; mix < kMixCount; ++mix) {
    const std::string m = "mix " + std::to_string(mix);
    for (int item : {MixItem::kBusGain, MixItem::kBusMute, MixItem::kSolo, MixItem::kMixSource}) {
      s[m + " item " + std::to_string(item)] = d.GetMixItem(item, mix);
    }
    for (int input = 0; input < kMixInputCount; ++input) {
      const MixInput in = d.GetMixInput(mix, input);
      const std::string i = m + " input " + std::to_string(input);
      s[i + " gain"] = in.gain;
      // Pan and balance are both recorded for every input, although the simulated unit keeps one
      // `placement` per input. A placement decoded into the wrong one of the two therefore shows
      // as a wrong name.
      s[i + " pan"] = in.pan;
      s[i + " balance"] = in.balance;
      s[i + " mute"] = in.mute;
      s[i + " linked"] = in.linked;
    }
  }
  return s;
}

// One field edit and its expected effect. The edited value must differ from what the simulated
// unit starts with, otherwise nothing changes and the row fails. That is why the line-ups and the
// mix source are set to 0 and most switches to 1.
struct Row {
  const char* field;
  std::function<void(Calyxon::Sim::UnitState&)> edit;
  const char* item;  // the one host item that changes
  int value;
};

class DecodeWalk : public SimTest {
 protected:
  // Runs each row: edit the unit, let `read` take the answer, compare with what was.
  void Walk(Calyxon::Sim::FirmwareVersion firmware, const std::vector<Row>& rows,
            const std::function<bool(Device&)>& read) {
    // Each row gets a freshly started unit and a new scan, so an earlier row's edit can't leak
    // into a later one. `unit` is fetched again for the same reason and isn't used after Close.
    for (const Row& row : rows) {
      SCOPED_TRACE(row.field);
      StartWithFirmware(1, {firmware});
      ASSERT_TRUE(Devices::Instance().Rescan());
      Device& unit = *Devices::Instance().GetUnit(0);
      // This first read brings the host in line with the unit before the baseline is taken.
      // Without it, any difference between the host's initial values and the unit's would be
      // counted as a change made by the row.
      ASSERT_TRUE(read(unit));
      const Snapshot before = Take(unit);
      // The edit goes straight into the simulated unit's state and not through a host setter, so
      // the second `read` is what has to carry it over.
      driver->Unit(0)->EditState(row.edit);
      ASSERT_TRUE(read(unit));
      const Snapshot after = Take(unit);
      std::vector<std::string> changed;
      // Both snapshots come from the same loops and hold the same names, so at() finds each one.
      for (const auto& [name, value] : after) {
        if (before.at(name) != value) changed.push_back(name);
      }
      // The whole list is compared, so both a missing change and an extra one fail. As an ASSERT
      // it also guards the lookup below: once it passes, row.item is known to be a name in the
      // snapshot. A failure leaves Walk, and the remaining rows don't run.
      ASSERT_EQ(changed, std::vector<std::string>{row.item});
      EXPECT_EQ(after.at(row.item), row.value);
      Devices::Instance().Close();
    }
  }
};

// The firmware goes with the way of reading under test: the whole answers and ReadMeters are
// walked with kNewer, ArmNotification with kOlder.
constexpr Calyxon::Sim::FirmwareVersion kNewer{1, 4};
constexpr Calyxon::Sim::FirmwareVersion kOlder{1, 2};

// The volume of -1234 is 0xFB2E as a 16-bit value, so both bytes and the sign have to be decoded
// correctly. The assignment 0x0041 sets two bits that are far apart. The headphone source arrives
// in this answer too, although the host hands it out through GetChannelItem.
TEST_F(DecodeWalk, WholeUnitAnswerSetsOneItemPerField) {
  Walk(kNewer,
       {
           {"volume", [](auto& s) { s.masterVolume = -1234; }, "unit 0", -1234},
           {"assignment", [](auto& s) { s.assignMask = 0x0041; }, "unit 1", 0x0041},
           {"mute", [](auto& s) { s.masterMute = 1; }, "unit 2", 1},
           {"lock", [](auto& s) { s.volumeLock = 1; }, "unit 3", 1},
           {"identify", [](auto& s) { s.identify = 1; }, "unit 9", 1},
           {"meter mode", [](auto& s) { s.meterMode = 3; }, "unit 4", 3},
           {"rate converter", [](auto& s) { s.rateConverter = 2; }, "unit 5", 2},
           {"wordclock", [](auto& s) { s.wordclockOut = 1; }, "unit 6", 1},
           {"adat", [](auto& s) { s.adatMode = 3; }, "unit 7", 3},
           {"brightness", [](auto& s) { s.ledBrightness = 13; }, "unit 13", 13},
           {"headphone", [](auto& s) { s.headphoneSource = 3; }, "headphone source", 3},
       },
       [](Device& d) { return d.GetUnitItem(UnitItem::kWholeUnit) == 1; });
}

// The rate is the one field here that is translated: code 4 must come out as 96000. The others
// reach the host with the number the unit holds.
TEST_F(DecodeWalk, WholeDigitalAnswerSetsOneItemPerField) {
  Walk(kNewer,
       {
           {"rate", [](auto& s) { s.digital.rateCode = 4; }, "digital 0", 96000},
           {"bits", [](auto& s) { s.digital.bitDepth = 2; }, "digital 1", 2},
           {"sync", [](auto& s) { s.digital.outputSync = 2; }, "digital 2", 2},
           {"input", [](auto& s) { s.digital.inputType = 1; }, "digital 3", 1},
           {"unlocked", [](auto& s) { s.digital.unlocked = 1; }, "digital 4", 1},
           {"asynchronous", [](auto& s) { s.digital.asynchronous = 1; }, "digital 5", 1},
           {"channel status", [](auto& s) { s.digital.channelStatus = 1; }, "digital 6", 1},
       },
       [](Device& d) { return d.GetDigitalItem(DigitalItem::kWholeInterface) == 1; });
}

// Channel 0 is used because it has both a microphone and an instrument input, so each field of the
// answer applies to it.
TEST_F(DecodeWalk, WholeChannelAnswerSetsOneItemPerField) {
  // Turns an edit of one channel into the edit of a whole unit that Row expects. `f` is captured
  // by copy because the lambda passed in is a temporary, while the row calls it later.
  auto ch = [](auto&& f) { return [f](Calyxon::Sim::UnitState& s) { f(s.channels[0]); }; };
  Walk(kNewer,
       {
           {"type", ch([](auto& c) { c.inputType = Calyxon::Sim::InputType::Instrument; }),
            "channel 0 item 0", 2},
           {"output line-up", ch([](auto& c) { c.outputLineup = 0; }), "channel 0 item 1", 0},
           {"input line-up", ch([](auto& c) { c.inputLineup = 0; }), "channel 0 item 2", 0},
           {"mic gain", ch([](auto& c) { c.micGain = 47; }), "channel 0 item 3", 47},
           {"inst gain", ch([](auto& c) { c.instGain = 33; }), "channel 0 item 4", 33},
           {"mid side", ch([](auto& c) { c.midSide = 1; }), "channel 0 item 5", 1},
           {"clipsafe", ch([](auto& c) { c.clipsafe = 1; }), "channel 0 item 6", 1},
           {"phantom", ch([](auto& c) { c.phantom = 1; }), "channel 0 item 7", 1},
           {"filter", ch([](auto& c) { c.filter = 1; }), "channel 0 item 8", 1},
           {"phase", ch([](auto& c) { c.phase = 1; }), "channel 0 item 9", 1},
       },
       [](Device& d) { return d.GetChannelItem(ChannelItem::kWholeChannel, 0) == 1; });
}

// Mix 2 is edited instead of mix 0, so an answer stored under the wrong mix shows up. The
// placement of input 3 must surface as pan and that of input 10 as balance, each leaving the other
// value alone. The gains of -2560 (0xF600) and -700 (0xFD44) check sign and byte order.
TEST_F(DecodeWalk, WholeMixAnswerSetsOneItemPerField) {
  auto mix = [](auto&& f) { return [f](Calyxon::Sim::UnitState& s) { f(s.mixes[2]); }; };
  Walk(
      kNewer,
      {
          {"bus gain", mix([](auto& m) { m.busGain = -2560; }), "mix 2 item 0", -2560},
          {"bus mute", mix([](auto& m) { m.busMute = 1; }), "mix 2 item 3", 1},
          {"solo", mix([](auto& m) { m.soloMask = 0x0010; }), "mix 2 item 4", 0x0010},
          {"source", mix([](auto& m) { m.mixSource = 0; }), "mix 2 item 6", 0},
          {"input gain", mix([](auto& m) { m.inputs[4].gain = -700; }), "mix 2 input 4 gain", -700},
          {"input mute", mix([](auto& m) { m.inputs[5].mute = 1; }), "mix 2 input 5 mute", 1},
          {"pan", mix([](auto& m) { m.inputs[3].placement = 7; }), "mix 2 input 3 pan", 7},
          {"balance", mix([](auto& m) { m.inputs[10].placement = -9; }), "mix 2 input 10 balance",
           -9},
      },
      [](Device& d) { return d.GetMixItem(MixItem::kWholeMix, 2) == 1; });
}

// ReadMeters brings back more than levels: the same read updates volume, jack types, digital lock
// state and the encoder. Types are checked on channels 0 and 3, the two ends of the group of four.
TEST_F(DecodeWalk, StatusWordSetsOneItemPerField) {
  Walk(kNewer,
       {
           {"volume", [](auto& s) { s.masterVolume = -300; }, "unit 0", -300},
           {"type 0", [](auto& s) { s.channels[0].inputType = Calyxon::Sim::InputType::Mic; },
            "channel 0 item 0", 1},
           {"type 3", [](auto& s) { s.channels[3].inputType = Calyxon::Sim::InputType::Mic; },
            "channel 3 item 0", 1},
           {"unlocked", [](auto& s) { s.digital.unlocked = 1; }, "digital 4", 1},
           {"asynchronous", [](auto& s) { s.digital.asynchronous = 1; }, "digital 5", 1},
           {"encoder", [](auto& s) { s.encoderPressed = 1; }, "unit 16", 1},
       },
       [](Device& d) { return d.ReadMeters(); });
}

// Arming the notification must also store the state that comes with its answer. Channel 0 gets an
// instrument (2) and the others a microphone (1), so both values of the type field are decoded.
TEST_F(DecodeWalk, NotifyAnswerSetsOneItemPerField) {
  Walk(
      kOlder,
      {
          {"volume", [](auto& s) { s.masterVolume = -300; }, "unit 0", -300},
          {"type 0", [](auto& s) { s.channels[0].inputType = Calyxon::Sim::InputType::Instrument; },
           "channel 0 item 0", 2},
          {"type 1", [](auto& s) { s.channels[1].inputType = Calyxon::Sim::InputType::Mic; },
           "channel 1 item 0", 1},
          {"type 2", [](auto& s) { s.channels[2].inputType = Calyxon::Sim::InputType::Mic; },
           "channel 2 item 0", 1},
          {"type 3", [](auto& s) { s.channels[3].inputType = Calyxon::Sim::InputType::Mic; },
           "channel 3 item 0", 1},
          {"unlocked", [](auto& s) { s.digital.unlocked = 1; }, "digital 4", 1},
          {"asynchronous", [](auto& s) { s.digital.asynchronous = 1; }, "digital 5", 1},
      },
      [](Device& d) { return d.ArmNotification(); });
}

// The control device's records, walked the same way over what the directory reads.
TEST_F(DecodeWalk, ControlRecordsSetOneValuePerField) {
  // Collects the values as text so that the list of rates can be compared in the same map as
  // single numbers. The current rate is taken twice because GetAvailableSampleRates also returns
  // it, which is why the first row expects two names.
  const auto take = [] {
    Devices& devices = Devices::Instance();
    std::vector<uint32_t> rates;
    const uint32_t current = devices.GetAvailableSampleRates(rates);
    std::string offered;
    for (uint32_t rate : rates) offered += std::to_string(rate) + " ";
    return std::map<std::string, std::string>{
        {"rate", std::to_string(devices.GetSampleRate())},
        {"rate with the list", std::to_string(current)},
        {"offered", offered},
        {"buffer", std::to_string(devices.GetBufferSize())},
        {"latency", std::to_string(devices.GetLatency())},
    };
  };
  // The names in `changed` must stand in alphabetical order, since they are compared with a list
  // gathered by walking a sorted map. Only which names change is checked here, not their new
  // values.
  const struct {
    const char* field;
    std::function<void(Calyxon::Sim::ControlDevice&)> edit;
    std::vector<const char*> changed;
  } rows[] = {
      {"current rate",
       [](auto& c) { c.SetCurrentSampleRate(44100); },
       {"rate", "rate with the list"}},
      {"rate list",
       [](auto& c) {
         c.SetSampleRates({44100, 88200});
       },
       {"offered"}},
      {"buffer",
       [](auto& c) {
         c.SetBufferSizeInfo({125, 10000, 125, 2500});
       },
       {"buffer"}},
      {"latency",
       [](auto& c) {
         c.SetLatencyInfo({3000, 0x1A7E0001, 250, 0x1A7E0003});
       },
       {"latency"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    Start();
    ASSERT_TRUE(Devices::Instance().Rescan());
    // No second Rescan follows the edit, so the getters themselves must fetch the control device's
    // present values.
    const auto before = take();
    row.edit(driver->Control());
    const auto after = take();
    std::vector<std::string> changed;
    for (const auto& [name, value] : after) {
      if (before.at(name) != value) changed.push_back(name);
    }
    // Being an EXPECT, a mismatch still reaches Close and the next row.
    EXPECT_EQ(changed, std::vector<std::string>(row.changed.begin(), row.changed.end()));
    Devices::Instance().Close();
  }
}

}  // namespace
}  // namespace Calyxon::Hardware
