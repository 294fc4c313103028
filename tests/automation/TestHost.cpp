// A small program that serves automation the way the panel will: the simulated driver
// (CALYXON_DRIVER, default "sim"), the directory with unit 0 selected, a page host, the
// snapshot store in its default folder, the server on the session bus and the bus name. It prints
// "ready" once the name is owned. With
// --exit-when-idle it ends when the last client object is released (an activated
// instance), and it always ends when the bus goes away.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "automation/Snapshots.h"
#include "automation/dbus/BusNames.h"
#include "automation/dbus/Server.h"
#include "hardware/Devices.h"
#include "sim/Install.h"

namespace {
constexpr int kBusCheckMs = 500;  // how often the host looks whether the bus is still there

// Pages 0-9, as the main window shows them.
struct Pages : Calyxon::Automation::PageHost {
  int page = 0;
  int Page() override { return page; }
  void SetPage(int value) override {
    if (value >= 0 && value <= 9) page = value;
  }
};
// A test's door at /test: HoldUntilLeft(name) keeps the user-interface thread busy until
// the server has seen that client leave the bus, so that calls the client sent after it
// are still queued when the client is gone. It prints "holding" when it begins.
class TestDoor : public QDBusVirtualObject {
 public:
  explicit TestDoor(const Calyxon::Automation::Server& server) : server_(server) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != u"HoldUntilLeft" || message.signature() != u"s") return false;
    std::printf("holding\n");
    std::fflush(stdout);
    constexpr int kHoldLimitMs = 20000;
    const bool left =
        server_.Watch()->WaitUntilLeft(message.arguments().at(0).toString(), kHoldLimitMs);
    (void)connection.send(message.createReply(left));
    return true;
  }

 private:
  const Calyxon::Automation::Server& server_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace Calyxon;
  if (std::getenv("CALYXON_DRIVER") == nullptr) setenv("CALYXON_DRIVER", "sim", 1);
  if (!Calyxon::Sim::InstallFromEnvironment()) return 1;
  Hardware::Devices& devices = Hardware::Devices::Instance();
  (void)devices.Rescan();
  (void)devices.SelectUnit(0);

  QDBusConnection bus = QDBusConnection::sessionBus();
  Automation::SnapshotStore snapshots;
  Automation::Server server(bus);
  Pages pages;
  server.SetPageHost(&pages);
  server.SetSnapshots(&snapshots);
  if (!server.Register() || !bus.registerService(Automation::Bus::kService)) {
    std::fprintf(stderr, "test host: cannot serve %s\n", qPrintable(Automation::Bus::kService));
    return 1;
  }
  TestDoor door(server);
  (void)bus.registerVirtualObject(QStringLiteral("/test"), &door);
  if (app.arguments().contains(QStringLiteral("--exit-when-idle"))) {
    QObject::connect(&server, &Automation::Server::objectCountChanged, &app, [](int count) {
      if (count == 0) QCoreApplication::quit();
    });
  }
  QTimer busCheck;
  QObject::connect(&busCheck, &QTimer::timeout, &app, [&bus] {
    if (!bus.isConnected()) QCoreApplication::quit();
  });
  busCheck.start(kBusCheckMs);

  std::printf("ready\n");
  std::fflush(stdout);
  const int status = app.exec();
  devices.Close();
  return status;
}
