// Command families not answered yet.
#include "sim/AvcCodes.h"
#include "sim/Firmware.h"

namespace sim {

// Four command handlers that answer kResponseNotImplemented whatever the command or its type,
// leaving both the unit state and the frame untouched.
uint8_t AnswerChannelCommand(UnitState&, VendorCommand&) { return kResponseNotImplemented; }
uint8_t AnswerDigitalCommand(UnitState&, VendorCommand&) { return kResponseNotImplemented; }
uint8_t AnswerMixerCommand(UnitState&, VendorCommand&) { return kResponseNotImplemented; }
uint8_t AnswerCalibration(UnitState&, VendorCommand&) { return kResponseNotImplemented; }

}  // namespace sim
