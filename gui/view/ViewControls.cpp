/*
 * Turns the control table into live widgets and gives them their tooltips and accessible names.
 * Build first counts the tooltips that repeat on a page, then creates, places, sets up and names
 * one control per row and files it both by member and by row. Two steps need the finished set:
 * linking overload lamps to their meters, and chaining the focus. The strip and the lamp are
 * stored as properties on the control, so a later SetTip call rebuilds the same kind of name and
 * renames the lamp without going back to the table.
 */
#include "gui/view/ViewControls.h"

#include <QHash>
#include <QWidget>

#include "gui/view/ViewAccessible.h"
#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/UnitCombos.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::GUI {
namespace {

// The digital output's sync choices, in the order the panel lists them, with the values
// the unit takes (0 local, 1 word clock, 2 digital input).
struct SyncChoice {
  int text;
  int value;
};
// The position in the list is not the value: the second item carries 2 and the third carries 1, so
// read the item's value, not its index.
constexpr std::array<SyncChoice, 3> kDoSyncChoices = {
    {{Res::kStrItemLocal, 0}, {Res::kStrItemDi, 2}, {Res::kStrItemWck, 1}}};

// The widget class of each control kind, one row per kind in the kind's order.
using Factory = Window* (*)(QWidget* parent, int id);
template <class T>
Window* Make(QWidget* parent, int id) {
  return new T(parent, id);
}
struct KindFactory {
  ControlKind kind;
  Factory create;
};
// Create indexes this array with the kind's number, and SetUp and FillSelector cast the widget by
// kind without a check. A row in the wrong place would make them treat a widget as another class,
// hence the static_assert below.
constexpr std::array<KindFactory, kControlKindCount> kFactories = {{
    {ControlKind::Button, &Make<Button>},
    {ControlKind::Bitmap, &Make<Bitmap>},
    {ControlKind::Meter, &Make<Meter>},
    {ControlKind::DeviceCombo, &Make<DeviceCombo>},
    {ControlKind::SamplerateCombo, &Make<SamplerateCombo>},
    {ControlKind::SyncSourceCombo, &Make<SyncSourceCombo>},
    {ControlKind::FpMetersCombo, &Make<FpMetersCombo>},
    {ControlKind::SrcCombo, &Make<SrcCombo>},
    {ControlKind::WordclockCombo, &Make<WordclockCombo>},
    {ControlKind::AdatCombo, &Make<AdatCombo>},
    {ControlKind::LatencyCombo, &Make<LatencyCombo>},
    {ControlKind::FilterCombo, &Make<FilterCombo>},
    {ControlKind::DiTypeCombo, &Make<DiTypeCombo>},
    {ControlKind::MixTypeCombo, &Make<MixTypeCombo>},
    {ControlKind::MixDefeatCombo, &Make<MixDefeatCombo>},
    {ControlKind::BitDepthDitherCombo, &Make<BitDepthDitherCombo>},
    {ControlKind::ChannelStatusCombo, &Make<ChannelStatusCombo>},
    {ControlKind::DoSamplerateCombo, &Make<DoSamplerateCombo>},
    {ControlKind::DoSyncCombo, &Make<Combo>},  // a plain selector, filled at set-up
    {ControlKind::NumberDisplay, &Make<NumberDisplay>},
    {ControlKind::MicNumber, &Make<MicNumber>},
    {ControlKind::InstNumber, &Make<InstNumber>},
    {ControlKind::MixNumber, &Make<MixNumber>},
    {ControlKind::VolNumber, &Make<VolNumber>},
    {ControlKind::PanNumber, &Make<PanNumber>},
    {ControlKind::MicSlider, &Make<MicSlider>},
    {ControlKind::InstSlider, &Make<InstSlider>},
    {ControlKind::MixSlider, &Make<MixSlider>},
    {ControlKind::Pot, &Make<Pot>},
    {ControlKind::MasterVolKnob, &Make<MasterVolKnob>},
}};
// A missing row leaves a default one (kind 0) out of order, so the kinds alone show it; the
// factories are not compared with null, which the compiler does not take as a constant under
// the sanitizers.
constexpr bool FactoriesInKindOrder() {
  for (std::size_t k = 0; k < kFactories.size(); ++k)
    if (static_cast<std::size_t>(kFactories[k].kind) != k) return false;
  return true;
}
static_assert(FactoriesInKindOrder(), "one factory per control kind, in the kind's order");

Window* Create(ControlKind kind, QWidget* parent, int id) {
  return kFactories[static_cast<std::size_t>(kind)].create(parent, id);
}

// The selector's own items, for the kinds that fill themselves at creation.
void FillSelector(const ControlRow& row, Combo* combo) {
  // The meaning of fill depends on the kind: a yes or no for FpMetersCombo and FilterCombo, a
  // number passed on to MixTypeCombo, and for the others merely a sign that Fill() is wanted.
  // Kinds without a case are left as they are.
  const int fill = row.setup.fill;
  switch (row.kind) {
    case ControlKind::FpMetersCombo:
      static_cast<FpMetersCombo*>(combo)->Fill(fill != 0);
      break;
    case ControlKind::SrcCombo:
      static_cast<SrcCombo*>(combo)->Fill();
      break;
    case ControlKind::WordclockCombo:
      static_cast<WordclockCombo*>(combo)->Fill();
      break;
    case ControlKind::FilterCombo:
      static_cast<FilterCombo*>(combo)->Fill(fill != 0);
      break;
    case ControlKind::DiTypeCombo:
      static_cast<DiTypeCombo*>(combo)->Fill();
      break;
    case ControlKind::MixTypeCombo:
      (void)static_cast<MixTypeCombo*>(combo)->Fill(fill);
      break;
    case ControlKind::BitDepthDitherCombo:
      static_cast<BitDepthDitherCombo*>(combo)->Fill();
      break;
    case ControlKind::ChannelStatusCombo:
      static_cast<ChannelStatusCombo*>(combo)->Fill();
      break;
    default:
      break;
  }
}

// Applies a row's set-up; false when a step failed (the control then lacks its skin).
bool SetUp(const ControlRow& row, Window* w, const FontControl& font) {
  const ControlSetup& s = row.setup;
  bool ok = true;
  if (IsSelector(row.kind)) {
    auto* combo = static_cast<Combo*>(w);
    // The digital output sync selector lists its choices before it is built.
    if (row.kind == ControlKind::DoSyncCombo) {
      for (const SyncChoice& c : kDoSyncChoices) combo->AddItem(Res::String(c.text), c.value);
    }
    ok = combo->Init(s.strips[0], &font, s.strips[1], s.strips[2], s.strips[3]);
    if (s.fill != kNoFill) FillSelector(row, combo);
    if (row.kind == ControlKind::MixDefeatCombo)
      static_cast<MixDefeatCombo*>(combo)->SetDefeatedStripId(s.alternateStrip);
    if ((s.flags & kWhiteText) && combo->Display()) combo->SetTextColor(kWhite);
  } else if (IsNumberDisplay(row.kind)) {
    auto* number = static_cast<NumberDisplay*>(w);
    ok = number->Init(&font, s.strips[0]);
    if (s.flags & kWhiteText) {
      number->SetTextColorOff(kWhite);
      number->SetTextColorOn(kWhite);
    }
    // The result says whether the value moved into the new range, not a failure.
    if (s.flags & kHasRange) (void)number->SetRange(s.minimum, s.maximum);
  } else {
    switch (row.kind) {
      case ControlKind::Button: {
        auto* button = static_cast<Button*>(w);
        ok = button->Load(s.strips[0], s.mode);
        if (s.flags & kCyanWhenOn) {
          button->SetTextColorOn(kCyan);
          button->SetFont(&font);
        }
        if (s.flags & kOnAtStart) button->SetOn(true);
        if (s.flags & kDisabled) {  // a lamp, switched with the meters
          button->setEnabled(false);
          button->SetRepaintedOften(true);
        }
        break;
      }
      case ControlKind::Bitmap:
        ok = static_cast<Bitmap*>(w)->Load(s.strips[0]);
        break;
      case ControlKind::Meter:
        // A meter whose Load() returns false still counts as set up when it has a split row, 0 or
        // above.
        ok = static_cast<Meter*>(w)->Load() || static_cast<Meter*>(w)->SplitRow() >= 0;
        break;
      case ControlKind::MicSlider:
      case ControlKind::InstSlider:
      case ControlKind::MixSlider:
        ok = static_cast<Slider*>(w)->Load(s.strips[0]);
        break;
      case ControlKind::Pot:
      case ControlKind::MasterVolKnob: {
        auto* knob = static_cast<Pot*>(w);
        ok = knob->Load();
        knob->SetSweep(s.sweep);
        break;
      }
      default:
        break;
    }
    if (s.flags & kHasRange) {
      if (auto* numeric = dynamic_cast<NumericControl*>(w)) {
        // SetRange stands before ok in the condition so that it runs even when the skin failed to
        // load; the other way round, && would skip it.
        ok = numeric->SetRange(s.minimum, s.maximum) && ok;
        // The value goes in after the range it has to fit. It is looked at only inside the range
        // branch, so kHasValue without kHasRange has no effect.
        if (s.flags & kHasValue) (void)numeric->SetValue(s.value);
      }
    }
  }
  return ok;
}

constexpr const char* kPairNames[] = {"AI1/2", "AI3/4", "AI5/6", "AI7/8", "DI1/2", "DAW1/2"};

// Properties the names are made from.
constexpr const char* kStripProperty = "calyxonStrip";  // the strip, where the tip repeats
constexpr const char* kLampProperty = "calyxonLamp";    // a meter's overload lamp

// Names of the controls that carry no tooltip, after the legends of their strips.
QString FallbackLegend(Member member, int index) {
  // Mix members use indexes 0 to 11 for the strips and 12 for the bus; the meters have 13 as well,
  // for the bus's right side. So MixMutes gives "AI1 Mute" for 0 and "Bus Mute" for 12. The limit
  // also keeps larger indexes away from MixStripName, which does not check its range.
  const QString strip = index < 12 ? MixStripName(index) + QLatin1Char(' ') : QString();
  switch (member) {
    case Member::MixFaders:
      return index == 12 ? QStringLiteral("Bus Gain") : strip + QStringLiteral("Gain");
    case Member::MixGains:
      return index == 12 ? QStringLiteral("Bus Gain") : strip + QStringLiteral("Gain");
    case Member::MixMutes:
      return index == 12 ? QStringLiteral("Bus Mute") : strip + QStringLiteral("Mute");
    case Member::MixSolos:
      return strip + QStringLiteral("Solo");
    case Member::MixKnobs:
    case Member::MixPans:
      return strip + QStringLiteral("Pan");
    case Member::MixMeters:
      return index == 12   ? QStringLiteral("Bus left meter")
             : index == 13 ? QStringLiteral("Bus right meter")
                           : QStringLiteral("Meter");
    case Member::BusName:
      return QStringLiteral("Bus");
    case Member::MixSource:
      return QStringLiteral("Mix source");
    case Member::InputTypePicture:
      return QStringLiteral("AI%1 input type").arg(index + 1);
    default:
      return QString();
  }
}

}  // namespace

