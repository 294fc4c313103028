// The diagram page's blocks and texts as data: the page is drawn from these rows and a test
// measures every text against its box, so a subtitle that wraps, runs into a border or
// fills its box is caught before anyone sees it. Boxes are in the page bitmap's pixels.
#pragma once

#include <array>

namespace Calyxon::SkinGen::Diagram {

enum class Edge { Analogue, Digital, Computer, Mixes };

struct Box {
  double left, top, width, height;
};

// A block: a bold title and up to four lines of smaller text below it. Every line is set
// on its own (no wrapping) and must fit the box less its margins.
struct Block {
  Box box;
  const char* title;
  std::array<const char*, 4> lines;  // null from the first unused line on
  Edge edge;
};

// A free text beside the blocks (bus names, the key, the notes).
struct Label {
  Box box;
  const char* text;
  bool centred;  // else left-aligned
};

// Sizes in pixels of the 96-dpi page; the line texts are the page's smallest.
inline constexpr double kTitlePixels = 8;
inline constexpr double kLinePixels = 8;
inline constexpr double kMargin = 4;  // inside a box, on every side
inline constexpr double kTitleHeight = 11;
inline constexpr double kLineHeight = 9.5;
// Colours as 0xRRGGBB: the line texts and labels, and the block face they sit on (top and
// bottom of its gradient).
inline constexpr int kTextRgb = 0xB8BEC8;
inline constexpr int kFaceTopRgb = 0x2C3037;
inline constexpr int kFaceBottomRgb = 0x1C1F24;

inline constexpr Box kAnalogueIn{10, 30, 92, 44}, kDigitalIn{10, 96, 92, 38},
    kAdatIn{10, 156, 92, 38}, kPreamp{116, 30, 90, 44}, kSrcIn{116, 96, 90, 38},
    kAd{220, 30, 34, 44}, kFirewire{286, 30, 110, 52}, kMixer{286, 118, 110, 82},
    kSource{420, 30, 84, 44}, kMaster{420, 84, 84, 34}, kSrcOut{420, 150, 84, 34},
    kPhonesSource{420, 252, 84, 44}, kDa{512, 30, 28, 44}, kAnalogueOut{550, 30, 82, 54},
    kDigitalOut{550, 150, 82, 40}, kAdatOut{550, 204, 82, 36}, kPhones{550, 252, 82, 44};

inline constexpr std::array<Block, 17> kBlocks = {{
    {kAnalogueIn, "ANALOGUE IN", {"1-8 · MIC 1-4", "INST 1-2"}, Edge::Analogue},
    {kPreamp, "PREAMP", {"+48V · 80Hz · RIAA", "Ø · CLIPSAFE"}, Edge::Analogue},
    {kAd, "A/D", {}, Edge::Analogue},
    {kDigitalIn, "DIGITAL IN", {"S/PDIF · TOSLINK"}, Edge::Digital},
    {kSrcIn, "SRC", {"rate converter (DI)"}, Edge::Digital},
    {kAdatIn, "ADAT IN", {"optical · 8 ch"}, Edge::Digital},
    {kFirewire, "FIREWIRE", {"record to and play", "from the computer (DAW)"}, Edge::Computer},
    {kMixer,
     "MONITOR MIXER",
     {"6 mixes of 12 inputs:", "AI 1-8 · DI 1-2 · DAW 1/2", "gain · pan · mute", "solo · link"},
     Edge::Mixes},
    {kSource, "SOURCE", {"each pair:", "Mixer or DAW"}, Edge::Mixes},
    {kMaster, "MASTER VOL", {"assignable · mute"}, Edge::Analogue},
    {kDa, "D/A", {}, Edge::Analogue},
    {kAnalogueOut, "ANALOGUE OUT", {"1-8", "+4 dBu / -10 dBV"}, Edge::Analogue},
    {kSrcOut, "SRC", {"rate converter (DO)"}, Edge::Digital},
    {kDigitalOut, "DIGITAL OUT", {"S/PDIF · AES3"}, Edge::Digital},
    {kAdatOut, "ADAT OUT", {"optical · 8 ch"}, Edge::Digital},
    {kPhonesSource, "PHONES SRC", {"a pair's bus", "or the phones mix"}, Edge::Mixes},
    {kPhones, "HEADPHONES", {"1 / 2"}, Edge::Analogue},
}};

inline constexpr std::array<Label, 9> kLabels = {{
    {{228, 204, 80, 12}, "AI 1-8 · DI 1-2", true},
    {{346, 88, 46, 24}, "DAW 1/2", false},
    {{529, 95, 20, 12}, "VOL", false},
    {{40, 320, 90, 12}, "ANALOGUE", false},
    {{40, 336, 90, 12}, "DIGITAL AUDIO", false},
    {{164, 320, 96, 12}, "COMPUTER (DAW)", false},
    {{164, 336, 96, 12}, "MIXES", false},
    {{270, 320, 360, 12}, "Mixes: AO 1/2, AO 3/4, AO 5/6, AO 7/8, DO 1/2 and PHONES.", false},
    {{270, 336, 360, 12},
     "The clock follows the CLOCK choice: local, DI, ADAT, wordclock or the DAW.",
     false},
}};

}  // namespace Calyxon::SkinGen::Diagram
