// Parsing the simulator's option text.
#include "sim/Options.h"

#include <charconv>

#include "sim/OptionText.h"

namespace Calyxon::Sim {

namespace {

// Decimal, or hexadecimal after "0x".
bool ParseNumber(std::string_view text, uint64_t max, uint64_t* value) {
  int base = 10;
  // A bare "0x" is too short to count as a prefix, so it is read as decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  uint64_t parsed = 0;
  // For an unsigned value from_chars takes no sign and no leading blank, so "-1" and "+1" fail.
  // The end check refuses trailing characters such as "12k", and a number too large for 64 bits
  // comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  if (error != std::errc() || end != text.data() + text.size() || parsed > max) return false;
  *value = parsed;
  return true;
}

// Takes decimal or hexadecimal up to 255; "256" fails instead of wrapping to 0. *value is
// untouched on failure.
bool ParseByte(std::string_view text, uint8_t* value) {
  uint64_t parsed = 0;
  if (!ParseNumber(text, 0xFF, &parsed)) return false;
  *value = static_cast<uint8_t>(parsed);
  return true;
}

bool ParseFlag(std::string_view text, bool* value) {
  if (text == "0" || text == "1") {
    *value = text == "1";
    return true;
  }
  return false;
}

// "M.m" or "M.m.b.r", decimal bytes.
bool ParseVersion(std::string_view text, bool fourParts, FirmwareVersion* version) {
  const std::vector<std::string_view> parts = SplitOption(text, '.');
  if (parts.size() != 2 && !(fourParts && parts.size() == 4)) return false;
  // Parts that are not given stay 0, so "1.3" becomes 1.3.0.0.
  uint8_t bytes[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > 3 || parts[i].starts_with("0x")) return false;
    if (!ParseByte(parts[i], &bytes[i])) return false;
  }
  *version = FirmwareVersion{bytes[0], bytes[1], bytes[2], bytes[3]};
  return true;
}

bool ParseInputType(std::string_view text, InputType* type) {
  if (text == "line")
    *type = InputType::Line;
  else if (text == "mic")
    *type = InputType::Mic;
  else if (text == "inst")
    *type = InputType::Instrument;
  else
    return false;
  return true;
}

// "<code>:<value>[:<count>]"
bool ParseRequestFault(std::string_view text, RequestFault::Kind kind, RequestFault* fault) {
  // For example "0x10:5:2" gives code 16, value 5 and count 2, while "0x10:5" leaves the count at
  // kUnlimited.
  const std::vector<std::string_view> parts = SplitOption(text, ':');
  if (parts.size() != 2 && parts.size() != 3) return false;
  uint64_t code = 0;
  uint64_t value = 0;
  uint64_t count = 0;
  if (!ParseNumber(parts[0], 0xFFFFFFFF, &code) || !ParseNumber(parts[1], 0xFFFFFFFF, &value)) {
    return false;
  }
  fault->kind = kind;
  fault->code = static_cast<uint32_t>(code);
  fault->value = static_cast<uint32_t>(value);
  fault->count = kUnlimited;
  if (parts.size() == 3) {
    // The maximum is the largest 32-bit int, so the cast below keeps the value. A count of 0 is
    // refused, and so is an empty one, as in "1:2:".
    if (!ParseNumber(parts[2], 0x7FFFFFFF, &count) || count == 0) return false;
    fault->count = static_cast<int>(count);
  }
  return true;
}

// "<command>[:<response>]", the command a vendor command byte, "notify" or "signalsource".
bool ParseCommandFault(std::string_view text, CommandFault* fault) {
  const std::vector<std::string_view> parts = SplitOption(text, ':');
  if (parts.size() != 1 && parts.size() != 2) return false;
  *fault = CommandFault{};
  uint8_t byte = 0;
  // The two words are tried before the number, since they stand for keys that are not typed as a
  // command byte.
  if (parts[0] == "notify") {
    fault->command = kNotifyFrameKey;
  } else if (parts[0] == "signalsource") {
    fault->command = kSignalSourceKey;
  } else if (ParseByte(parts[0], &byte)) {
    fault->command = byte;
  } else {
    return false;
  }
  // Without a second part the response keeps the default that CommandFault gives it.
  if (parts.size() == 2) {
    if (!ParseByte(parts[1], &byte)) return false;
    fault->response = byte;
  }
  return true;
}

// Writes into *o as it goes and can fail halfway, for example after clearing the names. The caller
// must therefore pass a copy that it can throw away.
bool ParseItem(std::string_view key, std::string_view value, Options* o) {
  uint64_t number = 0;
  if (key == "units") {
    if (!ParseNumber(value, kMaxUnits, &number)) return false;
    o->units = static_cast<uint32_t>(number);
  } else if (key == "firmware") {
    std::vector<FirmwareVersion> list;
    // An empty value still splits into one empty part, which ParseVersion refuses, so the list
    // that replaces the old one has at least one entry.
    for (std::string_view part : SplitOption(value, '/')) {
      FirmwareVersion version;
      if (!ParseVersion(part, true, &version)) return false;
      list.push_back(version);
    }
    o->firmware = std::move(list);
  } else if (key == "driver") {
    FirmwareVersion version;
    if (!ParseVersion(value, false, &version)) return false;
    o->driverMajor = version.major;
    o->driverMinor = version.minor;
  } else if (key == "names") {
    o->names.clear();
    for (std::string_view part : SplitOption(value, '/')) {
      // A name has 1 to 39 bytes. It cannot contain '/', ',' or ';', because those have already
      // split the text.
      if (part.empty() || part.size() >= 40) return false;
      o->names.emplace_back(part);
    }
  } else if (key == "inputs") {
    const std::vector<std::string_view> parts = SplitOption(value, '/');
    if (parts.size() > kMicChannels) return false;
    // Channels that are not listed go back to the value-initialised type; they do not keep what an
    // earlier "inputs" item set.
    std::array<InputType, kMicChannels> types{};
    for (size_t c = 0; c < parts.size(); ++c) {
      if (!ParseInputType(parts[c], &types[c])) return false;
      // Instrument is accepted only on the first kInstChannels channels, so the position in the
      // list matters as well as the word.
      if (types[c] == InputType::Instrument && c >= kInstChannels) return false;
    }
    o->inputs = types;
  } else if (key == "volume") {
    // Parsed here because ParseNumber takes no minus sign. The wider int lets the range check see
    // the true number: 40000 is refused, where a direct cast would give -25536.
    int parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || end != value.data() + value.size() || parsed < -32768 ||
        parsed > 32767) {
      return false;
    }
    o->masterVolume = static_cast<int16_t>(parsed);
  } else if (key == "unlocked") {
    return ParseFlag(value, &o->digitalUnlocked);
  } else if (key == "async") {
    return ParseFlag(value, &o->digitalAsynchronous);
  } else if (key == "persist") {
    return ParseFlag(value, &o->persist);
  } else if (key == "signals") {
    if (value == "live")
      o->signals = SignalMode::Live;
    else if (value == "steady")
      o->signals = SignalMode::Steady;
    else if (value == "off")
      o->signals = SignalMode::Off;
    else
      return false;
  } else if (key == "fail" || key == "pend" || key == "truncate") {
    // The three keys share one syntax and differ only in the kind stored. Repeated items add up,
    // in the order given, while a repeated "units" or "volume" replaces the earlier one.
    const RequestFault::Kind kind = key == "fail"   ? RequestFault::Kind::Fail
                                    : key == "pend" ? RequestFault::Kind::Pend
                                                    : RequestFault::Kind::Truncate;
    RequestFault fault;
    if (!ParseRequestFault(value, kind, &fault)) return false;
    o->requestFaults.push_back(fault);
  } else if (key == "refuse") {
    CommandFault fault;
    if (!ParseCommandFault(value, &fault)) return false;
    o->commandFaults.push_back(fault);
  } else {
    // Keys that match no branch above belong to the control device.
    return ParseControlOption(key, value, &o->control);
  }
  return true;
}

