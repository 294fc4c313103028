#include "platform/SmallFile.h"

#include "platform/Unix/SmallFile.inc"
