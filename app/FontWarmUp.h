// The font configuration loaded on a thread of its own while the panel starts. The first
// use of a font reads the whole font configuration and its caches (8-11 ms here), on the
// path to the first frame unless it was done before; the start-up check and the bus
// connection run meanwhile.
#pragma once

#include <thread>

namespace Calyxon::App {

class FontWarmUp {
 public:
  FontWarmUp();  // starts the loading
  // A start that ends early (a hand-over to the running panel) never waits for it: the
  // thread is left to the end of the process.
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Waits until the configuration is loaded; call before the first text is laid out.
  void Join();

 private:
  std::thread thread_;
};

}  // namespace Calyxon::App
