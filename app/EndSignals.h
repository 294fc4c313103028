// The end of the session (SIGTERM at logout or shutdown, SIGHUP when the terminal goes,
// SIGINT from a terminal) ends the panel the orderly way: the window's position is kept
// and the view closes the unit directory, which writes the settings file and the older
// units' own files. The signal only wakes the event loop; the work is done there.
#pragma once

#include <functional>
#include <memory>

namespace Calyxon::App {

class EndSignals {
 public:
  // Calls `onEnd` on the user-interface thread when one of the signals arrives.
  explicit EndSignals(std::function<void()> onEnd);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace Calyxon::App
