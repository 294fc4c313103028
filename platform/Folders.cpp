/*
 * Builds the program file's path inside the folder that ConfigDir returns.
 */
#include "platform/Folders.h"

namespace Calyxon::Platform {

std::string ProgramFile() { return ConfigDir() + "/calyxon-panel"; }

}  // namespace Calyxon::Platform

#include "platform/Unix/Folders.inc"
