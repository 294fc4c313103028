// The selectors of the gallery: each one closed, and open with the pointer on a row.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <functional>
#include <memory>

#include "gui/gallery/Gallery.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/ComboList.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/UnitAccess.h"
#include "gui/widgets/UnitCombos.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {
namespace {

// Two units as the selectors see them: firmware 1.3 with the ADAT input in use.
class SampleUnit : public UnitAccess {
 public:
  // The version pair lets the selectors that look at the firmware see 1.3.
  FirmwareVersion GetFirmwareVersion() override { return {1, 3}; }
  int GetAdatMode() override { return 2; }
  void SendLedBrightness(int) override {}
};

// Stands in for the device list while the selectors are filled. The samplerate selector gets it
// through SetDirectory, and the ADAT selector is handed the unit member directly, which is why
// that member is public.
class SampleDirectory : public DirectoryAccess {
 public:
  std::uint32_t GetAvailableSampleRates(std::vector<std::uint32_t>& rates) override {
    rates = {44100, 48000, 88200, 96000};
    // The returned rate is one of the four listed and the same 48000 that the samplerate and adat
    // kinds pass to Fill, so the sample data agree.
    return 48000;
  }
  // Calls back once, before returning, with a reference to a unit that lives as long as this
  // object.
  void ForEachUnit(const std::function<void(UnitAccess&)>& visit) override { visit(unit); }
  SampleUnit unit;
};

// One selector of the gallery. make and fill belong together: fill receives the base class and
// casts it, without a check, to the class it expects, so a row whose Maker names an unrelated
// class gives undefined behaviour. The name becomes part of the file names, so two rows must not
// share one.
struct Kind {
  const char* name;
  QSize size;
  // 0 stands for no strip: with textStrip 0 the renaming picture is left out, with disabledStrip 0
  // the disabled one.
  int listStrip, buttonStrip, textStrip, disabledStrip;
  bool whiteText;
  std::function<void(Combo&)> fill;
  std::function<Combo*()> make;
};

template <typename C>
std::function<Combo*()> Maker() {
  // The pointer owns the new object; Selectors puts it into a unique_ptr at once.
  return [] { return new C; };
}

}  // namespace

