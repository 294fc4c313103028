/*
 * Classifies the two information switches and builds the text each one prints; the printing itself
 * is left to the caller.
 */
#include "app/InfoSwitches.h"

namespace Calyxon::App {

InfoSwitch ParseInfoSwitch(std::span<const std::string> arguments) {
  // The list must not include the program name, or a lone switch would count as two arguments. An
  // empty list gives None, and so does "--help" followed by "-hide".
  if (arguments.size() != 1) return InfoSwitch::None;
  if (arguments.front() == "--help") return InfoSwitch::Help;
  if (arguments.front() == "--version") return InfoSwitch::Version;
  // The comparison is exact, so "--Help" ends here, unlike "-exit" and "-hide", which take any
  // case.
  return InfoSwitch::None;
}

std::string HelpText() {
  return "Usage: calyxon-panel [-exit | -hide] [/Register | /Unregister | /Automation]\n"
         "The control panel of the Calyxon FireWire audio interface.\n"
         "\n"
         "  -exit          close the running panel; this process ends too\n"
         "  -hide          set up the units (stored clock synchronisation and front-panel\n"
         "                 meters) and end without a window\n"
         "  /Register      write the session bus's activation file and end (/Regserver)\n"
         "  /Unregister    remove it and end (/Unregserver)\n"
         "  /Automation    the start the session bus makes for a client (/Embedding)\n"
         "  --help         print this and end\n"
         "  --version      print the version and end\n"
         "\n"
         "-exit and -hide are matched anywhere in the arguments, in any case. A start while\n"
         "the panel runs brings it to the front. --help and --version act only alone.\n"
         "CALYXON_DRIVER=sim runs the panel on a simulated unit. See calyxon-panel(1).\n";
}

// The first piece is made a std::string because + cannot join two string literals.
std::string VersionText() {
  return std::string("calyxon-panel ") + CALYXON_APP_VERSION + " (git " + CALYXON_APP_BUILD + ")\n";
}

}  // namespace Calyxon::App
