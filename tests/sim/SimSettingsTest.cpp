// Kept settings: a simulated unit with firmware 1.3 or later started with persist=1 keeps
// what its firmware keeps in its own file, starts from it, sets a damaged file aside, and
// writes from the simulator's writer thread a few times a second at most.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "SimTestSupport.h"
#include "platform/SmallFile.h"
#include "sim/SettingsFile.h"
#include "sim/SettingsWriter.h"

namespace Calyxon::SimTest {
namespace {

namespace fs = std::filesystem;
using Calyxon::Sim::FirmwareVersion;
using Calyxon::Sim::UnitState;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so callers fail in their comparison.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Every kept value away from its default, and the live ones too.
void ChangeEverything(UnitState& s) {
  // Some values here are searched for as text by the damaged-file rows, among them adatMode 4,
  // shownMix 5, the first micGain of 20 and the first busGain of -1. Changing one means changing
  // its row too.
  s.masterVolume = -1234;
  s.assignMask = 0x0155;
  s.masterMute = 1;
  s.volumeLock = 1;
  s.meterMode = 3;
  s.rateConverter = 2;
  s.wordclockOut = 1;
  s.adatMode = 4;
  s.ledBrightness = 15;
  s.illuminateLeds = 0xA5;
  s.headphoneSource = 2;
  s.shownMix = 5;
  for (size_t c = 0; c < s.channels.size(); ++c) {
    Calyxon::Sim::ChannelState& ch = s.channels[c];
    ch.inputLineup = 0;
    ch.outputLineup = 0;
    ch.clipsafe = 1;
    ch.midSide = c % 2;
    // Only the first channels have these values, and the file format refuses them on others, so
    // setting them elsewhere could not survive a restart.
    if (c < Calyxon::Sim::kMicChannels) {
      ch.filter = static_cast<uint8_t>(1 + c % 2);
      ch.phantom = 1;
      ch.phase = 1;
      ch.micGain = static_cast<uint8_t>(20 + c);
    }
    if (c < Calyxon::Sim::kInstChannels) ch.instGain = static_cast<uint8_t>(60 + c);
  }
  s.digital = {6, 1, 2, 1, 1, 0, 0};
  for (size_t m = 0; m < s.mixes.size(); ++m) {
    Calyxon::Sim::MixState& mix = s.mixes[m];
    // Each mix gets its own value, -1, -101, -201 and so on, so a mix restored into the wrong
    // place is noticed.
    mix.busGain = static_cast<int16_t>(-100 * static_cast<int>(m) - 1);
    mix.busMute = 1;
    mix.soloMask = static_cast<uint16_t>(0x0800 | m);
    mix.mixSource = 0;
    for (size_t i = 0; i < mix.inputs.size(); ++i) {
      Calyxon::Sim::MixInputState& input = mix.inputs[i];
      // Starts at the lowest 16-bit value; mix 2, input 3 gets -32768 + 203 = -32565.
      input.gain = static_cast<int16_t>(-32768 + static_cast<int>(m * 100 + i));
      input.mute = static_cast<uint8_t>(i % 2);
      // Every third input is placed by balance and the others by pan, so the kind of placement has
      // to be kept along with its number.
      input.placementCommand =
          i % 3 == 0 ? Calyxon::Sim::cmd::kMixInputBalance : Calyxon::Sim::cmd::kMixInputPan;
      input.placement = static_cast<int8_t>(static_cast<int>(i) - 10);
    }
  }
  for (size_t c = 0; c < s.calibration.mic.size(); ++c) {
    for (size_t k = 0; k < s.calibration.mic[c].size(); ++k) {
      // k is unsigned, so the subtraction wraps for c = 0, and the cast back to 16 bits restores
      // the negative number: k = 1 gives -7.
      s.calibration.mic[c][k] = static_cast<int16_t>(1000 * static_cast<int>(c) - 7 * k);
    }
    // Counts down from the highest 16-bit value, the other end of the range from the mix gains.
    s.calibration.instrument[c] = static_cast<int16_t>(32767 - c);
  }
  for (size_t c = 0; c < s.calibration.line.size(); ++c) {
    for (size_t k = 0; k < 4; ++k) s.calibration.line[c][k] = static_cast<int16_t>(c * 4 + k + 1);
  }
  s.calibration.blocksWritten = 0x1F;
  // Live: the jacks, the digital input's lock, the encoder, the identify lamp.
  s.channels[0].inputType = Calyxon::Sim::InputType::Instrument;
  s.digital.unlocked = 1;
  s.digital.asynchronous = 1;
  s.encoderPressed = 1;
  s.identify = 1;
}

class SettingsTest : public SimTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "calyxon-settings-XXXXXX").string();
    // mkdtemp writes the unique suffix into the string itself, so it needs a writable buffer and
    // the folder name is read from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The driver may still write settings while it shuts down, so it has to go before its folder
    // does.
    sim_.reset();
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  Calyxon::Sim::Options Persisting(FirmwareVersion firmware = {}) const {
    Calyxon::Sim::Options options;
    options.persist = true;
    options.persistFolder = folder_.string();
    options.firmware = {firmware};
    options.signals = Calyxon::Sim::SignalMode::Off;
    return options;
  }
  // Asks the running simulator for the unit's identifier, so a test must take the path before it
  // resets sim_.
  fs::path FileOf(uint32_t index) const {
    return Calyxon::Sim::SettingsPath(folder_.string(), sim_->Unit(index)->Identifier());
  }
  // A file as unit 0 writes it after ChangeEverything.
  std::string ChangedFile() {
    // Resetting the driver is what brings the pending change to disk, so the file is read only
    // after that. No simulator is left running; the caller starts its own.
    Start(Persisting());
    sim_->Unit(0)->EditState(ChangeEverything);
    const fs::path path = FileOf(0);
    sim_.reset();
    return ReadText(path);
  }

