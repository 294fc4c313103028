// The skin painters, one per family of bitmaps. Each returns the bitmap `layout` names,
// at exactly its size and frame layout.
#pragma once

#include <QImage>

#include "res/SkinLayout.h"

namespace Calyxon::SkinGen {

using Res::SkinLayout;

QImage PaintMainWindow(const SkinLayout& layout);
QImage PaintHeader(const SkinLayout& layout);
QImage PaintTab(const SkinLayout& layout);
QImage PaintInputPage(const SkinLayout& layout);
QImage PaintOutputPage(const SkinLayout& layout);
QImage PaintMixPage(const SkinLayout& layout);
QImage PaintAdatPage(const SkinLayout& layout);
QImage PaintDiagram(const SkinLayout& layout);
QImage PaintKeyStrip(const SkinLayout& layout);
QImage PaintPushButton(const SkinLayout& layout);
QImage PaintIndicator(const SkinLayout& layout);
QImage PaintNumberWindow(const SkinLayout& layout);
QImage PaintPicture(const SkinLayout& layout);
QImage PaintSelectorPart(const SkinLayout& layout);
QImage PaintKnob(const SkinLayout& layout);
QImage PaintFaderPart(const SkinLayout& layout);
QImage PaintMeter(const SkinLayout& layout);

// The bitmap `layout` names, drawn by the painter of its family.
QImage PaintSkin(const SkinLayout& layout);

}  // namespace Calyxon::SkinGen
