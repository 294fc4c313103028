// The settings file's text: one table of records and their values, which the writer
// walks to write a file and the reader walks to check one.
#include "sim/SettingsFile.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/AnsiText.h"
#include "sim/AvcCodes.h"
#include "sim/DriverCodes.h"

namespace Calyxon::Sim {

namespace {

using Getter = int32_t (*)(const UnitState& state, size_t instance, size_t k);
using Setter = void (*)(UnitState& state, size_t instance, size_t k, int32_t value);

// No instance index reaches this value, so the comparison in Applies holds for all of a record's
// instances.
constexpr size_t kEveryInstance = std::numeric_limits<size_t>::max();
// Held as 32-bit numbers because SetField compares the number from the file with them before a
// setter narrows it.
constexpr int32_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int32_t kInt16Max = std::numeric_limits<int16_t>::max();

// One attribute: a value, or a list of `length` values separated by blanks.
struct Field {
  std::string_view name;
  int32_t min;
  int32_t max;
  // Plain function pointers, filled from lambdas without captures, so that the tables can be
  // constexpr. k is the position in the value list, 0 for a single value.
  Getter get;
  Setter set;
  size_t length = 1;
  // Only the record's first `instances` instances have it (channels without a
  // preamplifier have no microphone gain, phantom power, phase or filter).
  size_t instances = kEveryInstance;
  // Null when the range alone decides.
  bool (*allowed)(int32_t) = nullptr;  // a further check within min-max
};

// One element: its name, the attribute that numbers its instances and how many there are.
struct Record {
  std::string_view element;
  std::string_view key;  // empty: one instance
  size_t instances;
  std::span<const Field> fields;
  bool named = false;  // the unit's name travels as its first attribute
};

// Where each record keeps its fields in the unit's state.
struct UnitOf {
  // S is deduced as const or non-const, so the same accessor serves the getter, which reads a
  // const state, and the setter, which writes to one.
  template <class S>
  static auto& Of(S& s, size_t) {
    return s;
  }
};
struct ChannelOf {
  template <class S>
  static auto& Of(S& s, size_t n) {
    return s.channels[n];
  }
};
struct DigitalOf {
  template <class S>
  static auto& Of(S& s, size_t) {
    return s.digital;
  }
};
struct MixOf {
  template <class S>
  static auto& Of(S& s, size_t n) {
    return s.mixes[n];
  }
};

// Builds a field with a single value from a state accessor and a member pointer. Both are template
// arguments because the lambdas must not capture anything if they are to become function pointers.
template <class R, auto Member>
constexpr Field Value(std::string_view name, int32_t min, int32_t max,
                      size_t instances = kEveryInstance) {
  return {name,
          min,
          max,
          [](const UnitState& s, size_t n, size_t) {
            return static_cast<int32_t>(R::Of(s, n).*Member);
          },
          [](UnitState& s, size_t n, size_t, int32_t v) {
            auto& target = R::Of(s, n).*Member;
            // Converts to the member's own type, be it a flag, an enum or a small integer. The
            // cast checks nothing; SetField has already held the value against min and max.
            target = static_cast<std::remove_reference_t<decltype(target)>>(v);
          },
          1,
          instances};
}

// A value of each of a mix's inputs, as one list.
template <auto Member>
constexpr Field MixInputs(std::string_view name, int32_t min, int32_t max) {
  // One attribute carries the value of every input of the mix, in input order, and n picks the
  // mix.
  return {name,
          min,
          max,
          [](const UnitState& s, size_t n, size_t k) {
            return static_cast<int32_t>(s.mixes[n].inputs[k].*Member);
          },
          [](UnitState& s, size_t n, size_t k, int32_t v) {
            auto& target = s.mixes[n].inputs[k].*Member;
            target = static_cast<std::remove_reference_t<decltype(target)>>(v);
          },
          kMixInputs};
}

// Narrows the range 0-24 of the bitDepth field to 0-3, 16 and 24; a value such as 8 lies within
// the range but is refused here.
bool IsBitDepth(int32_t code) { return code == 24 || code == 16 || (code >= 0 && code <= 3); }

// The order here is the order of the attributes in the file, and the reader insists on it.
// Renaming, adding, removing or moving an entry makes files written before the change unreadable;
// the same goes for the tables below.
constexpr Field kUnitFields[] = {
    Value<UnitOf, &UnitState::masterVolume>("masterVolume", kInt16Min, kInt16Max),
    Value<UnitOf, &UnitState::assignMask>("assignMask", 0, kAssignMaskBits),
    Value<UnitOf, &UnitState::masterMute>("masterMute", 0, 1),
    Value<UnitOf, &UnitState::volumeLock>("volumeLock", 0, 1),
    Value<UnitOf, &UnitState::meterMode>("meterMode", 0, 3),
    Value<UnitOf, &UnitState::rateConverter>("rateConverter", 0, 2),
    Value<UnitOf, &UnitState::wordclockOut>("wordclockOut", 0, 2),
    Value<UnitOf, &UnitState::adatMode>("adatMode", 0, 4),
    Value<UnitOf, &UnitState::ledBrightness>("ledBrightness", 1, 15),
    Value<UnitOf, &UnitState::illuminateLeds>("illuminateLeds", 0, 0xFF),
    Value<UnitOf, &UnitState::headphoneSource>("headphoneSource", 0, 5),
    Value<UnitOf, &UnitState::shownMix>("shownMix", 0, kMixCount - 1),
};

// bitDepth is spelled out because Value has no parameter for the extra check.
constexpr Field kDigitalFields[] = {
    Value<DigitalOf, &DigitalState::rateCode>("rate", 1, 6),
    {"bitDepth", 0, 24,
     [](const UnitState& s, size_t, size_t) { return static_cast<int32_t>(s.digital.bitDepth); },
     [](UnitState& s, size_t, size_t, int32_t v) { s.digital.bitDepth = static_cast<uint8_t>(v); },
     1, kEveryInstance, IsBitDepth},
    Value<DigitalOf, &DigitalState::outputSync>("outputSync", 0, 2),
    Value<DigitalOf, &DigitalState::inputType>("inputType", 0, 1),
    Value<DigitalOf, &DigitalState::channelStatus>("channelStatus", 0, 1),
};

// The limits in the last column give channels different attribute lists: one at or past
// kMicChannels has no filter, phantom, phase or micGain, and one at or past kInstChannels has no
// instGain.
constexpr Field kChannelFields[] = {
    Value<ChannelOf, &ChannelState::inputLineup>("inputLineup", 0, 1),
    Value<ChannelOf, &ChannelState::outputLineup>("outputLineup", 0, 1),
    Value<ChannelOf, &ChannelState::clipsafe>("clipsafe", 0, 1),
    Value<ChannelOf, &ChannelState::midSide>("midSide", 0, 1),
    Value<ChannelOf, &ChannelState::filter>("filter", 0, 2, kMicChannels),
    Value<ChannelOf, &ChannelState::phantom>("phantom", 0, 1, kMicChannels),
    Value<ChannelOf, &ChannelState::phase>("phase", 0, 1, kMicChannels),
    Value<ChannelOf, &ChannelState::micGain>("micGain", kGainMin, kGainMax, kMicChannels),
    Value<ChannelOf, &ChannelState::instGain>("instGain", kGainMin, kGainMax, kInstChannels),
};

constexpr Field kMixFields[] = {
    Value<MixOf, &MixState::busGain>("busGain", kInt16Min, kInt16Max),
    Value<MixOf, &MixState::busMute>("busMute", 0, 1),
    Value<MixOf, &MixState::soloMask>("soloMask", 0, 0x0FFF),
    Value<MixOf, &MixState::mixSource>("mixSource", 0, 1),
    MixInputs<&MixInputState::gain>("gains", kInt16Min, kInt16Max),
    MixInputs<&MixInputState::mute>("mutes", 0, 1),
    // 1: the input leads a linked stereo pair placed by its balance; 0: placed by its pan.
    {"linked", 0, 1,
     [](const UnitState& s, size_t n, size_t k) {
       return static_cast<int32_t>(s.mixes[n].inputs[k].Linked() ? 1 : 0);
     },
     [](UnitState& s, size_t n, size_t k, int32_t v) {
       // The state holds the command that last placed the input, not a flag, so the 0 or 1 from
       // the file is turned back into one of the two commands.
       s.mixes[n].inputs[k].placementCommand = v != 0 ? cmd::kMixInputBalance : cmd::kMixInputPan;
     },
     kMixInputs},
    MixInputs<&MixInputState::placement>("placements", -kPanLimit, kPanLimit),
};

constexpr Field kCalibrationFields[] = {
    {"blocks", 0, 0x1F,
     [](const UnitState& s, size_t, size_t) {
       return static_cast<int32_t>(s.calibration.blocksWritten);
     },
     [](UnitState& s, size_t, size_t, int32_t v) {
       s.calibration.blocksWritten = static_cast<uint8_t>(v);
     }},
    {"instrument", kInt16Min, kInt16Max,
     [](const UnitState& s, size_t, size_t k) {
       return static_cast<int32_t>(s.calibration.instrument[k]);
     },
     [](UnitState& s, size_t, size_t k, int32_t v) {
       s.calibration.instrument[k] = static_cast<int16_t>(v);
     },
     kMicChannels},
};

// The list length is taken from the array type in CalibrationState, so it follows when that array
// changes size.
constexpr Field kMicCalibrationFields[] = {
    {"values", kInt16Min, kInt16Max,
     [](const UnitState& s, size_t n, size_t k) {
       return static_cast<int32_t>(s.calibration.mic[n][k]);
     },
     [](UnitState& s, size_t n, size_t k, int32_t v) {
       s.calibration.mic[n][k] = static_cast<int16_t>(v);
     },
     std::tuple_size_v<decltype(CalibrationState::mic)::value_type>},
};

constexpr Field kLineCalibrationFields[] = {
    {"values", kInt16Min, kInt16Max,
     [](const UnitState& s, size_t n, size_t k) {
       return static_cast<int32_t>(s.calibration.line[n][k]);
     },
     [](UnitState& s, size_t n, size_t k, int32_t v) {
       s.calibration.line[n][k] = static_cast<int16_t>(v);
     },
     std::tuple_size_v<decltype(CalibrationState::line)::value_type>},
};

// The writer emits the records in this order. The reader finds them by element name, so it accepts
// elements in another order, although the attributes within each one must keep theirs. The
// position in this table is also the first index into the reader's seen flags.
constexpr Record kRecords[] = {
    {"unit", "", 1, kUnitFields, true},
    {"digital", "", 1, kDigitalFields},
    {"channel", "index", kChannelCount, kChannelFields},
    {"mix", "index", kMixCount, kMixFields},
    {"calibration", "", 1, kCalibrationFields},
    {"micCalibration", "channel", kMicChannels, kMicCalibrationFields},
    {"lineCalibration", "channel", kChannelCount, kLineCalibrationFields},
};

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kRoot = "calyxon-sim-unit";
constexpr std::string_view kNameAttribute = "name";
constexpr std::string_view kFormatAttribute = "format";

// Asked by both the writer and the reader, so that an attribute left out on writing is not
// expected on reading.
bool Applies(const Field& field, size_t instance) { return instance < field.instances; }

// Attribute text: the markup characters and the control characters as references.
void AppendEscaped(std::string& out, std::string_view utf8) {
  // Going byte by byte is fine for UTF-8, as all bytes of a multi-byte character are 0x80 or above
  // and match none of these cases.
  for (char c : utf8) {
    // Where char is signed, such bytes would be negative and would pass for control characters in
    // the comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (byte < 0x20 || byte == 0x7F) {
      // A reference such as "&#x0A;" takes six characters and the terminating zero, which fits in
      // eight.
      char reference[8];
      std::snprintf(reference, sizeof reference, "&#x%02X;", byte);
      out += reference;
    } else {
      out += c;
    }
  }
}

// Writes the key attribute, then the name, then the fields, which is the order InstanceOf and
// ApplyElement check.
void AppendRecord(std::string& out, const Record& record, size_t instance, const UnitState& state,
                  std::string_view name) {
  out += "  <";
  out += record.element;
  if (!record.key.empty()) {
    out += ' ';
    out += record.key;
    out += "=\"" + std::to_string(instance) + '"';
  }
  if (record.named) {
    out += ' ';
    out += kNameAttribute;
    out += "=\"";
    AppendEscaped(out, Calyxon::Platform::AnsiToUtf8(name));
    out += '"';
  }
  for (const Field& field : record.fields) {
    if (!Applies(field, instance)) continue;
    out += ' ';
    out += field.name;
    out += "=\"";
    for (size_t k = 0; k < field.length; ++k) {
      // Exactly one blank between values and none at the end: SetField splits at each blank and
      // refuses an empty part.
      if (k > 0) out += ' ';
      out += std::to_string(field.get(state, instance, k));
    }
    out += '"';
  }
  out += "/>\n";
}

// The reader: a strict scanner for what the writer writes.
class Scanner {
 public:
  // The text is not copied. The scanner, and the names it hands out, are valid only as long as the
  // caller's text.
  explicit Scanner(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  [[nodiscard]] bool AtEnd() const { return at_ == text_.size(); }
  // Moves on only when the whole literal matches, so a caller can try one literal after another at
  // the same place.
  [[nodiscard]] bool Take(std::string_view literal) {
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }
  // Returns an empty view when no letter or hyphen is next; callers treat that as malformed.
  [[nodiscard]] std::string_view Name() {
    const size_t start = at_;
    while (at_ < text_.size() && ((text_[at_] >= 'a' && text_[at_] <= 'z') ||
                                  (text_[at_] >= 'A' && text_[at_] <= 'Z') || text_[at_] == '-')) {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }
  // A quoted attribute value with its references resolved; false when malformed.
  [[nodiscard]] bool QuotedValue(std::string* value) {
    value->clear();
    if (!Take("\"")) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_];
      // The writer escapes '<', so a bare one means the closing quote is missing or the file was
      // not written by it.
      if (c == '<') return false;
      if (c != '&') {
        *value += c;
        ++at_;
        continue;
      }
      // The search may run past the closing quote, but the text it then finds matches none of the
      // references below and is refused.
      const size_t end = text_.find(';', at_);
      if (end == std::string_view::npos) return false;
      const std::string_view reference = text_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
      if (reference == "amp") {
        *value += '&';
      } else if (reference == "lt") {
        *value += '<';
      } else if (reference == "gt") {
        *value += '>';
      } else if (reference == "quot") {
        *value += '"';
      } else if (reference.size() == 4 && reference.starts_with("#x")) {
        // Only the control characters, as the writer writes them.
        unsigned byte = 0;
        const auto [ptr, error] =
            std::from_chars(reference.data() + 2, reference.data() + reference.size(), byte, 16);
        // Refuses a bad digit as in "#x1G", the zero byte, and anything that is not a control
        // character, such as "#x41" for 'A'.
        if (error != std::errc() || ptr != reference.data() + reference.size() || byte == 0 ||
            (byte >= 0x20 && byte != 0x7F)) {
          return false;
        }
        *value += static_cast<char>(byte);
      } else {
        return false;
      }
    }
    // Fails when the loop stopped at the end of the text instead of at a quote.
    return Take("\"");
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The names are views into the scanned text. The values are strings of their own, since resolving
// references can make them differ from the text.
struct Element {
  std::string_view name;
  std::vector<std::pair<std::string_view, std::string>> attributes;
};

// `<name a="v" .../>` (the opening '<' already taken).
bool ReadElement(Scanner& scan, Element* element) {
  element->name = scan.Name();
  element->attributes.clear();
  if (element->name.empty()) return false;
  for (;;) {
    // Remembers whether a space came before the next attribute. Without one, only "/>" may follow,
    // so a="1"b="2" is refused.
    const bool blank = scan.Take(" ");
    scan.SkipBlanks();
    if (scan.Take("/>")) return true;
    if (!blank) return false;
    const std::string_view attribute = scan.Name();
    std::string value;
    if (attribute.empty() || !scan.Take("=") || !scan.QuotedValue(&value)) return false;
    element->attributes.emplace_back(attribute, std::move(value));
  }
}

// A decimal number, with a sign for negative values only.
bool ParseInteger(std::string_view text, int32_t* value) {
  // Seven characters hold at most 9999999, which fits in 32 bits. An empty part, left by a doubled
  // or trailing blank, fails here too.
  if (text.empty() || text.size() > 7) return false;
  // *value may be written even when characters are left over and the result is false, so callers
  // pass a local variable.
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && ptr == text.data() + text.size();
}

// Values are stored as they are read, so a failure at the third leaves the first two in *state.
// That is why ReadSettingsText passes its own copy.
bool SetField(const Field& field, size_t instance, std::string_view text, UnitState* state) {
  size_t k = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(' ', start);
    const std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    int32_t value = 0;
    // The count is checked first so that a surplus value never reaches the setter with an index
    // past the array. The range is checked before the setter's cast, which would turn 300 into 44
    // in a byte.
    if (k == field.length || !ParseInteger(part, &value) || value < field.min ||
        value > field.max || (field.allowed != nullptr && !field.allowed(value))) {
      return false;
    }
    field.set(*state, instance, k++, value);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Too few values: "5 7" for a field of three ends with k at 2 and is refused.
  return k == field.length;
}

// The instance an element names (its key attribute, else 0); false when out of range.
bool InstanceOf(const Record& record, const Element& element, size_t* instance) {
  *instance = 0;
  if (record.key.empty()) return true;
  // The key must be the first attribute, where the writer puts it.
  if (element.attributes.empty() || element.attributes.front().first != record.key) return false;
  int32_t number = 0;
  // The sign is tested before the cast to size_t, which would turn -1 into a huge number.
  if (!ParseInteger(element.attributes.front().second, &number) || number < 0 ||
      static_cast<size_t>(number) >= record.instances) {
    return false;
  }
  *instance = static_cast<size_t>(number);
  return true;
}

bool ReadName(const std::string& utf8, std::string* name) {
  const Calyxon::Platform::AnsiConversion ansi = Calyxon::Platform::Utf8ToAnsi(utf8);
  // The length counts after conversion to the ANSI code page, and at most kUnitInfoNameSize - 1
  // bytes are accepted. The scanner refuses a reference to a zero byte but lets a raw one through,
  // so it is caught here.
  if (!ansi.Ok() || ansi.ansi.size() >= kUnitInfoNameSize ||
      ansi.ansi.find('\0') != std::string::npos) {
    return false;
  }
  *name = ansi.ansi;
  return true;
}

// Applies one element; false when it is not one of the table's, repeats an instance, or
// lacks or repeats a value.
bool ApplyElement(const Element& element, std::vector<std::vector<bool>>& seen, UnitState* state,
                  std::string* name) {
  for (size_t r = 0; r < std::size(kRecords); ++r) {
    const Record& record = kRecords[r];
    if (record.element != element.name) continue;
    size_t instance = 0;
    // InstanceOf has to run first: it sets the index into seen and keeps it in range.
    if (!InstanceOf(record, element, &instance) || seen[r][instance]) return false;
    seen[r][instance] = true;
    // Steps over the key attribute, which InstanceOf has already read.
    size_t at = record.key.empty() ? 0 : 1;
    if (record.named) {
      if (at >= element.attributes.size() || element.attributes[at].first != kNameAttribute ||
          !ReadName(element.attributes[at].second, name)) {
        return false;
      }
      ++at;
    }
    // The values in the table's order, each exactly once.
    for (const Field& field : record.fields) {
      if (!Applies(field, instance)) continue;
      // Names are compared by position, so a missing, repeated or misplaced attribute shows up as
      // a wrong name at this place.
      if (at >= element.attributes.size() || element.attributes[at].first != field.name ||
          !SetField(field, instance, element.attributes[at].second, state)) {
        return false;
      }
      ++at;
    }
    // Attributes left over after the last field make the element invalid.
    return at == element.attributes.size();
  }
  return false;
}

}  // namespace

// Writes the declaration, the root element with its format number, and then every instance of
// every record. The name is given in the ANSI code page and written as UTF-8.
std::string SettingsText(const UnitState& state, std::string_view name) {
  std::string out;
  // A starting size that saves reallocations, not a limit; the string grows when the text is
  // longer.
  out.reserve(8 * 1024);
  out += kDeclaration;
  out += "\n<";
  out += kRoot;
  out += ' ';
  out += kFormatAttribute;
  out += "=\"" + std::to_string(kSettingsFormat) + "\">\n";
  for (const Record& record : kRecords) {
    for (size_t instance = 0; instance < record.instances; ++instance) {
      AppendRecord(out, record, instance, state, name);
    }
  }
  out += "</";
  out += kRoot;
  out += ">\n";
  return out;
}

bool ReadSettingsText(std::string_view text, UnitState* state, std::string* name) {
  // Starts from the caller's state so that anything the table does not cover keeps its value. Both
  // outputs are assigned only after the whole text has passed, so a bad file changes neither.
  UnitState read = *state;
  std::string readName;
  Scanner scan(text);
  // Matched as one literal, so a different format number, an extra attribute or a second blank in
  // the root tag refuses the file.
  const std::string root = "<" + std::string(kRoot) + " " + std::string(kFormatAttribute) + "=\"" +
                           std::to_string(kSettingsFormat) + "\">";
  if (!scan.Take(kDeclaration)) return false;
  scan.SkipBlanks();
  if (!scan.Take(root)) return false;
  std::vector<std::vector<bool>> seen;
  // One flag per instance of each record, in table order. ApplyElement uses the flags to refuse
  // repeats, and the check at the end uses them to find what is missing.
  for (const Record& record : kRecords) seen.emplace_back(record.instances, false);
  // Without its '<', because the loop has already taken that before it can tell the closing tag
  // from another element.
  const std::string close = "/" + std::string(kRoot) + ">";
  for (;;) {
    scan.SkipBlanks();
    if (!scan.Take("<")) return false;
    if (scan.Take(close)) break;
    Element element;
    if (!ReadElement(scan, &element) || !ApplyElement(element, seen, &read, &readName)) {
      return false;
    }
  }
  scan.SkipBlanks();
  // Nothing but blanks may follow the closing tag.
  if (!scan.AtEnd()) return false;
  // A file cut short lacks records at its end; every record must be there.
  for (const std::vector<bool>& instances : seen) {
    for (bool present : instances) {
      if (!present) return false;
    }
  }
  *state = read;
  *name = std::move(readName);
  return true;
}

}  // namespace Calyxon::Sim
