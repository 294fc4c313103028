// calyxon-diag: reading and setting a unit's items, its meters and its configuration
// files, with the item numbers and argument orders of the unit model.
#include <climits>
#include <ostream>

#include "tools/diag/DiagCommands.h"

namespace Calyxon::Diag {

using namespace Calyxon::Hardware;

UnitLease Diag::Lease(const std::string& text, int* status) {
  int index = 0;
  if (!ParseNumber(text, &index) || index < 0) {
    *status = Usage();
    return {};
  }
  UnitLease unit = Devices::Instance().LeaseUnit(index);
  if (!unit) {
    out_ << "error no unit " << index << "\n";
    *status = kExitFailure;
  }
  return unit;
}

int Diag::Result(bool accepted) {
  out_ << (accepted ? "ok" : "refused") << "\n";
  return accepted ? kExitOk : kExitFailure;
}

namespace {

// The numbers after "get|set <unit> <kind>": as many as the kind takes (one more to
// set), all decimal. False for anything else.
bool ItemNumbers(const std::vector<std::string>& w, bool set, std::vector<int>* n) {
  if (w.size() < 3) return false;
  const std::string& kind = w[2];
  size_t want = 0;
  if (kind == "unit" || kind == "digital")
    want = 1;
  else if (kind == "channel" || kind == "mix")
    want = 2;
  else if (kind == "element")
    want = 3;
  else
    return false;
  if (w.size() != 3 + want + (set ? 1 : 0)) return false;
  for (size_t i = 3; i < w.size(); ++i) {
    int v = 0;
    if (!ParseNumber(w[i], &v)) return false;
    n->push_back(v);
  }
  return true;
}

// The numbers a get names, in its argument order, the range of each and one more value
// some take outside it.
struct GetArgument {
  const char* what;
  Range range;
  int also = kNoOtherValue;
  static constexpr int kNoOtherValue = INT_MIN;
  [[nodiscard]] bool Takes(int value) const {
    return range.Contains(value) || (also != kNoOtherValue && value == also);
  }
};

// item: the first number of the get, which decides the second's range for a mix item.
std::vector<GetArgument> GetArguments(const std::string& kind, int item) {
  constexpr Range kUnitItems{0, UnitItem::kWholeUnit};
  constexpr Range kDigitalItems{0, DigitalItem::kWholeInterface};
  constexpr Range kChannelItems{0, ChannelItem::kHeadphoneSource};
  constexpr Range kChannels{0, kLastChannel};
  constexpr Range kMixItems{0, MixItem::kWholeMix};
  constexpr Range kMixes{0, kMixCount - 1};
  constexpr Range kInputs{0, kMixInputCount - 1};
  constexpr Range kElements{0, MixElement::kLink};
  if (kind == "unit") return {{"unit item", kUnitItems}};
  if (kind == "digital") return {{"digital item", kDigitalItems}};
  if (kind == "channel") return {{"channel item", kChannelItems}, {"channel", kChannels}};
  if (kind == "mix") {
    // The mix source alone reads every mix's source at once, through mix number 7.
    const int also = item == MixItem::kMixSource ? MixItem::kAllMixes : GetArgument::kNoOtherValue;
    return {{"mix item", kMixItems}, {"mix", kMixes, also}};
  }
  return {{"mix", kMixes}, {"input", kInputs}, {"mix element", kElements}};
}

}  // namespace

int Diag::Get(const std::vector<std::string>& w) {
  std::vector<int> n;
  if (!ItemNumbers(w, false, &n)) return Usage();
  const std::string& kind = w[2];
  // An item the unit does not have is the caller's mistake, not a value.
  const std::vector<GetArgument> arguments = GetArguments(kind, n[0]);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const GetArgument& argument = arguments[i];
    if (!argument.Takes(n[i])) {
      err_ << "calyxon-diag: no " << argument.what << " " << n[i] << " (valid "
           << argument.range.low << "-" << argument.range.high;
      if (argument.also != GetArgument::kNoOtherValue) err_ << " or " << argument.also;
      err_ << ")\n";
      return kExitUsage;
    }
  }
  int status = kExitOk;
  UnitLease unit = Lease(w[1], &status);
  if (!unit) return status;
  int value = 0;
  if (kind == "unit")
    value = unit->GetUnitItem(n[0]);
  else if (kind == "digital")
    value = unit->GetDigitalItem(n[0]);
  else if (kind == "channel")
    value = unit->GetChannelItem(n[0], n[1]);
  else if (kind == "mix")
    value = unit->GetMixItem(n[0], n[1]);
  else {
    const MixInput in = unit->GetMixInput(n[0], n[1]);
    switch (n[2]) {
      case MixElement::kGain:
        value = in.gain;
        break;
      case MixElement::kBalance:
        value = in.balance;
        break;
      case MixElement::kPan:
        value = in.pan;
        break;
      case MixElement::kMute:
        value = in.mute;
        break;
      case MixElement::kLink:
        value = in.linked;
        break;
      default:
        return Usage();
    }
  }
  out_ << value << "\n";
  return kExitOk;
}

int Diag::Set(const std::vector<std::string>& w) {
  std::vector<int> n;
  if (!ItemNumbers(w, true, &n)) return Usage();
  const std::string& kind = w[2];
  int status = kExitOk;
  UnitLease unit = Lease(w[1], &status);
  if (!unit) return status;
  if (kind == "unit") return Result(unit->SetUnitItem(n[0], n[1]));
  if (kind == "digital") return Result(unit->SetDigitalItem(n[0], n[1]));
  if (kind == "channel") return Result(unit->SetChannelItem(n[0], n[1], n[2]));
  if (kind == "mix") return Result(unit->SetMixItem(n[0], n[1], n[2]));
  return Result(unit->SetMixElement(n[0], n[1], n[2], n[3]));
}

int Diag::Meters(const std::vector<std::string>& w) {
  if (w.size() != 2) return Usage();
  int status = kExitOk;
  UnitLease unit = Lease(w[1], &status);
  if (!unit) return status;
  if (!unit->ReadMeters()) {
    out_ << "error meters not read\n";
    return kExitFailure;
  }
  for (int i = 0; i < kMeterCount; ++i) {
    const MeterReading m = unit->Meter(i);
    out_ << m.level << " " << int(m.overload) << " " << int(m.scale) << "\n";
  }
  return kExitOk;
}

int Diag::SaveLoad(const std::vector<std::string>& w) {
  if (w.size() != 3) return Usage();
  int status = kExitOk;
  UnitLease unit = Lease(w[1], &status);
  if (!unit) return status;
  if (w[0] == "save") return Result(unit->SaveConfig(w[2]));
  Device::LoadReport report;
  if (!unit->LoadConfig(w[2], &report)) {
    out_ << "refused";
    if (report.file != Config::XmlFileResult::kOk)
      out_ << " " << Config::XmlFileResultText(report.file);
    out_ << "\n";
    return kExitFailure;
  }
  // The load's result does not depend on the unit's answers; the count says what it took.
  out_ << "ok";
  if (report.adatChanged) out_ << " adat changed";
  if (report.framesRefused != 0) out_ << ", " << report.framesRefused << " frames refused";
  out_ << "\n";
  return kExitOk;
}

}  // namespace Calyxon::Diag