  fs::path folder_;
};

// Three runs share one folder: the first writes, the second restores and then repeats a value, the
// third runs without persist.
TEST_F(SettingsTest, AUnitStartsAgainWithEverythingItKeptAndItsLiveStateFresh) {
  Start(Persisting());
  const FirmwareVersion firmware = sim_->Unit(0)->Firmware();
  sim_->Unit(0)->EditState(ChangeEverything);
  // Through the driver, as the host changes it: the command path only marks the unit.
  const auto file = OpenUnit(0);
  // Sent after ChangeEverything, which had left this channel at 21, so 44 can only come from the
  // command.
  EXPECT_EQ(
      Ask(file, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMicGain, {1, 44}))[0],
      Calyxon::Sim::kResponseAccepted);
  Driver().Close(file);
  // The literal is split because the d of "dio" is a hex digit and would be taken into the escape.
  // The unit holds the name as Windows-1252, where 0xFC is ü; the file holds it as UTF-8 with the
  // XML characters escaped.
  sim_->Unit(0)->SetName(
      "St\xFC"
      "dio <A&B>");
  UnitState expected = sim_->Unit(0)->State();
  EXPECT_EQ(expected.channels[1].micGain, 44);
  const fs::path path = FileOf(0);
  sim_.reset();
  EXPECT_NE(ReadText(path).find("name=\"Stüdio &lt;A&amp;B&gt;\""), std::string::npos);

  Start(Persisting());
  const UnitState fresh = UnitState{};
  // The fields changed from here to identify are those the file must not bring back: each is
  // expected at its default even though the first run had changed it.
  expected.firmware = firmware;
  expected.channels[0].inputType = fresh.channels[0].inputType;
  expected.digital.unlocked = fresh.digital.unlocked;
  expected.digital.asynchronous = fresh.digital.asynchronous;
  expected.encoderPressed = fresh.encoderPressed;
  expected.identify = fresh.identify;
  EXPECT_TRUE(sim_->Unit(0)->State() == expected);
  EXPECT_EQ(sim_->Unit(0)->Name(),
            "St\xFC"
            "dio <A&B>");
  // A run that changes nothing leaves the file as it was (another run may have written it).
  const auto inode = [&] {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_ino;
  };
  // A replaced file gets another inode even when its text is the same, which comparing the text
  // would miss. The command below sets the gain to the 44 it already has, so nothing differs from
  // what is kept.
  const ino_t before = inode();
  const auto again = OpenUnit(0);
  EXPECT_EQ(
      Ask(again, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMicGain, {1, 44}))[0],
      Calyxon::Sim::kResponseAccepted);
  Driver().Close(again);
  sim_.reset();
  EXPECT_EQ(inode(), before);
  // Without persist the same folder is not looked at.
  Calyxon::Sim::Options off = Persisting();
  off.persist = false;
  Start(off);
  // The file still says 44 for this channel, so the minimum shows that it was not read.
  EXPECT_TRUE(sim_->Unit(0)->State().channels[1].micGain == Calyxon::Sim::kGainMin);
  EXPECT_EQ(sim_->SettingsWrites(), 0u);
}

