/*
 * Passes one integer between two processes over the session bus and gets a number back. In the
 * running panel the slot hands the integer to the handler and returns its result. In the second
 * process HandOver makes a blocking call and accepts only the agreed number.
 */
#include "app/InstanceService.h"

#include <QDBusMessage>

#include "app/BusNames.h"

namespace Calyxon::App {
namespace {

// A name of its own keeps this connection apart from Qt's shared session connection, so
// disconnecting it leaves that one open.
constexpr const char* kLinkName = "calyxon-instance-link";

}  // namespace

InstanceService::InstanceService(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

uint InstanceService::InstanceMessage(int lParam) {
  // Without a handler the agreed number is returned, which HandOver takes as success.
  return handler_ ? handler_(lParam) : kInstanceMessage;
}

InstanceLink::InstanceLink()
    : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kLinkName)) {}

InstanceLink::~InstanceLink() { QDBusConnection::disconnectFromBus(kLinkName); }

bool InstanceLink::IsConnected() const { return connection_.isConnected(); }

bool InstanceLink::HandOver(int lParam) {
  if (!connection_.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kInstancePath,
                                                     kInstanceInterface, kInstanceMethod);
  call << lParam;
  // Activation would start a panel only to tell it to come to the front.
  call.setAutoStartService(false);
  const QDBusMessage reply = connection_.call(call, QDBus::Block, kHandOverTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return false;
  const QVariant answer = reply.arguments().front();
  // The type must match too: a signed integer of the same value is refused.
  return answer.typeId() == QMetaType::UInt && answer.toUInt() == kInstanceMessage;
}

}  // namespace Calyxon::App
