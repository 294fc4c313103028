// The program's string table. Tooltips carry at most one "%s" or "%d", filled in by the
// view with the channel, pair or bus they belong to. Texts the user already knows from
// the unit's documentation and earlier releases are kept letter for letter, slips
// included ("heaphones").
#include "res/Strings.h"

#include <algorithm>
#include <array>

#include "res/ResourceIds.h"

namespace Calyxon::Res {
namespace {

struct Entry {
  int id;
  const char* text;  // UTF-8
};

constexpr std::array kTable = {
    Entry{kStrOleInitFailed,
          "OLE initialization failed.  Make sure that the OLE libraries are the correct "
          "version."},
    Entry{kStrAboutMenu, "&About Calyxon..."},
    // Page tabs.
    Entry{102, "Display input settings"},
    Entry{103, "Display output settings"},
    Entry{104, "Display mix settings for analogue outputs 1&2"},
    Entry{105, "Display mix settings for analogue outputs 3&4"},
    Entry{106, "Display mix settings for analogue outputs 5&6"},
    Entry{107, "Display mix settings for analogue outputs 7&8"},
    Entry{108, "Display mix settings for digital outputs 1&2"},
    Entry{109, "Display mix settings for heaphones"},
    Entry{110, "Display ADAT meters and settings"},
    Entry{111, "Display the signal flow diagram"},
    // Header.
    Entry{127, "Select the unit to control"},
    Entry{128, "Sample rate"},
    Entry{129, "Displays the help manual"},
    Entry{130, "Identify: flashes the front panel of this unit"},
    Entry{131, "Clock source"},
    Entry{132, "Front panel meters: default for all units"},
    Entry{133, "Front panel meters of this unit"},
    Entry{134, "Loads a configuration file"},
    Entry{135, "Saves the current settings to a configuration file"},
    Entry{136, "Driver buffer size (microseconds)"},
    Entry{137, "Latency (milliseconds)"},
    Entry{138, "ADAT mode"},
    Entry{139, "Wordclock output"},
    Entry{140, "Sample rate converter: off, on the digital input or on the digital output"},
    // Input page.
    Entry{143, "Line-up level +4 dBu"},
    Entry{144, "Line-up level -10 dBV"},
    Entry{145, "%s Clipsafe soft limiter"},
    Entry{146, "%s Phantom power (48 V)"},
    Entry{147, "%s Input filter"},
    Entry{148, "%s Phase reverse"},
    Entry{149, "%s Microphone gain (dB)"},
    Entry{150, "%s Instrument gain (dB)"},
    Entry{151, "Digital input type: S/PDIF (coaxial) or Toslink (optical)"},
    Entry{152, "Digital input unlocked"},
    Entry{153, "Digital input asynchronous"},
    Entry{154, "Mid+side decoding of the input pair"},
    Entry{155, "Analogue input %d meter"},
    Entry{156, "Digital input %d meter"},
    Entry{157, "Analogue output %d meter"},
    Entry{158, "Digital output %d meter"},
    Entry{159, "Overload indicator - click to reset"},
    Entry{160, "Input %d Clipsafe activity"},
    // Output page.
    Entry{169, "Master volume"},
    Entry{170, "Headphones listen to the %s bus"},
    Entry{171, "%s output source"},
    Entry{172, "Headphone output source"},
    Entry{173, "Digital output bit depth and noise shaping"},
    Entry{175, "Digital output sample rate"},
    Entry{176, "Digital output sync source"},
    Entry{177, "Master mute"},
    Entry{178, "Headphone %d meter"},
    Entry{179, "Computer playback %d meter"},
    // Mix and ADAT pages.
    Entry{180, "Stereo link"},
    Entry{181, "Show ADAT send meters"},
    Entry{182, "Show ADAT return meters"},
    Entry{183, "ADAT send channel %d meter"},
    Entry{184, "ADAT return channel %d meter"},
    Entry{kStrWindowTitle, "Calyxon Control Panel"},
    Entry{190, "Digital output channel status: consumer (S/PDIF) or professional (AES3)"},
    Entry{kStrCannotConnect, "Error: Cannot connect to Calyxon. "},
    Entry{196, "Volume lock"},
    Entry{kStrAlwaysOnTop, "Always on top"},
    Entry{201, "%s Pan"},
    Entry{202, "%s Gain"},
    Entry{203, "%s Mute"},
    Entry{204, "%s Solo"},
    Entry{205, "%s Balance"},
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
    Entry{kStrItemKrv1 + 1, "KRV2"},
    Entry{kStrItemKrv1 + 2, "KRV3"},
    Entry{kStrItemKrv4, "KRV4"},
    Entry{kStrDescribeKrv1, "16 bit output with KRV1 noise shaping"},
    Entry{kStrDescribeKrv1 + 1, "16 bit output with KRV2 noise shaping"},
    Entry{kStrDescribeKrv1 + 2, "16 bit output with KRV3 noise shaping"},
    Entry{kStrDescribeKrv4, "16 bit output with KRV4 noise shaping"},
    Entry{kStrDescribe16Bit, "16 bit output with no noise shaping"},
    Entry{kStrDescribe24Bit, "24 bit output"},
};

constexpr bool IdsAscending() {
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    if (kTable[i - 1].id >= kTable[i].id) return false;
  }
  return true;
}
static_assert(IdsAscending(), "string table ids must be unique and ascending");

}  // namespace

QString String(int id) {
  auto it = std::lower_bound(kTable.begin(), kTable.end(), id,
                             [](const Entry& e, int v) { return e.id < v; });
  if (it == kTable.end() || it->id != id) return {};
  return QString::fromUtf8(it->text);
}

std::vector<int> StringIds() {
  std::vector<int> ids;
  ids.reserve(kTable.size());
  for (const Entry& e : kTable) ids.push_back(e.id);
  return ids;
}

}  // namespace Calyxon::Res
