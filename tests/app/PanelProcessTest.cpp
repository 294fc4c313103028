// calyxon-panel between real processes on the test's private session bus: the hand-over
// of a second start, "-exit", "-hide", the registration switches and a missing bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/BusNames.h"
#include "app/CalyxonDlg.h"
#include "app/InstanceService.h"
#include "app/SimulatorService.h"
#include "automation/dbus/BusNames.h"
#include "tests/config/TempDir.h"

// The bus's own client library, to read a message's header flags as they arrive.
#include <dbus/dbus.h>

namespace Calyxon::Testing {
extern TempDir* gProcessHome;
}

namespace Calyxon::App {
namespace {

using Testing::TempDir;

constexpr int kProcessLimitMs = 20000;

std::set<std::string> FilesUnder(const std::filesystem::path& folder) {
  std::set<std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.insert(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  return files;
}

QDBusConnection Bus() { return QDBusConnection::sessionBus(); }

bool NameIsOurs() {
  return Bus().interface()->serviceOwner(kServiceName).value() == Bus().baseService();
}

// A first instance inside the test: the real window and instance service, on the
// test's own event loop, so that the test sees what a second start did to it.
class FirstInstance {
 public:
  explicit FirstInstance(InstanceService::Handler handler = {})
      : service_(handler ? std::move(handler)
                         : [this](int lParam) { return dialog.InstanceMessage(lParam); }) {
    dialog.SetEndHandler([this] { ended = true; });
    dialog.show();
    registered_ =
        Bus().registerObject(kInstancePath, &service_, QDBusConnection::ExportAllSlots) &&
        Bus().interface()
                ->registerService(kServiceName, QDBusConnectionInterface::DontQueueService)
                .value() == QDBusConnectionInterface::ServiceRegistered;
  }
  ~FirstInstance() {
    Bus().unregisterObject(kInstancePath);
    (void)Bus().interface()->unregisterService(kServiceName);
  }
  [[nodiscard]] bool IsRegistered() const { return registered_; }

  CCalyxonDlg dialog{""};
  bool ended = false;

 private:
  InstanceService service_;
  bool registered_ = false;
};

QDBusMessage GetSampleRate(int timeoutMs);

class PanelProcess : public ::testing::Test {
 protected:
  // A panel started with `arguments` in an environment of the test's folders; `display`
  // false takes every display away, so that a window would fail the start.
  void Start(QProcess& process, const QStringList& arguments, bool display = true) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CALYXON_CONFIG_DIR", QString::fromStdString(configDir));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.Path().string()));
    env.insert("CALYXON_DRIVER", "sim");
    if (display) {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      env.remove("QT_QPA_PLATFORM");
      env.remove("DISPLAY");
      env.remove("WAYLAND_DISPLAY");
    }
    env.insert("CALYXON_FIRST_FRAME_REPORT", reportFirstFrame ? "1" : "");
    for (const auto& [name, value] : extraEnvironment) env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(CALYXON_PANEL_PATH), arguments);
  }

