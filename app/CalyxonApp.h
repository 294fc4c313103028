// CCalyxonApp: the program's start-up and lifetime.
//
// 1. The start-up check, before any window system is touched (so "-exit" and "-hide"
//    work without a display): a running instance is asked to come to the front or to
//    close, and "-hide" re-initialises the units in this process.
// 2. The session bus stands in for the automation run time: without it the panel
//    cannot serve automation clients and says so. The registration switches and an
//    ordinary start's registration come next (its own activation file only where no
//    installed one serves the name). --help and --version answer before all of this.
// 3. The main window runs until it is closed and no automation object is left. Owning
//    the service name makes this process the running instance; when another process
//    holds it without answering, this one runs as a second instance without the name.
#pragma once

#include <string>
#include <vector>

#include "app/CalyxonDlg.h"
#include "app/Registration.h"

namespace Calyxon::App {

// Exit statuses of calyxon-panel.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoBus = 1;
inline constexpr int kExitNoDisplay = 3;
inline constexpr int kExitBadDriver = 2;
inline constexpr int kExitRegistrationFailed = 4;

class CCalyxonApp {
 public:
  [[nodiscard]] static int Main(int argc, char** argv);
};

// Builds the control panel view into the main window: the view fills the unit list (a
// rescan of the directory) and closes the directory when it goes.
[[nodiscard]] CCalyxonDlg::ViewFactory MainViewFactory();

// The interfaces the panel serves, with their introspection documents.
[[nodiscard]] std::vector<InterfaceDescription> ServedInterfaces();

// Whether the environment names a display (or a Qt platform) to show windows on.
[[nodiscard]] bool HasDisplay();

}  // namespace Calyxon::App
