/*
 * Routes one layout to the painter of its family and hands that painter's image back unchanged.
 * The choice rests on layout.painter alone; the painter then works from the same layout. The
 * drawing scale is not passed along: it is shared state, which main sets with SetDrawingScale
 * before its first call here.
 */
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {

QImage PaintSkin(const SkinLayout& layout) {
  using Res::SkinPainter;
  // Every family named once; the compiler reports a family without its painter.
  switch (layout.painter) {
    case SkinPainter::MainWindow:
      return PaintMainWindow(layout);
    case SkinPainter::Header:
      return PaintHeader(layout);
    case SkinPainter::Tab:
      return PaintTab(layout);
    case SkinPainter::InputPage:
      return PaintInputPage(layout);
    case SkinPainter::OutputPage:
      return PaintOutputPage(layout);
    case SkinPainter::MixPage:
      return PaintMixPage(layout);
    case SkinPainter::AdatPage:
      return PaintAdatPage(layout);
    case SkinPainter::Diagram:
      return PaintDiagram(layout);
    case SkinPainter::KeyStrip:
      return PaintKeyStrip(layout);
    case SkinPainter::PushButton:
      return PaintPushButton(layout);
    case SkinPainter::Indicator:
      return PaintIndicator(layout);
    case SkinPainter::NumberWindow:
      return PaintNumberWindow(layout);
    case SkinPainter::Picture:
      return PaintPicture(layout);
    case SkinPainter::SelectorPart:
      return PaintSelectorPart(layout);
    case SkinPainter::Knob:
      return PaintKnob(layout);
    case SkinPainter::FaderPart:
      return PaintFaderPart(layout);
    case SkinPainter::Meter:
      return PaintMeter(layout);
  }
  // Reached only when layout.painter holds a value outside the cases above. The null image makes
  // main stop with an error before it writes a pack.
  return {};
}

}  // namespace Calyxon::SkinGen
