/*
 * Draws the panel's widgets, skin pictures and program icon in chosen states and writes each as a
 * PNG file. The drawing methods build a widget, size it, load its artwork, set a value and pass
 * the result of Shot to Save, which also keeps the image in shots_. Overview lays out what shots_
 * holds at that moment on one sheet, so it belongs after the drawing methods. Failures do not stop
 * the run: Save and Check count them in failed_, beside written_ for the files that were saved.
 */
#include "gui/gallery/Gallery.h"

#include <QPainter>
#include <vector>

#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace Calyxon::GUI {
namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF holds red in its lowest byte, then green, then blue, so 0x00FFFF is red plus green;
// read as RGB it would be cyan.
constexpr COLORREF kYellow = 0x00FFFF;

struct ButtonKind {
  int strip;
  int mode;
  const char* name;
  const char* label;  // nullptr: no label
};

// Every button strip of the panel, by what it is.
const ButtonKind kButtons[] = {
    {Res::kBitmapTabInput, Latch, "tab-input", nullptr},
    {Res::kBitmapTabOutput, Latch, "tab-output", nullptr},
    {Res::kBitmapTabMixAo12, Latch, "tab-mix-ao12", nullptr},
    {Res::kBitmapTabMixAo34, Latch, "tab-mix-ao34", nullptr},
    {Res::kBitmapTabMixAo56, Latch, "tab-mix-ao56", nullptr},
    {Res::kBitmapTabMixAo78, Latch, "tab-mix-ao78", nullptr},
    {Res::kBitmapTabMixDo12, Latch, "tab-mix-do12", nullptr},
    {Res::kBitmapTabMixHeadphones, Latch, "tab-mix-headphones", nullptr},
    {Res::kBitmapTabAdat, Latch, "tab-adat", nullptr},
    {Res::kBitmapTabDiagram, Latch, "tab-diagram", nullptr},
    {Res::kBitmapHelpButton, Push, "push-help", nullptr},
    {Res::kBitmapSaveButton, Push, "push-save", nullptr},
    {Res::kBitmapLoadButton, Push, "push-load", nullptr},
    {Res::kBitmapIdentify, Toggle, "toggle-identify", nullptr},
    {Res::kBitmapLineUpPlus4, Latch, "latch-plus4dbu", nullptr},
    {Res::kBitmapLineUpMinus10, Latch, "latch-minus10dbv", nullptr},
    {Res::kBitmapClipsafe, Toggle, "toggle-clipsafe", nullptr},
    {Res::kBitmapPhantom, Toggle, "toggle-phantom", nullptr},
    {Res::kBitmapPhase, Toggle, "toggle-phase", nullptr},
    {Res::kBitmapDiUnlocked, Toggle, "indicator-di-unlocked", nullptr},
    {Res::kBitmapDiAsync, Toggle, "indicator-di-async", nullptr},
    {Res::kBitmapMidSide, Toggle, "toggle-mid-side", nullptr},
    {Res::kBitmapOverload, Toggle, "indicator-overload", nullptr},
    {Res::kBitmapClipsafeActivity, Toggle, "indicator-clipsafe", nullptr},
    {Res::kBitmapMasterAssign, Toggle, "toggle-volume-assign", nullptr},
    {Res::kBitmapMute, Toggle, "toggle-mute", nullptr},
    {Res::kBitmapHeadphoneBus, Latch, "latch-headphone-bus", nullptr},
    {Res::kBitmapSolo, Toggle, "toggle-solo", nullptr},
    {Res::kBitmapStereoLink, Toggle, "toggle-link", nullptr},
    {Res::kBitmapAdatSend, Latch, "latch-adat-send", nullptr},
    {Res::kBitmapAdatReturn, Latch, "latch-adat-return", nullptr},
    {Res::kBitmapVolumeLock, Toggle, "toggle-volume-lock", nullptr},
};

}  // namespace

// An image joins shots_ only once its file is written, so a null image or a failed write raises
// failed_ and leaves no gap on the overview sheet.
void Gallery::Save(const QString& name, const QImage& image) {
  if (!image.isNull() && image.save(folder_.filePath(name + QStringLiteral(".png")), "PNG")) {
    ++written_;
    shots_.emplace_back(name, image);
  } else {
    ++failed_;
  }
}

// Counts a failed step without ending the run; the callers go on to save the picture anyway, so
// one bad resource can add to failed_ here while its file still counts as written.
void Gallery::Check(bool ok) {
  if (!ok) ++failed_;
}

