#include "hardware/UnitFileLoad.h"

#include <fstream>
#include <iterator>

#include "config/UnitConfig.h"
#include "hardware/Devices.h"
#include "platform/AtomicFile.h"

namespace Calyxon::Hardware {
namespace {

// The copy is written whole or not at all; a failed copy changes nothing else.
void CopyOverOwnFile(const std::string& from, const std::string& ownFile) {
  if (ownFile.empty() || from == ownFile) return;
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  (void)Calyxon::Platform::WriteFileAtomically(ownFile, bytes);
}

}  // namespace

UnitFileLoad LoadUnitFile(Devices& devices, const std::string& path) {
  UnitFileLoad result;
  UnitLease unit = devices.LeaseSelectedUnit();
  if (!unit) {
    result.noUnit = true;
    return result;
  }
  Device::LoadReport report;
  result.loaded = unit->LoadConfig(path, &report);
  result.file = report.file;
  result.adatChanged = report.adatChanged;
  if (!result.loaded) return result;
  // Only a file the unit model could read replaces the unit's own file: a malformed one
  // would lose the unit's settings.
  CopyOverOwnFile(path, Config::UnitFilePath(unit->Name()));
  if (result.adatChanged) return result;
  result.syncSource = unit->GetUnitItem(UnitItem::kSyncRole);
  (void)devices.ApplySync(static_cast<uint32_t>(result.syncSource), devices.SelectedIndex());
  return result;
}

}  // namespace Calyxon::Hardware