// Lets ParseOptions tell an unknown key from a bad value. A new key needs an entry here as well as
// a branch in ParseItem, or it is refused before ParseItem sees it.
bool KnownKey(std::string_view key) {
  for (std::string_view known :
       {"units", "firmware", "driver", "names", "inputs", "volume", "unlocked", "async", "signals",
        "fail", "pend", "truncate", "refuse", "persist"}) {
    if (key == known) return true;
  }
  return IsControlOptionKey(key);
}

}  // namespace

UnitSetup Options::SetupOf(uint32_t index) const {
  UnitSetup setup;
  // With two versions listed, unit 0 gets the first and units 1, 2 and up get the second. The
  // empty check comes first because size() - 1 would wrap round on an empty list.
  if (!firmware.empty()) setup.firmware = firmware[std::min<size_t>(index, firmware.size() - 1)];
  if (index < names.size()) setup.name = names[index];
  setup.inputs = inputs;
  setup.masterVolume = masterVolume;
  setup.digitalUnlocked = digitalUnlocked;
  setup.digitalAsynchronous = digitalAsynchronous;
  setup.signals = signals;
  return setup;
}

bool ParseOptions(std::string_view text, Options* options, std::string* error) {
  // All items are applied to a copy, so a bad item late in the text also discards the good ones
  // before it.
  Options parsed = *options;
  size_t start = 0;
  // After a trailing separator start equals the size; substr then gives an empty item, which is
  // skipped. So "units=2,,async=1;" is accepted.
  while (start <= text.size()) {
    const size_t end = text.find_first_of(",;", start);
    const std::string_view item = TrimOption(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!item.empty()) {
      const size_t equals = item.find('=');
      const std::string_view key = TrimOption(item.substr(0, equals));
      if (equals == std::string_view::npos) {
        if (error != nullptr)
          *error = "sim option \"" + std::string(item) + "\": expected key=value";
        return false;
      }
      // The item is split at its first '='; any later one belongs to the value.
      const std::string_view value = TrimOption(item.substr(equals + 1));
      if (!KnownKey(key)) {
        if (error != nullptr) *error = "sim option \"" + std::string(key) + "\": unknown option";
        return false;
      }
      if (!ParseItem(key, value, &parsed)) {
        if (error != nullptr) {
          *error =
              "sim option \"" + std::string(key) + "\": bad value \"" + std::string(value) + "\"";
        }
        return false;
      }
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  *options = std::move(parsed);
  return true;
}

}  // namespace Calyxon::Sim