void Gallery::Overview() {
  constexpr int kWidth = 1800;
  constexpr int kScale = 2;
  constexpr int kGap = 8;
  constexpr int kLabel = 14;
  // Lay out row by row, left to right, to find the height first.
  struct Place {
    QPoint at;
    // Points into shots_, so the list must not change until the drawing loop below is done.
    const std::pair<QString, QImage>* shot;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const auto& shot : shots_) {
    // The device-independent size takes scale_ out again, so the layout is the same at any scale:
    // a 40 by 40 knob rendered at scale 2 has 80 by 80 pixels, counts as 40 by 40 here and is
    // drawn at 80 by 80.
    const QSize size = shot.second.deviceIndependentSize().toSize() * kScale;
    // Narrow pictures still get 120 pixels, to leave room for the name above them.
    const int w = std::max(size.width(), 120);
    // The second test keeps a picture wider than the sheet at the start of its row instead of
    // leaving an empty row before it. With pictures of the minimum width 120, the fourteenth
    // starts at 1672 and ends at 1792; the next would start at 1800 and wraps.
    if (x + w > kWidth && x > kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({QPoint(x, y), &shot});
    x += w + kGap;
    rowHeight = std::max(rowHeight, size.height() + kLabel);
  }
  // After the loop y is the top of the last row, whose height has not been added yet.
  QImage sheet(kWidth, y + rowHeight + kGap, QImage::Format_RGB32);
  sheet.fill(QColor(48, 48, 48));
  QPainter p(&sheet);
  QFont small = p.font();
  small.setPixelSize(10);
  p.setFont(small);
  p.setPen(Qt::white);
  for (const Place& place : places) {
    p.drawText(place.at + QPoint(0, 10), place.shot->first);
    p.drawImage(QRect(place.at + QPoint(0, kLabel),
                      place.shot->second.deviceIndependentSize().toSize() * kScale),
                place.shot->second);
  }
  // The painter must let go of the sheet before the image is saved and copied.
  p.end();
  // Save appends to shots_, so the list is set aside and put back afterwards. The sheet is thus
  // written and counted like any picture but does not appear in a later overview.
  const auto saved = std::move(shots_);
  Save(QStringLiteral("overview"), sheet);
  shots_ = saved;
}

QImage Gallery::Shot(QWidget& widget) const {
  QImage image = Sheet(widget.width(), widget.height());
  // Passing DrawChildren alone leaves out the window background, so the dark grey of the sheet
  // shows wherever the widget itself paints nothing.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QImage Gallery::Sheet(int width, int height) const {
  // The image has width times scale_ real pixels, and the pixel ratio lets painters go on using
  // widget units: at scale 2 a 17 by 159 meter gets 34 by 318 pixels.
  QImage image(width * scale_, height * scale_, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale_);
  image.fill(Qt::darkGray);
  return image;
}

void Gallery::Buttons() {
  for (const ButtonKind& kind : kButtons) {
    const QSize size = Res::SkinSize(kind.strip);
    // A strip holds its frames side by side: one for a push button, off and on for the other
    // modes. The button is one frame wide, so a two-frame strip 80 wide gives a button of 40.
    const int frames = kind.mode == Push ? 1 : 2;
    Button b;
    b.resize(size.width() / frames, size.height());
    Check(b.Load(kind.strip, kind.mode));
    if (kind.label) {
      b.SetFont(&font_);
      b.SetTextColorOn(kYellow);
      b.SetText(QString::fromUtf8(kind.label));
    }
    const QString base =
        QStringLiteral("button-%1-%2").arg(kind.strip).arg(QString::fromUtf8(kind.name));
    Save(base + QStringLiteral("-off"), Shot(b));
    // A push button has no lasting on state to show, so it yields just the "-off" picture.
    if (kind.mode != Push) {
      b.SetOn(true);
      Save(base + QStringLiteral("-on"), Shot(b));
    }
  }
}

void Gallery::Bitmaps() {
  const std::pair<int, const char*> pictures[] = {{Res::kBitmapPictureInst, "inst"},
                                                  {Res::kBitmapPictureMic, "mic"},
                                                  {Res::kBitmapPictureLine, "line"},
                                                  {Res::kBitmapBusAo12, "bus-ao12"},
                                                  {Res::kBitmapBusAo34, "bus-ao34"},
                                                  {Res::kBitmapBusAo56, "bus-ao56"},
                                                  {Res::kBitmapBusAo78, "bus-ao78"},
                                                  {Res::kBitmapBusDo12, "bus-do12"},
                                                  {Res::kBitmapBusHeadphones, "bus-headphones"}};
  for (const auto& [id, name] : pictures) {
    Bitmap b;
    b.resize(Res::SkinSize(id));
    // The widget was sized from the same skin entry, so the picture is shown whole.
    Check(b.Load(id));
    Save(QStringLiteral("bitmap-%1-%2").arg(id).arg(QString::fromUtf8(name)), Shot(b));
  }
}

void Gallery::Sliders() {
  struct Row {
    const char* name;
    int thumb;
    std::int32_t minimum, maximum;
    std::vector<std::int32_t> values;
  };
  const Row rows[] = {
      {"mic", Res::kBitmapMicThumb, 10, 65, {10, 40, 65}},
      {"inst", Res::kBitmapInstThumb, 10, 65, {10, 65}},
      {"mix", Res::kBitmapMixThumb, -32768, 0, {-32768, -5120, -256, 0}},
  };
  for (const Row& r : rows) {
    for (std::int32_t v : r.values) {
      // Each value gets a new slider, so no picture depends on the value shown before it. The
      // thumb's id also chooses the class, with MicSlider for an id that is neither mix nor inst.
      std::unique_ptr<Slider> s;
      if (r.thumb == Res::kBitmapMixThumb)
        s = std::make_unique<MixSlider>();
      else if (r.thumb == Res::kBitmapInstThumb)
        s = std::make_unique<InstSlider>();
      else
        s = std::make_unique<MicSlider>();
      s->resize(20, 199);
      Check(s->Load(r.thumb));
      s->SetRange(r.minimum, r.maximum);
      s->SetValue(v);
      Save(QStringLiteral("slider-%1-%2").arg(QString::fromUtf8(r.name)).arg(v), Shot(*s));
    }
  }
}

void Gallery::Knobs() {
  Pot pot;
  pot.resize(40, 40);
  Check(pot.Load());
  Check(pot.SetRange(-20, 20));
  // One pot serves all five values, so the artwork is loaded once; the values take in both ends of
  // the range and its centre.
  for (std::int32_t v : {-20, -10, 0, 10, 20}) {
    pot.SetValue(v);
    Save(QStringLiteral("knob-pan-%1").arg(v), Shot(pot));
  }
  MasterVolKnob master;
  master.resize(104, 104);
  Check(master.Load());
  Check(master.SetRange(0, 29));
  for (std::int32_t position : {0, 5, 6, 14, 22, 28, 29}) {
    master.SetValue(position);
    // Padded to two digits, so position 5 becomes "05" and the files sort in the order of the
    // positions.
    Save(QStringLiteral("knob-master-position-%1").arg(position, 2, 10, QLatin1Char('0')),
         Shot(master));
  }
}

void Gallery::Meters() {
  const std::int32_t values[] = {0, 1, 40, 80, 120, 157, 158, 159};
  // One sheet of meters side by side, as on a page, and each one alone.
  QImage sheet = Sheet(static_cast<int>(std::size(values)) * 20 + 3, 159);
  QPainter p(&sheet);
  int x = 3;
  for (std::int32_t v : values) {
    Meter m;
    m.resize(17, 159);
    Check(m.SetRange(0, 159));
    Check(m.Load());
    m.SetValue(v);
    const QImage shot = Shot(m);
    Save(QStringLiteral("meter-%1").arg(v, 3, 10, QLatin1Char('0')), shot);
    // The shot carries the same pixel ratio as the sheet, so it is placed in widget units and
    // keeps its full resolution.
    p.drawImage(x, 0, shot);
    x += 20;
  }
  p.end();
  Save(QStringLiteral("meter-sheet"), sheet);
}

void Gallery::NumberDisplays() {
  struct Row {
    const char* name;
    int background;
    std::int32_t minimum, maximum;
    std::vector<std::int32_t> values;
  };
  const Row rows[] = {
      {"buffer", Res::kBitmapBufferNumberWindow, 125, 10000, {125, 2500, 10000}},
      {"mic", Res::kBitmapNumberWindow, 10, 65, {10, 40, 65}},
      {"inst", Res::kBitmapNumberWindow, 10, 65, {25}},
      {"mix", Res::kBitmapNumberWindow, -32768, 0, {-32768, -5249, -321, -65, 0}},
      {"volume", Res::kBitmapVolumeNumberWindow, -32768, 0, {-32768, -2560, 0}},
      {"pan", Res::kBitmapNumberWindow, -20, 20, {-20, -5, 0, 7, 20}},
  };
  for (const Row& r : rows) {
    for (std::int32_t v : r.values) {
      // The row's name decides the class, and with it how the number is shown. A name without a
      // branch, here "buffer", gets the plain NumberDisplay, so a new row that needs its own class
      // also needs a branch.
      std::unique_ptr<NumberDisplay> d;
      const QString kind = QString::fromUtf8(r.name);
      if (kind == QLatin1String("mic"))
        d = std::make_unique<MicNumber>();
      else if (kind == QLatin1String("inst"))
        d = std::make_unique<InstNumber>();
      else if (kind == QLatin1String("mix"))
        d = std::make_unique<MixNumber>();
      else if (kind == QLatin1String("volume"))
        d = std::make_unique<VolNumber>();
      else if (kind == QLatin1String("pan"))
        d = std::make_unique<PanNumber>();
      else
        d = std::make_unique<NumberDisplay>();
      d->resize(40, 16);
      Check(d->Init(&font_, r.background));
      d->SetTextColorOff(kWhite);
      d->SetRange(r.minimum, r.maximum);
      d->SetValue(v);
      Save(QStringLiteral("number-%1-%2").arg(kind).arg(v), Shot(*d));
    }
  }
}

void Gallery::Icons() {
  const QIcon icon = Res::ProgramIcon(Res::kIconProgram);
  Check(!icon.isNull());
  // A null icon has no sizes, so it adds one failure through Check and writes no files.
  for (const QSize& size : icon.availableSizes())
    Save(QStringLiteral("icon-%1").arg(size.width()), icon.pixmap(size).toImage());
}

}  // namespace Calyxon::GUI
