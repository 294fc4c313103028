// What each automation member does to the selected unit. Getters of items read the unit
// model's stored value (MixDefeat of mix 7 alone asks the unit); setters go through the
// model's setters, which validate, store, send and report. A negative channel is ignored
// by setters and reads as false or 0.
#include "automation/MemberHandlers.h"

#include "automation/DeviceManager.h"
#include "hardware/Devices.h"
#include "hardware/UnitName.h"
#include "hardware/UnitRules.h"

namespace Calyxon::Automation {
namespace {

using Hardware::CalibrationTable;
using Hardware::Device;
using Hardware::Devices;
using Hardware::MixInput;
using Hardware::UnitLease;
namespace ChannelItem = Hardware::ChannelItem;
namespace DigitalItem = Hardware::DigitalItem;
namespace MixItem = Hardware::MixItem;
namespace MixElement = Hardware::MixElement;
namespace UnitItem = Hardware::UnitItem;

// Front-panel meter mode byte: bit 0 shows outputs, bit 1 follows the directory default.
constexpr int kMetersShowInputs = 0;
constexpr int kMetersShowOutputs = 1;
// As bits: 2 is binary 10, following with the outputs bit clear, and 3 is binary 11, following
// with it set.
constexpr int kMetersFollowDefault = 2;
constexpr int kMetersFollowDefaultOutputs = 3;  // following while the default is outputs
constexpr int kLedsOn = 0xFF;
constexpr int kLineupPlus4 = 1;
// Taken from the inner array of the mic table, so the bound checked in CalibrateMic follows the
// table when its number of steps changes.
constexpr int kMicSteps =
    static_cast<int>(std::tuple_size_v<decltype(CalibrationTable::mic)::value_type>);
// The instrument part holds one entry per microphone block; the member takes channels
// 0-2 of it.
constexpr int kInstCalibrationChannels = 3;

// The lease tests false while no unit is selected. Handlers keep it in a local variable until they
// are done, because the directory lock is held for as long as the lease lives.
UnitLease Selected() { return Devices::Instance().LeaseSelectedUnit(); }
// std::get throws if the value holds another type. Flag and Number therefore rely on the argument
// check made before a handler runs, and on a row whose put matches the member's type: Flag for b,
// Number for i.
bool Flag(const Value& value) { return std::get<bool>(value); }
int32_t Number(const Value& value) { return std::get<int32_t>(value); }

// Channel items: flags (non-zero is true), line-up switches (exactly 1 is true), numbers.
template <int Item>
Value GetChannelFlag(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // The sign is tested first, so a negative channel gives false without reaching the model. An
  // upper bound is not tested here.
  return c.Int(0) >= 0 && unit->GetChannelItem(Item, c.Int(0)) != 0;
}
template <int Item>
void PutChannelFlag(const Call& c, const Value& v) {
  UnitLease unit = Selected();
  // Beware of the argument order: SetChannelItem takes the channel before the item, while
  // GetChannelItem takes the item before the channel. Both are plain integers, so swapping them
  // still compiles.
  if (unit && c.Int(0) >= 0) (void)unit->SetChannelItem(c.Int(0), Item, Flag(v) ? 1 : 0);
}
template <int Item>
Value GetChannelLineup(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // Differs from GetChannelFlag for values other than 0 and 1: a stored 2 reads as false here and
  // as true there. The line-up members still use PutChannelFlag, whose 1 for true is the value
  // looked for here.
  return c.Int(0) >= 0 && unit->GetChannelItem(Item, c.Int(0)) == kLineupPlus4;
}
template <int Item>
Value GetChannelNumber(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // A negative channel and a missing unit give different results: AI_MicGain reads 0 for channel
  // -1, but 10, its noUnit value, while no unit is selected.
  return c.Int(0) >= 0 ? unit->GetChannelItem(Item, c.Int(0)) : 0;
}
template <int Item>
void PutChannelNumber(const Call& c, const Value& v) {
  UnitLease unit = Selected();
  if (unit && c.Int(0) >= 0) (void)unit->SetChannelItem(c.Int(0), Item, Number(v));
}

// Unit and digital items.
template <int Item>
Value GetUnitNumber(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->GetUnitItem(Item)) : c.NoUnit();
}
template <int Item>
void PutUnitNumber(const Call&, const Value& v) {
  // The model's answer is dropped because a put has no result to carry it; a caller learns what
  // was stored by reading the member back.
  if (UnitLease unit = Selected()) (void)unit->SetUnitItem(Item, Number(v));
}
template <int Item>
Value GetUnitFlag(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->GetUnitItem(Item) != 0) : c.NoUnit();
}
template <int Item>
void PutUnitFlag(const Call&, const Value& v) {
  if (UnitLease unit = Selected()) (void)unit->SetUnitItem(Item, Flag(v) ? 1 : 0);
}
template <int Item>
Value GetDigitalNumber(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->GetDigitalItem(Item)) : c.NoUnit();
}
template <int Item>
void PutDigitalNumber(const Call&, const Value& v) {
  if (UnitLease unit = Selected()) (void)unit->SetDigitalItem(Item, Number(v));
}
// The digital input's indicators are set when something is wrong; the members ask
// whether all is well.
template <int Item>
Value GetDigitalClear(const Call& c) {
  UnitLease unit = Selected();
  // Inverts the indicator: GetDI_IsLocked reads the kInputUnlocked item, so a stored 0 gives true
  // and anything else false. While no unit is selected the result is false, the noUnit value of
  // both members that use this.
  return unit ? Value(unit->GetDigitalItem(Item) == 0) : c.NoUnit();
}

