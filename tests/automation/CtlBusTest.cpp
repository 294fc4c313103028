// calyxon-ctl as a user runs it: its commands and exit statuses against the serving host,
// "watch" printing changes made by another client, and D-Bus activation when no panel runs.
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include "BusFixture.h"

namespace Calyxon::Testing {
namespace {

const QString kCtl = QStringLiteral(CALYXON_CTL);

ProcessResult Ctl(const QStringList& arguments) { return RunProcess(kCtl, arguments); }

using CtlBus = HostTest;

TEST_F(CtlBus, CommandsPrintValuesAndReportByExitStatus) {
  struct Row {
    QStringList arguments;
    int exitCode;
    QString out;
  };
  const Row rows[] = {
      {{"get", "AI_MicGain", "0"}, 0, "10"},
      {{"set", "AI_MicGain", "0", "40"}, 0, ""},
      {{"get", "AI_MicGain", "0"}, 0, "40"},
      {{"set", "AI_PhantomPower", "1", "on"}, 0, ""},
      {{"get", "AI_PhantomPower", "1"}, 0, "true"},
      {{"get", "AI_PhantomPower", "0"}, 1, "false"},  // a member answering false
      {{"set", "Samplerate", "96000"}, 0, ""},
      {{"get", "Samplerate"}, 0, "96000"},
      {{"set", "MixInputGain", "1", "2", "-0x200"}, 0, ""},
      {{"get", "MixInputGain", "1", "2"}, 0, "-512"},
      {{"get", "Name"}, 0, "Calyxon"},
      {{"call", "GetVersion"}, 0, "1.04"},
      {{"call", "SelectDevice", "0"}, 0, "true"},
      {{"call", "SelectDevice", "3"}, 1, "false"},
      {{"call", "GetLevel", "60"}, 0, "0"},
      {{}, 2, ""},
      {{"get"}, 2, ""},
      {{"get", "NoSuchMember"}, 2, ""},
      {{"get", "AI_MicGain"}, 2, ""},
      {{"get", "AI_MicGain", "0", "1"}, 2, ""},
      {{"set", "Mode", "x"}, 2, ""},
      {{"set", "Mode"}, 2, ""},
      {{"set", "AI_MicGain", "0", "0x100000000"}, 2, ""},
      {{"call", "AI_MicGain", "0"}, 2, ""},
      {{"get", "GetVersion"}, 2, ""},
      {{"frobnicate"}, 2, ""},
  };
  for (const Row& row : rows) {
    const ProcessResult result = Ctl(row.arguments);
    const std::string what = row.arguments.join(' ').toStdString();
    EXPECT_EQ(result.exitCode, row.exitCode) << what << ": " << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), row.out) << what;
    // A usage error says why in one line.
    if (row.exitCode == 2) {
      EXPECT_EQ(result.err.count(QLatin1Char(10)), 1) << what;
    }
  }
}

TEST_F(CtlBus, GetOnARunningPanelReadsTheSharedObjectWithoutMakingOne) {
  // A host that ends once the last object a client made is released: had a get made one,
  // the host would be gone before the next command.
  StopHost(host_);
  ASSERT_TRUE(StartHost(host_, {"--exit-when-idle"}));
  for (const char* name : {"Name", "Samplerate", "Name"}) {
    const ProcessResult get = Ctl({"get", name});
    EXPECT_EQ(get.exitCode, 0) << name << ": " << get.err.toStdString();
  }
  const ProcessResult parameterised = Ctl({"get", "AI_MicGain", "0"});
  EXPECT_EQ(parameterised.out.trimmed(), "10") << parameterised.err.toStdString();
  const ProcessResult call = Ctl({"call", "GetVersion"});
  EXPECT_EQ(call.out.trimmed(), "1.04") << call.err.toStdString();
  EXPECT_TRUE(host_.waitForFinished(kProcessLimitMs));  // the call made and released one
}

