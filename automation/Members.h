// The members of the automation interface IDeviceManager: one row per member with its
// dispatch id, name, kind, D-Bus signature, help string and the result it gives while no
// unit is selected. The core dispatches from this table, the D-Bus adaptor decodes by it,
// the introspection XML, calyxon-ctl's list and the manual's reference are made from it.
//
// Signatures use D-Bus type codes: i 32-bit signed, u 32-bit unsigned, q 16-bit unsigned,
// b boolean, s string. A property's `type` is its value; a method's `type` is its result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Calyxon::Automation {

enum class Kind : uint8_t {
  Property,               // a plain D-Bus property
  ParameterisedProperty,  // the method pair Name(params) -> value and SetName(params, value)
  Method,
};

struct Member {
  int id;                 // dispatch id
  std::string_view name;  // member name, also the D-Bus name of a property's getter
  Kind kind;
  std::string_view params;      // D-Bus signature of the parameters ("" for none)
  std::string_view paramNames;  // their names, comma-separated
  std::string_view type;        // D-Bus signature of the value (property) or result (method)
  std::string_view help;        // "property Name" or "method Name"
  bool needsUnit;               // false: the member acts whether or not a unit is selected
  int32_t noUnit;               // the result while no unit is selected (strings: empty)
};

inline constexpr Kind P = Kind::Property;
inline constexpr Kind PP = Kind::ParameterisedProperty;
inline constexpr Kind M = Kind::Method;

// clang-format off
inline constexpr std::array<Member, 54> kMembers{{
  {1,  "Samplerate",              P,  "",    "",                    "u", "property Samplerate",              false, 0},
  {2,  "GetNumDevices",           M,  "",    "",                    "i", "method GetNumDevices",             false, 0},
  {3,  "SelectDevice",            M,  "i",   "index",               "b", "method SelectDevice",              false, 0},
  {4,  "AI_Clipsafe",             PP, "i",   "channel",             "b", "property AI_Clipsafe",             true,  0},
  {5,  "AI_PhantomPower",         PP, "i",   "channel",             "b", "property AI_PhantomPower",         true,  0},
  {7,  "AI_PhaseReverse",         PP, "i",   "channel",             "b", "property AI_PhaseReverse",         true,  0},
  {8,  "AI_MidPlusSide",          PP, "i",   "channel",             "b", "property AI_MidPlusSide",          true,  0},
  {9,  "AI_LineupPlus4",          PP, "i",   "channel",             "b", "property AI_LineupPlus4",          true,  0},
  {10, "AO_LineupPlus4",          PP, "i",   "channel",             "b", "property AO_LineupPlus4",          true,  0},
  {11, "AI_MicGain",              PP, "i",   "channel",             "i", "property AI_MicGain",              true,  10},
  {12, "AI_InstGain",             PP, "i",   "channel",             "i", "property AI_InstGain",             true,  10},
  {13, "MAX_MIC_GAIN",            M,  "",    "",                    "i", "method MAX_MIC_GAIN",              false, 65},
  {14, "MIN_MIC_GAIN",            M,  "",    "",                    "i", "method MIN_MIC_GAIN",              false, 10},
  {15, "MAX_INST_GAIN",           M,  "",    "",                    "i", "method MAX_INST_GAIN",             false, 65},
  {16, "MIN_INST_GAIN",           M,  "",    "",                    "i", "method MIN_INST_GAIN",             false, 10},
  {17, "WriteCalibrationData",    M,  "",    "",                    "b", "method WriteCalibrationData",      true,  0},
  {18, "CalibrateMic",            M,  "iii", "channel,step,value",  "b", "method CalibrateMic",              false, 1},
  {19, "CalibrateInst",           M,  "ii",  "channel,value",       "b", "method CalibrateInst",             false, 1},
  {20, "CalibrateLineInPlus4",    M,  "ii",  "channel,value",       "b", "method CalibrateLineInPlus4",      false, 1},
  {21, "CalibrateLineInMinus10",  M,  "ii",  "channel,value",       "b", "method CalibrateLineInMinus10",    false, 1},
  {22, "CalibrateLineOutPlus4",   M,  "ii",  "channel,value",       "b", "method CalibrateLineOutPlus4",     false, 1},
  {23, "CalibrateLineOutMinus10", M,  "ii",  "channel,value",       "b", "method CalibrateLineOutMinus10",   false, 1},
  {24, "InputMeters",             P,  "",    "",                    "b", "property InputMeters",             true,  1},
  {25, "SampleRateConvert",       P,  "",    "",                    "i", "property SampleRateConvert",       true,  0},
  {26, "Wordclock",               P,  "",    "",                    "i", "property Wordclock",               true,  0},
  {27, "Mode",                    P,  "",    "",                    "i", "property Mode",                    true,  0},
  {28, "Identify",                P,  "",    "",                    "b", "property Identify",                true,  0},
  {29, "Name",                    P,  "",    "",                    "s", "property Name",                    true,  0},
  {30, "GetVersion",              M,  "",    "",                    "s", "method GetVersion",                true,  0},
  {31, "DO_Samplerate",           P,  "",    "",                    "i", "property DO_Samplerate",           true,  0},
  {34, "DO_SyncSource",           P,  "",    "",                    "i", "property DO_SyncSource",           true,  0},
  {35, "DI_Toslink",              P,  "",    "",                    "i", "property DI_Toslink",              true,  0},
  {36, "DO_Pro",                  P,  "",    "",                    "i", "property DO_Pro",                  true,  0},
  {37, "MixDefeat",               PP, "i",   "mix",                 "b", "property MixDefeat",               true,  1},
  {38, "MixSolo",                 PP, "i",   "mix",                 "i", "property MixSolo",                 true,  0},
  {39, "MixMute",                 PP, "i",   "mix",                 "b", "property MixMute",                 true,  1},
  {40, "MixGain",                 PP, "i",   "mix",                 "i", "property MixGain",                 true,  0},
  {41, "MixInputMute",            PP, "ii",  "mix,input",           "b", "property MixInputMute",            true,  1},
  {42, "MixInputGain",            PP, "ii",  "mix,input",           "i", "property MixInputGain",            true,  0},
  {43, "MixInputPan",             PP, "ii",  "mix,input",           "i", "property MixInputPan",             true,  0},
  {44, "MixInputBalance",         PP, "ii",  "mix,input",           "i", "property MixInputBalance",         true,  0},
  {45, "Page",                    P,  "",    "",                    "i", "property Page",                    false, 0},
  {46, "GetLevel",                M,  "i",   "levelChannel",        "q", "method GetLevel",                  true,  0},
  {47, "LoadConfigFile",          M,  "s",   "path",                "b", "method LoadConfigFile",            true,  0},
  {48, "SaveConfigFile",          M,  "s",   "path",                "b", "method SaveConfigFile",            true,  0},
  {49, "SyncSource",              P,  "",    "",                    "i", "property SyncSource",              true,  0},
  {50, "GetGUID",                 M,  "",    "",                    "s", "method GetGUID",                   true,  0},
  {51, "GetDI_IsLocked",          M,  "",    "",                    "b", "method GetDI_IsLocked",            true,  0},
  {52, "GetDI_IsSynchronous",     M,  "",    "",                    "b", "method GetDI_IsSynchronous",       true,  0},
  {53, "GetAI_Type",              M,  "i",   "channel",             "i", "method GetAI_Type",                true,  0},
  {54, "DO_BitDepthDither",       P,  "",    "",                    "i", "property DO_BitDepthDither",       true,  24},
  {55, "AI_Filter",               PP, "i",   "channel",             "i", "property AI_Filter",               true,  0},
  {56, "IlluminateLEDs",          P,  "",    "",                    "b", "property IlluminateLEDs",          true,  0},
  {57, "EncoderDown",             P,  "",    "",                    "b", "property EncoderDown",             true,  0},
}};
// clang-format on

