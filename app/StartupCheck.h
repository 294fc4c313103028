// The start-up decision: whether this process runs the panel, hands its request over to
// an instance that already runs, or only re-initialises the units. Kept free of the bus
// and of Qt, so that every combination of options and answers can be checked directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Calyxon::App {

// What the start-up check asks of the process.
struct StartupResult {
  bool stop = false;    // end now: no window, no automation
  bool rescan = false;  // rescan the unit directory and close it again before ending
};

// Sends the instance hand-over (lParam 1: close yourself, 0: only answer) to a running
// instance; true when one answered with the hand-over's own number.
using HandOver = std::function<bool(int lParam)>;

// `arguments` is the text after the program's own name. "-exit" and "-hide" are looked
// for as substrings of its lower-cased copy, so "--exit", "-EXIT" and "x-hidey" match,
// and the options need not be separate words. The hand-over is always tried (the first
// instance raises its window when told only to answer); "-hide" is acted on even when
// another instance answered.
[[nodiscard]] StartupResult StartupCheck(std::string_view arguments, const HandOver& handOver);

// The text after the program's own name, as the command line holds it: the arguments
// joined by blanks, each one with a blank in double quotes.
[[nodiscard]] std::string ArgumentText(int argc, const char* const* argv);

}  // namespace Calyxon::App
