#include "app/CalyxonApp.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/BusNames.h"
#include "app/CalyxonDlg.h"
#include "app/EndSignals.h"
#include "app/FontWarmUp.h"
#include "app/InfoSwitches.h"
#include "app/InstanceService.h"
#include "app/MessageBoxes.h"
#include "app/NoUnitNotice.h"
#include "app/PositionFile.h"
#include "app/ServerSwitches.h"
#include "app/SimulatorService.h"
#include "app/StartupCheck.h"
#include "automation/Introspection.h"
#include "automation/Snapshots.h"
#include "automation/SnapshotsInterface.h"
#include "automation/dbus/Server.h"
#include "firewire/Install.h"
#include "gui/view/MainView.h"
#include "hardware/Devices.h"
#include "help/DesktopOpener.h"
#include "help/HelpCommand.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "sim/Install.h"

namespace Calyxon::App {
namespace {

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A registration file is rewritten only when its content differs, so that an ordinary
// start costs no disk writes.
bool IsRegistrationCurrent(const std::vector<RegistrationFile>& files) {
  for (const RegistrationFile& file : files) {
    std::FILE* f = std::fopen(file.path.c_str(), "rb");
    if (f == nullptr) return false;
    std::string content(file.content.size() + 1, '\0');
    const size_t n = std::fread(content.data(), 1, content.size(), f);
    std::fclose(f);
    if (n != file.content.size() || content.compare(0, n, file.content) != 0) return false;
  }
  return !files.empty();
}

std::vector<RegistrationFile> OurRegistration() {
  return RegistrationFiles(Calyxon::Platform::DataHome(), ExecutablePath(), ServedInterfaces());
}

// An ordinary start's registration: the user's activation file points at an existing
// program, and is not written where a system one (a package's) serves the name.
void RefreshRegistration() {
  const std::vector<RegistrationFile> files = OurRegistration();
  if (files.empty()) return;
  std::optional<std::string> userProgram;
  if (std::ifstream user(files.front().path); user) {
    std::ostringstream content;
    content << user.rdbuf();
    userProgram = ActivationProgram(content.str());
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const std::string systemProgram =
      SystemActivationProgram(dataDirs != nullptr ? dataDirs : "", IsRunnableProgram);
  switch (OrdinaryStartStep(userProgram, systemProgram, ExecutablePath(), IsRunnableProgram)) {
    case RegistrationStep::Write:
      if (!IsRegistrationCurrent(files) && !WriteRegistration(files)) {
        std::fprintf(stderr, "calyxon-panel: the activation file %s could not be written\n",
                     files.front().path.c_str());
      }
      break;
    case RegistrationStep::Remove:
      (void)RemoveRegistration(files);
      break;
    case RegistrationStep::Keep:
      break;
  }
}

// Timing runs: with CALYXON_FIRST_FRAME_REPORT set, the panel prints the monotonic clock
// in nanoseconds when its first frame is painted, and ends.
void ReportFirstFrame(CCalyxonDlg& dialog) {
  if (!EnvironmentHas("CALYXON_FIRST_FRAME_REPORT")) return;
  dialog.SetFirstPaintHandler([] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  });
}

void NotServed(const char* what) {
  std::fprintf(stderr, "calyxon-panel: not registered on the session bus, running without: %s\n",
               what);
}

int ShowNoBusMessage(int argc, char** argv) {
  const QString text = Res::String(Res::kStrOleInitFailed);
  if (!HasDisplay()) {
    std::fprintf(stderr, "calyxon-panel: %s\n", text.toUtf8().constData());
    return kExitNoBus;
  }
  QApplication app(argc, argv);
  ShowMessageBoxNow(text, Calyxon::Platform::MessageIcon::Error);
  return kExitNoBus;
}

int RunMainWindow(int argc, char** argv, std::shared_ptr<Calyxon::Sim::SimDriver> simulator,
                  FontWarmUp& fonts) {
  QApplication app(argc, argv);
  fonts.Join();  // before the window lays out its first text
  app.setQuitOnLastWindowClosed(false);
  // Lets the desktop match the window to its entry (name and icon in the task bar).
  QGuiApplication::setDesktopFileName(QStringLiteral("com.veltrane.Calyxon"));
  QueuedMessageBoxes messageBoxes;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    ShowMessageBoxNow(Res::String(Res::kStrOleInitFailed), Calyxon::Platform::MessageIcon::Error);
    return kExitNoBus;
  }

  // The view fills the unit list (a rescan) and closes the directory when it goes.
  CCalyxonDlg dialog(PositionFilePath(), MainViewFactory());
  dialog.SetEndHandler([] { QCoreApplication::quit(); });
  ReportFirstFrame(dialog);
  if (QWidget* view = dialog.View()) new NoUnitNotice(view);  // owned by the window
  // The session ending: the window's Close, then the end even while clients hold objects.
  // Installed before the name is taken, so that whoever sees the panel can end it.
  EndSignals endSignals([&dialog] {
    dialog.SavePosition();
    QCoreApplication::quit();
  });

  // Automation objects keep the panel: a closed window only hides while any exists.
  // Declared after the dialog, so destroyed before it: the server and its objects hold the
  // dialog as their page host, and none of them may outlive it. The same holds for the
  // simulator's service and the instance service below. The one snapshot store outlives
  // the server that serves it.
  Automation::SnapshotStore snapshots;
  Automation::Server server(bus);
  server.SetPageHost(&dialog);
  server.SetSnapshots(&snapshots);
  QObject::connect(&server, &Automation::Server::objectCountChanged, &dialog,
                   [&dialog](int count) { dialog.SetAutomationObjectCount(count); });
  dialog.SetSnapshots(&snapshots);
  // A service the bus refused leaves the panel running without it, and says so.
  if (!server.Register()) NotServed("the automation interface");

