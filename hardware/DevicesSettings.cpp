// The program settings file and the front-panel meter default: the mode (input or output
// levels) that the front-panel meters of every unit set to follow it show.
#include <vector>

#include "config/HapiXml.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"

namespace Calyxon::Hardware {
namespace {

constexpr int kFollowsDefault = 0x02;  // bit 1 of a unit's front-panel meter mode
constexpr const char* kSettingsRoot = "Devices";
constexpr const char* kFpMeters = "FpMeters";

}  // namespace

std::string SettingsFilePathFromCommandLine(std::string_view line) {
  std::string path = Calyxon::Platform::ProgramPathFromCommandLine(line);
  for (size_t at = path.find(".exe"); at != std::string::npos; at = path.find(".exe", at + 4)) {
    path.replace(at, 4, ".xml");
  }
  return path;
}

std::string SettingsFilePath() {
  // The rule is applied to the program file's own name, so that a folder whose name
  // happens to hold ".exe" is left alone.
  const std::string program = Calyxon::Platform::ProgramFile();
  const size_t slash = program.rfind('/');
  const std::string folder = program.substr(0, slash + 1);
  const std::vector<std::string> name{program.substr(slash + 1)};
  std::string file = SettingsFilePathFromCommandLine(Calyxon::Platform::JoinCommandLine(name));
  if (file.empty()) return {};
  if (file == name.front()) file += ".xml";  // never the program itself
  return folder + file;
}

bool Devices::LoadSettings() {
  std::lock_guard lock(lock_);
  const std::string path = SettingsFilePath();
  Config::HapiXml root;
  if (path.empty() || !Config::HapiXml::LoadFile(path, root)) return false;
  int value = 0;
  if (root.HasName(kSettingsRoot)) {
    for (const Config::HapiXml& child : root.Children()) {
      if (child.HasName(kFpMeters)) value = child.GetIntText();
    }
  }
  frontPanelMeterDefault_ = static_cast<int8_t>(value & 0xFF);
  return true;
}

void Devices::SaveSettings() {
  std::lock_guard lock(lock_);
  const std::string path = SettingsFilePath();
  if (path.empty()) return;
  Config::HapiXml root(kSettingsRoot);
  root.AddValueChild(kFpMeters, frontPanelMeterDefault_);
  (void)Config::HapiXml::SaveFile(path, root);  // a failed write keeps the old file
}

int Devices::FrontPanelMeterDefault() {
  std::lock_guard lock(lock_);
  return frontPanelMeterDefault_;
}

bool Devices::SetFrontPanelMeterDefault(int value) {
  std::lock_guard lock(lock_);
  const int v = value & 1;
  if (v == frontPanelMeterDefault_) return false;
  frontPanelMeterDefault_ = static_cast<int8_t>(v);
  for (const std::unique_ptr<Device>& unit : units_) {
    if ((unit->GetUnitItem(UnitItem::kFrontPanelMeters) & kFollowsDefault) == 0) continue;
    (void)unit->SetUnitItem(UnitItem::kFrontPanelMeters, v | kFollowsDefault);
  }
  return true;
}

void Devices::PushFrontPanelMeterDefault() {
  for (const std::unique_ptr<Device>& unit : units_) {
    if ((unit->GetUnitItem(UnitItem::kFrontPanelMeters) & kFollowsDefault) == 0) continue;
    (void)unit->SetUnitItem(UnitItem::kFrontPanelMeters, frontPanelMeterDefault_ + kFollowsDefault);
  }
}

}  // namespace Calyxon::Hardware
