// The view's controls as screen readers and accessibility-based tests see them: each has
// a name (its tooltip, or the legend of its strip where it has none), a role after what
// it does (push button, switch, page tab, indicator lamp, fader, knob, level meter,
// number field, selector, picture) and a value (on or off, the position, the shown text
// or the chosen item).
#pragma once

class QWidget;

namespace Calyxon::GUI {

// Roles that a control's class alone does not tell; the view marks those controls.
enum class AccessibleKind : int { Auto = 0, PageTab = 1, Indicator = 2 };
void SetAccessibleKind(QWidget* control, AccessibleKind kind);

// Registers the accessibility interfaces of the skinned widgets (once per process).
void InstallViewAccessibility();

}  // namespace Calyxon::GUI