QString FormatTip(int stringId, const QString& arg) {
  QString text = Res::String(stringId);
  // Replaces one placeholder and returns: the first "%s" if there is one, otherwise the first
  // "%d". With "3", a text "Input %d" becomes "Input 3". A percent sign inside arg is not looked
  // at again.
  for (const QLatin1StringView placeholder : {QLatin1StringView("%s"), QLatin1StringView("%d")}) {
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0) return text.replace(at, placeholder.size(), arg);
  }
  return text;
}

QString TipText(const ControlTip& tip) {
  if (tip.stringId == 0) return QString();
  switch (tip.arg) {
    case TipArg::None:
      return Res::String(tip.stringId);
    case TipArg::Number:
      return FormatTip(tip.stringId, QString::number(tip.number));
    case TipArg::InputName:
      // The table's number counts from 1 here: 3 gives "AI3", whereas StripLabel adds 1 to an
      // index.
      return FormatTip(tip.stringId, QStringLiteral("AI%1").arg(tip.number));
    case TipArg::Text:
      return FormatTip(tip.stringId, QString::fromUtf8(tip.text));
  }
  return QString();
}

QString LegendOf(Member member, int index) { return FallbackLegend(member, index); }

// Strips count from 0: 0 to 7 are AI1 to AI8, 8 and 9 are DI1 and DI2, 10 and 11 are DAW1 and
// DAW2. For 9 that is 9 - 7 = 2, for 10 it is 10 - 9 = 1. The caller keeps t in range; 12 would
// come out as "DAW3".
QString MixStripName(int t) {
  if (t < 8) return QStringLiteral("AI%1").arg(t + 1);
  if (t < 10) return QStringLiteral("DI%1").arg(t - 7);
  return QStringLiteral("DAW%1").arg(t - 9);
}

