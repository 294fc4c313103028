// The help command's browser call on a desktop: the start page's file URL goes to Qt,
// which hands it to the desktop's default browser (xdg-open or the portal), with the URL
// as an argument of its own and no shell in between.
#pragma once

#include <string>

#include "help/HelpCommand.h"

namespace Calyxon::Help {

class DesktopOpener : public HelpOpener {
 public:
  void OpenUrl(const std::string& url) override;
};

}  // namespace Calyxon::Help
