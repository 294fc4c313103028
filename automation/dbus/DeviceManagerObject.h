// The D-Bus face of one DeviceManager: decodes each call by the member table, makes one
// call into the core, and replies. Plain properties go through org.freedesktop.DBus.
// Properties; a property with parameters is the pair Name(params) and SetName(params,
// value); methods keep their names.
#pragma once

#include <QDBusVirtualObject>
#include <QString>
#include <functional>

#include "automation/ChangeFeed.h"
#include "automation/DeviceManager.h"
#include "automation/dbus/ClientWatch.h"

namespace Calyxon::Automation {

class DeviceManagerObject : public QDBusVirtualObject {
 public:
  // owner: the unique bus name of the client that made the object, which alone may use
  // it; empty for the shared object that every client may use. Calls of clients that
  // the watch says have left are dropped (watch may be null).
  DeviceManagerObject(QString path, QString owner, const ClientWatch* watch = nullptr);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  [[nodiscard]] const QString& Path() const { return path_; }
  [[nodiscard]] const QString& Owner() const { return owner_; }
  [[nodiscard]] DeviceManager& Core() { return core_; }
  // Called after a client's put changed a property that the unit model does not report
  // (the name, the ADAT mode, the page).
  void SetUnreportedChange(std::function<void(const Change&)> callback) {
    unreportedChange_ = std::move(callback);
  }

 private:
  [[nodiscard]] QDBusMessage CallMember(const QDBusMessage& message, const Member& member,
                                        Access access);
  [[nodiscard]] QDBusMessage Properties(const QDBusMessage& message);

  // A put of a plain property, with the unreported-change check around it.
  [[nodiscard]] CallError PutProperty(const Member& member, const Value& value);
  // The InvalidArgs error of a value the core refused, with the core's reason.
  [[nodiscard]] QDBusMessage Refused(const QDBusMessage& message, const Member& member) const;

  DeviceManager core_;
  std::function<void(const Change&)> unreportedChange_;
  const ClientWatch* watch_;
  QString path_;
  QString owner_;
};

}  // namespace Calyxon::Automation
