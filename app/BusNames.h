// The panel's names on the session bus. Owning the service name is the single-instance
// lock: the process that holds it is the running instance, and a second start hands its
// request over to it through the instance interface.
#pragma once

#include <cstdint>

#include "automation/BusNames.h"

namespace Calyxon::App {

inline constexpr const char* kServiceName = BusNames::kService;
inline constexpr const char* kInstancePath = BusNames::kInstancePath;
inline constexpr const char* kInstanceInterface = BusNames::kInstanceInterface;
inline constexpr const char* kInstanceMethod = "InstanceMessage";

// The hand-over's own number, which a running instance answers with: a fixed value of
// the range that registered window messages take, so an instance that answers anything
// else (an older or a foreign program under the name) is not taken for one of ours.
inline constexpr std::uint32_t kInstanceMessage = 0xC1A5;

// How long a second start waits for the running instance to answer. An instance that is
// busy longer is passed over and this process runs as a second instance.
inline constexpr int kHandOverTimeoutMs = 200;

// The instance interface as the bus describes it to its clients.
inline constexpr const char* kInstanceIntrospection =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
    "<node>\n"
    "  <interface name=\"com.veltrane.Calyxon.Instance\">\n"
    "    <!-- lParam 1 closes the panel as its close button does; 0 brings it to the\n"
    "         front. The answer is the hand-over's own number. -->\n"
    "    <method name=\"InstanceMessage\">\n"
    "      <arg name=\"lParam\" type=\"i\" direction=\"in\"/>\n"
    "      <arg name=\"result\" type=\"u\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n"
    "</node>\n";

}  // namespace Calyxon::App
