// The program's string table. Tooltips carry at most one "%s" or "%d", filled in by the
// view with the channel, pair or bus they belong to. Every text is the panel's settled
// wording and is kept letter for letter, slips included ("heaphones"): users and their
// scripts match on these texts, so a change of wording is a change of the panel's
// behaviour, never a tidy-up.
#include "res/Strings.h"

#include <algorithm>
#include <array>

#include "res/ResourceIds.h"

namespace Calyxon::Res {
namespace {

// One row of the table. The text points to a string literal, which lives as long as the program,
// so a row owns nothing and the whole table can be a compile-time constant.
struct Entry {
  int id;
  const char* text;  // UTF-8
};

// The element type and the row count are deduced from the rows, so a new row needs no count
// changed, but each must be spelled as an Entry. Rows stand in ascending order of id, not by
// topic: the channel status tooltip, for one, comes after the window title. A new row goes where
// the value of its id puts it. kStrUnitTooltip takes three values, a string and two integers, and
// the last is printed in hexadecimal with at least two digits: 2 and 10 read as "2.0a".
constexpr std::array kTable = {
    Entry{kStrOleInitFailed,
          "OLE initialization failed.  Make sure that the OLE libraries are the correct "
          "version."},
    Entry{kStrAboutMenu, "&About Calyxon..."},
    // Page tabs.
    Entry{kStrTipTabInput, "Display input settings"},
    Entry{kStrTipTabOutput, "Display output settings"},
    Entry{kStrTipTabMixAo12, "Display mix settings for analogue outputs 1&2"},
    Entry{kStrTipTabMixAo34, "Display mix settings for analogue outputs 3&4"},
    Entry{kStrTipTabMixAo56, "Display mix settings for analogue outputs 5&6"},
    Entry{kStrTipTabMixAo78, "Display mix settings for analogue outputs 7&8"},
    Entry{kStrTipTabMixDo12, "Display mix settings for digital outputs 1&2"},
    Entry{kStrTipTabMixHeadphones, "Display mix settings for heaphones"},
    Entry{kStrTipTabAdat, "Display ADAT meters and settings"},
    Entry{kStrTipTabDiagram, "Display the signal flow diagram"},
    // Header.
    Entry{kStrTipUnit, "Select the unit to control"},
    Entry{kStrTipSampleRate, "Sample rate"},
    Entry{kStrTipHelp, "Displays the help manual"},
    Entry{kStrTipIdentify, "Identify: flashes the front panel of this unit"},
    Entry{kStrTipSyncSource, "Clock source"},
    Entry{kStrTipFpMetersAll, "Front panel meters: default for all units"},
    Entry{kStrTipFpMetersUnit, "Front panel meters of this unit"},
    Entry{kStrTipLoad, "Loads a configuration file"},
    Entry{kStrTipSave, "Saves the current settings to a configuration file"},
    Entry{kStrTipBufferSize, "Driver buffer size (microseconds)"},
    Entry{kStrTipLatency, "Latency (milliseconds)"},
    Entry{kStrTipAdatMode, "ADAT mode"},
    Entry{kStrTipWordclock, "Wordclock output"},
    Entry{kStrTipSrc, "Sample rate converter: off, on the digital input or on the digital output"},
    // Input page.
    Entry{kStrTipLineUpPlus4, "Line-up level +4 dBu"},
    Entry{kStrTipLineUpMinus10, "Line-up level -10 dBV"},
    Entry{kStrTipClipsafe, "%s Clipsafe soft limiter"},
    Entry{kStrTipPhantom, "%s Phantom power (48 V)"},
    Entry{kStrTipFilter, "%s Input filter"},
    Entry{kStrTipPhase, "%s Phase reverse"},
    Entry{kStrTipMicGain, "%s Microphone gain (dB)"},
    Entry{kStrTipInstGain, "%s Instrument gain (dB)"},
    Entry{kStrTipDiType, "Digital input type: S/PDIF (coaxial) or Toslink (optical)"},
    Entry{kStrTipDiUnlocked, "Digital input unlocked"},
    Entry{kStrTipDiAsync, "Digital input asynchronous"},
    Entry{kStrTipMidSide, "Mid+side decoding of the input pair"},
    Entry{kStrTipInputMeter, "Analogue input %d meter"},
    Entry{kStrTipDiMeter, "Digital input %d meter"},
    Entry{kStrTipOutputMeter, "Analogue output %d meter"},
    Entry{kStrTipDoMeter, "Digital output %d meter"},
    Entry{kStrTipOverload, "Overload indicator - click to reset"},
    Entry{kStrTipClipsafeActivity, "Input %d Clipsafe activity"},
    // Output page.
    Entry{kStrTipMasterVolume, "Master volume"},
    Entry{kStrTipHeadphoneBus, "Headphones listen to the %s bus"},
    Entry{kStrTipOutputSource, "%s output source"},
    Entry{kStrTipHeadphoneSource, "Headphone output source"},
    Entry{kStrTipBitDepth, "Digital output bit depth and noise shaping"},
    Entry{kStrTipDoSampleRate, "Digital output sample rate"},
    Entry{kStrTipDoSync, "Digital output sync source"},
    Entry{kStrTipMasterMute, "Master mute"},
    Entry{kStrTipHeadphoneMeter, "Headphone %d meter"},
    Entry{kStrTipPlaybackMeter, "Computer playback %d meter"},
    // Mix and ADAT pages.
    Entry{kStrTipStereoLink, "Stereo link"},
    Entry{kStrTipAdatSend, "Show ADAT send meters"},
    Entry{kStrTipAdatReturn, "Show ADAT return meters"},
    Entry{kStrTipAdatSendMeter, "ADAT send channel %d meter"},
    Entry{kStrTipAdatReturnMeter, "ADAT return channel %d meter"},
    Entry{kStrWindowTitle, "Calyxon Control Panel"},
    Entry{kStrTipChannelStatus,
          "Digital output channel status: consumer (S/PDIF) or professional (AES3)"},
    Entry{kStrCannotConnect, "Error: Cannot connect to Calyxon. "},
    Entry{kStrTipVolumeLock, "Volume lock"},
    Entry{kStrAlwaysOnTop, "Always on top"},
    Entry{kStrTipPan, "%s Pan"},
    Entry{kStrTipGain, "%s Gain"},
    Entry{kStrTipMute, "%s Mute"},
    Entry{kStrTipSolo, "%s Solo"},
    Entry{kStrTipBalance, "%s Balance"},
    // Messages and dialog texts.
    Entry{kStrHelpNotFound, "Help files not found. Please reinstall this control panel"},
    Entry{kStrUnitTooltip, "%s, Hardware version: %d.%02x"},
    Entry{kStrAboutTitle, "About Calyxon"},
    Entry{kStrAboutVersion, "Calyxon Version 1.07"},
    Entry{kStrAboutCopyright, "Copyright (C) Veltrane. All rights reserved."},
    Entry{kStrXmlFilter, "XML Files (*.xml)||"},
    Entry{kStrLedBrightness, "LED Brightness"},
    Entry{kStrLedMax, "Max"},
    Entry{kStrLedHigh, "High"},
    Entry{kStrLedLow, "Low"},
    Entry{kStrLedMin, "Min"},
    // Selector items.
    Entry{kStrItemInput, "Input"},
    Entry{kStrItemOutput, "Output"},
    Entry{kStrItemFollowGlobal, "Follow Global"},
    Entry{kStrItemSlave, "Slave"},
    Entry{kStrItemPcDaw, "PC DAW"},
    Entry{kStrItemLocal, "Local"},
    Entry{kStrItemDi, "DI"},
    Entry{kStrItemWck, "WCK"},
    Entry{kStrItemCsp, "CSP"},
    Entry{kStrItemAdat, "ADAT"},
    Entry{kStrItemOff, "Off"},
    Entry{kStrItemDo, "DO"},
    Entry{kStrItemFsWordclock, "fs (wordclock)"},
    Entry{kStrItemBaseClock, "Base clock"},
    Entry{kStrItem256xClock, "256x clock"},
    Entry{kStrItemSpdif, "S/PDIF"},
    Entry{kStrItemToslink, "Toslink"},
    Entry{kStrItemAes3, "AES3"},
    Entry{kStrItemFlat, "Flat"},
    Entry{kStrItem80Hz, "80Hz"},
    Entry{kStrItemRiaa, "RIAA"},
    Entry{kStrItemBus, "Bus"},
    Entry{kStrItemDaw, "DAW"},
    Entry{kStrItemMixer, "Mixer"},
    Entry{kStrItem24Bit, "24 bit"},
    Entry{kStrItem16Bit, "16 bit"},
    Entry{kStrItemKrv1, "KRV1"},
    Entry{kStrItemKrv2, "KRV2"},
    Entry{kStrItemKrv3, "KRV3"},
    Entry{kStrItemKrv4, "KRV4"},
    Entry{kStrDescribeKrv1, "16 bit output with KRV1 noise shaping"},
    Entry{kStrDescribeKrv2, "16 bit output with KRV2 noise shaping"},
    Entry{kStrDescribeKrv3, "16 bit output with KRV3 noise shaping"},
    Entry{kStrDescribeKrv4, "16 bit output with KRV4 noise shaping"},
    Entry{kStrDescribe16Bit, "16 bit output with no noise shaping"},
    Entry{kStrDescribe24Bit, "24 bit output"},
    Entry{kStrTipNoBuffer, "Buffer size: set by the audio server, and none is running"},
    Entry{kStrTipLatencyOfServer,
          "Latency: the audio server's own (periods of the device), not set from here"},
};

// Compares each row with the one before it. As the order is transitive, that covers the whole
// table. Starting at 1 keeps i - 1 in range and lets a table of one row pass.
constexpr bool IdsAscending() {
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    // Equal ids fail as well as falling ones: 10, 20, 20 is turned down at i = 2. A duplicate
    // would otherwise leave its second row out of reach, since the search stops at the first
    // match.
    if (kTable[i - 1].id >= kTable[i].id) return false;
  }
  return true;
}
// Checked while compiling, so a misplaced row stops the build. Without it the binary search in
// String() could miss a row that is in the table, and StringIds() could return ids out of order.
static_assert(IdsAscending(), "string table ids must be unique and ascending");

}  // namespace

