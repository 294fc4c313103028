#include "tools/ctl/Client.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>
#include <cstdio>

#include "automation/dbus/BusNames.h"
#include "automation/dbus/ValueCodec.h"
#include "tools/ctl/ValueText.h"

namespace Calyxon::Ctl {
namespace {

namespace Bus = Automation::Bus;
using Automation::Value;

// Long enough for the bus to start the panel and the panel to find its units.
constexpr int kCallLimitMs = 30000;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<Value> ValueOf(const QVariant& variant) {
  for (char code : {'b', 'i', 'u', 'q', 's'}) {
    if (std::optional<Value> value = Automation::FromVariant(variant, code)) return value;
  }
  return std::nullopt;
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // a script reading a pipe sees each change at once
}

}  // namespace

Client::Client(QDBusConnection bus) : bus_(std::move(bus)) {}

Client::~Client() {
  if (path_.isEmpty()) return;
  QDBusMessage release = QDBusMessage::createMethodCall(Bus::kService, Bus::kServerPath,
                                                        Bus::kServerInterface, "Release");
  release << QVariant::fromValue(QDBusObjectPath(path_));
  (void)bus_.call(release, QDBus::Block, kCallLimitMs);
}

std::optional<QDBusMessage> Client::Send(QDBusMessage call, std::string* error) {
  QDBusMessage reply = bus_.call(call, QDBus::Block, kCallLimitMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return reply;
  *error = reply.errorMessage().isEmpty() ? reply.errorName().toStdString()
                                          : reply.errorMessage().toStdString();
  return std::nullopt;
}

bool Client::Create(std::string* error) {
  if (!bus_.isConnected()) {
    *error = "cannot reach the session bus";
    return false;
  }
  QDBusMessage create = QDBusMessage::createMethodCall(Bus::kService, Bus::kServerPath,
                                                       Bus::kServerInterface, "CreateObject");
  create << Bus::kDeviceManagerProgId;
  std::string reason;
  const std::optional<QDBusMessage> reply = Send(create, &reason);
  if (!reply || reply->arguments().isEmpty()) {
    *error = "cannot reach the panel: " + reason;
    return false;
  }
  path_ = reply->arguments().at(0).value<QDBusObjectPath>().path();
  return true;
}

std::optional<Value> Client::Get(const Automation::Member& member, std::span<const Value> params,
                                 std::string* error) {
  QDBusMessage call;
  if (member.kind == Automation::Kind::Property) {
    call = QDBusMessage::createMethodCall(Bus::kService, path_, Bus::kPropertiesInterface, "Get");
    call << Bus::kDeviceManagerInterface << Text(member.name);
  } else {
    call = QDBusMessage::createMethodCall(Bus::kService, path_, Bus::kDeviceManagerInterface,
                                          Text(member.name));
    for (const Value& param : params) call << Automation::ToVariant(param);
  }
  const std::optional<QDBusMessage> reply = Send(call, error);
  if (!reply) return std::nullopt;
  if (reply->arguments().isEmpty()) {
    *error = "the panel gave no value";
    return std::nullopt;
  }
  QVariant result = reply->arguments().at(0);
  if (result.canConvert<QDBusVariant>() && result.userType() == qMetaTypeId<QDBusVariant>()) {
    result = result.value<QDBusVariant>().variant();
  }
  std::optional<Value> value = ValueOf(result);
  if (!value) *error = "the panel gave a value of another type";
  return value;
}

bool Client::Set(const Automation::Member& member, std::span<const Value> params,
                 const Value& value, std::string* error) {
  QDBusMessage call;
  if (member.kind == Automation::Kind::Property) {
    call = QDBusMessage::createMethodCall(Bus::kService, path_, Bus::kPropertiesInterface, "Set");
    call << Bus::kDeviceManagerInterface << Text(member.name)
         << QVariant::fromValue(QDBusVariant(Automation::ToVariant(value)));
  } else {
    call = QDBusMessage::createMethodCall(Bus::kService, path_, Bus::kDeviceManagerInterface,
                                          Text(Automation::kSetterPrefix) + Text(member.name));
    for (const Value& param : params) call << Automation::ToVariant(param);
    call << Automation::ToVariant(value);
  }
  return Send(call, error).has_value();
}

bool Client::Watch(std::string* error) {
  // Subscribed before the object exists, so that the bus has the match rules in place
  // by the time CreateObject answers.
  const bool properties =
      bus_.connect(Bus::kService, QString(), Bus::kPropertiesInterface, "PropertiesChanged", this,
                   SLOT(OnPropertiesChanged(QDBusMessage)));
  const bool changed = bus_.connect(Bus::kService, QString(), Bus::kDeviceManagerInterface,
                                    "Changed", this, SLOT(OnChanged(QDBusMessage)));
  if (!properties || !changed) {
    *error = "cannot subscribe to the panel's changes";
    return false;
  }
  return Create(error);
}

void Client::OnPropertiesChanged(const QDBusMessage& message) {
  if (message.path() != path_ || message.arguments().size() < 2) return;
  const QVariantMap values = qdbus_cast<QVariantMap>(message.arguments().at(1));
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (std::optional<Value> value = ValueOf(it.value())) {
      PrintLine(it.key().toStdString() + " " + FormatValue(*value));
    }
  }
}

void Client::OnChanged(const QDBusMessage& message) {
  if (message.path() != path_ || message.arguments().size() < 3) return;
  std::string line = message.arguments().at(0).toString().toStdString();
  for (int param : qdbus_cast<QList<int>>(message.arguments().at(1))) {
    line += " " + std::to_string(param);
  }
  const QVariant inner = message.arguments().at(2).value<QDBusVariant>().variant();
  if (std::optional<Value> value = ValueOf(inner)) line += " " + FormatValue(*value);
  PrintLine(line);
}

}  // namespace Calyxon::Ctl