void Gallery::Selectors() {
  // Two fill functions hold it by reference and the samplerate combo is given its address, so it
  // has to outlive the loop below.
  SampleDirectory directory;
  const Kind kinds[] = {
      {"unit",
       {270, 16},
       Res::kBitmapUnitSelectorList,
       Res::kBitmapUnitSelectorButton,
       Res::kBitmapUnitSelectorText,
       0,
       false,
       [](Combo& c) {
         c.AddItem(QStringLiteral("Calyxon 1"), 0);
         c.AddItem(QStringLiteral("Calyxon Studio B"), 1);
         c.Select(0, false);
       },
       Maker<DeviceCombo>()},
      {"samplerate",
       {60, 16},
       Res::kBitmapSelector60List,
       Res::kBitmapSelector60Button,
       0,
       0,
       true,
       [&](Combo& c) {
         static_cast<SamplerateCombo&>(c).SetDirectory(&directory);
         static_cast<SamplerateCombo&>(c).Fill(48000);
       },
       Maker<SamplerateCombo>()},
      {"sync-source",
       {80, 16},
       Res::kBitmapSelector80List,
       Res::kBitmapSelector80Button,
       0,
       0,
       true,
       [this](Combo& c) { Check(static_cast<SyncSourceCombo&>(c).Fill(2, 3)); },
       Maker<SyncSourceCombo>()},
      {"fp-meters-all",
       {60, 16},
       Res::kBitmapSelector60List,
       Res::kBitmapSelector60Button,
       0,
       0,
       true,
       [](Combo& c) { static_cast<FpMetersCombo&>(c).Fill(false); },
       Maker<FpMetersCombo>()},
      {"fp-meters-unit",
       {90, 16},
       Res::kBitmapSelector90List,
       Res::kBitmapSelector90Button,
       0,
       0,
       true,
       [this](Combo& c) {
         static_cast<FpMetersCombo&>(c).Fill(true);
         Check(static_cast<FpMetersCombo&>(c).SetMode(2));
       },
       Maker<FpMetersCombo>()},
      {"src",
       {70, 16},
       Res::kBitmapSelector70List,
       Res::kBitmapSelector70Button,
       0,
       0,
       true,
       [this](Combo& c) {
         static_cast<SrcCombo&>(c).Fill();
         Check(c.SelectValue(0));
       },
       Maker<SrcCombo>()},
      {"wordclock",
       {90, 16},
       Res::kBitmapSelector90List,
       Res::kBitmapSelector90Button,
       0,
       0,
       true,
       [this](Combo& c) {
         static_cast<WordclockCombo&>(c).Fill();
         Check(c.SelectValue(0));
       },
       Maker<WordclockCombo>()},
      {"adat",
       {70, 16},
       Res::kBitmapSelector70List,
       Res::kBitmapSelector70Button,
       0,
       0,
       true,
       [&](Combo& c) { static_cast<AdatCombo&>(c).Fill(48000, &directory.unit); },
       Maker<AdatCombo>()},
      {"latency",
       {60, 16},
       Res::kBitmapSelector60List,
       Res::kBitmapSelector60Button,
       0,
       0,
       true,
       [](Combo& c) { static_cast<LatencyCombo&>(c).Fill(500, 2500); },
       Maker<LatencyCombo>()},
      {"filter",
       {40, 16},
       Res::kBitmapFilterList,
       Res::kBitmapFilterFlat,
       0,
       0,
       false,
       [](Combo& c) {
         static_cast<FilterCombo&>(c).Fill(true);
         c.Select(2, false);
       },
       Maker<FilterCombo>()},
      {"di-type",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapSelector56InputButton,
       0,
       0,
       false,
       [this](Combo& c) {
         static_cast<DiTypeCombo&>(c).Fill();
         Check(c.SelectValue(1));
       },
       Maker<DiTypeCombo>()},
      {"output-source",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapSelector56OutputButton,
       0,
       0,
       false,
       [this](Combo& c) {
         Check(static_cast<MixTypeCombo&>(c).Fill(5));
         Check(c.SelectValue(2));
       },
       Maker<MixTypeCombo>()},
      {"bit-depth",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapSelector56OutputButton,
       0,
       0,
       false,
       [this](Combo& c) {
         static_cast<BitDepthDitherCombo&>(c).Fill();
         Check(c.SelectValue(1));
       },
       Maker<BitDepthDitherCombo>()},
      {"channel-status",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapSelector56OutputButton,
       0,
       0,
       false,
       [this](Combo& c) {
         static_cast<ChannelStatusCombo&>(c).Fill();
         Check(c.SelectValue(0));
       },
       Maker<ChannelStatusCombo>()},
      {"do-samplerate",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapSelector56OutputButton,
       0,
       Res::kBitmapSelector56Disabled,
       false,
       [](Combo& c) { static_cast<DoSamplerateCombo&>(c).Fill(96000); },
       Maker<DoSamplerateCombo>()},
      {"do-sync",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapSelector56OutputButton,
       0,
       Res::kBitmapSelector56Disabled,
       false,
       [this](Combo& c) {
         c.AddItem(QStringLiteral("Local"), 0);
         // Values need not follow the rows: DI is the second row with value 2, WCK the third with
         // value 1.
         c.AddItem(QStringLiteral("DI"), 2);
         c.AddItem(QStringLiteral("WCK"), 1);
         Check(c.SelectValue(2));
       },
       Maker<Combo>()},
      {"mix-source-mixer",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapMixSourceButton,
       0,
       0,
       false,
       [this](Combo& c) {
         static_cast<MixDefeatCombo&>(c).SetDefeatedStripId(Res::kBitmapMixSourceDefeated);
         Check(static_cast<MixDefeatCombo&>(c).Fill(5));
         Check(c.SelectValue(0));
       },
       Maker<MixDefeatCombo>()},
      {"mix-source-daw",
       {56, 16},
       Res::kBitmapSelector56List,
       Res::kBitmapMixSourceButton,
       0,
       0,
       false,
       [this](Combo& c) {
         static_cast<MixDefeatCombo&>(c).SetDefeatedStripId(Res::kBitmapMixSourceDefeated);
         Check(static_cast<MixDefeatCombo&>(c).Fill(5));
         Check(c.SelectValue(1));
       },
       Maker<MixDefeatCombo>()},
  };

  for (const Kind& k : kinds) {
    std::unique_ptr<Combo> combo(k.make());
    combo->resize(k.size);
    // A refused Init is counted and the selector is still drawn, so one missing bitmap does not
    // end the run.
    Check(combo->Init(k.listStrip, &font_, k.buttonStrip, k.textStrip, k.disabledStrip));
    if (k.whiteText) combo->SetTextColor(0xFFFFFF);
    k.fill(*combo);
    const QString base = QStringLiteral("selector-%1").arg(QString::fromUtf8(k.name));
    // Taken before the list opens and used twice: as a picture of its own and as the upper part of
    // the open one.
    const QImage closed = Shot(*combo);
    Save(base, closed);

    // Open: the selector with its list below it, the pointer on the second row.
    combo->OpenList();
    // Without an opened list the open picture is left out, and nothing is counted as failed.
    if (ComboList* list = combo->OpenedList()) {
      const QRect area = list->ListRect();
      // The middle of the second row: with rows 16 high, y is 24, halfway between 16 and 32.
      QMouseEvent move(QEvent::MouseMove, QPointF(area.width() / 2.0, list->RowHeight() * 1.5),
                       QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      // sendEvent returns only after the list has handled the move, so its effect is there when
      // the list is rendered.
      QCoreApplication::sendEvent(list, &move);
      // Sizes are logical; Sheet applies the scale. A 60 by 16 selector with a list 64 high gives
      // 60 by 80, which is 120 by 160 pixels at scale 2.
      QImage open = Sheet(k.size.width(), k.size.height() + area.height());
      QPainter p(&open);
      p.drawImage(0, 0, closed);
      if (area.height() > 0) p.drawImage(0, k.size.height(), Shot(*list));
      // Painting ends here so that the picture is finished before Save takes it.
      p.end();
      Save(base + QStringLiteral("-open"), open);
      list->close();
    }

    if (k.disabledStrip != 0) {
      // Stays in force for the rest of this pass. No kind has both a disabled and a text strip, so
      // the renaming step does not meet a disabled combo.
      combo->setEnabled(false);
      Save(base + QStringLiteral("-disabled"), Shot(*combo));
    }
    if (k.textStrip != 0 && combo->Editor() && combo->TextPart()) {
      // The rename editor over the text part.
      combo->Editor()->setGeometry(combo->TextPart()->geometry().adjusted(1, 1, -1, -1));
      combo->Editor()->setText(combo->TextPart()->Text());
      combo->Editor()->selectAll();
      combo->Editor()->show();
      Save(base + QStringLiteral("-renaming"), Shot(*combo));
      combo->Editor()->hide();
    }
  }
}

}  // namespace Calyxon::GUI
