// The automation server's standard switches: /Register, /Regserver, /Unregister,
// /Unregserver, /Automation and /Embedding. They are matched as the desktop platform of
// the original program matched them: an argument that starts with '/' or '-', the rest
// compared without regard to case. Other arguments (the panel's own "-exit" and
// "-hide", file names) are not switches and are passed over.
#pragma once

#include <span>
#include <string>

namespace Calyxon::App {

enum class ServerAction {
  Run,         // an ordinary start: write the registration, then run
  Register,    // write the registration and end
  Unregister,  // remove the registration and end
  Automated,   // started by the bus for a client: serve, leave the registration alone
};

// /Automation and /Embedding win over the registration switches; between /Register and
// /Unregister the last one given wins.
[[nodiscard]] ServerAction ParseServerSwitches(std::span<const std::string> arguments);

}  // namespace Calyxon::App
