// The D-Bus description of the DeviceManager interface, made from the member table: the
// installed introspection file and the live object's introspection are both this text.
#pragma once

#include <string>
#include <string_view>

#include "automation/BusNames.h"

namespace Calyxon::Automation {

inline constexpr std::string_view kDeviceManagerInterface = BusNames::kDeviceManagerInterface;
// The signal for members with parameters: member name, its parameters, its new value.
inline constexpr std::string_view kChangedSignal = "Changed";

// The <interface> element of DeviceManager, indented for a <node>.
[[nodiscard]] std::string DeviceManagerInterfaceXml();
// A whole introspection document holding only that interface.
[[nodiscard]] std::string DeviceManagerIntrospectionDocument();

}  // namespace Calyxon::Automation
