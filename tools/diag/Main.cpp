// calyxon-diag: brings up and checks units from a shell or a script.
//   calyxon-diag units                      one line per unit
//   calyxon-diag frame <unit> <hex bytes>   one command frame and its response
//   calyxon-diag -                          commands one per line from standard input
// CALYXON_DRIVER=sim[:options] runs it on the simulated driver, CALYXON_DRIVER=firewire on
// the units on the FireWire bus; with none set a FireWire unit present is used.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "firewire/Install.h"
#include "hardware/Devices.h"
#include "platform/CommandLine.h"
#include "sim/Install.h"
#include "tools/diag/DiagCommands.h"

int main(int argc, char** argv) {
  Calyxon::Platform::SetCommandLine(argc, argv);
  std::shared_ptr<Calyxon::Sim::SimDriver> simulator;
  const Calyxon::FireWire::Choice firewire = Calyxon::FireWire::InstallFromEnvironment();
  if (firewire == Calyxon::FireWire::Choice::NoUnit) {
    std::cerr << "calyxon-diag: no FireWire unit was found\n";
    return Calyxon::Diag::kExitFailure;
  }
  if (firewire == Calyxon::FireWire::Choice::NotChosen &&
      std::getenv("CALYXON_DRIVER") != nullptr &&
      !Calyxon::Sim::InstallFromEnvironment(&simulator)) {
    return Calyxon::Diag::kExitUsage;
  }
  std::cerr << "calyxon-diag: driver "
            << (firewire == Calyxon::FireWire::Choice::Installed ? "firewire"
                : simulator                                      ? "sim"
                                                                 : "none (no FireWire unit found)")
            << "\n";
  std::vector<std::string> words(argv + 1, argv + argc);
  Calyxon::Diag::Diag diag(std::cout, std::cerr, simulator);
  if (firewire == Calyxon::FireWire::Choice::Installed)
    diag.SetValueSource(Calyxon::FireWire::AudioServerInUse);
  if (words.empty()) {
    std::cerr << Calyxon::Diag::kUsage << "\n";
    return Calyxon::Diag::kExitUsage;
  }
  diag.OpenUnits();
  const int status =
      words.size() == 1 && words[0] == "-" ? diag.RunScript(std::cin) : diag.Run(words);
  // Release the units as the panel does at exit (older firmware saves its own file).
  Calyxon::Hardware::Devices::Instance().Close();
  return status;
}