QString MixPairName(int pair) {
  if (pair < 0 || pair >= static_cast<int>(std::size(kPairNames))) return QString();
  return QString::fromUtf8(kPairNames[pair]);
}

QString StripLabel(Member member, int index) {
  switch (member) {
    case Member::InputPlus4:
    case Member::InputMinus10:
      return QStringLiteral("AI%1").arg(index + 1);
    case Member::OutputPlus4:
    case Member::OutputMinus10:
      return QStringLiteral("AO%1").arg(index + 1);
    case Member::MasterAssign:
      return index < 8 ? QStringLiteral("AO%1").arg(index + 1) : QStringLiteral("DO1/2");
    case Member::MidSide:
      return MixPairName(index);
    case Member::Links:
      return MixPairName(index);
    default:
      return QString();
  }
}

// Built from the inside out: strip before the text, " entry" after it, context in front of it all.
// A number display with strip "AI3", text "Gain" and context "Mix 1" becomes "Mix 1, AI3 Gain
// entry".
QString ViewControls::NameOf(const Window* control, const QString& text, const QString& context) {
  QString name = text;
  const QString strip = control->property(kStripProperty).toString();
  if (!strip.isEmpty()) name = strip + QLatin1Char(' ') + name;
  if (dynamic_cast<const NumberDisplay*>(control)) name += QStringLiteral(" entry");
  if (!context.isEmpty()) name = context + QStringLiteral(", ") + name;
  return name;
}

