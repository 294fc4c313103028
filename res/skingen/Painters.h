// The skin painters, one per family of bitmaps. Each returns the bitmap `layout` names,
// at exactly its size and frame layout.
#pragma once

#include <QImage>

#include "res/SkinLayout.h"

namespace Calyxon::SkinGen {

using Res::SkinLayout;

QImage PaintMainWindow(const SkinLayout& layout);    // 129-131
QImage PaintHeader(const SkinLayout& layout);        // 132
QImage PaintTab(const SkinLayout& layout);           // 137-147
QImage PaintInputPage(const SkinLayout& layout);     // 133
QImage PaintOutputPage(const SkinLayout& layout);    // 134
QImage PaintMixPage(const SkinLayout& layout);       // 135
QImage PaintAdatPage(const SkinLayout& layout);      // 136
QImage PaintDiagram(const SkinLayout& layout);       // 215
QImage PaintKeyStrip(const SkinLayout& layout);      // two-frame buttons
QImage PaintPushButton(const SkinLayout& layout);    // 159, 162, 163
QImage PaintIndicator(const SkinLayout& layout);     // 182, 183
QImage PaintNumberWindow(const SkinLayout& layout);  // 175, 194, 220
QImage PaintPicture(const SkinLayout& layout);       // 184-186, 195-200
QImage PaintSelectorPart(const SkinLayout& layout);  // selector strips
QImage PaintKnob(const SkinLayout& layout);          // 203, 188-191
QImage PaintFaderPart(const SkinLayout& layout);     // 170-172, 202
QImage PaintMeter(const SkinLayout& layout);         // 181

// The painter for `layout`'s id; a null image when no painter knows it.
QImage PaintSkin(const SkinLayout& layout);

}  // namespace Calyxon::SkinGen
