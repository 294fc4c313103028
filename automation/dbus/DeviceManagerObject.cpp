/*
 * Answers the D-Bus calls made on one device manager object. handleMessage drops calls of departed
 * clients, checks the owner, then sends the call to Properties for plain properties or to
 * CallMember for methods and parameterised properties. Both convert the arguments by the type
 * codes of the member table, invoke the core and turn its result or error into one reply. Puts of
 * plain properties pass through PutProperty, which also reports changes that nothing else would
 * signal.
 */
#include "automation/dbus/DeviceManagerObject.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#include <vector>

#include "automation/Introspection.h"
#include "automation/dbus/BusNames.h"
#include "automation/dbus/ValueCodec.h"

namespace Calyxon::Automation {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A plain property of the interface by name, or null.
const Member* FindProperty(const QString& name) {
  // Methods and parameterised properties count as not found here, so Get and Set answer
  // UnknownProperty for them.
  const Member* member = FindMember(name.toStdString());
  return member != nullptr && member->kind == Kind::Property ? member : nullptr;
}

// The three texts go into a single arg call, which replaces the markers in one pass; a percent
// sign in one of them is not taken for a marker.
QDBusMessage WrongArguments(const QDBusMessage& message, const QString& signature) {
  return message.createErrorReply(Bus::kErrorInvalidArgs,
                                  QStringLiteral("%1 takes (%2), not (%3)")
                                      .arg(message.member(), signature, message.signature()));
}

}  // namespace

// The reason comes from the core, not from the error code, so call this directly after the Invoke
// that returned RefusedValue.
QDBusMessage DeviceManagerObject::Refused(const QDBusMessage& message, const Member& member) const {
  return message.createErrorReply(
      Bus::kErrorInvalidArgs,
      QStringLiteral("%1 refused: %2").arg(Text(member.name), Text(core_.Refusal())));
}

DeviceManagerObject::DeviceManagerObject(QString path, QString owner, const ClientWatch* watch)
    : watch_(watch), path_(std::move(path)), owner_(std::move(owner)) {}

QString DeviceManagerObject::introspect(const QString&) const {
  // Built on the first call and then shared by every object, which works because the text does not
  // depend on the path.
  static const QString xml =
      Text(DeviceManagerInterfaceXml()) +
      QStringLiteral("  <interface name=\"%1\">\n    <method name=\"Nop\"/>\n  </interface>\n")
          .arg(Bus::kDiagnosticsInterface);
  return xml;
}

bool DeviceManagerObject::handleMessage(const QDBusMessage& message,
                                        const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  if (watch_ != nullptr && watch_->HasLeft(message.service())) return true;  // nobody to answer
  const QString& interface = message.interface();
  QDBusMessage reply;
  // This check comes before any look at the interface, so another client gets AccessDenied even
  // for Nop or introspection. An empty owner lets everyone through.
  if (!owner_.isEmpty() && message.service() != owner_) {
    reply = message.createErrorReply(Bus::kErrorAccessDenied,
                                     QStringLiteral("%1 belongs to another client").arg(path_));
  } else if (interface == Bus::kDiagnosticsInterface && message.member() == u"Nop") {
    reply = message.createReply();
  } else if (interface == Bus::kPropertiesInterface) {
    reply = Properties(message);
  } else if (!interface.isEmpty() && interface != Bus::kDeviceManagerInterface) {
    // False hands the message back to Qt, which answers standard interfaces such as Introspectable
    // itself and calls introspect for the text.
    return false;
  } else {
    const QString& name = message.member();
    const Member* member = FindMember(name.toStdString());
    // The whole name is tried first, so a method whose own name starts with the setter prefix is
    // still found. Plain properties match neither branch and end in UnknownMethod: they are
    // reached only through the Properties interface.
    if (member != nullptr && member->kind != Kind::Property) {
      reply = CallMember(message, *member, Access::Get);
    } else if (name.startsWith(Text(kSetterPrefix)) &&
               (member = FindMember(name.mid(kSetterPrefix.size()).toStdString())) != nullptr &&
               member->kind == Kind::ParameterisedProperty) {
      reply = CallMember(message, *member, Access::Put);
    } else {
      reply = message.createErrorReply(
          Bus::kErrorUnknownMethod,
          QStringLiteral("No member %1 in %2").arg(name, Bus::kDeviceManagerInterface));
    }
  }
  (void)connection.send(reply);
  return true;
}

