// Introspection XML of the Snapshots interface, from its member table.
#include "automation/SnapshotsInterface.h"

#include <initializer_list>

namespace Calyxon::Automation {
namespace {

void Append(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) out.append(part);
}

}  // namespace

std::string SnapshotsInterfaceXml() {
  std::string out;
  Append(out, {"  <interface name=\"", kSnapshotsInterfaceName, "\">\n"});
  for (const SnapshotMember& member : kSnapshotMembers) {
    Append(out, {"    <method name=\"", member.name, "\">\n"});
    for (size_t i = 0; i < member.in.size(); ++i) {
      Append(out, {"      <arg name=\"", member.inNames[i], "\" type=\"", member.in.substr(i, 1),
                   "\" direction=\"in\"/>\n"});
    }
    if (!member.out.empty()) {
      Append(out, {"      <arg name=\"", member.outName, "\" type=\"", member.out,
                   "\" direction=\"out\"/>\n"});
    }
    out.append("    </method>\n");
  }
  Append(out, {"    <signal name=\"", kSnapshotsChangedSignal, "\"/>\n"});
  out.append("  </interface>\n");
  return out;
}

std::string SnapshotsIntrospectionDocument() {
  std::string out =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
      "<node>\n";
  out.append(SnapshotsInterfaceXml());
  out.append("</node>\n");
  return out;
}

}  // namespace Calyxon::Automation
