// The cost of change signals with many automation objects alive: a setter round trip
// (SetAI_MicGain on the shared object, a new value each time, so that every call is
// signalled) while clients hold 10,000 objects, against the same setter while one object
// is alive (target: at most 1.2 times). The objects belong to 40 client connections of
// 250 each (a client may hold 256). Phases run one object, many, one object again; the
// floor is the median of both one-object phases. Prints the medians, the ratio and
// whether the target holds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "automation/dbus/BusNames.h"

namespace {

namespace Bus = Calyxon::Automation::Bus;

constexpr int kCalls = 1000;
constexpr int kClients = 40;
constexpr int kObjectsPerClient = 250;
constexpr int kLimitMs = 20000;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

bool StartAndReadLine(QProcess& process, const QString& program, const QStringList& arguments,
                      QByteArray* line) {
  process.start(program, arguments);
  if (!process.waitForStarted(kLimitMs)) return false;
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(kLimitMs)) return false;
  }
  *line = process.readLine().trimmed();
  return true;
}

bool CreateObjects(QDBusConnection& bus, int count) {
  for (int i = 0; i < count; ++i) {
    QDBusMessage create = QDBusMessage::createMethodCall(
        Bus::kService, Bus::kServerPath, Bus::kServerInterface, QStringLiteral("CreateObject"));
    create << Bus::kDeviceManagerProgId;
    if (bus.call(create).type() != QDBusMessage::ReplyMessage) return false;
  }
  return true;
}

// Setter round trips in microseconds; empty when a call failed.
std::vector<double> Setters(QDBusConnection& bus, int calls) {
  std::vector<double> us;
  QElapsedTimer timer;
  for (int i = 0; i < calls; ++i) {
    QDBusMessage set = QDBusMessage::createMethodCall(Bus::kService, Bus::kSharedManagerPath,
                                                      Bus::kDeviceManagerInterface,
                                                      QStringLiteral("SetAI_MicGain"));
    set << 0 << (20 + i % 2);
    timer.start();
    if (bus.call(set).type() != QDBusMessage::ReplyMessage) return {};
    us.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qputenv("CALYXON_DRIVER", "sim:signals=off");
  QProcess daemon;
  QByteArray address;
  if (!StartAndReadLine(daemon, QStringLiteral("dbus-daemon"),
                        {"--session", "--nofork", "--print-address"}, &address)) {
    std::fprintf(stderr, "cannot start a private session bus\n");
    return 1;
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  QProcess host;
  QByteArray ready;
  if (!StartAndReadLine(host, QStringLiteral(CALYXON_TEST_HOST), {}, &ready) || ready != "ready") {
    std::fprintf(stderr, "the automation host did not start\n");
    return 1;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client0");
  if (!CreateObjects(first, 1)) return 1;
  std::vector<double> one = Setters(bus, kCalls);

  for (int c = 0; c < kClients; ++c) {
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                           QStringLiteral("client%1").arg(c));
    if (!CreateObjects(client, c == 0 ? kObjectsPerClient - 1 : kObjectsPerClient)) {
      std::fprintf(stderr, "cannot create the objects\n");
      return 1;
    }
  }
  const std::vector<double> many = Setters(bus, kCalls);

  for (int c = 0; c < kClients; ++c)
    QDBusConnection::disconnectFromBus(QStringLiteral("client%1").arg(c));
  first = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(QStringLiteral("client0"));
  QDBusConnection last = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "last");
  if (!CreateObjects(last, 1)) return 1;
  const std::vector<double> again = Setters(bus, kCalls);
  if (one.empty() || many.empty() || again.empty()) {
    std::fprintf(stderr, "a setter call failed\n");
    return 1;
  }
  one.insert(one.end(), again.begin(), again.end());

  const double floor = Median(one);
  const double value = Median(many);
  const double ratio = value / floor;
  std::printf("medians of %d setter calls each\n", kCalls);
  std::printf("%-40s %8.1f us   floor %-20s %8.1f us   ratio %.2f (target <= 1.2: %s)\n",
              "SetAI_MicGain, 10000 objects alive", value, "one object alive", floor, ratio,
              ratio <= 1.2 ? "met" : "MISSED");
  host.terminate();
  (void)host.waitForFinished(kLimitMs);
  daemon.terminate();
  (void)daemon.waitForFinished(kLimitMs);
  return 0;
}
