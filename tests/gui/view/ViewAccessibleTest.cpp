// Screen readers see every control with its name, role and value.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <functional>

#include "ViewTestSupport.h"
#include "gui/widgets/Button.h"

namespace Calyxon::GUI::Testing {
namespace {

// The first accessible below `root` (depth first) with `name` and `role`.
QAccessibleInterface* Find(QAccessibleInterface* root, const QString& name,
                           QAccessible::Role role) {
  // The recursion passes on whatever child() returns, so a null child simply ends its branch.
  if (!root) return nullptr;
  // The node itself is tried before its children, which is how a recursive call accepts a leaf.
  // Name and role must both match, and the name in full, so a fader is not confused with its
  // number entry.
  if (root->role() == role && root->text(QAccessible::Name) == name) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* found = Find(root->child(i), name, role)) return found;
  return nullptr;
}

using ViewAccessible = ViewTest;

TEST_F(ViewAccessible, ControlsAreFoundByNameAndReadTheirRoleAndValue) {
  Calyxon::Sim::Options options;
  // Channels count from 0, so the microphone at position 2 is the input that the controls call
  // AI3.
  options.inputs = {Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Line,
                    Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Line};
  StartView(options);
  // 47 lies inside the fader's range of 10 to 65 and equals neither end, so a value stuck at a
  // limit would show.
  ASSERT_TRUE(Unit()->SetChannelItem(2, Hardware::ChannelItem::kMicGain, 47));
  view->SelectPage(0);
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
  ASSERT_NE(root, nullptr);

  const QString gain = QStringLiteral("AI3 Microphone gain (dB)");
  QAccessibleInterface* fader = Find(root, gain, QAccessible::Slider);
  ASSERT_NE(fader, nullptr);
  // An accessible may have no value interface, in which case this pointer is null; it is asserted
  // before the reads below use it.
  ASSERT_NE(fader->valueInterface(), nullptr);
  EXPECT_EQ(fader->valueInterface()->currentValue().toInt(), 47);
  EXPECT_EQ(fader->valueInterface()->minimumValue().toInt(), 10);
  EXPECT_EQ(fader->valueInterface()->maximumValue().toInt(), 65);
  QAccessibleInterface* number =
      Find(root, gain + QStringLiteral(" entry"), QAccessible::EditableText);
  ASSERT_NE(number, nullptr);
  // The entry reads as the panel shows it, with two decimals, while the fader's own value is the
  // plain number 47.
  EXPECT_EQ(number->text(QAccessible::Value), QStringLiteral("47.00"));

  QAccessibleInterface* tab =
      Find(root, QStringLiteral("Display input settings"), QAccessible::PageTab);
  ASSERT_NE(tab, nullptr);
  // The tab of the shown page is the checked one. The second tab is read as well, so that a state
  // which is always checked cannot pass.
  EXPECT_TRUE(tab->state().checked);
  QAccessibleInterface* other =
      Find(root, QStringLiteral("Display output settings"), QAccessible::PageTab);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->state().checked);

  QAccessibleInterface* diType =
      Find(root, QStringLiteral("Digital input type: S/PDIF (coaxial) or Toslink (optical)"),
           QAccessible::ComboBox);
  ASSERT_NE(diType, nullptr);
  EXPECT_EQ(diType->text(QAccessible::Value), QStringLiteral("S/PDIF"));

  QAccessibleInterface* meter =
      Find(root, QStringLiteral("Analogue input 1 meter"), QAccessible::ProgressBar);
  ASSERT_NE(meter, nullptr);
  // Meters read in decibels below full scale.
  EXPECT_EQ(meter->valueInterface()->maximumValue().toDouble(), 0.0);
  // StartView silences the signals unless told otherwise, so the meter rests at its lower end and
  // its current value equals its minimum. The tolerance is there because -47.4 has no exact binary
  // form.
  EXPECT_NEAR(meter->valueInterface()->minimumValue().toDouble(), -47.4, 1e-9);
  EXPECT_NEAR(meter->valueInterface()->currentValue().toDouble(), -47.4, 1e-9);
  EXPECT_EQ(meter->text(QAccessible::Value), QStringLiteral("-47.4 dB"));

  // A lamp is named for what it shows; its tooltip is its description.
  QAccessibleInterface* lamp =
      Find(root, QStringLiteral("Analogue input 1 overload"), QAccessible::StatusBar);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->text(QAccessible::Description),
            QStringLiteral("Overload indicator - click to reset"));
  QAccessibleInterface* clipsafe =
      Find(root, QStringLiteral("AI3 Clipsafe soft limiter"), QAccessible::CheckBox);
  ASSERT_NE(clipsafe, nullptr);
  // Checkable is a state apart from checked: it tells a reader that this is a switch even while it
  // is off.
  EXPECT_TRUE(clipsafe->state().checkable);
  EXPECT_EQ(clipsafe->text(QAccessible::Value), QStringLiteral("off"));
  // The interface fetched before the change is read again after it, so value and state must come
  // from the button at the time of asking, not from a copy.
  Get<Button>(Member::Clipsafe, 2)->SetOn(true);
  EXPECT_EQ(clipsafe->text(QAccessible::Value), QStringLiteral("on"));
  EXPECT_TRUE(clipsafe->state().checked);
}

TEST_F(ViewAccessible, EveryControlHasANameAndARole) {
  StartView();
  // The mix named in the last check depends on this page: page 2 gives "Mix AO 1/2".
  view->SelectPage(2);
  // Walks the whole table, hidden controls included, so names cannot depend on a control having
  // been shown.
  for (const ControlRow& row : ControlTable()) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(At(row.member, row.index));
    ASSERT_NE(a, nullptr) << row.id;
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << row.id;
    // Client is the role Qt gives a plain widget, so meeting it here means that the control's kind
    // was never told to the accessibility tree.
    EXPECT_NE(a->role(), QAccessible::Client) << row.id;
  }
  // Fader 12 belongs to the bus and has a name of its own, without the mix and input prefix that
  // fader 0 carries.
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(At(Member::MixFaders, 12))->text(QAccessible::Name),
      QStringLiteral("Bus Gain"));
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(At(Member::MixFaders, 0))->text(QAccessible::Name),
      QStringLiteral("Mix AO 1/2, AI1 Gain"));
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
