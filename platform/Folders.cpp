#include "platform/Folders.h"

namespace platform {

std::string ProgramFile() { return ConfigDir() + "/calyxon-panel"; }

}  // namespace platform

#include "platform/Unix/Folders.inc"