TEST_F(SettingsTest, FirmwareOlderThanOneThreeStartsFromItsDefaultsAndWritesNothing) {
  // The file comes from a unit with newer firmware, so there is something to load and the old
  // firmware has to ignore it.
  const std::string kept = ChangedFile();
  Start(Persisting({1, 2, 0, 0}));
  UnitState defaults;
  defaults.firmware = {1, 2, 0, 0};
  EXPECT_TRUE(sim_->Unit(0)->State() == defaults);
  EXPECT_EQ(sim_->Unit(0)->Name(), "Calyxon");
  // Changes a kept value, so that a unit which did persist would rewrite the file at shutdown and
  // fail the last comparison.
  ASSERT_TRUE(sim_->Unit(0)->TurnVolumeKnob(-512));
  const fs::path path = FileOf(0);
  sim_.reset();
  EXPECT_EQ(ReadText(path), kept);
}

TEST_F(SettingsTest, TheFileIsNamedByTheUnitsIdentifierInTheConfigFolder) {
  Calyxon::Sim::Options options = Persisting();
  // With no folder in the options the one from the environment is used, with a sim folder below
  // it. The variable is gone again before the first change, so the folder has to be settled during
  // Start.
  options.persistFolder.clear();
  ASSERT_EQ(setenv("CALYXON_CONFIG_DIR", folder_.c_str(), 1), 0);
  Start(options);
  unsetenv("CALYXON_CONFIG_DIR");
  ASSERT_TRUE(sim_->Unit(0)->TurnVolumeKnob(-512));
  sim_.reset();
  char expected[32];
  // Three company bytes and five more make the eight-byte identifier, 16 hex digits before the
  // extension.
  std::snprintf(expected, sizeof expected, "%02x%02x%02x5a00000000.xml",
                Calyxon::Sim::kCompanyIdBytes[0], Calyxon::Sim::kCompanyIdBytes[1],
                Calyxon::Sim::kCompanyIdBytes[2]);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "sim" / expected)) << expected;
}

