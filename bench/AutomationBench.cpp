// Automation costs, each beside its floor on the same private bus in the same run:
//  - a member call round trip (AI_MicGain get) against the adaptor's Nop, which does no
//    work (target: at most 1.2 times the floor);
//  - a whole "calyxon-ctl get" process against a "dbus-send" process making the same call
//    (target: at most 1.2 times the floor), and beside "busctl call" (a slower floor).
// The processes of a comparison are started in turn so that drift on a shared machine hits
// all alike; their ratio is taken per round and printed as min / median / max.
// Prints the medians, the ratios and whether each target holds.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "automation/BusNames.h"

namespace {

constexpr int kCalls = 4000;
constexpr int kProcesses = 150;
constexpr int kRounds = 10;
constexpr int kLimitMs = 20000;

const QString kService = QString::fromLatin1(Calyxon::BusNames::kService);
const QString kShared = QString::fromLatin1(Calyxon::BusNames::kSharedManagerPath);
const QString kManagerInterface = QString::fromLatin1(Calyxon::BusNames::kDeviceManagerInterface);

// Takes a copy, so the caller's order survives the sort. The samples must not be empty. An even
// count yields the upper of the two middle values: index 5 for 10 samples.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Leaves the process running on success; the caller stops it. On failure *line is untouched.
bool StartAndReadLine(QProcess& process, const QString& program, const QStringList& arguments,
                      QByteArray* line) {
  process.start(program, arguments);
  if (!process.waitForStarted(kLimitMs)) return false;
  // Output may arrive in pieces, so one readyRead does not prove a whole line. The limit applies
  // to each wait, not to their sum.
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(kLimitMs)) return false;
  }
  *line = process.readLine().trimmed();
  return true;
}

