/*
 * Records departures from the bus on a separate thread and lets other threads ask about them. The
 * receiver turns NameOwnerChanged into Left, which files the name in left_; Forget later takes it
 * out. The two can come in either order, and handled_ cancels a Left that arrives after its
 * Forget, so neither set keeps the name. mutex_ guards both sets.
 */
#include "automation/dbus/ClientWatch.h"

#include <QObject>
#include <chrono>

#include "automation/dbus/BusNames.h"

namespace Calyxon::Automation {

class ClientWatch::Receiver : public QObject {
  Q_OBJECT

 public:
  explicit Receiver(ClientWatch& watch) : watch_(watch) {}

 public slots:
  void OnNameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
    // An empty new owner means the name is gone, and the colon marks a unique name; well-known
    // names changing hands are ignored.
    if (newOwner.isEmpty() && name.startsWith(u':')) watch_.Left(name);
  }

 private:
  ClientWatch& watch_;
};

ClientWatch::ClientWatch(QDBusConnection connection)
    : connection_(std::move(connection)), receiver_(std::make_unique<Receiver>(*this)) {
  thread_.setObjectName(QStringLiteral("client watch"));
  // The slot runs on the thread its receiver belongs to, so the move comes before the
  // subscription.
  receiver_->moveToThread(&thread_);
  thread_.start();
  (void)connection_.connect(Bus::kBusDaemonService, Bus::kBusDaemonPath, Bus::kBusDaemonService,
                            QStringLiteral("NameOwnerChanged"), receiver_.get(),
                            SLOT(OnNameOwnerChanged(QString, QString, QString)));
}

ClientWatch::~ClientWatch() {
  (void)connection_.disconnect(Bus::kBusDaemonService, Bus::kBusDaemonPath, Bus::kBusDaemonService,
                               QStringLiteral("NameOwnerChanged"), receiver_.get(),
                               SLOT(OnNameOwnerChanged(QString, QString, QString)));
  // Quit only asks the event loop to end; the wait makes sure no slot is still running when the
  // receiver is destroyed.
  thread_.quit();
  thread_.wait();
  receiver_.reset();  // its thread has ended: nothing is delivered to it any more
}

bool ClientWatch::HasLeft(const QString& client) const {
  std::lock_guard lock(mutex_);
  return left_.count(client) != 0;
}

bool ClientWatch::WaitUntilLeft(const QString& client, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a departure already recorded returns at once.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return left_.count(client) != 0; });
}

void ClientWatch::Forget(const QString& client) {
  std::lock_guard lock(mutex_);
  // Handled before this thread heard of it: it is not to be kept when it comes.
  if (left_.erase(client) == 0) handled_.insert(client);
}

void ClientWatch::Left(const QString& client) {
  {
    std::lock_guard lock(mutex_);
    if (handled_.erase(client) == 0) left_.insert(client);
  }
  changed_.notify_all();
}

}  // namespace Calyxon::Automation

#include "ClientWatch.moc"
