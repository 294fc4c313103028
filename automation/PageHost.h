// The window side of the Page property: the page the view shows, and a request to show
// another. The main window implements it; until one exists the property reads 0.
#pragma once

namespace Calyxon::Automation {

class PageHost {
 public:
  virtual ~PageHost() = default;
  // The page shown, 0-9.
  [[nodiscard]] virtual int Page() = 0;
  // Shows page 0-9; any other value only asks and changes nothing.
  virtual void SetPage(int page) = 0;
};

}  // namespace Calyxon::Automation