// Wall time in milliseconds from launch to exit, so process start-up and bus connection count too.
// Returns -1 on a timeout or nonzero exit code, which no real duration can equal.
double RunOnce(const QString& program, const QStringList& arguments) {
  QProcess process;
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForFinished(kLimitMs) || process.exitCode() != 0) return -1;
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(const char* what, const char* unit, double value, const char* floorName, double floor,
            double target) {
  const double ratio = value / floor;
  std::printf("%-34s %8.3f %s   floor %-22s %8.3f %s   ratio %.2f (target <= %.1f: %s)\n", what,
              value, unit, floorName, floor, unit, ratio, target,
              ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Set before any child starts, since children inherit this environment.
  qputenv("CALYXON_DRIVER", "sim:signals=off");
  QProcess daemon;
  QByteArray address;
  // With --nofork the daemon stays this QProcess's own child, so terminate() at the end reaches
  // it.
  if (!StartAndReadLine(daemon, QStringLiteral("dbus-daemon"),
                        {"--session", "--nofork", "--print-address"}, &address)) {
    std::fprintf(stderr, "cannot start a private session bus\n");
    return 1;
  }
  // Must precede both the host's start and the first sessionBus() call: the host, the client
  // processes and this process all find the private bus through this variable.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  QProcess host;
  QByteArray ready;
  // Waiting for the "ready" line keeps the host's start-up out of the measurements and the first
  // call from arriving too early.
  if (!StartAndReadLine(host, QStringLiteral(CALYXON_TEST_HOST), {}, &ready) || ready != "ready") {
    std::fprintf(stderr, "the automation host did not start\n");
    return 1;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusMessage member = QDBusMessage::createMethodCall(kService, kShared, kManagerInterface,
                                                       QStringLiteral("AI_MicGain"));
  // The int goes out as a D-Bus int32, the same argument that busctl and dbus-send spell as "i 0"
  // and "int32:0" below.
  member << 0;
  const QDBusMessage nop = QDBusMessage::createMethodCall(
      kService, kShared, QString::fromLatin1(Calyxon::BusNames::kDiagnosticsInterface),
      QStringLiteral("Nop"));
  std::vector<double> memberUs, nopUs;
  QElapsedTimer timer;
  // The two calls alternate within one loop, so a slow spell of the machine falls on both sample
  // sets. An error reply ends the run, as its time would not be comparable.
  for (int i = 0; i < kCalls; ++i) {
    timer.start();
    if (bus.call(member).type() != QDBusMessage::ReplyMessage) return 1;
    memberUs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
    timer.start();
    if (bus.call(nop).type() != QDBusMessage::ReplyMessage) return 1;
    nopUs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
  }

  const QStringList busctl{"--user",          "call",       kService, kShared,
                           kManagerInterface, "AI_MicGain", "i",      "0"};
  const QStringList dbusSend{"--session",
                             "--print-reply",
                             "--dest=" + kService,
                             kShared,
                             kManagerInterface + QStringLiteral(".AI_MicGain"),
                             "int32:0"};
  const QStringList ctl{"get", "AI_MicGain", "0"};
  std::vector<double> ctlMs, sendMs, busctlMs, sendRatios, busctlRatios;
  // 150 processes over 10 rounds make 15 of each client per round.
  const int perRound = kProcesses / kRounds;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<double> c, d, b;
    for (int i = 0; i < perRound; ++i) {
      c.push_back(RunOnce(QStringLiteral(CALYXON_CTL), ctl));
      d.push_back(RunOnce(QStringLiteral("dbus-send"), dbusSend));
      b.push_back(RunOnce(QStringLiteral("busctl"), busctl));
      // Checked before any median is taken, because a -1 would sort to the front and shift the
      // result unnoticed.
      if (c.back() < 0 || d.back() < 0 || b.back() < 0) {
        std::fprintf(stderr, "a client process failed\n");
        return 1;
      }
    }
    // Both medians come from the same few seconds, so load that slows a whole round largely
    // cancels out: 12 ms over 10 ms and 24 ms over 20 ms both give 1.2.
    sendRatios.push_back(Median(c) / Median(d));
    busctlRatios.push_back(Median(c) / Median(b));
    // The pooled samples feed the overall medians, whose ratio can differ from the median of the
    // per-round ratios.
    ctlMs.insert(ctlMs.end(), c.begin(), c.end());
    sendMs.insert(sendMs.end(), d.begin(), d.end());
    busctlMs.insert(busctlMs.end(), b.begin(), b.end());
  }
  // Sorted in place so that front() and back() are the minimum and maximum printed below.
  std::sort(sendRatios.begin(), sendRatios.end());
  std::sort(busctlRatios.begin(), busctlRatios.end());

  std::printf("medians of %d calls and %d processes each\n", kCalls, kProcesses);
  Report("AI_MicGain get round trip", "us", Median(memberUs), "Nop round trip", Median(nopUs), 1.2);
  Report("calyxon-ctl get AI_MicGain 0", "ms", Median(ctlMs), "dbus-send", Median(sendMs), 1.2);
  std::printf("  ratio to dbus-send per round of %d: min %.2f median %.2f max %.2f over %d\n",
              perRound, sendRatios.front(), Median(sendRatios), sendRatios.back(), kRounds);
  // The limit here is 1.5, looser than the 1.2 used against dbus-send.
  Report("calyxon-ctl get AI_MicGain 0", "ms", Median(ctlMs), "busctl call", Median(busctlMs), 1.5);
  std::printf("  ratio to busctl per round of %d: min %.2f median %.2f max %.2f over %d\n",
              perRound, busctlRatios.front(), Median(busctlRatios), busctlRatios.back(), kRounds);
  // The host stops before the daemon, so its bus is still there while it shuts down.
  host.terminate();
  (void)host.waitForFinished(kLimitMs);
  daemon.terminate();
  (void)daemon.waitForFinished(kLimitMs);
  // A missed target still exits with 0; only a failed start, call or client process gives 1.
  return 0;
}
