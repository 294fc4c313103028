/*
 * Makes automation objects for D-Bus clients and tells them of changes. Once Register has
 * succeeded, handleMessage routes each call to the snapshots interface or to CreateObject and
 * Release, which maintain objects_ and the per-client counts. Changes from the feed, and puts the
 * unit model does not report, are queued to this object's thread, where Publish signals the shared
 * object at once and leaves the created ones to FanOutSlice. Signals carry values read from the
 * shared manager's core when they are built, not when the change was noted. A released object and
 * the objects of a departed client both end in Unregister.
 */
#include "automation/dbus/Server.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <vector>

#include "automation/dbus/BusNames.h"
#include "automation/dbus/DeviceManagerObject.h"
#include "automation/dbus/SnapshotsObject.h"
#include "automation/dbus/ValueCodec.h"
#include "hardware/Devices.h"

namespace Calyxon::Automation {
namespace {

// The member whose Changed signal tells of a new selection.
constexpr std::string_view kSelectDevice = Named("SelectDevice");

// The application object: no members; it only keeps the program alive.
class ApplicationObject : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return QStringLiteral("  <interface name=\"%1\"/>\n").arg(Bus::kApplicationInterface);
  }
  bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return false; }
};

}  // namespace

struct Server::Entry {
  QString owner;
  std::unique_ptr<QDBusVirtualObject> object;
};

Server::Server(QDBusConnection connection, QObject* parent)
    : QDBusVirtualObject(parent), connection_(std::move(connection)) {}

// The paths are unregistered while the objects behind them still exist, since the members are
// destroyed only after this body. The two fixed paths are given back only when Register took both;
// a failed Register leaves neither registered.
Server::~Server() {
  feed_.reset();  // no change is posted from here on
  watch_.reset();
  for (const auto& [path, entry] : objects_) connection_.unregisterObject(path);
  if (registered_) {
    connection_.unregisterObject(Bus::kSharedManagerPath);
    connection_.unregisterObject(Bus::kServerPath);
  }
}

bool Server::Register() {
  // Every client's departure is watched from the start, so that a client leaving right
  // after CreateObject is never missed.
  watch_ = std::make_unique<ClientWatch>(connection_);
  (void)connection_.connect(Bus::kBusDaemonService, Bus::kBusDaemonPath, Bus::kBusDaemonService,
                            QStringLiteral("NameOwnerChanged"), this,
                            SLOT(OnNameOwnerChanged(QString, QString, QString)));
  // Needs watch_ in place, because MakeManager hands the manager a plain pointer to it.
  shared_ = MakeManager(Bus::kSharedManagerPath, QString());
  if (!connection_.registerVirtualObject(Bus::kServerPath, this)) return false;
  if (!connection_.registerVirtualObject(Bus::kSharedManagerPath, shared_.get())) {
    connection_.unregisterObject(Bus::kServerPath);
    return false;
  }
  registered_ = true;
  // Changes arrive on any thread; each is signalled from this object's thread, in order.
  feed_ = std::make_unique<ChangeFeed>([this](const Change& change) {
    QMetaObject::invokeMethod(
        this, [this, change] { Publish(change); }, Qt::QueuedConnection);
  });
  return true;
}

void Server::SetPageHost(PageHost* host) {
  pageHost_ = host;
  if (shared_) shared_->Core().SetPageHost(host);
  for (const auto& [path, entry] : objects_) {
    if (auto* manager = dynamic_cast<DeviceManagerObject*>(entry->object.get())) {
      manager->Core().SetPageHost(host);
    }
  }
}

// With null the snapshots interface is withdrawn: introspection no longer lists it, and a call
// that names it goes unhandled.
void Server::SetSnapshots(SnapshotStore* store) {
  snapshots_.reset();
  if (store == nullptr) return;
  snapshots_ = std::make_unique<SnapshotsObject>(*store, Hardware::Devices::Instance());
  // A change may be made on any thread (the panel's own saves run on the window's); the
  // signal goes out from the server's, and never after the server is gone.
  store->SetChangedCallback([server = QPointer<Server>(this)] {
    if (server) QMetaObject::invokeMethod(server, &Server::SnapshotsChanged, Qt::AutoConnection);
  });
}

