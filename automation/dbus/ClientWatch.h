// ClientWatch: which clients have left the bus, known as soon as the bus says so. Its
// receiver runs on a thread of its own, so a departure is seen while the user-interface
// thread is still busy with calls that the departed client had queued: those calls are
// then dropped instead of run for nobody.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace Calyxon::Automation {

class ClientWatch {
 public:
  // Starts its thread and follows the connection's NameOwnerChanged.
  explicit ClientWatch(QDBusConnection connection);
  ~ClientWatch();
  ClientWatch(const ClientWatch&) = delete;
  ClientWatch& operator=(const ClientWatch&) = delete;

  // Whether the client (a unique name) has left the bus. Any thread.
  [[nodiscard]] bool HasLeft(const QString& client) const;
  // Waits until the client has left, at most timeoutMs; true when it has.
  [[nodiscard]] bool WaitUntilLeft(const QString& client, int timeoutMs) const;
  // The departure has been handled on the calls' thread, after every call the client
  // queued: the name is needed no more (unique names are never given out again).
  void Forget(const QString& client);

  // Called on the watch's thread for every unique name that left.
  void Left(const QString& client);

 private:
  class Receiver;
  QDBusConnection connection_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::set<QString> left_;
  std::set<QString> handled_;  // departures the calls' thread handled first
  QThread thread_;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace Calyxon::Automation