TEST_F(SettingsTest, DamagedFilesAreSetAsideWithOneLineAndTheUnitStartsFromItsDefaults) {
  const std::string good = ChangedFile();
  // Changes the first match only, so one record is damaged and the rest stay valid. If the text is
  // not found, the row reports it instead of quietly testing an undamaged file.
  auto replace = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // Both searches include the indentation, so the text between the two positions is exactly one
  // whole channel record that can be cut out or repeated.
  const size_t channel2 = good.find("  <channel index=\"2\"");
  const size_t channel3 = good.find("  <channel index=\"3\"");
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // The content is captured by value, because the string it was built from is gone by the time the
  // row runs.
  auto text = [](std::string content) {
    return [content](const fs::path& path) { WriteText(path, content); };
  };
  // Each row breaks one rule and leaves the rest intact. 32768 is one past the 16-bit range;
  // dropping "-10 " leaves a list one entry short; the oversized file is valid text followed by
  // enough blanks to pass the limit whatever its own length. The last three are not regular files:
  // opening a FIFO for reading normally waits for a writer, so a loader that just opens the path
  // would hang here.
  const Row rows[] = {
      {"empty", text("")},
      {"not the format", text("masterVolume=0\n")},
      {"cut in the middle", text(good.substr(0, good.size() / 2))},
      {"cut before the root's end", text(good.substr(0, good.rfind("</")))},
      {"cut inside the last record", text(good.substr(0, good.rfind("/>")))},
      {"another format", text(replace("format=\"1\"", "format=\"2\""))},
      {"gain step out of range", text(replace("micGain=\"20\"", "micGain=\"66\""))},
      {"bit depth the unit refuses", text(replace("bitDepth=\"1\"", "bitDepth=\"20\""))},
      {"pan out of range", text(replace("placements=\"-10 ", "placements=\"-21 "))},
      {"gain past 16 bits", text(replace("busGain=\"-1\"", "busGain=\"32768\""))},
      {"list one short", text(replace("placements=\"-10 ", "placements=\""))},
      {"not a number", text(replace("adatMode=\"4\"", "adatMode=\"four\""))},
      {"a value a channel lacks",
       text(replace("<channel index=\"4\" ", "<channel index=\"4\" phantom=\"0\" "))},
      {"unknown value after the last",
       text(replace("shownMix=\"5\"", "shownMix=\"5\" colour=\"red\""))},
      {"unknown record", text(replace("</calyxon", "  <extra/>\n</calyxon"))},
      {"record missing", text(good.substr(0, channel2) + good.substr(channel3))},
      {"record twice", text(good.substr(0, channel3) + good.substr(channel2, channel3 - channel2) +
                            good.substr(channel3))},
      {"channel past the last", text(replace("<channel index=\"2\"", "<channel index=\"8\""))},
      {"name not UTF-8", text(replace("name=\"Calyxon\"", "name=\"Calyx\xFF\""))},
      {"name without a Windows-1252 form", text(replace("name=\"Calyxon\"", "name=\"\u0101\""))},
      {"name too long", text(replace("name=\"Calyxon\"", "name=\"" + std::string(40, 'x') + "\""))},
      {"name with a NUL reference", text(replace("name=\"Calyxon\"", "name=\"a&#x00;\""))},
      {"larger than any settings file",
       text(good + std::string(Calyxon::Sim::kSettingsFileLimit, ' '))},
      {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
      {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to nowhere",
       [&](const fs::path& path) { fs::create_symlink(folder_ / "nowhere", path); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // This first start only serves to learn the path. The file and the set-aside copy of the row
    // before are then removed, so the checks below see this row's result alone.
    Start(Persisting());
    const fs::path path = FileOf(0);
    sim_.reset();
    std::error_code error;
    fs::remove_all(path, error);
    fs::path aside = path;
    aside += ".damaged";
    fs::remove_all(aside, error);
    row.make(path);

    // Only the start is captured, since that is when the file is read and the line must appear.
    testing::internal::CaptureStderr();
    Start(Persisting());
    const std::string said = testing::internal::GetCapturedStderr();
    UnitState defaults;
    EXPECT_TRUE(sim_->Unit(0)->State() == defaults);
    EXPECT_EQ(sim_->Unit(0)->Name(), "Calyxon");
    // symlink_status looks at the link itself. Following it would report the link to nowhere as
    // missing both before and after the move.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    // Exactly one line, naming the file, whichever way it is damaged.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    // The unit goes on keeping its settings in a fresh file.
    ASSERT_TRUE(sim_->Unit(0)->TurnVolumeKnob(-512));
    sim_.reset();
    std::string written;
    // Reading with the size limit the settings have also proves that a regular file took the place
    // of the folder, FIFO or link.
    ASSERT_EQ(Calyxon::Platform::ReadSmallFile(path, Calyxon::Sim::kSettingsFileLimit, &written),
              Calyxon::Platform::SmallFileResult::kOk);
    UnitState read;
    std::string name;
    ASSERT_TRUE(Calyxon::Sim::ReadSettingsText(written, &read, &name));
    EXPECT_EQ(read.masterVolume, -512);
  }
}

TEST_F(SettingsTest, AFadersDragIsWrittenAFewTimesFromTheWriterAndItsLastValueAtTheEnd) {
  Start(Persisting());
  std::mutex mutex;
  uint64_t writes = 0;
  std::set<std::thread::id> writers;
  // Kept until the driver is gone: its last write comes while it shuts down.
  sim_->SetSettingsWriteHook([&](const std::string&) {
    std::lock_guard lock(mutex);
    ++writes;
    writers.insert(std::this_thread::get_id());
  });
  auto written = [&] {
    std::lock_guard lock(mutex);
    return writes;
  };
  const fs::path path = FileOf(0);
  const auto file = OpenUnit(0);
  // The drag goes on until the writer has written three times, so it spans at least two
  // intervals; a writer that does not coalesce gets there at once.
  constexpr uint64_t kWritesDuringDrag = 3;
  constexpr int kMaxSteps = 50'000'000;
  const auto start = std::chrono::steady_clock::now();
  int steps = 0;
  int16_t gain = 0;
  while (written() < kWritesDuringDrag) {
    // Ends the test with a failure if the writer never gets to three writes, instead of looping
    // for ever.
    ASSERT_LT(++steps, kMaxSteps);
    // Stays within 16 bits: step 1 gives -1, step 29999 gives -29999 and step 30000 starts over at
    // 0.
    gain = static_cast<int16_t>(-(steps % 30000));
    // The command carries the gain as two bytes, high byte first: -300 is 0xFED4 and goes out as
    // FE, D4.
    const auto bits = static_cast<uint16_t>(gain);
    ASSERT_EQ(Ask(file, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMixInputGain,
                                    {0, 3, static_cast<uint8_t>(bits >> 8),
                                     static_cast<uint8_t>(bits)}))[0],
              Calyxon::Sim::kResponseAccepted);
  }
  Driver().Close(file);
  // Brings the last gain to disk and ends the writer, so the counts below are final.
  sim_.reset();
  const auto elapsed = std::chrono::steady_clock::now() - start;

  std::lock_guard lock(mutex);
  // Writes while the drag goes on are at least an interval apart, and one more comes at
  // shutdown.
  EXPECT_LE(writes, 2u + static_cast<uint64_t>(elapsed / Calyxon::Sim::kSettingsWriteInterval));
  EXPECT_LT(writes, static_cast<uint64_t>(steps) / 10);
  // One thread did all the writing, the one at shutdown included, and it was not the thread
  // sending the commands.
  EXPECT_EQ(writers.size(), 1u);
  EXPECT_EQ(writers.count(std::this_thread::get_id()), 0u);
  UnitState read;
  std::string name;
  ASSERT_TRUE(Calyxon::Sim::ReadSettingsText(ReadText(path), &read, &name));
  // Writes may skip values in between, but the last one sent has to be the one kept.
  EXPECT_EQ(read.mixes[0].inputs[3].gain, gain);
}

TEST_F(SettingsTest, AnUnpluggedUnitsLastChangeIsOnDiskWhenTheUnplugReturns) {
  Calyxon::Sim::Options options = Persisting();
  // Starts without units, so the one plugged in below, with its fixed identifier, is the only one.
  options.units = 0;
  Start(options);
  Calyxon::Sim::UnitSetup setup;
  setup.identifier = std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8};
  const uint32_t first = sim_->PlugUnit(setup);
  // Taken while the unit is plugged in, because its identifier is read from the unit.
  const fs::path path = FileOf(first);
  EXPECT_EQ(path.filename(), "0102030405060708.xml");
  // The knob takes an absolute level, so 300 quick changes end at -300, with no pause for the
  // writer in between.
  for (int16_t gain = -1; gain >= -300; --gain)
    ASSERT_TRUE(sim_->Unit(first)->TurnVolumeKnob(gain));
  ASSERT_TRUE(sim_->UnplugUnit(first));
  UnitState read;
  std::string name;
  // Read straight after the unplug, with the driver still running, so a write left for later would
  // be missed.
  ASSERT_TRUE(Calyxon::Sim::ReadSettingsText(ReadText(path), &read, &name));
  EXPECT_EQ(read.masterVolume, -300);
  // Plugged in again, the same unit starts from it.
  const uint32_t again = sim_->PlugUnit(setup);
  // The index may be a new one; the identifier is what leads the unit back to its file.
  EXPECT_EQ(sim_->Unit(again)->State().masterVolume, -300);
}

}  // namespace
}  // namespace Calyxon::SimTest
