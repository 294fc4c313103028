// calyxon-diag: brings up and checks units from a shell or a script.
//   calyxon-diag units                      one line per unit
//   calyxon-diag frame <unit> <hex bytes>   one command frame and its response
//   calyxon-diag -                          commands one per line from standard input
// CALYXON_DRIVER=sim[:options] runs it on the simulated driver.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "hardware/Devices.h"
#include "platform/CommandLine.h"
#include "sim/Install.h"
#include "tools/diag/DiagCommands.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  std::shared_ptr<sim::SimDriver> simulator;
  if (std::getenv("CALYXON_DRIVER") != nullptr && !sim::InstallFromEnvironment(&simulator)) {
    return Calyxon::Diag::kExitUsage;
  }
  std::vector<std::string> words(argv + 1, argv + argc);
  Calyxon::Diag::Diag diag(std::cout, std::cerr, simulator);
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
