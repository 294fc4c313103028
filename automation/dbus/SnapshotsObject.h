// The D-Bus face of the snapshot store on the server object's path: decodes each call of
// com.veltrane.Calyxon.Snapshots by the interface's table, makes one call into the store
// and answers with its result. A refusal is the D-Bus error of its kind
// (com.veltrane.Calyxon.Snapshots.Error.NotFound, ...) carrying the store's sentence;
// arguments of the wrong types are org.freedesktop.DBus.Error.InvalidArgs.
#pragma once

#include <QDBusMessage>
#include <QString>

#include "automation/Snapshots.h"
#include "automation/SnapshotsInterface.h"

namespace Calyxon::Hardware {
class Devices;
}

namespace Calyxon::Automation {

class SnapshotsObject {
 public:
  SnapshotsObject(SnapshotStore& store, Hardware::Devices& devices);

  // The table's row for a method name, or null.
  [[nodiscard]] static const SnapshotMember* Find(const QString& name);
  // The answer to a call of a member of the interface.
  [[nodiscard]] QDBusMessage Answer(const QDBusMessage& message, const SnapshotMember& member);
  // The interface's <interface> element, for the path's introspection.
  [[nodiscard]] static QString IntrospectionXml();
  // The Changed signal, sent from path.
  [[nodiscard]] static QDBusMessage ChangedSignal(const QString& path);

 private:
  SnapshotStore& store_;
  Hardware::Devices& devices_;
};

}  // namespace Calyxon::Automation
