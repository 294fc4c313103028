/*
 * Builds both gain scales at compile time, so the accessors only hand out references to finished,
 * constant tables. A fader or knob position is the index into its table. The fader's gains fall
 * from 0 dB to off, while the knob's rise from off, an order that the knob's searches by gain
 * depend on.
 */
#include "gui/widgets/GainTables.h"

namespace Calyxon::GUI {
namespace {

// Gain of a quarter-decibel count (negative), as stored.
constexpr std::int16_t FromQuarters(int quarters) {
  // The remainder of a negative count is negative or zero in C++, hence the test against 0: −4
  // gives −256, −2 gives −128 − 1 = −129.
  return static_cast<std::int16_t>(quarters * 64 - (quarters % 4 != 0 ? 1 : 0));
}

constexpr std::array<std::int16_t, kMixFaderPositions> BuildMixFader() {
  std::array<std::int16_t, kMixFaderPositions> t{};
  int k = 0;
  for (int i = 0; i < 80; ++i) t[k++] = FromQuarters(-i);                 // 0 … −19.75 dB
  for (int i = 0; i < 60; ++i) t[k++] = FromQuarters(-80 - 2 * i);        // −20 … −49.5 dB
  for (int i = 0; i < 11; ++i) t[k++] = FromQuarters(-4 * (50 + i));      // −50 … −60 dB
  for (int i = 0; i < 14; ++i) t[k++] = FromQuarters(-4 * (62 + 2 * i));  // −62 … −88 dB
  // The 80 + 60 + 11 + 14 entries before it leave k at 165, the last index.
  t[k] = kGainOff;
  return t;
}

constexpr std::int16_t Db(int db) { return static_cast<std::int16_t>(db * 256); }

constexpr std::array<std::int16_t, kMasterVolumePositions> BuildMasterVolume() {
  std::array<std::int16_t, kMasterVolumePositions> t{kGainOff, Db(-62), Db(-52), Db(-46),
                                                     Db(-42),  Db(-40), Db(-38)};
  int k = 7;
  for (int db = -36; db <= -8; db += 2) t[k++] = Db(db);  // positions 7 … 21
  for (int db = -7; db <= 0; ++db) t[k++] = Db(db);       // positions 22 … 29
  return t;
}

constexpr auto kMixFader = BuildMixFader();
constexpr auto kMasterVolume = BuildMasterVolume();
static_assert(kMixFader[79] == -5057 && kMixFader[80] == -5120 && kMixFader[164] == -22528);
static_assert(kMasterVolume[21] == -2048 && kMasterVolume[22] == -1792 && kMasterVolume[29] == 0);

}  // namespace

const std::array<std::int16_t, kMixFaderPositions>& MixFaderGains() { return kMixFader; }
const std::array<std::int16_t, kMasterVolumePositions>& MasterVolumeGains() {
  return kMasterVolume;
}

}  // namespace Calyxon::GUI