// Mix items and the elements of one input of a mix.
template <int Item>
Value GetMixNumber(const Call& c) {
  UnitLease unit = Selected();
  // The mix number is passed on as it came, negative or not; unlike the channel getters, this one
  // has no test of its own.
  return unit ? Value(unit->GetMixItem(Item, c.Int(0))) : c.NoUnit();
}
template <int Item>
Value GetMixFlag(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->GetMixItem(Item, c.Int(0)) != 0) : c.NoUnit();
}
template <int Item>
void PutMixNumber(const Call& c, const Value& v) {
  // Here the item comes first and the mix second, the reverse of SetChannelItem.
  if (UnitLease unit = Selected()) (void)unit->SetMixItem(Item, c.Int(0), Number(v));
}
template <int Item>
void PutMixFlag(const Call& c, const Value& v) {
  if (UnitLease unit = Selected()) (void)unit->SetMixItem(Item, c.Int(0), Flag(v) ? 1 : 0);
}
// Field is a pointer to a member of MixInput, so one template serves mute, gain, pan and balance.
// The type code in the member's row decides which kind of Value comes out: b for MixInputMute, i
// for the other three.
template <auto Field>
Value GetInputField(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // A mix or input out of range reads as the model's empty input: 0 and false.
  return MakeValue(c.member.type[0], unit->GetMixInput(c.Int(0), c.Int(1)).*Field);
}
template <int Element>
void PutInputElement(const Call& c, const Value& v) {
  UnitLease unit = Selected();
  if (!unit) return;
  // SetMixElement takes an integer for any element, while MixInputMute arrives as a bool and gain,
  // pan and balance as int32. A bool becomes 1 or 0 before it is sent on.
  const int value = std::holds_alternative<bool>(v) ? (Flag(v) ? 1 : 0) : Number(v);
  (void)unit->SetMixElement(c.Int(0), c.Int(1), Element, value);
}

Value GetMixDefeat(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  const int mix = c.Int(0);
  // Mix 7 asks the unit for every mix's flag at once.
  if (mix == MixItem::kAllMixes) return unit->GetMixItem(MixItem::kMixSource, mix) == 1;
  // A single mix is range-checked before the model is asked, so -1 or a number past the last mix
  // reads as false. Any non-zero source counts as true here, whereas the question for all mixes
  // above accepts exactly 1.
  return mix >= 0 && mix < Hardware::kMixCount && unit->GetMixItem(MixItem::kMixSource, mix) != 0;
}

