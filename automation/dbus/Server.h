// Server: the automation class factory on the session bus. At /com/veltrane/Calyxon it
// serves CreateObject(progId) -> object path for "Calyxon.DeviceManager" and
// "Calyxon.Application", and Release(path). An object lives until its client releases it
// or leaves the bus. While any object exists the program is asked to stay alive
// (objectCountChanged). The server does not own the bus name: the program that hosts it
// does (the name is its single-instance lock).
//
// On the same path it serves com.veltrane.Calyxon.Snapshots once it is given the
// snapshot store (SnapshotsObject), and signals Changed after every change of the
// snapshots, whoever made it.
//
// A created object's change signals go to its client alone; the shared object's to every
// listener. A client holds at most kObjectsPerClient objects. Calls that a client queued
// before it left the bus are dropped.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantList>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "automation/ChangeFeed.h"
#include "automation/PageHost.h"
#include "automation/dbus/ClientWatch.h"

namespace Calyxon::Automation {

class DeviceManagerObject;
class SnapshotStore;
class SnapshotsObject;

class Server : public QDBusVirtualObject {
  Q_OBJECT

 public:
  static constexpr int kObjectsPerClient = 256;

  explicit Server(QDBusConnection connection, QObject* parent = nullptr);
  ~Server() override;

  // Registers the server object and the shared DeviceManager on the connection; false
  // when a path is taken.
  [[nodiscard]] bool Register();
  // The window that shows pages; null until one exists (Page then reads 0).
  void SetPageHost(PageHost* host);
  // The snapshot store the Snapshots interface serves (it outlives the server); given
  // once, before any call arrives.
  void SetSnapshots(SnapshotStore* store);
  // Signals a change of a member from every DeviceManager object (the shared object's at
  // once, the created objects' a slice at a time between calls):
  // PropertiesChanged for a plain property, Changed(member, params, value) for the others;
  // a new selection signals every plain property and Changed("SelectDevice", [index]).
  void Publish(const Change& change);
  // Objects made by clients (the shared DeviceManager is not counted).
  [[nodiscard]] int ObjectCount() const { return static_cast<int>(objects_.size()); }
  // The clients that left the bus; null before Register.
  [[nodiscard]] const ClientWatch* Watch() const { return watch_.get(); }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 signals:
  void objectCountChanged(int count);
  // After every change of the snapshots, on the server's thread.
  void snapshotsChanged();

 private slots:
  void OnNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  struct Entry;
  [[nodiscard]] QDBusMessage CreateObject(const QDBusMessage& message);
  [[nodiscard]] QDBusMessage Release(const QDBusMessage& message);
  void Unregister(const QString& path);
  // One signal as the objects send it: interface, name and arguments.
  struct Outgoing {
    QString interface;
    QString name;
    QVariantList arguments;
  };
  [[nodiscard]] std::vector<Outgoing> SignalsOf(const Change& change);
  void FanOutSlice();
  void SnapshotsChanged();
  static constexpr int kFanOutSlice = 8;    // objects signalled at once
  static constexpr int kFanOutPauseMs = 2;  // between two slices
  [[nodiscard]] std::unique_ptr<DeviceManagerObject> MakeManager(const QString& path,
                                                                 const QString& owner);

  QDBusConnection connection_;
  std::unique_ptr<ClientWatch> watch_;
  PageHost* pageHost_ = nullptr;
  std::unique_ptr<DeviceManagerObject> shared_;
  std::unique_ptr<ChangeFeed> feed_;
  std::unique_ptr<SnapshotsObject> snapshots_;
  std::map<QString, std::unique_ptr<Entry>> objects_;  // by object path
  std::map<QString, int> objectsOf_;                   // by client, the clients that hold any
  std::deque<Change> fanOut_;  // changes still to signal to the created objects
  bool fanOutBegun_ = false;   // the front change has reached some objects
  QString fanOutNext_;         // the path the front change goes to next
  quint64 nextObject_ = 1;
  bool registered_ = false;
};

}  // namespace Calyxon::Automation