// The member of a name, or null.
[[nodiscard]] constexpr const Member* FindMember(std::string_view name) {
  for (const Member& member : kMembers) {
    if (member.name == name) return &member;
  }
  return nullptr;
}

// The member of a dispatch id, or null.
[[nodiscard]] constexpr const Member* FindMember(int id) {
  for (const Member& member : kMembers) {
    if (member.id == id) return &member;
  }
  return nullptr;
}

// The member of a name written in the program: a name that is not in the table does not
// compile, so no member is named by a string that could be misspelt.
// The table is walked by index and the name returned by value: a pointer into the table
// compared in a constant expression is refused by the compiler under the sanitizers.
consteval std::string_view Named(std::string_view name) {
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (kMembers[i].name == name) return kMembers[i].name;
  }
  throw "no member of that name";
}

// The name of a D-Bus type code as the tools and the manual write it: "bool", "int32",
// "uint32", "uint16", "string"; "?" for a code no member uses.
[[nodiscard]] constexpr std::string_view TypeName(char code) {
  switch (code) {
    case 'b':
      return "bool";
    case 'i':
      return "int32";
    case 'u':
      return "uint32";
    case 'q':
      return "uint16";
    case 's':
      return "string";
    default:
      return "?";
  }
}

// The D-Bus name of a parameterised property's setter: "Set" + name.
inline constexpr std::string_view kSetterPrefix = "Set";

namespace Detail {
constexpr bool HelpNamesMember(const Member& m) {
  const std::string_view word = m.kind == Kind::Method ? "method " : "property ";
  return m.help.size() == word.size() + m.name.size() && m.help.substr(0, word.size()) == word &&
         m.help.substr(word.size()) == m.name;
}
constexpr size_t CountKind(Kind kind) {
  size_t n = 0;
  for (const Member& m : kMembers) n += m.kind == kind;
  return n;
}
constexpr bool IdsAscendAndNamesUnique() {
  for (size_t i = 0; i < kMembers.size(); ++i) {
    if (i > 0 && kMembers[i].id <= kMembers[i - 1].id) return false;
    if (!HelpNamesMember(kMembers[i])) return false;
    if (kMembers[i].params.size() > 3 || kMembers[i].type.size() != 1) return false;
    for (size_t j = i + 1; j < kMembers.size(); ++j) {
      if (kMembers[i].name == kMembers[j].name) return false;
    }
  }
  return true;
}
}  // namespace Detail

static_assert(Detail::CountKind(Kind::Property) == 16);
static_assert(Detail::CountKind(Kind::ParameterisedProperty) == 17);
static_assert(Detail::CountKind(Kind::Method) == 21);
static_assert(Detail::IdsAscendAndNamesUnique());

}  // namespace Calyxon::Automation