// Calibration staging: an entry inside the table takes the value's low 16 bits.
bool Stage(int16_t* entry, int32_t value) {
  *entry = static_cast<int16_t>(value & 0xFFFF);
  // True means that the entry was staged; the callers have already answered false for an index
  // outside the table. Values wrap rather than being refused: 70000 is stored as 4464, and 40000
  // as -25536 because the entry is signed.
  return true;
}
// Part picks one of the four line tables in CalibrationTable, so the rows for line in and line out
// at both levels share this code.
template <auto Part>
Value CalibrateLine(const Call& c) {
  const int channel = c.Int(0);
  // Both bounds must be tested before the cast below, which would turn a negative channel into a
  // huge index.
  if (channel < 0 || channel >= Hardware::kChannelCount) return false;
  // The parentheses are needed: [] binds tighter than .*, so without them the index would apply to
  // Part and not to the table it selects.
  return Stage(&(c.self.Calibration().*Part)[static_cast<size_t>(channel)], c.Int(1));
}
// Staging takes no lease and works without a selected unit. It changes the table kept by this
// DeviceManager object; nothing goes to a unit until WriteCalibrationData is called.
Value CalibrateMic(const Call& c) {
  const int channel = c.Int(0);
  const int step = c.Int(1);
  if (channel < 0 || channel >= Hardware::kMicChannelCount || step < 0 || step >= kMicSteps)
    return false;
  return Stage(&c.self.Calibration().mic[static_cast<size_t>(channel)][static_cast<size_t>(step)],
               c.Int(2));
}
Value CalibrateInst(const Call& c) {
  const int channel = c.Int(0);
  if (channel < 0 || channel >= kInstCalibrationChannels) return false;
  return Stage(&c.self.Calibration().inst[static_cast<size_t>(channel)], c.Int(1));
}
Value WriteCalibrationData(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // The whole staged table is handed over, not just the entries changed since the last write. The
  // lease above makes the call answer false when no unit is selected and stays held during the
  // write.
  return Devices::Instance().WriteCalibration(c.self.Calibration());
}

Value GetSamplerate(const Call&) { return Devices::Instance().GetSampleRate(); }
void PutSamplerate(const Call&, const Value& v) {
  (void)Devices::Instance().SetSampleRate(std::get<uint32_t>(v));
}
Value GetNumDevices(const Call&) { return Devices::Instance().UnitCount(); }
Value SelectDevice(const Call& c) { return Devices::Instance().SelectUnit(c.Int(0)); }
// Serves the four gain limits, which need no unit. Microphone and instrument limits come from the
// same two constants, so they cannot differ.
template <int Constant>
Value GetConstant(const Call&) {
  return Constant;
}

// A unit that follows the directory's default holds 2 while the default is inputs and
// 3 while it is outputs; the meters then show what the default says.
Value GetInputMeters(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // Byte 0 gives true, 1 and 3 give false, and 2 is true only if the directory's default is inputs
  // at this moment. Any other value counts as showing inputs.
  switch (unit->GetUnitItem(UnitItem::kFrontPanelMeters)) {
    case kMetersShowOutputs:
    case kMetersFollowDefaultOutputs:
      return false;
    case kMetersFollowDefault:
      return Devices::Instance().FrontPanelMeterDefault() == kMetersShowInputs;
    default:
      return true;
  }
}
// Writes 0 or 1, both with the follow bit clear, so a put of either value also ends following the
// directory's default.
void PutInputMeters(const Call&, const Value& v) {
  if (UnitLease unit = Selected()) {
    (void)unit->SetUnitItem(UnitItem::kFrontPanelMeters,
                            Flag(v) ? kMetersShowInputs : kMetersShowOutputs);
  }
}

Value GetName(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->Name()) : c.NoUnit();
}
void PutName(const Call&, const Value& v) {
  // A name the record cannot hold never gets here (PutRefusal).
  if (UnitLease unit = Selected()) (void)unit->Rename(std::get<std::string>(v));
}
Value GetVersion(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->FirmwareText()) : c.NoUnit();
}
Value GetGuid(const Call& c) {
  UnitLease unit = Selected();
  return unit ? Value(unit->GuidText()) : c.NoUnit();
}

