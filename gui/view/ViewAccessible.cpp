#include "gui/view/ViewAccessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QVariant>

#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"

namespace Calyxon::GUI {
namespace {

constexpr const char* kKindProperty = "calyxonAccessibleKind";

AccessibleKind KindOf(const QWidget* w) {
  return static_cast<AccessibleKind>(w->property(kKindProperty).toInt());
}

QAccessible::Role RoleOf(QWidget* w) {
  if (auto* number = dynamic_cast<NumberDisplay*>(w)) {
    (void)number;
    return QAccessible::EditableText;
  }
  if (auto* button = dynamic_cast<Button*>(w)) {
    if (KindOf(w) == AccessibleKind::PageTab) return QAccessible::PageTab;
    if (KindOf(w) == AccessibleKind::Indicator) return QAccessible::Indicator;
    switch (button->Mode()) {
      case Toggle:
        return QAccessible::CheckBox;
      case Latch:
        return QAccessible::RadioButton;
      default:
        return QAccessible::Button;
    }
  }
  if (dynamic_cast<Combo*>(w)) return QAccessible::ComboBox;
  if (dynamic_cast<Slider*>(w)) return QAccessible::Slider;
  if (dynamic_cast<Pot*>(w)) return QAccessible::Dial;
  if (dynamic_cast<Meter*>(w)) return QAccessible::ProgressBar;
  if (dynamic_cast<Bitmap*>(w)) return QAccessible::Graphic;
  return QAccessible::Client;
}

class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  ControlAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  // Worked out on every request: a control may be asked about before the view has marked
  // its kind.
  QAccessible::Role role() const override { return RoleOf(widget()); }

  QString text(QAccessible::Text t) const override {
    QWidget* w = widget();
    switch (t) {
      case QAccessible::Name:
        return w->accessibleName();
      case QAccessible::Description:
        return w->accessibleDescription();
      case QAccessible::Value:
        return ValueText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* button = dynamic_cast<Button*>(widget());
        button && !dynamic_cast<NumberDisplay*>(widget()) && button->Mode() != Push) {
      s.checkable = true;
      s.checked = button->IsOn();
    }
    if (dynamic_cast<Meter*>(widget()) || dynamic_cast<Bitmap*>(widget())) s.readOnly = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface && Numeric())
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QVariant currentValue() const override {
    const NumericControl* n = Numeric();
    return n ? QVariant(n->GetValue()) : QVariant();
  }
  // Values change through the controls' own input, which reports to the view; a value
  // set from outside would bypass the unit, so it is not taken.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override {
    const NumericControl* n = Numeric();
    return n ? QVariant(n->GetMaximum()) : QVariant();
  }
  QVariant minimumValue() const override {
    const NumericControl* n = Numeric();
    return n ? QVariant(n->GetMinimum()) : QVariant();
  }
  QVariant minimumStepSize() const override { return Numeric() ? QVariant(1) : QVariant(); }

 private:
  const NumericControl* Numeric() const { return dynamic_cast<const NumericControl*>(widget()); }

  QString ValueText() const {
    QWidget* w = widget();
    if (auto* number = dynamic_cast<NumberDisplay*>(w)) return number->Text();
    if (auto* combo = dynamic_cast<Combo*>(w)) {
      QString item;
      return combo->GetItemText(combo->GetSelection(), item) ? item : QString();
    }
    if (auto* button = dynamic_cast<Button*>(w)) {
      if (button->Mode() == Push) return QString();
      return button->IsOn() ? QStringLiteral("on") : QStringLiteral("off");
    }
    if (auto* master = dynamic_cast<MasterVolKnob*>(w)) return QString::number(master->Gain());
    if (const NumericControl* n = Numeric()) return QString::number(n->GetValue());
    if (dynamic_cast<Bitmap*>(w)) return w->accessibleDescription();
    return QString();
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w || !dynamic_cast<Window*>(w)) return nullptr;
  // The view itself is a plain client area; its controls get their roles.
  const QAccessible::Role role = RoleOf(w);
  if (role == QAccessible::Client) return nullptr;
  return new ControlAccessible(w, role);
}

}  // namespace

void SetAccessibleKind(QWidget* control, AccessibleKind kind) {
  control->setProperty(kKindProperty, static_cast<int>(kind));
}

void InstallViewAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace Calyxon::GUI