// A notice that arrives after the interface was withdrawn is dropped, with neither the bus signal
// nor the Qt one.
void Server::SnapshotsChanged() {
  if (!snapshots_) return;
  (void)connection_.send(SnapshotsObject::ChangedSignal(Bus::kServerPath));
  emit snapshotsChanged();
}

// The snapshots element is appended after arg() has run, so a percent sign in it cannot be taken
// for a place marker.
QString Server::introspect(const QString&) const {
  const QString snapshots = snapshots_ ? SnapshotsObject::IntrospectionXml() : QString();
  return QStringLiteral(
             "  <interface name=\"%1\">\n"
             "    <method name=\"CreateObject\">\n"
             "      <arg name=\"progId\" type=\"s\" direction=\"in\"/>\n"
             "      <arg name=\"path\" type=\"o\" direction=\"out\"/>\n"
             "    </method>\n"
             "    <method name=\"Release\">\n"
             "      <arg name=\"path\" type=\"o\" direction=\"in\"/>\n"
             "    </method>\n"
             "  </interface>\n")
             .arg(Bus::kServerInterface) +
         snapshots;
}

bool Server::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  const QString& interface = message.interface();
  // D-Bus lets a call name no interface; a snapshot member is then looked for first, and the
  // server's own methods after it. Without a store, a call that names the snapshots interface
  // leaves at the next check as unhandled.
  const bool snapshots =
      snapshots_ && (interface.isEmpty() || interface == Bus::kSnapshotsInterface);
  if (!snapshots && !interface.isEmpty() && interface != Bus::kServerInterface) return false;
  if (watch_ && watch_->HasLeft(message.service())) return true;  // nobody to answer
  QDBusMessage reply;
  const SnapshotMember* snapshot = snapshots ? SnapshotsObject::Find(message.member()) : nullptr;
  if (snapshot != nullptr) {
    reply = snapshots_->Answer(message, *snapshot);
  } else if (interface == Bus::kSnapshotsInterface) {
    reply = message.createErrorReply(
        Bus::kErrorUnknownMethod,
        QStringLiteral("No member %1 in %2").arg(message.member(), Bus::kSnapshotsInterface));
  } else if (message.member() == u"CreateObject") {
    reply = CreateObject(message);
  } else if (message.member() == u"Release") {
    reply = Release(message);
  } else {
    reply = message.createErrorReply(Bus::kErrorUnknownMethod, message.member());
  }
  (void)connection.send(reply);
  return true;
}

QDBusMessage Server::CreateObject(const QDBusMessage& message) {
  if (message.signature() != u"s") {
    return message.createErrorReply(Bus::kErrorInvalidArgs,
                                    QStringLiteral("CreateObject takes (s)"));
  }
  const QString progId = message.arguments().at(0).toString();
  // The limit counts the objects held now: with 255 held the call goes on to make the 256th, with
  // 256 it is refused until one is released.
  if (objectsOf_[message.service()] >= kObjectsPerClient) {
    return message.createErrorReply(
        Bus::kErrorLimitsExceeded,
        QStringLiteral("A client may hold at most %1 objects; release one first")
            .arg(kObjectsPerClient));
  }
  // The number is used up even when the call fails below, so a path is not given out twice and an
  // old path cannot reach a newer object.
  const QString path = Bus::kObjectPathPrefix + QString::number(nextObject_++);
  auto entry = std::make_unique<Entry>();
  entry->owner = message.service();
  if (progId == Bus::kDeviceManagerProgId) {
    entry->object = MakeManager(path, entry->owner);
  } else if (progId == Bus::kApplicationProgId) {
    entry->object = std::make_unique<ApplicationObject>();
  } else {
    return message.createErrorReply(Bus::kErrorInvalidArgs,
                                    QStringLiteral("No class %1").arg(progId));
  }
  // The object is counted and stored only once its path is served; on failure the entry is
  // destroyed on return and the client's count stays as it was.
  if (!connection_.registerVirtualObject(path, entry->object.get())) {
    return message.createErrorReply(Bus::kErrorInvalidArgs,
                                    QStringLiteral("Cannot serve %1").arg(path));
  }
  ++objectsOf_[entry->owner];
  objects_.emplace(path, std::move(entry));
  emit objectCountChanged(ObjectCount());
  return message.createReply(QVariant::fromValue(QDBusObjectPath(path)));
}

