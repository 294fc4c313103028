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

// The names of the mix strips (AI1 … AI8, DI1, DI2, DAW1, DAW2) and of the stereo pairs.
QString MixStripName(int strip);
QString MixPairName(int pair);
// The strip a control of a member array belongs to, as its legend says it ("AO5", "AI3/4");
// empty for a control of no strip.
QString StripLabel(Member member, int index);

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

  // The tooltip, the accessible description (the same text) and the accessible name
  // together (the layout names mix strips). The name is the tooltip, after the control's
  // strip where the tooltip repeats on its page, after `context` where one is given (the
  // mix a mix page shows), and a number display's ends in " entry" so that it is told
  // from the fader or knob it types for. A meter's overload lamp is named after it.
  static void SetTip(Window* control, const QString& text, const QString& context = {});
  // The accessible name SetTip gives.
  static QString NameOf(const Window* control, const QString& text, const QString& context);

  // Chains the focus through the controls in the table's focus order.
  void ApplyFocusOrder() const;

 private:
  std::array<Window*, kControlCount> slots_{};
  std::array<Window*, kControlCount> byRow_{};
};

}  // namespace Calyxon::GUI