Value GetPage(const Call& c) {
  // The page belongs to the host and not to a unit, so no lease is taken. Without a host the page
  // reads 0 and a put does nothing.
  PageHost* host = c.self.Host();
  return host != nullptr ? host->Page() : 0;
}
void PutPage(const Call& c, const Value& v) {
  // Keeps the low 16 bits: -1 becomes 65535 and 65536 becomes 0.
  if (PageHost* host = c.self.Host()) host->SetPage(Number(v) & 0xFFFF);
}

Value GetLevel(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  return unit->Meter(c.Int(0)).level;  // a meter out of range reads 0
}

bool UsablePath(const std::string& path) {
  // The limit counts bytes, not characters. A zero byte inside the text is refused because the
  // system's file calls end a path there and would open a different file from the one named.
  return !path.empty() && path.size() <= MaxPathBytes() && path.find('\0') == std::string::npos;
}
Value LoadConfigFile(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  // LoadConfig reports through this whether the ADAT state changed; the member's result has no
  // room for it, so it is dropped.
  bool adatChanged = false;
  // An unusable path stops here and never reaches the model. The caller sees the same false as for
  // a failed load or a missing unit.
  return UsablePath(c.Text(0)) && unit->LoadConfig(c.Text(0), &adatChanged);
}
Value SaveConfigFile(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  return UsablePath(c.Text(0)) && unit->SaveConfig(c.Text(0));
}

// The lease holds the directory lock, under which the synchronisation state is read and
// changed.
Value GetSyncSource(const Call& c) {
  UnitLease unit = Selected();
  if (!unit) return c.NoUnit();
  Devices& devices = Devices::Instance();
  // The index is read under the same lease as the role, so the selection cannot move to another
  // unit between the two.
  return static_cast<int32_t>(devices.Sync().RoleOf(devices.SelectedIndex()));
}
void PutSyncSource(const Call&, const Value& v) {
  UnitLease unit = Selected();
  if (!unit) return;
  // The number becomes unsigned on its way to ApplySync, which must judge its range: -1 arrives
  // there as 4294967295.
  Devices& devices = Devices::Instance();
  (void)devices.ApplySync(static_cast<uint32_t>(Number(v)), devices.SelectedIndex());
}

Value GetIlluminateLeds(const Call& c) {
  UnitLease unit = Selected();
  // Reads true whenever a unit is selected, whatever was put last; the item is not read back.
  return unit ? Value(true) : c.NoUnit();
}
void PutIlluminateLeds(const Call&, const Value& v) {
  if (UnitLease unit = Selected()) {
    (void)unit->SetUnitItem(UnitItem::kIlluminateLeds, Flag(v) ? kLedsOn : 0);
  }
}
// The pressed state belongs to the unit's front panel: writing it sends nothing.
void PutEncoderDown(const Call&, const Value&) {}

// The report column: the model's items whose events say that the member changed.
constexpr Reports Unit(int item) { return {{{{Source::Unit, item}}}}; }
// For members that can also change as part of a whole-unit event; listing the single item alone
// would miss that change. The braces open Reports, its std::array, the array inside that and the
// first Report.
constexpr Reports UnitOrWhole(int item) {
  return {{{{Source::Unit, item}, {Source::Unit, UnitItem::kWholeUnit}}}};
}
constexpr Reports Digital(int item) { return {{{{Source::Digital, item}}}}; }
constexpr Reports Channel(int item) { return {{{{Source::Channel, item}}}}; }
// The single item may come from Mix or MixBus, but a whole-mix event always has the source Mix.
// The bus members need both, since their own item arrives under a different source.
constexpr Reports MixOrWhole(Source source, int item) {
  return {{{{source, item}, {Source::Mix, MixItem::kWholeMix}}}};
}
// The whole-mix entry keeps the source MixInput, so that the event still supplies both the mix and
// the input that these members take as parameters.
constexpr Reports InputOrWhole(int element) {
  return {{{{Source::MixInput, element}, {Source::MixInput, MixItem::kWholeMix}}}};
}
// Works on a copy and leaves the items as they are: Mode is signalled on the model's events and
// also after a client's put.
constexpr Reports AlsoAfterPut(Reports reports) {
  reports.afterPut = true;
  return reports;
}
constexpr Reports kRate{{{{Source::Rate, 0}}}};
// Not reported by the model at all: signalled after a client's put.
constexpr Reports kAfterPut{{}, true};

}  // namespace

