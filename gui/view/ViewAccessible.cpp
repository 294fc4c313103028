/*
 * Tells Qt's accessibility layer what the skinned widgets are and what they show. Qt hands an
 * object to Factory, which wraps it in a ControlAccessible when RoleOf finds a role for it and
 * otherwise leaves it to Qt. The wrapper keeps no copy of the widget's state: roles, states and
 * values are worked out at each request, numeric ones through Read. A Combo also gets a list
 * interface with item interfaces, made on first request; the control's interface deletes the list,
 * and the list deletes its items.
 */
#include "gui/view/ViewAccessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/GainTables.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/NumberText.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"

namespace Calyxon::GUI {
namespace {

constexpr const char* kKindProperty = "calyxonAccessibleKind";

// A control that was not marked has no such property; the invalid variant converts to 0, which is
// AccessibleKind::Auto.
AccessibleKind KindOf(const QWidget* w) {
  return static_cast<AccessibleKind>(w->property(kKindProperty).toInt());
}

// The order of the tests decides for a widget that matches more than one class. Number displays
// come before buttons, so a field that is also a Button reads as editable text; state() and
// ValueText() keep number displays out of their button branches too.
QAccessible::Role RoleOf(QWidget* w) {
  if (auto* number = dynamic_cast<NumberDisplay*>(w)) {
    (void)number;
    return QAccessible::EditableText;
  }
  if (auto* button = dynamic_cast<Button*>(w)) {
    if (KindOf(w) == AccessibleKind::PageTab) return QAccessible::PageTab;
    // A lamp shows a state. Qt's own indicator role reaches the accessibility bus as
    // "unknown", so lamps are status items there, with their state as checked.
    if (KindOf(w) == AccessibleKind::Indicator) return QAccessible::StatusBar;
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
  // Client doubles as the answer for a widget with no role of its own; Factory then makes no
  // interface.
  return QAccessible::Client;
}

// A value as people read it: the number a screen reader says, its range and step, and
// the text shown for it.
struct Reading {
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 1;
  QString text;
};

// Off reads as this many decibels, below every gain the faders and the volume have.
constexpr double kOffDb = -144.0;
constexpr double kMeterDbPerStep = 0.3;
constexpr double kGainUnitsPerDb = 256.0;

// Gains count 256 units to the decibel, so -1536 reads as -6 dB where it lies above kGainOff.
// Anything at or below kGainOff gives -144, a finite bottom for the range.
double GainDb(std::int32_t gain) { return gain <= kGainOff ? kOffDb : gain / kGainUnitsPerDb; }

// Goes from the special classes to the general one: the gain controls return early because the
// NumericControl branch at the end would report them in raw units. A widget that matches nothing
// gives zeros and an empty text.
Reading Read(const QWidget* w) {
  Reading r;
  if (auto* meter = dynamic_cast<const Meter*>(w)) {
    // The bar's top step is digital full scale; each step below it is 0.3 dB down.
    const int steps = std::min(meter->GetValue(), kMeterSteps);
    // A meter ten steps below the top gives 0.3 * -10, shown as "-3.0 dB". The cap on steps keeps
    // a higher reading from passing the maximum of 0.
    r.value = kMeterDbPerStep * (steps - kMeterSteps);
    r.minimum = -kMeterDbPerStep * kMeterSteps;
    r.maximum = 0;
    r.step = kMeterDbPerStep;
    r.text = QStringLiteral("%1 dB").arg(r.value, 0, 'f', 1);
    return r;
  }
  // The master knob is a Pot too, so it has to be caught before the general branch, which would
  // format it as a pan position. Its step stays at the default 1.
  if (auto* master = dynamic_cast<const MasterVolKnob*>(w)) {
    r.value = GainDb(master->Gain());
    r.minimum = kOffDb;
    r.maximum = 0;
    r.text = FormatVolume(master->Gain(), kGainOff);
    return r;
  }
  if (dynamic_cast<const MixSlider*>(w) || dynamic_cast<const MixNumber*>(w) ||
      dynamic_cast<const VolNumber*>(w)) {
    const auto* n = dynamic_cast<const NumericControl*>(w);
    // The limits go through the same conversion as the value, so a minimum at kGainOff is reported
    // as -144.
    r.value = GainDb(n->GetValue());
    r.minimum = GainDb(n->GetMinimum());
    r.maximum = GainDb(n->GetMaximum());
    // In dB, which is 64 gain units (0.25 * 256).
    r.step = 0.25;
    r.text = dynamic_cast<const VolNumber*>(w) ? FormatVolume(n->GetValue(), n->GetMinimum())
                                               : FormatMixGain(n->GetValue(), n->GetMinimum());
    return r;
  }
  if (auto* n = dynamic_cast<const NumericControl*>(w)) {
    r.value = n->GetValue();
    r.minimum = n->GetMinimum();
    r.maximum = n->GetMaximum();
    if (dynamic_cast<const Pot*>(w) || dynamic_cast<const PanNumber*>(w))
      r.text = FormatPan(n->GetValue());
    else if (dynamic_cast<const MicSlider*>(w))
      r.text = FormatWholeDb(n->GetValue());
    else
      r.text = QString::number(n->GetValue());
    // A number display's own text replaces the one chosen above, a PanNumber's included. MixNumber
    // and VolNumber have returned earlier and keep their gain formats.
    if (auto* number = dynamic_cast<const NumberDisplay*>(w)) r.text = number->Text();
  }
  return r;
}

// A selector's list as screen readers see it: one item per choice, the chosen one
// selected. The items are not widgets; they are made on request and live as long as the
// selector's interface.
class ComboItemAccessible : public QAccessibleInterface {
 public:
  ComboItemAccessible(QAccessibleInterface* list, Combo* combo, int row)
      : list_(list), combo_(combo), row_(row) {}
  // Items are kept when the selector's list gets shorter, so a row past the end turns invalid
  // instead of being deleted: with three choices left, the item of row 3 is invalid.
  bool isValid() const override { return combo_ && row_ < combo_->GetCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_->window(); }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return list_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    QString item;
    if (t != QAccessible::Name || !combo_ || !combo_->GetItemText(row_, item)) return QString();
    return item;
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return QRect(); }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = combo_ && combo_->GetSelection() == row_;
    s.invisible = !(combo_ && combo_->OpenedList());
    return s;
  }

