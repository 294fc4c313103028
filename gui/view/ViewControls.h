// The view's controls once created: one slot per control, grouped in the member arrays of
// the control table, and the creation step that walks the table.
#pragma once

#include <QString>
#include <array>

#include "gui/view/ControlTable.h"

class QWidget;

namespace Calyxon::GUI {

class FontControl;
class Window;

// A tooltip string with its placeholder ("%s" or "%d") replaced by `arg`; strings without
// one are returned unchanged. The argument is inserted as text, never read as a format.
QString FormatTip(int stringId, const QString& arg);
// The tooltip a table row gives its control; empty when the row has none.
QString TipText(const ControlTip& tip);

// What a control is called when it has no tooltip: the legend its strip shows.
QString LegendOf(Member member, int index);

class ViewControls {
 public:
  // Creates every control of the table as a child of `header` (header controls) or of the
  // page's container, applies its set-up and tooltip. Returns the number of set-up steps
  // that failed (a missing skin bitmap); those controls stay unskinned.
  int Build(QWidget* header, const std::array<QWidget*, kPageContainers>& containers,
            const FontControl& font);

  Window* At(Member member, int index) const;
  template <class T>
  T* Get(Member member, int index = 0) const {
    return static_cast<T*>(At(member, index));
  }
  // The control a table row created.
  Window* OfRow(int row) const { return byRow_[static_cast<std::size_t>(row)]; }

  // The tooltip and the accessible name together (the layout names mix strips).
  static void SetTip(Window* control, const QString& text);

 private:
  std::array<Window*, kControlCount> slots_{};
  std::array<Window*, kControlCount> byRow_{};
};

}  // namespace Calyxon::GUI