QDBusMessage Server::Release(const QDBusMessage& message) {
  if (message.signature() != u"o") {
    return message.createErrorReply(Bus::kErrorInvalidArgs, QStringLiteral("Release takes (o)"));
  }
  const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
  const auto it = objects_.find(path);
  // The shared manager is not in objects_, so an attempt to release it ends here as an unknown
  // object.
  if (it == objects_.end()) return message.createErrorReply(Bus::kErrorUnknownObject, path);
  if (it->second->owner != message.service()) {
    return message.createErrorReply(Bus::kErrorAccessDenied,
                                    QStringLiteral("%1 belongs to another client").arg(path));
  }
  Unregister(path);
  return message.createReply();
}

std::unique_ptr<DeviceManagerObject> Server::MakeManager(const QString& path,
                                                         const QString& owner) {
  auto manager = std::make_unique<DeviceManagerObject>(path, owner, watch_.get());
  manager->Core().SetPageHost(pageHost_);
  // Members that the unit model does not report are signalled when a client changes them.
  manager->SetUnreportedChange([this](const Change& change) {
    // Queued even on the same thread, so Publish runs from the event loop and not inside the
    // client's put.
    QMetaObject::invokeMethod(
        this, [this, change] { Publish(change); }, Qt::QueuedConnection);
  });
  return manager;
}

std::vector<Server::Outgoing> Server::SignalsOf(const Change& change) {
  std::vector<Outgoing> out;
  DeviceManager& core = shared_->Core();
  if (change.member == nullptr) {
    QVariantMap values;
    for (const Member& member : kMembers) {
      Value value;
      if (member.kind == Kind::Property &&
          core.Invoke(member, Access::Get, {}, &value) == CallError::None) {
        values.insert(QString::fromUtf8(member.name.data(), qsizetype(member.name.size())),
                      ToVariant(value));
      }
    }
    out.push_back({Bus::kPropertiesInterface,
                   QStringLiteral("PropertiesChanged"),
                   {Bus::kDeviceManagerInterface, values, QStringList()}});
    // For index 2 the arguments are SelectDevice, [2] and true; for -1 they are SelectDevice, [-1]
    // and false.
    out.push_back({Bus::kDeviceManagerInterface,
                   QStringLiteral("Changed"),
                   {QString::fromUtf8(kSelectDevice.data(), qsizetype(kSelectDevice.size())),
                    QVariant::fromValue(QList<int>{change.params[0]}),
                    QVariant::fromValue(QDBusVariant(QVariant(change.params[0] >= 0)))}});
    return out;
  }
  const Member& member = *change.member;
  std::vector<Value> args;
  QList<int> params;
  // The parameters are needed twice: as Values to read the member, and as plain ints for the
  // signal. With paramCount 2 and params 0 and 3, a member that is not a plain property gives
  // Changed(name, [0, 3], value).
  for (uint8_t i = 0; i < change.paramCount; ++i) {
    args.emplace_back(change.params[i]);
    params << change.params[i];
  }
  Value value;
  // A member that cannot be read now is not signalled at all.
  if (core.Invoke(member, Access::Get, args, &value) != CallError::None) return out;
  const QString name = QString::fromUtf8(member.name.data(), qsizetype(member.name.size()));
  if (member.kind == Kind::Property) {
    out.push_back(
        {Bus::kPropertiesInterface,
         QStringLiteral("PropertiesChanged"),
         {Bus::kDeviceManagerInterface, QVariantMap{{name, ToVariant(value)}}, QStringList()}});
  } else {
    out.push_back(
        {Bus::kDeviceManagerInterface,
         QStringLiteral("Changed"),
         {name, QVariant::fromValue(params), QVariant::fromValue(QDBusVariant(ToVariant(value)))}});
  }
  return out;
}