QDBusMessage DeviceManagerObject::CallMember(const QDBusMessage& message, const Member& member,
                                             Access access) {
  // A put takes the parameters followed by the new value: with params "ii" and type "u", a read
  // expects "ii" and a put "iiu". The comparison also ties the argument count to the signature's
  // length, which the loop below relies on when it indexes both with i.
  QString signature = Text(member.params);
  if (access == Access::Put) signature += Text(member.type);
  if (message.signature() != signature) return WrongArguments(message, signature);

  const QVariantList arguments = message.arguments();
  std::vector<Value> args;
  args.reserve(static_cast<size_t>(arguments.size()));
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    std::optional<Value> value = FromVariant(arguments[i], signature[i].toLatin1());
    if (!value) return WrongArguments(message, signature);
    args.push_back(std::move(*value));
  }
  Value result;
  const CallError error = core_.Invoke(member, access, args, &result);
  if (error == CallError::RefusedValue) return Refused(message, member);
  if (error != CallError::None) return WrongArguments(message, signature);
  // A put is answered with an empty reply, a read or method call with the result.
  return access == Access::Put ? message.createReply() : message.createReply(ToVariant(result));
}

CallError DeviceManagerObject::PutProperty(const Member& member, const Value& value) {
  // Only members that ChangeFeed names need the comparison; for the others the extra reads are
  // skipped. Putting the value a property already has, say 3 over 3, gives no signal. After a
  // refused put the core is not read again before Refused asks it for the reason.
  const bool unreported = ChangeFeed::SignalledAfterPut(member);
  Value before;
  if (unreported) (void)core_.Invoke(member, Access::Get, {}, &before);
  const Value args[] = {value};
  const CallError error = core_.Invoke(member, Access::Put, args, nullptr);
  if (unreported && error == CallError::None && unreportedChange_) {
    Value after;
    if (core_.Invoke(member, Access::Get, {}, &after) == CallError::None && after != before) {
      // The change names the member but carries no value; whoever publishes it reads the value
      // then.
      unreportedChange_(Change{&member, {}, 0});
    }
  }
  return error;
}

QDBusMessage DeviceManagerObject::Properties(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  const QString& call = message.member();
  // An empty interface name is accepted as meaning this object's own. The check precedes those on
  // method and signature, so a foreign interface is always reported as UnknownInterface.
  const QString interface = arguments.isEmpty() ? QString() : arguments[0].toString();
  if (!interface.isEmpty() && interface != Bus::kDeviceManagerInterface) {
    return message.createErrorReply(Bus::kErrorUnknownInterface,
                                    QStringLiteral("No interface %1").arg(interface));
  }

  if (call == u"GetAll" && message.signature() == u"s") {
    QVariantMap values;
    for (const Member& member : kMembers) {
      if (member.kind != Kind::Property) continue;
      Value value;
      // A property that cannot be read is left out, and the call still succeeds with the rest.
      if (core_.Invoke(member, Access::Get, {}, &value) == CallError::None) {
        values.insert(Text(member.name), ToVariant(value));
      }
    }
    return message.createReply(values);
  }
  if (call == u"Get" && message.signature() == u"ss") {
    const Member* member = FindProperty(arguments[1].toString());
    if (member == nullptr) {
      return message.createErrorReply(Bus::kErrorUnknownProperty, arguments[1].toString());
    }
    Value value;
    if (core_.Invoke(*member, Access::Get, {}, &value) != CallError::None) {
      return message.createErrorReply(Bus::kErrorInvalidArgs, arguments[1].toString());
    }
    // Get has to return a D-Bus variant, hence the wrapping; in GetAll the map type already sends
    // each value as one.
    return message.createReply(QVariant::fromValue(QDBusVariant(ToVariant(value))));
  }
  if (call == u"Set" && message.signature() == u"ssv") {
    const Member* member = FindProperty(arguments[1].toString());
    if (member == nullptr) {
      return message.createErrorReply(Bus::kErrorUnknownProperty, arguments[1].toString());
    }
    // The signature "ssv" guarantees three arguments, the last a variant that has to be unwrapped
    // before its content is converted to the member's type.
    const QVariant inner = arguments[2].value<QDBusVariant>().variant();
    std::optional<Value> value = FromVariant(inner, member->type[0]);
    if (!value) {
      return message.createErrorReply(
          Bus::kErrorInvalidArgs,
          QStringLiteral("%1 is of type %2").arg(Text(member->name), Text(member->type)));
    }
    const CallError error = PutProperty(*member, *value);
    if (error == CallError::RefusedValue) return Refused(message, *member);
    if (error != CallError::None) {
      return message.createErrorReply(Bus::kErrorInvalidArgs, arguments[1].toString());
    }
    return message.createReply();
  }
  return message.createErrorReply(Bus::kErrorUnknownMethod,
                                  QStringLiteral("No method %1 with (%2) in %3")
                                      .arg(call, message.signature(), Bus::kPropertiesInterface));
}

}  // namespace Calyxon::Automation
