// The load path of a configuration file, as the panel's LOAD button runs it and as every
// other way of loading a whole state (a snapshot's recall) must: the selected unit's model
// reads the file, a file it could read also becomes the unit's own file (so a unit that
// keeps no settings of its own starts with it next time), and the file's sync source goes
// to every unit unless the load stopped at a new ADAT mode (the unit then restarts and the
// synchronisation stays as it was).
#pragma once

#include <string>

#include "config/HapiXml.h"

namespace Calyxon::Hardware {

class Devices;

struct UnitFileLoad {
  bool loaded = false;  // the unit model read the file
  bool adatChanged = false;
  bool noUnit = false;  // no unit was selected; nothing was read
  Config::XmlFileResult file = Config::XmlFileResult::kOk;
  int syncSource = 0;  // the unit's sync role after the load
};

// Loads path into the directory's selected unit, holding its lease (and with it the
// directory) for the whole load, so the selection cannot change halfway.
[[nodiscard]] UnitFileLoad LoadUnitFile(Devices& devices, const std::string& path);

}  // namespace Calyxon::Hardware
