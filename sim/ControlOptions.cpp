// The control device's options and the set-up they make: rates, buffer size, latency,
// each unit's sync plugs and source.
#include <charconv>
#include <span>

#include "sim/ControlSetup.h"
#include "sim/OptionText.h"

namespace Calyxon::Sim {

namespace {

// Larger than the eight rates a record holds, so an option can set up a list whose count exceeds
// what the record carries.
constexpr size_t kMaxOptionRates = 32;

struct PlugWord {
  std::string_view word;
  SyncPlug plug;
};

constexpr PlugWord kPlugWords[] = {
    {"pcr", SyncPlug::PcrCompound}, {"msu", SyncPlug::MsuSynch},     {"hw", SyncPlug::ExtHardware},
    {"spdif", SyncPlug::ExtSpdif},  {"wclock", SyncPlug::ExtWClock}, {"adat", SyncPlug::ExtAdat},
};

// Gives each plug one bit by its enum value, so ExtSpdif, at 3, is 0x08. The byte has room for
// eight plugs; a ninth would be lost in the cast.
uint8_t Bit(SyncPlug plug) { return static_cast<uint8_t>(1u << static_cast<unsigned>(plug)); }

// Decimal, or hexadecimal after "0x".
bool ParseWord(std::string_view text, uint32_t* value) {
  int base = 10;
  // A bare "0x" is too short to count as a prefix and then fails as a decimal, because parsing
  // stops at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  uint32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  // The whole text must be used up, so "48k" fails, as does a number too large for 32 bits. The
  // caller's value is written only on success.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *value = parsed;
  return true;
}

// The number of parts must match exactly. A bad part leaves the earlier words already written, so
// callers parse into a local array and copy it on success.
bool ParseWords(std::string_view text, std::span<uint32_t> words) {
  const std::vector<std::string_view> parts = SplitOption(text, ':');
  if (parts.size() != words.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!ParseWord(parts[i], &words[i])) return false;
  }
  return true;
}

bool ParsePlug(std::string_view text, SyncPlug* plug) {
  for (const PlugWord& entry : kPlugWords) {
    if (text == entry.word) {
      *plug = entry.plug;
      return true;
    }
  }
  return false;
}

// "[<unit>:]<rest>": the unit index when one is given.
bool SplitUnit(std::string_view text, std::optional<uint32_t>* unit, std::string_view* rest) {
  // "1:spdif/adat" gives unit 1 and the rest "spdif/adat". Without a colon the whole text is the
  // rest and no unit is set. Text before a colon must be a number, so "spdif:adat" fails.
  const size_t colon = text.find(':');
  unit->reset();
  *rest = text;
  if (colon == std::string_view::npos) return true;
  uint32_t index = 0;
  if (!ParseWord(TrimOption(text.substr(0, colon)), &index)) return false;
  *unit = index;
  *rest = TrimOption(text.substr(colon + 1));
  return true;
}

}  // namespace

std::string_view SyncPlugName(SyncPlug plug) {
  switch (plug) {
    case SyncPlug::PcrCompound:
      return "PCR Compound Input";
    case SyncPlug::MsuSynch:
      return "MSU Synch Output";
    case SyncPlug::ExtHardware:
      return "Ext Hardware Sync";
    case SyncPlug::ExtSpdif:
      return "Ext SPDIF Input";
    case SyncPlug::ExtWClock:
      return "Ext WClock Input";
    case SyncPlug::ExtAdat:
      return "Ext ADAT/S-MUX Input";
  }
  return {};
}

// The common mask and the unit's own are combined, so a unit can lose further plugs but not regain
// one. If adat is missing for all and spdif for unit 1, unit 1 lacks both. The loop keeps the
// enum's order, which is the order of reporting.
std::vector<SyncPlug> ControlSetup::PlugsOf(uint32_t unit) const {
  uint8_t missing = missingPlugs;
  if (auto it = unitMissingPlugs.find(unit); it != unitMissingPlugs.end()) missing |= it->second;
  std::vector<SyncPlug> plugs;
  for (size_t i = 0; i < kSyncPlugKinds; ++i) {
    const auto plug = static_cast<SyncPlug>(i);
    if ((missing & Bit(plug)) == 0) plugs.push_back(plug);
  }
  return plugs;
}

// A unit's own source replaces the common one. It is not checked against the plugs that PlugsOf
// leaves.
SyncPlug ControlSetup::SourceOf(uint32_t unit) const {
  auto it = unitSources.find(unit);
  return it == unitSources.end() ? source : it->second;
}

// These are the same keys that ParseControlOption handles, so a new option has to be added in both
// places.
bool IsControlOptionKey(std::string_view key) {
  for (std::string_view known : {"rates", "rate", "buffer", "latency", "noplugs", "source"}) {
    if (key == known) return true;
  }
  return false;
}

bool ParseControlOption(std::string_view key, std::string_view value, ControlSetup* setup) {
  if (key == "rates") {
    std::vector<uint32_t> rates;
    for (std::string_view part : SplitOption(value, '/')) {
      uint32_t rate = 0;
      if (!ParseWord(part, &rate) || rate == 0) return false;
      rates.push_back(rate);
    }
    if (rates.size() > kMaxOptionRates) return false;
    // The list is replaced as a whole, and only once every rate has parsed, so a bad entry leaves
    // the earlier list in place.
    setup->sampleRates = std::move(rates);
    return true;
  }
  if (key == "rate") return ParseWord(value, &setup->sampleRate) && setup->sampleRate != 0;
  if (key == "buffer") {
    uint32_t words[4] = {};
    // The order is minimum, maximum, step, current, as in "1000:20000:1000:5000". Only the limits
    // are compared; the current size may lie outside them.
    if (!ParseWords(value, words) || words[0] > words[1]) return false;
    setup->buffer = BufferSizeInfo{words[0], words[1], words[2], words[3]};
    return true;
  }
  if (key == "latency") {
    uint32_t words[2] = {};
    if (!ParseWords(value, words)) return false;
    // Sets two fields rather than the whole record, so the reserved words keep their values.
    setup->latency.current = words[0];
    setup->latency.step = words[1];
    return true;
  }
  std::optional<uint32_t> unit;
  std::string_view rest;
  if (!SplitUnit(value, &unit, &rest)) return false;
  if (key == "noplugs") {
    uint8_t missing = 0;
    for (std::string_view part : SplitOption(rest, '/')) {
      SyncPlug plug{};
      if (!ParsePlug(part, &plug)) return false;
      missing |= Bit(plug);
    }
    if (unit) {
      // Repeated options add up: "1:spdif" followed by "1:adat" leaves out both. A unit's first
      // option starts from an empty mask, which the map creates here.
      setup->unitMissingPlugs[*unit] |= missing;
    } else {
      setup->missingPlugs |= missing;
    }
    return true;
  }
  if (key == "source") {
    SyncPlug plug{};
    if (!ParsePlug(rest, &plug)) return false;
    if (unit) {
      // Here a later option for the same unit replaces the earlier one.
      setup->unitSources[*unit] = plug;
    } else {
      setup->source = plug;
    }
    return true;
  }
  return false;
}

}  // namespace Calyxon::Sim