// clang-format off
constexpr std::array<Handler, kMembers.size()> kHandlers{{
  {1,  GetSamplerate, PutSamplerate, kRate},
  {2,  GetNumDevices, nullptr},
  {3,  SelectDevice, nullptr},
  {4,  GetChannelFlag<ChannelItem::kClipsafe>, PutChannelFlag<ChannelItem::kClipsafe>, Channel(ChannelItem::kClipsafe)},
  {5,  GetChannelFlag<ChannelItem::kPhantom>, PutChannelFlag<ChannelItem::kPhantom>, Channel(ChannelItem::kPhantom)},
  {7,  GetChannelFlag<ChannelItem::kPhase>, PutChannelFlag<ChannelItem::kPhase>, Channel(ChannelItem::kPhase)},
  {8,  GetChannelFlag<ChannelItem::kMidSide>, PutChannelFlag<ChannelItem::kMidSide>, Channel(ChannelItem::kMidSide)},
  {9,  GetChannelLineup<ChannelItem::kInputLineup>, PutChannelFlag<ChannelItem::kInputLineup>, Channel(ChannelItem::kInputLineup)},
  {10, GetChannelLineup<ChannelItem::kOutputLineup>, PutChannelFlag<ChannelItem::kOutputLineup>, Channel(ChannelItem::kOutputLineup)},
  {11, GetChannelNumber<ChannelItem::kMicGain>, PutChannelNumber<ChannelItem::kMicGain>, Channel(ChannelItem::kMicGain)},
  {12, GetChannelNumber<ChannelItem::kInstGain>, PutChannelNumber<ChannelItem::kInstGain>, Channel(ChannelItem::kInstGain)},
  {13, GetConstant<Hardware::kGainMax>, nullptr},
  {14, GetConstant<Hardware::kGainMin>, nullptr},
  {15, GetConstant<Hardware::kGainMax>, nullptr},
  {16, GetConstant<Hardware::kGainMin>, nullptr},
  {17, WriteCalibrationData, nullptr},
  {18, CalibrateMic, nullptr},
  {19, CalibrateInst, nullptr},
  {20, CalibrateLine<&CalibrationTable::lineInPlus4>, nullptr},
  {21, CalibrateLine<&CalibrationTable::lineInMinus10>, nullptr},
  {22, CalibrateLine<&CalibrationTable::lineOutPlus4>, nullptr},
  {23, CalibrateLine<&CalibrationTable::lineOutMinus10>, nullptr},
  {24, GetInputMeters, PutInputMeters, UnitOrWhole(UnitItem::kFrontPanelMeters)},
  {25, GetUnitNumber<UnitItem::kRateConverter>, PutUnitNumber<UnitItem::kRateConverter>, UnitOrWhole(UnitItem::kRateConverter)},
  {26, GetUnitNumber<UnitItem::kWordclockOut>, PutUnitNumber<UnitItem::kWordclockOut>, UnitOrWhole(UnitItem::kWordclockOut)},
  {27, GetUnitNumber<UnitItem::kAdatMode>, PutUnitNumber<UnitItem::kAdatMode>, AlsoAfterPut(UnitOrWhole(UnitItem::kAdatMode))},
  {28, GetUnitFlag<UnitItem::kIdentify>, PutUnitFlag<UnitItem::kIdentify>, UnitOrWhole(UnitItem::kIdentify)},
  {29, GetName, PutName, kAfterPut},
  {30, GetVersion, nullptr},
  {31, GetDigitalNumber<DigitalItem::kOutputRate>, PutDigitalNumber<DigitalItem::kOutputRate>, Digital(DigitalItem::kOutputRate)},
  {34, GetDigitalNumber<DigitalItem::kOutputSync>, PutDigitalNumber<DigitalItem::kOutputSync>, Digital(DigitalItem::kOutputSync)},
  {35, GetDigitalNumber<DigitalItem::kInputType>, PutDigitalNumber<DigitalItem::kInputType>, Digital(DigitalItem::kInputType)},
  {36, GetDigitalNumber<DigitalItem::kChannelStatus>, PutDigitalNumber<DigitalItem::kChannelStatus>, Digital(DigitalItem::kChannelStatus)},
  {37, GetMixDefeat, PutMixFlag<MixItem::kMixSource>, MixOrWhole(Source::Mix, MixItem::kMixSource)},
  {38, GetMixNumber<MixItem::kSolo>, PutMixNumber<MixItem::kSolo>, MixOrWhole(Source::Mix, MixItem::kSolo)},
  {39, GetMixFlag<MixItem::kBusMute>, PutMixFlag<MixItem::kBusMute>, MixOrWhole(Source::MixBus, MixItem::kBusMute)},
  {40, GetMixNumber<MixItem::kBusGain>, PutMixNumber<MixItem::kBusGain>, MixOrWhole(Source::MixBus, MixItem::kBusGain)},
  {41, GetInputField<&MixInput::mute>, PutInputElement<MixElement::kMute>, InputOrWhole(MixElement::kMute)},
  {42, GetInputField<&MixInput::gain>, PutInputElement<MixElement::kGain>, InputOrWhole(MixElement::kGain)},
  {43, GetInputField<&MixInput::pan>, PutInputElement<MixElement::kPan>, InputOrWhole(MixElement::kPan)},
  {44, GetInputField<&MixInput::balance>, PutInputElement<MixElement::kBalance>, InputOrWhole(MixElement::kBalance)},
  {45, GetPage, PutPage, kAfterPut},
  {46, GetLevel, nullptr},
  {47, LoadConfigFile, nullptr},
  {48, SaveConfigFile, nullptr},
  {49, GetSyncSource, PutSyncSource, Unit(UnitItem::kSyncRole)},
  {50, GetGuid, nullptr},
  {51, GetDigitalClear<DigitalItem::kInputUnlocked>, nullptr, Digital(DigitalItem::kInputUnlocked)},
  {52, GetDigitalClear<DigitalItem::kInputAsynchronous>, nullptr, Digital(DigitalItem::kInputAsynchronous)},
  {53, GetChannelNumber<ChannelItem::kInputType>, nullptr, Channel(ChannelItem::kInputType)},
  {54, GetDigitalNumber<DigitalItem::kBitDepth>, PutDigitalNumber<DigitalItem::kBitDepth>, Digital(DigitalItem::kBitDepth)},
  {55, GetChannelNumber<ChannelItem::kFilter>, PutChannelNumber<ChannelItem::kFilter>, Channel(ChannelItem::kFilter)},
  {56, GetIlluminateLeds, PutIlluminateLeds},
  {57, GetUnitFlag<UnitItem::kEncoderPressed>, PutEncoderDown, Unit(UnitItem::kEncoderPressed)},
}};
// clang-format on

std::string PutRefusal(const Member& member, const Value& value) {
  // The dispatch id of Name in kMembers, not its row: ids have gaps, so the two numbers differ.
  constexpr int kNameMember = 29;
  // Must come before the std::get below, which would throw for a member whose value is not a
  // string.
  if (member.id != kNameMember) return {};
  return Hardware::CheckUnitName(std::get<std::string>(value)).refusal;
}

namespace {
// Each handler sits at its member's row. (That exactly the properties have a put is
// checked by the tests: sanitizer builds cannot compare function addresses at compile
// time.)
constexpr bool HandlersMatchMembers() {
  // HandlerOf finds a handler by the member's position alone and does not look at the id, so a row
  // out of place would run another member's code. Ids cannot serve as the index: 6 is not used,
  // and id 7 sits at index 5.
  for (size_t i = 0; i < kMembers.size(); ++i) {
    if (kHandlers[i].id != kMembers[i].id) return false;
  }
  return true;
}
// Both arrays have the same length by their type, so a row added, removed or moved in just one of
// the tables stops the build here or at the array itself.
static_assert(HandlersMatchMembers());
}  // namespace

}  // namespace Calyxon::Automation
