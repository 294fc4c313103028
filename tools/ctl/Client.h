// The bus side of calyxon-ctl: one DeviceManager object made for the run, the member
// calls on it, and the change signals for "watch".
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <optional>
#include <span>
#include <string>

#include "automation/Members.h"
#include "automation/Value.h"

namespace Calyxon::Ctl {

class Client : public QObject {
  Q_OBJECT

 public:
  explicit Client(QDBusConnection bus);
  ~Client() override;  // releases the object

  // Makes the object (the bus starts the panel when none runs); false with the reason.
  [[nodiscard]] bool Create(std::string* error);
  // A property's value or a method's result; none with the reason in *error.
  [[nodiscard]] std::optional<Automation::Value> Get(const Automation::Member& member,
                                                     std::span<const Automation::Value> params,
                                                     std::string* error);
  [[nodiscard]] bool Set(const Automation::Member& member,
                         std::span<const Automation::Value> params, const Automation::Value& value,
                         std::string* error);
  // Subscribes to the object's change signals, printing each as a line on stdout.
  [[nodiscard]] bool Watch(std::string* error);

 private slots:
  void OnPropertiesChanged(const QDBusMessage& message);
  void OnChanged(const QDBusMessage& message);

 private:
  [[nodiscard]] std::optional<QDBusMessage> Send(QDBusMessage call, std::string* error);

  QDBusConnection bus_;
  QString path_;
};

}  // namespace Calyxon::Ctl