void Server::Publish(const Change& change) {
  if (!shared_) return;
  // The shared object's signals go to every listener at once.
  for (const Outgoing& outgoing : SignalsOf(change)) {
    QDBusMessage signal =
        QDBusMessage::createSignal(Bus::kSharedManagerPath, outgoing.interface, outgoing.name);
    signal.setArguments(outgoing.arguments);
    (void)connection_.send(signal);
  }
  // Each created object's go to its client, a slice at a time. A change already waiting
  // (not yet begun) is not queued twice: its value is read when it is sent.
  if (objects_.empty()) return;
  // Once the front change has begun, some objects may already hold the older value, so the same
  // change must be queued again to reach them, and the search skips the front. With A and B
  // waiting and A begun, a new A makes the queue A, B, A; with A not yet begun, the new A is
  // dropped.
  const auto waiting = fanOutBegun_ && !fanOut_.empty() ? fanOut_.begin() + 1 : fanOut_.begin();
  if (std::find(waiting, fanOut_.end(), change) != fanOut_.end()) return;
  fanOut_.push_back(change);
  // Only a push onto an empty queue starts a run. With a longer queue a slice is already posted or
  // its timer is running, and a second chain would double the rate.
  if (fanOut_.size() == 1) {
    QMetaObject::invokeMethod(this, &Server::FanOutSlice, Qt::QueuedConnection);
  }
}

// Sends the waiting changes' signals to the next kFanOutSlice objects. What is left goes
// out after a pause, so that however many objects there are, the signals take a bounded
// share of the bus and calls are answered between two slices without waiting behind them.
void Server::FanOutSlice() {
  // The budget counts managers, not signals: a new selection sends two to each. One change with 20
  // managers goes to 8, 8 and 4 of them in three slices, and the 4 left over in the third are
  // spent on the next change.
  int budget = kFanOutSlice;
  while (!fanOut_.empty() && budget > 0) {
    // Built anew in each slice, so objects reached late get the value current at that time.
    const std::vector<Outgoing> outgoing = SignalsOf(fanOut_.front());
    fanOutBegun_ = true;
    // The object at fanOutNext_ may have been released between two slices; lower_bound then
    // resumes at the next path in map order.
    auto it = objects_.lower_bound(fanOutNext_);
    for (; it != objects_.end() && budget > 0; ++it) {
      if (dynamic_cast<DeviceManagerObject*>(it->second->object.get()) == nullptr) continue;
      for (const Outgoing& one : outgoing) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(it->second->owner, it->first,
                                                                 one.interface, one.name);
        signal.setArguments(one.arguments);
        (void)connection_.send(signal);
      }
      --budget;
    }
    if (it != objects_.end()) {
      fanOutNext_ = it->first;
      break;
    }
    fanOut_.pop_front();
    fanOutBegun_ = false;
    fanOutNext_.clear();
  }
  if (!fanOut_.empty()) QTimer::singleShot(kFanOutPauseMs, this, &Server::FanOutSlice);
}

void Server::Unregister(const QString& path) {
  const auto it = objects_.find(path);
  if (it == objects_.end()) return;
  // The path leaves the bus before its object is destroyed, and the count is settled before the
  // erase because the owner's name lives in the entry.
  connection_.unregisterObject(path);
  if (const auto count = objectsOf_.find(it->second->owner);
      count != objectsOf_.end() && --count->second <= 0) {
    objectsOf_.erase(count);
  }
  objects_.erase(it);
  emit objectCountChanged(ObjectCount());
}

void Server::OnNameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
  // An empty new owner means that the name was given up. Only unique names begin with a colon, so
  // the loss of a well-known name releases nothing.
  if (!newOwner.isEmpty() || !name.startsWith(u':')) return;
  // A client left the bus: its objects get their final release.
  std::vector<QString> gone;
  // The paths are collected first because Unregister erases from the map this loop walks.
  for (const auto& [path, entry] : objects_) {
    if (entry->owner == name) gone.push_back(path);
  }
  for (const QString& path : gone) Unregister(path);
  // Every call the client queued came before this signal and has been dropped.
  if (watch_) watch_->Forget(name);
}

}  // namespace Calyxon::Automation
