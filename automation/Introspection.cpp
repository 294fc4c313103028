// Introspection XML of the DeviceManager interface. Plain properties become D-Bus
// properties, a property with parameters the pair Name(params) -> value and
// SetName(params, value), methods keep their names; every element carries the member's
// dispatch id and help string as annotations.
#include "automation/Introspection.h"

#include "automation/Members.h"

namespace Calyxon::Automation {
namespace {

constexpr std::string_view kIdAnnotation = "com.veltrane.Calyxon.DispatchId";
constexpr std::string_view kHelpAnnotation = "com.veltrane.Calyxon.Help";
constexpr std::string_view kEmitsChanged = "org.freedesktop.DBus.Property.EmitsChangedSignal";

// The parts are views, so the text behind them must live until the call returns, which temporaries
// built in the argument list do. No part may view `out` itself: an earlier append can reallocate
// it and leave the later views dangling.
void Append(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) out.append(part);
}

// Values go in without XML escaping, so a help string in the member table must hold no quote,
// ampersand or angle bracket.
void Annotations(std::string& out, const Member& m, std::string_view indent) {
  const std::string id = std::to_string(m.id);
  Append(out, {indent, "<annotation name=\"", kIdAnnotation, "\" value=\"", id, "\"/>\n"});
  Append(out, {indent, "<annotation name=\"", kHelpAnnotation, "\" value=\"", m.help, "\"/>\n"});
}

// The parameters of a member as <arg> elements, in order.
void Params(std::string& out, const Member& m) {
  std::string_view names = m.paramNames;
  for (char code : m.params) {
    // Cuts one name off the front per type code. For CalibrateMic, "channel,step,value" gives
    // "channel" and leaves "step,value"; at "value" no comma is found, so the whole rest is the
    // name and nothing is left. Should the names run out before the codes, the remaining arguments
    // get empty names.
    const size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    Append(out, {"      <arg name=\"", name, "\" type=\"", std::string_view(&code, 1),
                 "\" direction=\"in\"/>\n"});
  }
}

// A getter or method answers with an out argument "result"; a setter takes "value" as its last in
// argument, after the parameters, and has no out argument. MixGain becomes MixGain(mix) -> result
// and SetMixGain(mix, value).
void Method(std::string& out, const Member& m, std::string_view name, bool setter) {
  Append(out, {"    <method name=\"", name, "\">\n"});
  Params(out, m);
  Append(out, {"      <arg name=\"", setter ? "value" : "result", "\" type=\"", m.type,
               "\" direction=\"", setter ? "in" : "out", "\"/>\n"});
  Annotations(out, m, "      ");
  out.append("    </method>\n");
}

}  // namespace

std::string DeviceManagerInterfaceXml() {
  std::string out;
  Append(out, {"  <interface name=\"", kDeviceManagerInterface, "\">\n"});
  for (const Member& m : kMembers) {
    switch (m.kind) {
      case Kind::Property:
        Append(out, {"    <property name=\"", m.name, "\" type=\"", m.type,
                     "\" access=\"readwrite\">\n"});
        Annotations(out, m, "      ");
        // The pressed encoder is seen by polling the unit and reported to nobody.
        if (m.name == "EncoderDown") {
          // Without this annotation D-Bus takes the value to be "true", and clients may then cache
          // the property.
          Append(out, {"      <annotation name=\"", kEmitsChanged, "\" value=\"false\"/>\n"});
        }
        out.append("    </property>\n");
        break;
      case Kind::ParameterisedProperty:
        Method(out, m, m.name, false);
        // The setter carries the same dispatch id and help string as its getter.
        Method(out, m, std::string(kSetterPrefix) + std::string(m.name), true);
        break;
      case Kind::Method:
        Method(out, m, m.name, false);
        break;
    }
  }
  Append(out, {"    <signal name=\"", kChangedSignal, "\">\n"});
  out.append("      <arg name=\"member\" type=\"s\"/>\n");
  out.append("      <arg name=\"params\" type=\"ai\"/>\n");
  // A variant, because one signal serves members of type b and i.
  out.append("      <arg name=\"value\" type=\"v\"/>\n");
  out.append("    </signal>\n");
  out.append("  </interface>\n");
  return out;
}

std::string DeviceManagerIntrospectionDocument() {
  std::string out =
      "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
      "<node>\n";
  out.append(DeviceManagerInterfaceXml());
  out.append("</node>\n");
  return out;
}

}  // namespace Calyxon::Automation