  // On the simulated driver, the demo controls of its units (absent on a real transport).
  std::unique_ptr<SimulatorService> demo;
  if (simulator) {
    demo = std::make_unique<SimulatorService>(simulator);
    if (!demo->Register(bus)) NotServed("the simulator's demo controls");
  }

  InstanceService instance([&dialog](int lParam) { return dialog.InstanceMessage(lParam); });
  if (!bus.registerObject(kInstancePath, &instance, QDBusConnection::ExportAllSlots)) {
    NotServed("the instance interface (later starts cannot hand over to this panel)");
  }
  // Owning the name makes this the running instance, the one later starts hand over to
  // and automation clients reach. Held by a process that did not answer in time, it
  // stays there: this process then runs as a second instance without it.
  (void)bus.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);

  dialog.show();
  const int status = app.exec();
  bus.unregisterObject(kInstancePath);
  (void)bus.interface()->unregisterService(kServiceName);
  server.SetPageHost(nullptr);
  return status;
}

}  // namespace

CCalyxonDlg::ViewFactory MainViewFactory() {
  return [](QWidget* parent) {
    auto* view = new GUI::MainView(parent);
    view->SetHelpHook([] {
      // The help command reports what it could not do itself (a missing or damaged
      // manual); the button has nothing to add.
      Help::DesktopOpener opener;
      (void)Help::OpenHelp(opener);
    });
    (void)view->Initialise(&Hardware::Devices::Instance());  // a directory is given
    return view;
  };
}

std::vector<InterfaceDescription> ServedInterfaces() {
  return {InterfaceDescription{std::string(Automation::kDeviceManagerInterface),
                               Automation::DeviceManagerIntrospectionDocument()},
          InterfaceDescription{std::string(Automation::kSnapshotsInterfaceName),
                               Automation::SnapshotsIntrospectionDocument()},
          InterfaceDescription{kInstanceInterface, kInstanceIntrospection}};
}

bool HasDisplay() {
  return EnvironmentHas("QT_QPA_PLATFORM") || EnvironmentHas("DISPLAY") ||
         EnvironmentHas("WAYLAND_DISPLAY");
}

int CCalyxonApp::Main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // --help and --version answer before anything else runs: no instance is asked, no unit
  // touched, nothing registered.
  switch (ParseInfoSwitch(arguments)) {
    case InfoSwitch::Help:
      std::fputs(HelpText().c_str(), stdout);
      return kExitOk;
    case InfoSwitch::Version:
      std::fputs(VersionText().c_str(), stdout);
      return kExitOk;
    case InfoSwitch::None:
      break;
  }
  // The start itself: the font configuration loads meanwhile.
  FontWarmUp fonts;
  Calyxon::Platform::SetCommandLine(argc, argv);
  // CALYXON_DRIVER=firewire, or no choice and a FireWire unit present: the FireWire bus.
  const Calyxon::FireWire::Choice firewire = Calyxon::FireWire::InstallFromEnvironment();
  const bool simulated =
      firewire == Calyxon::FireWire::Choice::NotChosen && EnvironmentHas("CALYXON_DRIVER");
  std::shared_ptr<Calyxon::Sim::SimDriver> simulator;
  if (simulated && !Calyxon::Sim::InstallFromEnvironment(&simulator)) return kExitBadDriver;
  std::fprintf(stderr, "calyxon-panel: driver %s\n",
               firewire == Calyxon::FireWire::Choice::Installed ? "firewire"
               : firewire == Calyxon::FireWire::Choice::NoUnit
                   ? "firewire (no FireWire unit was found)"
               : simulated ? "sim"
                           : "none (no FireWire unit was found)");
  // The settings, unit and position files live here; a first start makes the folder.
  std::error_code ignored;
  std::filesystem::create_directories(Calyxon::Platform::ConfigDir(), ignored);

  const ServerAction action = ParseServerSwitches(arguments);
  bool busReachable = false;
  {
    // The check needs the bus but no window system; its connection is its own and is
    // gone before the main window's application object exists.
    QCoreApplication core(argc, argv);
    InstanceLink link;
    const StartupResult check = StartupCheck(ArgumentText(argc, argv),
                                             [&link](int lParam) { return link.HandOver(lParam); });
    if (check.rescan) {
      Hardware::Devices& directory = Hardware::Devices::Instance();
      (void)directory.Rescan();  // units that fail to open are left out, as at any rescan
      directory.Close();
    }
    if (check.stop) return kExitOk;
    busReachable = link.IsConnected();
  }
  if (!busReachable) return ShowNoBusMessage(argc, argv);

  if (action == ServerAction::Unregister) {
    return RemoveRegistration(OurRegistration()) ? kExitOk : kExitRegistrationFailed;
  }
  if (action == ServerAction::Register) {
    const std::vector<RegistrationFile> files = OurRegistration();
    return IsRegistrationCurrent(files) || WriteRegistration(files) ? kExitOk
                                                                    : kExitRegistrationFailed;
  }
  if (action == ServerAction::Run) RefreshRegistration();

  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "calyxon-panel: no display to show the panel on (DISPLAY and WAYLAND_DISPLAY "
                 "are not set)\n");
    return kExitNoDisplay;
  }
  return RunMainWindow(argc, argv, simulator, fonts);
}

}  // namespace Calyxon::App