 private:
  QAccessibleInterface* list_;
  QPointer<Combo> combo_;
  int row_;
};

class ComboListAccessible : public QAccessibleInterface {
 public:
  ComboListAccessible(QAccessibleInterface* owner, Combo* combo) : owner_(owner), combo_(combo) {}
  // The items are registered with Qt, so they are deleted through their ids: that also takes them
  // out of Qt's cache, where a plain delete would leave a stale entry.
  ~ComboListAccessible() override {
    for (QAccessibleInterface* item : items_)
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
  }
  bool isValid() const override { return combo_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_->window(); }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return owner_; }
  QAccessibleInterface* child(int index) const override {
    if (!combo_ || index < 0 || index >= combo_->GetCount()) return nullptr;
    // Fills the gap up to the wanted row, so the item at position i is the one for row i: asking
    // an empty list for index 2 makes rows 0, 1 and 2. Items made earlier are reused.
    while (static_cast<int>(items_.size()) <= index) {
      auto* item = new ComboItemAccessible(const_cast<ComboListAccessible*>(this), combo_,
                                           static_cast<int>(items_.size()));
      QAccessible::registerAccessibleInterface(item);
      items_.push_back(item);
    }
    return items_[static_cast<std::size_t>(index)];
  }
  int childCount() const override { return combo_ ? combo_->GetCount() : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == child) return static_cast<int>(i);
    return -1;
  }
  QString text(QAccessible::Text) const override { return QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return QRect(); }
  QAccessible::Role role() const override { return QAccessible::List; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !(combo_ && combo_->OpenedList());
    return s;
  }

 private:
  QAccessibleInterface* owner_;
  QPointer<Combo> combo_;
  // Owned here. Mutable because child() is const in Qt's interface but creates the items.
  mutable std::vector<QAccessibleInterface*> items_;
};