  // Runs a panel to its end while this process keeps answering on the bus.
  int Run(const QStringList& arguments, bool display = true) {
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    Start(process, arguments, display);
    if (!finished.wait(kProcessLimitMs)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "calyxon-panel did not end";
      return -1;
    }
    output = process.readAllStandardOutput().toStdString();
    errors = process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  std::string SettingsFile() const { return configDir + "/calyxon-panel.xml"; }

  TempDir config;
  std::string configDir = config.Path().string();
  TempDir data;
  bool reportFirstFrame = true;  // a panel that shows its window prints and ends
  std::vector<std::pair<QString, QString>> extraEnvironment;
  std::string output;
  std::string errors;
};

TEST_F(PanelProcess, SecondPlainStartRaisesTheFirstAndEnds) {
  FirstInstance first;
  ASSERT_TRUE(first.IsRegistered());
  first.dialog.showMinimized();
  ASSERT_TRUE(first.dialog.isMinimized());

  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(output, "");  // it never showed a window of its own
  EXPECT_FALSE(first.dialog.isMinimized());
  EXPECT_TRUE(first.dialog.isVisible());
  EXPECT_FALSE(first.ended);
  EXPECT_TRUE(NameIsOurs());
}

TEST_F(PanelProcess, ExitInCapitalsClosesTheFirst) {
  FirstInstance first;
  ASSERT_TRUE(first.IsRegistered());
  EXPECT_EQ(Run({"-EXIT"}), 0);
  EXPECT_FALSE(first.dialog.isVisible());
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(first.ended);
}

TEST_F(PanelProcess, ExitWithNothingRunningEndsAtOnce) {
  EXPECT_EQ(Run({"--exit"}, false), 0);
  EXPECT_EQ(output, "");
  EXPECT_TRUE(FilesUnder(data.Path()).empty());
}

TEST_F(PanelProcess, AnInstanceThatAnswersAnythingElseIsNoInstance) {
  FirstInstance foreign([](int) { return kInstanceMessage + 1; });
  ASSERT_TRUE(foreign.IsRegistered());
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(output.empty());  // it went on and painted its window
  EXPECT_TRUE(NameIsOurs());     // without taking the name
}

TEST_F(PanelProcess, AnInstanceThatDoesNotAnswerInTimeIsPassedOver) {
  FirstInstance busy;
  ASSERT_TRUE(busy.IsRegistered());
  busy.dialog.showMinimized();
  // Waiting without an event loop: the first instance cannot answer while it lasts.
  QProcess process;
  Start(process, {});
  ASSERT_TRUE(process.waitForFinished(kProcessLimitMs));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_FALSE(process.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(busy.dialog.isMinimized());
}

TEST_F(PanelProcess, HideWithoutAnInstanceInitialisesTheUnitsWithoutAWindow) {
  // No display at all: showing a window would fail the start.
  EXPECT_EQ(Run({"-hide"}, false), 0) << errors;
  EXPECT_EQ(TempDir::Read(SettingsFile()),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Devices><FpMeters>0</FpMeters>"
            "</Devices>");
  EXPECT_TRUE(FilesUnder(data.Path()).empty());  // nothing registered either
}

TEST_F(PanelProcess, AFreshUsersConfigurationFolderIsMadeSoTheSettingsAreKept) {
  configDir = config.File("fresh/calyxon");
  EXPECT_EQ(Run({"-hide"}, false), 0) << errors;
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

TEST_F(PanelProcess, HideWithAnInstanceRaisesItAndStillInitialisesTheUnits) {
  FirstInstance first;
  ASSERT_TRUE(first.IsRegistered());
  first.dialog.showMinimized();
  EXPECT_EQ(Run({"-Hide"}, false), 0) << errors;
  EXPECT_FALSE(first.dialog.isMinimized());
  EXPECT_FALSE(first.ended);
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

TEST_F(PanelProcess, RegisterThenUnregisterLeaveExactlyTheExpectedFiles) {
  EXPECT_EQ(Run({"/Register"}, false), 0) << errors;
  EXPECT_EQ(FilesUnder(data.Path()),
            (std::set<std::string>{"dbus-1/services/com.veltrane.Calyxon.service",
                                   "dbus-1/interfaces/com.veltrane.Calyxon.DeviceManager.xml",
                                   "dbus-1/interfaces/com.veltrane.Calyxon.Instance.xml",
                                   "dbus-1/interfaces/com.veltrane.Calyxon.Snapshots.xml"}));
  const std::string service =
      TempDir::Read(data.File("dbus-1/services/com.veltrane.Calyxon.service"));
  const std::string exec =
      "Exec='" + std::filesystem::canonical(CALYXON_PANEL_PATH).string() + "' /Automation\n";
  EXPECT_NE(service.find(exec), std::string::npos) << service;

  EXPECT_EQ(Run({"-UNREGSERVER"}, false), 0) << errors;
  EXPECT_TRUE(FilesUnder(data.Path()).empty());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // the units were never touched
}

TEST_F(PanelProcess, HelpAndVersionAnswerWithoutTouchingTheRunningPanelOrTheUnits) {
  std::vector<int> handedOver;
  FirstInstance first([&handedOver](int lParam) {
    handedOver.push_back(lParam);
    return kInstanceMessage;
  });
  ASSERT_TRUE(first.IsRegistered());

  EXPECT_EQ(Run({"--help"}, false), 0) << errors;
  for (const char* name : {"-exit", "-hide", "/Register", "/Unregister", "--version"}) {
    EXPECT_NE(output.find(name), std::string::npos) << name << " in " << output;
  }
  EXPECT_EQ(Run({"--version"}, false), 0) << errors;
  EXPECT_EQ(output.rfind("calyxon-panel ", 0), 0u) << output;
  EXPECT_TRUE(handedOver.empty());                        // the running panel was not asked
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // no unit was set up
  EXPECT_TRUE(FilesUnder(data.Path()).empty());           // nothing registered

  // Beside another argument they are not taken: the Part's "-exit" still closes the panel.
  EXPECT_EQ(Run({"--help", "-exit"}, false), 0) << errors;
  EXPECT_EQ(handedOver, std::vector<int>{1});
}

TEST_F(PanelProcess, AStaleActivationFileIsRefreshedAtStart) {
  const std::string service = data.File("dbus-1/services/com.veltrane.Calyxon.service");
  std::filesystem::create_directories(data.File("dbus-1/services"));
  TempDir::Write(service,
                 "[D-BUS Service]\nName=com.veltrane.Calyxon\n"
                 "Exec='/moved/build/calyxon-panel' /Automation\n");
  EXPECT_EQ(Run({}), 0) << errors;
  const std::string exec =
      "Exec='" + std::filesystem::canonical(CALYXON_PANEL_PATH).string() + "' /Automation\n";
  EXPECT_NE(TempDir::Read(service).find(exec), std::string::npos) << TempDir::Read(service);
}

TEST_F(PanelProcess, WhereAPackageServesTheNameAStartWritesNoActivationFileOfItsOwn) {
  // A system folder whose activation file starts an existing program, as a package's does.
  TempDir system;
  std::filesystem::create_directories(system.File("dbus-1/services"));
  TempDir::Write(system.File("dbus-1/services/com.veltrane.Calyxon.service"),
                 "[D-BUS Service]\nName=com.veltrane.Calyxon\nExec=" +
                     std::filesystem::canonical(CALYXON_PANEL_PATH).string() + " /Automation\n");
  extraEnvironment.emplace_back("XDG_DATA_DIRS", QString::fromStdString(system.Path().string()));
  EXPECT_EQ(Run({}), 0) << errors;
  EXPECT_TRUE(FilesUnder(data.Path()).empty());

  // A user's file left from before (a build that has since moved) would shadow it: it goes.
  std::filesystem::create_directories(data.File("dbus-1/services"));
  TempDir::Write(data.File("dbus-1/services/com.veltrane.Calyxon.service"),
                 "[D-BUS Service]\nName=com.veltrane.Calyxon\nExec='/moved/calyxon-panel'\n");
  EXPECT_EQ(Run({}), 0) << errors;
  EXPECT_TRUE(FilesUnder(data.Path()).empty());

  // /Register still writes it, on the user's word.
  EXPECT_EQ(Run({"/Register"}, false), 0) << errors;
  EXPECT_TRUE(std::filesystem::exists(data.File("dbus-1/services/com.veltrane.Calyxon.service")));
}

TEST_F(PanelProcess, AServiceTheBusRefusesIsReportedAndThePanelRunsOnWithoutIt) {
  // The simulator's name is held by another client: the panel cannot serve its demo
  // controls, says so in one line, and runs with its automation interface.
  ASSERT_EQ(Bus().interface()->registerService(kSimulatorService).value(),
            QDBusConnectionInterface::ServiceRegistered);
  QDBusServiceWatcher watcher(kServiceName, Bus(), QDBusServiceWatcher::WatchForRegistration);
  QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
  reportFirstFrame = false;
  QProcess panel;
  QSignalSpy ended(&panel, &QProcess::finished);
  Start(panel, {});
  ASSERT_TRUE(registered.wait(kProcessLimitMs));
  EXPECT_EQ(GetSampleRate(kProcessLimitMs).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Run({"-exit"}), 0);
  ASSERT_TRUE(ended.count() > 0 || ended.wait(kProcessLimitMs));
  EXPECT_EQ(panel.exitCode(), 0);
  const std::string log = panel.readAllStandardError().toStdString();
  EXPECT_NE(log.find("calyxon-panel: not registered on the session bus, running without: the "
                     "simulator's demo controls\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("automation interface"), std::string::npos) << log;
  (void)Bus().interface()->unregisterService(kSimulatorService);
}

TEST(InstanceHandOver, NeverAsksTheBusToStartAPanelForIt) {
  // The name's owner here is a plain client of the bus: it reads the hand-over as it
  // arrived and never answers. A call that allowed auto-start would, with no panel
  // running, have the bus start one by activation just to be told to come to the front.
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* owner =
      dbus_connection_open_private(std::getenv("DBUS_SESSION_BUS_ADDRESS"), &error);
  ASSERT_NE(owner, nullptr) << error.message;
  ASSERT_TRUE(dbus_bus_register(owner, &error)) << error.message;
  ASSERT_EQ(dbus_bus_request_name(owner, kServiceName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error),
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);

  {
    InstanceLink link;
    ASSERT_TRUE(link.IsConnected());
    EXPECT_FALSE(link.HandOver(0));  // no answer in time
  }
  DBusMessage* call = nullptr;
  // The call is already on its way: each read waits for the next message, for a bounded
  // number of messages (the bus's NameAcquired comes first).
  for (int read = 0; call == nullptr && read < 10; ++read) {
    DBusMessage* message = dbus_connection_pop_message(owner);
    if (message == nullptr) {
      if (!dbus_connection_read_write(owner, kProcessLimitMs)) break;
      continue;
    }
    if (dbus_message_is_method_call(message, kInstanceInterface, kInstanceMethod)) {
      call = message;
    } else {
      dbus_message_unref(message);
    }
  }
  ASSERT_NE(call, nullptr) << "the hand-over never arrived";
  EXPECT_FALSE(dbus_message_get_auto_start(call));
  dbus_message_unref(call);
  dbus_connection_close(owner);
  dbus_connection_unref(owner);
}

TEST_F(PanelProcess, FirstRealInstanceServesTheNameAndEndsOnExit) {
  QDBusServiceWatcher watcher(kServiceName, Bus(), QDBusServiceWatcher::WatchForRegistration);
  QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
  reportFirstFrame = false;
  QProcess first;
  QSignalSpy firstEnded(&first, &QProcess::finished);
  Start(first, {});
  ASSERT_TRUE(registered.wait(kProcessLimitMs));
  // An ordinary start registers the panel for activation.
  EXPECT_TRUE(std::filesystem::exists(data.File("dbus-1/services/com.veltrane.Calyxon.service")));

  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(Run({"-exit"}), 0);
  ASSERT_TRUE(firstEnded.count() > 0 || firstEnded.wait(kProcessLimitMs));
  EXPECT_EQ(first.exitCode(), 0);
  // It closed as its close button closes: the position was kept.
  EXPECT_TRUE(std::filesystem::exists(config.File("Calyxon Control Panel.xml")));
}

QDBusMessage GetSampleRate(int timeoutMs) {
  QDBusMessage get =
      QDBusMessage::createMethodCall(Automation::Bus::kService, Automation::Bus::kSharedManagerPath,
                                     Automation::Bus::kPropertiesInterface, QStringLiteral("Get"));
  get << Automation::Bus::kDeviceManagerInterface << QStringLiteral("Samplerate");
  return Bus().call(get, QDBus::BlockWithGui, timeoutMs);
}

// Registers the panel where the test's bus looks for activation files, and has the bus
// read them.
void RegisterWithTheBus() {
  QProcess reg;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  reg.setProcessEnvironment(env);
  reg.start(QStringLiteral(CALYXON_PANEL_PATH), {"/Register"});
  ASSERT_TRUE(reg.waitForFinished(kProcessLimitMs));
  ASSERT_EQ(reg.exitCode(), 0);
  QDBusMessage reload = QDBusMessage::createMethodCall(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReloadConfig");
  ASSERT_EQ(Bus().call(reload).type(), QDBusMessage::ReplyMessage);
  ASSERT_FALSE(Bus().interface()->isServiceRegistered(kServiceName).value());
}

TEST_F(PanelProcess, AClientStartsThePanelByActivationAndGetsItsAnswer) {
  ASSERT_NO_FATAL_FAILURE(RegisterWithTheBus());
  QDBusServiceWatcher watcher(kServiceName, Bus(), QDBusServiceWatcher::WatchForUnregistration);
  QSignalSpy gone(&watcher, &QDBusServiceWatcher::serviceUnregistered);
  const QDBusMessage reply = GetSampleRate(kProcessLimitMs);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  const QVariant rate = reply.arguments().value(0).value<QDBusVariant>().variant();
  EXPECT_EQ(rate.typeId(), QMetaType::UInt);
  EXPECT_GT(rate.toUInt(), 0u);  // the simulated unit's rate: the panel rescanned its units

  // The activated panel is an ordinary first instance: -exit ends it.
  EXPECT_EQ(Run({"-exit"}), 0);
  EXPECT_TRUE(gone.count() > 0 || gone.wait(kProcessLimitMs));
}

#ifdef CALYXON_CTL_PATH
TEST_F(PanelProcess, CalyxonCtlStartsThePanelByActivation) {
  ASSERT_NO_FATAL_FAILURE(RegisterWithTheBus());
  QDBusServiceWatcher watcher(kServiceName, Bus(), QDBusServiceWatcher::WatchForUnregistration);
  QSignalSpy gone(&watcher, &QDBusServiceWatcher::serviceUnregistered);
  QProcess ctl;
  QSignalSpy finished(&ctl, &QProcess::finished);
  ctl.start(QStringLiteral(CALYXON_CTL_PATH), {"get", "Samplerate"});
  ASSERT_TRUE(finished.wait(kProcessLimitMs));
  const std::string answer = ctl.readAllStandardOutput().toStdString();
  EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  ASSERT_FALSE(answer.empty());
  EXPECT_GT(std::stoul(answer), 0u);
  EXPECT_TRUE(Bus().interface()->isServiceRegistered(kServiceName).value());
  EXPECT_EQ(Run({"-exit"}), 0);
  EXPECT_TRUE(gone.count() > 0 || gone.wait(kProcessLimitMs));
}
#endif

TEST_F(PanelProcess, AClientsObjectKeepsAClosedPanelUntilReleased) {
  QDBusServiceWatcher watcher(kServiceName, Bus(), QDBusServiceWatcher::WatchForRegistration);
  QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
  reportFirstFrame = false;
  QProcess first;
  QSignalSpy firstEnded(&first, &QProcess::finished);
  Start(first, {});
  ASSERT_TRUE(registered.wait(kProcessLimitMs));

  QDBusMessage create = QDBusMessage::createMethodCall(
      Automation::Bus::kService, Automation::Bus::kServerPath, Automation::Bus::kServerInterface,
      QStringLiteral("CreateObject"));
  create << Automation::Bus::kDeviceManagerProgId;
  const QDBusMessage made = Bus().call(create, QDBus::BlockWithGui, kProcessLimitMs);
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  const QString path = made.arguments().value(0).value<QDBusObjectPath>().path();
  ASSERT_FALSE(path.isEmpty());

  EXPECT_EQ(Run({"-exit"}), 0);
  // A call after the close has been handled: the panel is hidden but still serves.
  EXPECT_EQ(GetSampleRate(kProcessLimitMs).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(first.state(), QProcess::Running);

  QDBusMessage release =
      QDBusMessage::createMethodCall(Automation::Bus::kService, Automation::Bus::kServerPath,
                                     Automation::Bus::kServerInterface, QStringLiteral("Release"));
  release << QVariant::fromValue(QDBusObjectPath(path));
  EXPECT_EQ(Bus().call(release, QDBus::BlockWithGui, kProcessLimitMs).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_TRUE(firstEnded.count() > 0 || firstEnded.wait(kProcessLimitMs));
  EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(PanelProcess, TheSessionEndingClosesThePanelInOrder) {
  QDBusServiceWatcher watcher(kServiceName, Bus(), QDBusServiceWatcher::WatchForRegistration);
  QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
  reportFirstFrame = false;
  QProcess first;
  QSignalSpy ended(&first, &QProcess::finished);
  Start(first, {});
  ASSERT_TRUE(registered.wait(kProcessLimitMs));
  ASSERT_FALSE(std::filesystem::exists(SettingsFile()));
  first.terminate();  // SIGTERM, as at logout
  ASSERT_TRUE(ended.wait(kProcessLimitMs));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(config.File("Calyxon Control Panel.xml")));
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));  // the directory was closed
}

TEST_F(PanelProcess, WithoutASessionBusThePanelSaysSoAndFails) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QString::fromStdString(data.File("none")));
  env.remove("QT_QPA_PLATFORM");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("CALYXON_CONFIG_DIR", QString::fromStdString(config.Path().string()));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(CALYXON_PANEL_PATH), {});
  ASSERT_TRUE(process.waitForFinished(kProcessLimitMs));
  EXPECT_NE(process.exitCode(), 0);
  EXPECT_NE(process.readAllStandardError().toStdString().find(
                "OLE initialization failed.  Make sure that the OLE libraries are the correct "
                "version."),
            std::string::npos);
}

}  // namespace
}  // namespace Calyxon::App
