// The single instance on the session bus. The running panel owns the service name and
// serves the instance interface; a second start asks it, on a connection of its own and
// without starting anything by activation, to come to the front or to close.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace Calyxon::App {

// Served at the instance path by the running panel.
class InstanceService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.veltrane.Calyxon.Instance")

 public:
  using Handler = std::function<std::uint32_t(int lParam)>;
  explicit InstanceService(Handler handler, QObject* parent = nullptr);

 public slots:
  uint InstanceMessage(int lParam);

 private:
  Handler handler_;
};

// A second start's side: a private connection to the session bus for the start-up check.
class InstanceLink {
 public:
  InstanceLink();
  ~InstanceLink();
  InstanceLink(const InstanceLink&) = delete;
  InstanceLink& operator=(const InstanceLink&) = delete;

  [[nodiscard]] bool IsConnected() const;
  // Sends the hand-over to the owner of the service name and waits for its answer for at
  // most the hand-over's time limit. True only when it answered with the hand-over's own
  // number; no owner, no answer in time, an error or another answer are all false.
  [[nodiscard]] bool HandOver(int lParam);

 private:
  QDBusConnection connection_;
};

}  // namespace Calyxon::App
