// The D-Bus test set-up: a private session bus started for the run, with its own data
// folder (where activation files go) and configuration folder; a host process serving
// automation on it; and running command-line clients to completion.
#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "../config/TempDir.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace Calyxon::Testing {

inline constexpr int kProcessLimitMs = 20000;  // a stuck process fails its test, never hangs it

class PrivateBus {
 public:
  // Starts dbus-daemon on a fresh folder set and points this process's environment (and
  // so every child's) at it.
  [[nodiscard]] bool Start() {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folders_.File("data")));
    qputenv("CALYXON_CONFIG_DIR", QByteArray::fromStdString(folders_.File("config")));
    qputenv("CALYXON_DRIVER", "sim:signals=off");
    qputenv("NO_AT_BRIDGE", "1");
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address")});
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start();
    if (!daemon_.waitForStarted(kProcessLimitMs)) return false;
    while (!daemon_.canReadLine()) {
      if (!daemon_.waitForReadyRead(kProcessLimitMs)) return false;
    }
    const QByteArray address = daemon_.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return !address.isEmpty();
  }
  ~PrivateBus() {
    daemon_.terminate();
    (void)daemon_.waitForFinished(kProcessLimitMs);
  }
  static std::string DataFolder() { return qEnvironmentVariable("XDG_DATA_HOME").toStdString(); }

 private:
  TempDir folders_;
  QProcess daemon_;
};

struct ProcessResult {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs a program to its end.
inline ProcessResult RunProcess(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  ProcessResult result;
  if (!process.waitForFinished(kProcessLimitMs)) {
    process.kill();
    (void)process.waitForFinished(kProcessLimitMs);
    ADD_FAILURE() << "did not finish: " << program.toStdString();
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

// A test with the automation host serving on the private bus.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartHost(host_)); }
  void TearDown() override { StopHost(host_); }

  static bool StartHost(QProcess& host, const QStringList& arguments = {}) {
    host.setProgram(QStringLiteral(CALYXON_TEST_HOST));
    host.setArguments(arguments);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start();
    if (!host.waitForStarted(kProcessLimitMs)) return false;
    while (!host.canReadLine()) {
      if (!host.waitForReadyRead(kProcessLimitMs)) return false;
    }
    return host.readLine().trimmed() == "ready";
  }
  static void StopHost(QProcess& host) {
    if (host.state() == QProcess::NotRunning) return;
    host.terminate();
    if (!host.waitForFinished(kProcessLimitMs)) host.kill();
  }

  QProcess host_;
};

}  // namespace Calyxon::Testing