// "Analogue input 1 meter" → "Analogue input 1 overload": a lamp is named for what it shows.
QString LampName(const QString& meterName) {
  static const QLatin1StringView kMeter(" meter");
  QString base = meterName;
  if (base.endsWith(kMeter)) base.chop(kMeter.size());
  return base + QStringLiteral(" overload");
}

void ViewControls::SetTip(Window* control, const QString& text, const QString& context) {
  // A selector's tooltip sits on its arrow part, while the description and name go on the selector
  // itself, because that is the widget the accessibility interface reads.
  Window* carrier = control;
  if (auto* combo = dynamic_cast<Combo*>(control); combo && combo->ArrowPart())
    carrier = combo->ArrowPart();
  carrier->setToolTip(text);
  control->setAccessibleDescription(text);
  const QString name = NameOf(control, text, context);
  control->setAccessibleName(name);
  // Without a linked lamp the property yields null and nothing happens. That is so for the calls
  // Build makes while creating controls, as the links are set afterwards. The lamp's own tooltip
  // is left alone.
  if (auto* lamp = qobject_cast<QWidget*>(control->property(kLampProperty).value<QObject*>()))
    lamp->setAccessibleName(LampName(name));
}

void ViewControls::ApplyFocusOrder() const {
  QWidget* previous = nullptr;
  for (const FocusSlot& slot : FocusOrder()) {
    Window* w = At(slot.member, slot.index);
    // An empty slot is skipped without touching previous, so the chain closes over the gap: with
    // A, none, C, the focus goes from A to C.
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

int ViewControls::Build(QWidget* header, const std::array<QWidget*, kPageContainers>& containers,
                        const FontControl& font) {
  int failures = 0;
  const auto table = ControlTable();
  // Tooltips that more than one control of a page carries: those controls are told apart
  // by their strips.
  QHash<QString, int> tipsOnPage;
  for (const ControlRow& entry : table) {
    const QString tip = TipText(entry.tip);
    // The key joins page and text, such as "2|Mute", so the same tooltip on two pages is not a
    // repeat. Disabled rows are left out, so a lamp sharing its tip with one button does not make
    // that button's name carry a strip.
    if (!tip.isEmpty() && !(entry.setup.flags & kDisabled))
      ++tipsOnPage[QString::number(static_cast<int>(entry.page)) + QLatin1Char('|') + tip];
  }
  for (std::size_t row = 0; row < table.size(); ++row) {
    const ControlRow& entry = table[row];
    // Header has no container, so page value 1 uses containers[0], value 2 containers[1], and so
    // on.
    QWidget* parent = entry.page == ControlPage::Header
                          ? header
                          : containers[static_cast<std::size_t>(entry.page) - 1];
    Window* w = Create(entry.kind, parent, entry.id);
    // Page controls are placed in their container, which starts where the header ends.
    const QPoint origin = parent == header ? QPoint() : parent->pos();
    // Table positions are relative to the whole view. In a container at y = 100, a control with
    // top 130 is placed at 30.
    w->setGeometry(QRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height())
                       .translated(-origin));
    // An explicit hide() is needed: Qt shows a child along with its parent unless it was hidden by
    // name. Controls visible from the start are shown at the end of the loop, once skinned and
    // named.
    if (!(entry.setup.flags & kVisibleAtStart)) w->hide();
    if (!SetUp(entry, w, font)) ++failures;
    // Lamps take no click, so they take no focus either.
    if (!IsFocusable(entry)) w->setFocusPolicy(Qt::NoFocus);
    const QString tip = TipText(entry.tip);
    // The strip has to be stored before SetTip runs, since NameOf reads it from the property.
    if (!tip.isEmpty() && tipsOnPage.value(QString::number(static_cast<int>(entry.page)) +
                                           QLatin1Char('|') + tip) > 1)
      w->setProperty(kStripProperty, StripLabel(entry.member, entry.index));
    // With an empty tip this puts the legend in the tooltip as well; the block below clears it
    // again, on the same widget SetTip chose, the arrow part where there is one.
    SetTip(w, tip.isEmpty() ? FallbackLegend(entry.member, entry.index) : tip);
    if (tip.isEmpty()) {
      // A control without a tooltip is still named for screen readers; only the name.
      if (auto* combo = dynamic_cast<Combo*>(w); combo && combo->ArrowPart())
        combo->ArrowPart()->setToolTip(QString());
      else
        w->setToolTip(QString());
    }
    if (entry.member == Member::Tabs)
      SetAccessibleKind(w, AccessibleKind::PageTab);
    else if (entry.setup.flags & kDisabled)
      SetAccessibleKind(w, AccessibleKind::Indicator);
    if (entry.setup.flags & kVisibleAtStart) w->show();
    // The member arrays lie end to end in slots_: a member with base 40 has its index 3 in slot
    // 43. At() uses the same sum.
    slots_[static_cast<std::size_t>(MemberBase(entry.member) + entry.index)] = w;
    byRow_[row] = w;
  }
  // Each overload lamp is named after the meter it matches, now and whenever that meter is
  // renamed.
  for (const auto& [meters, lamps] : {std::pair{Member::InputMeters, Member::InputOverloads},
                                      std::pair{Member::OutputMeters, Member::OutputOverloads},
                                      std::pair{Member::MixMeters, Member::MixOverloads},
                                      std::pair{Member::AdatMeters, Member::AdatOverloads}}) {
    // Pairs meter k with lamp k up to the shorter of the two arrays. The pointers are used
    // unchecked, so the table needs a row for each slot visited here.
    for (int k = 0; k < MemberSize(meters) && k < MemberSize(lamps); ++k) {
      Window* meter = At(meters, k);
      Window* lamp = At(lamps, k);
      // Stored as QObject*, the exact type SetTip asks the variant for; another pointer type could
      // come back as null.
      meter->setProperty(kLampProperty, QVariant::fromValue<QObject*>(lamp));
      // Named here as well because the meter got its name before the link existed.
      lamp->setAccessibleName(LampName(meter->accessibleName()));
    }
  }
  ApplyFocusOrder();
  return failures;
}

Window* ViewControls::At(Member member, int index) const {
  // Checked against the member's own size, not the whole array: one index too far would otherwise
  // return the next member's control. A slot that no row filled gives null too.
  if (index < 0 || index >= MemberSize(member)) return nullptr;
  return slots_[static_cast<std::size_t>(MemberBase(member) + index)];
}

}  // namespace Calyxon::GUI
