#include "gui/MessageTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace Calyxon::GUI {
namespace {

thread_local Delivery currentDelivery = Delivery::None;

// Restores the delivery kind of an outer handler when a nested one returns.
class DeliveryScope {
 public:
  explicit DeliveryScope(Delivery d) : saved_(currentDelivery) { currentDelivery = d; }
  ~DeliveryScope() { currentDelivery = saved_; }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  Delivery saved_;
};

QEvent::Type MessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(const Message& m) : QEvent(MessageEventType()), message(m) {}
  const Message message;
};

}  // namespace

// The QObject that stands for the target in Qt's event queue. Qt removes the events
// still queued for an object when it is deleted, which is what drops messages to a
// target destroyed before delivery.
class MessageTarget::Port : public QObject {
 public:
  explicit Port(MessageTarget& target) : target_(target) {}

  bool event(QEvent* e) override {
    if (e->type() != MessageEventType()) return QObject::event(e);
    DeliveryScope scope(Delivery::Posted);
    target_.OnMessage(static_cast<MessageEvent*>(e)->message);
    return true;
  }

 private:
  MessageTarget& target_;
};

MessageTarget::MessageTarget() : port_(std::make_unique<Port>(*this)) {}

MessageTarget::~MessageTarget() = default;

LRESULT Send(MessageTarget& target, const Message& message) {
  DeliveryScope scope(Delivery::Sent);
  return target.OnMessage(message);
}

void Post(MessageTarget& target, const Message& message) {
  QCoreApplication::postEvent(target.port_.get(), new MessageEvent(message));
}

Delivery CurrentDelivery() { return currentDelivery; }

}  // namespace Calyxon::GUI