// Finds the row by binary search and builds a new string from it on each call. Placeholders such
// as "%s" come back unfilled, and so does the trailing space of kStrCannotConnect; the caller gets
// the text exactly as the table has it.
QString String(int id) {
  // Stops at the first row whose id is not below the wanted one. With ids 10, 20 and 30, a search
  // for 20 stops at 20, one for 25 stops at 30, and one for 35 runs to the end. The comparison
  // takes a row on its left and a bare id on its right, so no dummy row is needed.
  auto it = std::lower_bound(kTable.begin(), kTable.end(), id,
                             [](const Entry& e, int v) { return e.id < v; });
  // The end test must come first, because the end iterator may not be read. The second test turns
  // down a near miss, such as the row 30 found for 25. The empty result is a null QString, for
  // which isEmpty() is also true.
  if (it == kTable.end() || it->id != id) return {};
  // Decodes the bytes into a QString with storage of its own, which does not refer back to the
  // table.
  return QString::fromUtf8(it->text);
}

// Reads the ids from the table itself, so the list cannot drift from what String() can find. The
// ascending order comes from the check above; nothing is sorted here. The caller owns the vector.
std::vector<int> StringIds() {
  std::vector<int> ids;
  // The final size is known, so the loop below never has to reallocate.
  ids.reserve(kTable.size());
  for (const Entry& e : kTable) ids.push_back(e.id);
  return ids;
}

}  // namespace Calyxon::Res
