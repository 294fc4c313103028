/*
 * Runs the diagnostic commands: Run picks a handler by the first word, and the handler writes its
 * answer to out_ and returns an exit status. Malformed commands end in Usage, which writes to err_
 * instead. RunScript feeds Run line by line and folds the results into one status. Units lists the
 * directory and probes the interfaces it did not open, while Frame sends raw bytes to one unit
 * through a lease. The parsing helpers are shared with the other command handlers.
 */
#include "tools/diag/DiagCommands.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "hardware/Bytes.h"
#include "hardware/DriverCodes.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Diag {

using namespace Calyxon::Hardware;

namespace {

std::string Hex32(uint32_t value) {
  char text[16];
  // Ten characters and the terminator, zero-padded: 26 prints as 0x0000001A.
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Firmware version STATUS answer: major, minor and two more bytes from byte 7.
constexpr uint32_t kFirmwareBytesNeeded = 11;

// Why a unit interface does not open as a unit: the channel's result, or the firmware
// query's (a channel failure carries its result, a refused query the unit's response code).
// A short answer also says how long it was.
std::string OpenError(const Calyxon::Platform::DeviceInfoSet* set, uint32_t index) {
  CBcoCtrl channel;
  if (const uint32_t result = channel.Open(set, index); result != kOk) return Hex32(result);
  Response response;
  if (Transact(channel, VendorStatus(Cmd::kFirmwareVersion), response, kFirmwareBytesNeeded))
    return Hex32(kErrOpenFailed);  // answers now; it did not when the directory opened it
  if (response.result == kErrShortResponse) {
    return Hex32(response.result) + " short response (" + std::to_string(response.length) +
           " bytes)";
  }
  return Hex32(response.result != kOk ? response.result : response.bytes[0]);
}

}  // namespace

bool ParseNumber(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  // The whole text must be used up: "12x" is refused although *value already holds 12, so read it
  // only after true. A leading plus, a blank or an overflow fails as well.
  return !text.empty() && ec == std::errc() && ptr == end;
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  // There is no quoting: runs of blanks separate words and are lost.
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

bool ParseHexBytes(const std::vector<std::string>& words, size_t first,
                   std::vector<uint8_t>* bytes) {
  bytes->clear();
  for (size_t i = first; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
      word.remove_prefix(2);
    // One word is one byte, so "1a2" is refused rather than split. After a refusal, bytes still
    // holds the words parsed before it.
    if (word.empty() || word.size() > 2) return false;
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (ec != std::errc() || ptr != word.data() + word.size()) return false;
    bytes->push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// The streams are kept by reference and must outlive the session; the simulator is shared.
Diag::Diag(std::ostream& out, std::ostream& err, std::shared_ptr<Calyxon::Sim::SimDriver> simulator)
    : out_(out), err_(err), simulator_(std::move(simulator)) {}

Diag::~Diag() = default;

void Diag::OpenUnits() {
  // Every command works on the directory, opened as the panel opens it.
  (void)Devices::Instance().Rescan();
}

int Diag::Usage() {
  err_ << kUsage << "\n";
  return kExitUsage;
}

int Diag::Run(const std::vector<std::string>& words) {
  if (words.empty()) return Usage();
  // "units" is the one command whose word count is checked here; the other handlers check their
  // own.
  if (words[0] == "units" && words.size() == 1) return Units();
  if (words[0] == "frame") return Frame(words);
  if (words[0] == "get") return Get(words);
  if (words[0] == "set") return Set(words);
  if (words[0] == "meters") return Meters(words);
  if (words[0] == "save" || words[0] == "load") return SaveLoad(words);
  if (words[0] == "rates" || words[0] == "rate") return Rates(words);
  if (words[0] == "buffer" || words[0] == "latency") return BufferOrLatency(words);
  if (words[0] == "sync") return Sync(words);
  if (words[0] == "rename") return Rename(words);
  if (words[0] == "fpmeters") return FpMeters(words);
  if (words[0] == "plug" || words[0] == "unplug") return Plug(words);
  return Usage();
}

int Diag::RunScript(std::istream& in) {
  int status = kExitOk;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const int result = Run(words);
    // A failing line does not stop the script. A usage error sticks: results 1, 2, 1 end as 2.
    if (result != kExitOk && status != kExitUsage) status = result;
  }
  return status;
}

int Diag::Failed(uint32_t result) {
  out_ << "error " << Hex32(result) << "\n";
  return kExitFailure;
}

int Diag::Units() {
  Devices& devices = Devices::Instance();
  // Held until the method returns, so the listing and the probing below see the directory under
  // one lock.
  std::lock_guard lock(devices.Lock());
  for (int index = 0; index < devices.UnitCount(); ++index) {
    const Device* unit = devices.GetUnit(index);
    out_ << index << " " << unit->GuidText() << " " << unit->FirmwareText() << " " << unit->Name()
         << "\n";
  }
  // The directory stops at the first interface it cannot open; say why for that one and
  // every one after it.
  uint32_t error = 0;
  const auto set = Calyxon::Platform::CurrentDriver()->GetClassDevs(kUnitInterfaceClass, &error);
  const auto present = set ? static_cast<int>(std::min<size_t>(set->Size(), kMaxUnits)) : 0;
  // Directory units take the first indexes, so probing starts at their count: with one unit open
  // and two interfaces present, index 1 gets the error line and the status is kExitFailure.
  for (int index = devices.UnitCount(); index < present; ++index) {
    out_ << index << " error " << OpenError(set.get(), static_cast<uint32_t>(index)) << "\n";
  }
  return devices.UnitCount() < present ? kExitFailure : kExitOk;
}

int Diag::Frame(const std::vector<std::string>& words) {
  std::vector<uint8_t> bytes;
  // The bytes are parsed before a unit is leased, so a malformed frame never reaches one.
  if (words.size() < 3 || !ParseHexBytes(words, 2, &bytes)) return Usage();
  int status = kExitOk;
  UnitLease unit = Lease(words[1], &status);
  if (!unit) return status;
  // Points into the leased unit, so the lease must stay in scope while the channel is used.
  CBcoCtrl* channel = &unit->Channel();

  std::array<uint8_t, kMaxFrameLength> response{};
  uint32_t length = 0;
  const uint32_t r = channel->SendFrame(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                        kFrameTimeoutMs, response.data(), kMaxFrameLength, &length);
  if (r != kOk) {
    out_ << "error " << Hex32(r) << "\n";
    return kExitFailure;
  }
  out_ << "response " << length << ":";
  // The length is printed as reported, but the loop stops at the buffer's size, so a larger report
  // cannot read past response.
  for (uint32_t i = 0; i < std::min(length, kMaxFrameLength); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", response[i]);
    out_ << hex;
  }
  out_ << "\n";
  return kExitOk;
}

}  // namespace Calyxon::Diag
