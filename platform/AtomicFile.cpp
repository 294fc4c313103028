#include "platform/AtomicFile.h"

#include "platform/Unix/AtomicFile.inc"