TEST_F(CtlBus, HelpAndListNeedNoPanel) {
  StopHost(host_);
  const ProcessResult help = Ctl({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: calyxon-ctl")) << help.out.toStdString();
  const ProcessResult list = Ctl({"list"});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.out.count('\n'), 54);
  EXPECT_TRUE(list.out.contains("property Samplerate\n"));
  EXPECT_FALSE(list.out.contains("method EncoderDown"));
}

TEST_F(CtlBus, WatchPrintsEachChangeOfAnotherClientAsALine) {
  QProcess watch;
  watch.start(kCtl, {"watch"});
  ASSERT_TRUE(watch.waitForStarted(kProcessLimitMs));
  watch.setReadChannel(QProcess::StandardError);
  QByteArray err;
  while (!(err += watch.readAllStandardError()).contains("watching")) {
    ASSERT_TRUE(watch.waitForReadyRead(kProcessLimitMs));
  }
  watch.setReadChannel(QProcess::StandardOutput);
  ASSERT_EQ(Ctl({"set", "AI_MicGain", "1", "33"}).exitCode, 0);
  ASSERT_EQ(Ctl({"set", "InputMeters", "false"}).exitCode, 0);
  ASSERT_EQ(Ctl({"set", "Mode", "2"}).exitCode, 0);

  QStringList lines;
  QByteArray out;
  for (;;) {
    out += watch.readAllStandardOutput();
    lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    if (lines.size() >= 3) break;
    ASSERT_TRUE(watch.waitForReadyRead(kProcessLimitMs)) << lines.join('|').toStdString();
  }
  EXPECT_EQ(lines, (QStringList{"AI_MicGain 1 33", "InputMeters false", "Mode 2"}));
  watch.terminate();
  ASSERT_TRUE(watch.waitForFinished(kProcessLimitMs));
  EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(watch.exitCode(), 0);
}

// Every plain property a client changes reaches the watchers: those the unit model
// reports through its reports, the name, the ADAT mode and the page after the put.
TEST_F(CtlBus, EveryPropertyPutIsSignalledToWatchers) {
  QProcess watch;
  watch.start(kCtl, {"watch"});
  ASSERT_TRUE(watch.waitForStarted(kProcessLimitMs));
  watch.setReadChannel(QProcess::StandardError);
  QByteArray err;
  while (!(err += watch.readAllStandardError()).contains("watching")) {
    ASSERT_TRUE(watch.waitForReadyRead(kProcessLimitMs));
  }
  watch.setReadChannel(QProcess::StandardOutput);
  const QStringList puts[] = {
      {"Samplerate", "96000"},
      {"InputMeters", "false"},
      {"SampleRateConvert", "2"},
      {"Wordclock", "1"},
      {"Mode", "2"},
      {"Identify", "true"},
      {"Name", "Studio B"},
      {"DO_Samplerate", "96000"},
      {"DO_SyncSource", "2"},
      {"DI_Toslink", "1"},
      {"DO_Pro", "1"},
      {"Page", "3"},
      {"DO_BitDepthDither", "16"},
  };
  QStringList expected;
  for (const QStringList& put : puts) {
    ASSERT_EQ(Ctl(QStringList{"set"} + put).exitCode, 0) << put.join(' ').toStdString();
    expected << put.join(' ');
  }
  QStringList lines;
  QByteArray out;
  for (;;) {
    out += watch.readAllStandardOutput();
    lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    if (lines.size() >= expected.size()) break;
    ASSERT_TRUE(watch.waitForReadyRead(kProcessLimitMs)) << lines.join('|').toStdString();
  }
  // A rate change reaches the model through the driver's notification, on the directory's
  // worker, so its signal may follow the next put's: the signals are compared as a set.
  lines.sort();
  expected.sort();
  EXPECT_EQ(lines, expected);
  watch.terminate();
  ASSERT_TRUE(watch.waitForFinished(kProcessLimitMs));
}

TEST(CtlActivation, StartsThePanelThroughTheBusAndFailsPlainlyWithoutOne) {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  ASSERT_FALSE(bus->isServiceRegistered(QStringLiteral("com.veltrane.Calyxon")).value());

  const ProcessResult unreachable = RunProcess(kCtl, {"get", "Name"});
  EXPECT_EQ(unreachable.exitCode, 1);
  EXPECT_EQ(unreachable.err.count('\n'), 1) << unreachable.err.toStdString();
  EXPECT_TRUE(unreachable.err.contains("cannot reach the panel")) << unreachable.err.toStdString();

  const QString services = QString::fromStdString(PrivateBus::DataFolder()) + "/dbus-1/services";
  ASSERT_TRUE(QDir().mkpath(services));
  QFile file(services + "/com.veltrane.Calyxon.service");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[D-BUS Service]\nName=com.veltrane.Calyxon\nExec=" CALYXON_TEST_HOST
             " --exit-when-idle\n");
  file.close();

  const ProcessResult activated = RunProcess(kCtl, {"call", "GetVersion"});
  EXPECT_EQ(activated.exitCode, 0) << activated.err.toStdString();
  EXPECT_EQ(activated.out.trimmed(), "1.04");
  // The started panel ends once its last object is released; only the bus tells.
  bool running = true;
  for (QDeadlineTimer deadline(kProcessLimitMs); running && !deadline.hasExpired();) {
    running = bus->isServiceRegistered(QStringLiteral("com.veltrane.Calyxon")).value();
  }
  EXPECT_FALSE(running);
  QFile::remove(file.fileName());
}

}  // namespace
}  // namespace Calyxon::Testing
