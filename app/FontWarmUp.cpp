#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace Calyxon::App {

// FcInit loads the default configuration once per process and keeps it; Qt's font
// database then finds it loaded. The library guards its own initialisation.
FontWarmUp::FontWarmUp() : thread_([] { (void)FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
  if (thread_.joinable()) thread_.detach();
}

void FontWarmUp::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace Calyxon::App