class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  ControlAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
  ~ControlAccessible() override {
    if (list_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(list_));
  }

  // Worked out on every request: a control may be asked about before the view has marked
  // its kind.
  QAccessible::Role role() const override { return RoleOf(widget()); }

  QString text(QAccessible::Text t) const override {
    QWidget* w = widget();
    switch (t) {
      case QAccessible::Name:
        return w->accessibleName();
      case QAccessible::Description:
        return w->accessibleDescription().isEmpty() ? w->toolTip() : w->accessibleDescription();
      case QAccessible::Value:
        return ValueText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // A push button has no lasting state, so it is not checkable. Number displays are left out
    // even where they are Buttons, so that a text field does not report itself as checked.
    if (auto* button = dynamic_cast<Button*>(widget());
        button && !dynamic_cast<NumberDisplay*>(widget()) && button->Mode() != Push) {
      s.checkable = true;
      s.checked = button->IsOn();
    }
    if (dynamic_cast<Meter*>(widget()) || dynamic_cast<Bitmap*>(widget())) s.readOnly = true;
    if (auto* combo = dynamic_cast<Combo*>(widget())) {
      s.expandable = true;
      s.expanded = combo->OpenedList() != nullptr;
      s.collapsed = !s.expanded;
    }
    return s;
  }

  // A selector's parts (its arrow and text) are drawing, not controls: the selector shows
  // its list as its one child instead.
  int childCount() const override {
    if (Selector()) return 1;
    return QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int index) const override {
    if (Combo* combo = Selector()) {
      if (index != 0) return nullptr;
      if (!list_) {
        list_ = new ComboListAccessible(const_cast<ControlAccessible*>(this), combo);
        QAccessible::registerAccessibleInterface(list_);
      }
      return list_;
    }
    return QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // list_ is null until child(0) has been called, so a null child is turned away first;
    // otherwise the two nulls would compare equal and give index 0.
    if (Selector()) return child && child == list_ ? 0 : -1;
    return QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (Selector()) return nullptr;
    return QAccessibleWidget::childAt(x, y);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast has to come before the pointer becomes void*: with two base classes the value
    // interface lies at another address than the object, and Qt would call through the wrong
    // table.
    if (t == QAccessible::ValueInterface && Numeric())
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QVariant currentValue() const override {
    return Numeric() ? QVariant(Read(widget()).value) : QVariant();
  }
  // Values change through the controls' own input, which reports to the view; a value
  // set from outside would bypass the unit, so it is not taken.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override {
    return Numeric() ? QVariant(Read(widget()).maximum) : QVariant();
  }
  QVariant minimumValue() const override {
    return Numeric() ? QVariant(Read(widget()).minimum) : QVariant();
  }
  QVariant minimumStepSize() const override {
    return Numeric() ? QVariant(Read(widget()).step) : QVariant();
  }

 private:
  const NumericControl* Numeric() const { return dynamic_cast<const NumericControl*>(widget()); }
  Combo* Selector() const { return dynamic_cast<Combo*>(widget()); }

  QString ValueText() const {
    QWidget* w = widget();
    if (auto* combo = dynamic_cast<Combo*>(w)) {
      QString item;
      return combo->GetItemText(combo->GetSelection(), item) ? item : QString();
    }
    if (auto* button = dynamic_cast<Button*>(w); button && !dynamic_cast<NumberDisplay*>(w)) {
      if (button->Mode() == Push) return QString();
      return button->IsOn() ? QStringLiteral("on") : QStringLiteral("off");
    }
    if (Numeric()) return Read(w).text;
    if (dynamic_cast<Bitmap*>(w)) return w->accessibleDescription();
    return QString();
  }

  mutable QAccessibleInterface* list_ = nullptr;
};

// The class name Qt passes is not used; the object's own type decides. A null result lets Qt go on
// to its other interfaces, as for objects that are not a Window.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  auto* window = dynamic_cast<Window*>(w);
  if (!window) return nullptr;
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
