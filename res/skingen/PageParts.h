// Pieces shared by the page backgrounds: the brushed page, channel-strip panels, labels
// and the meter scale.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

namespace Calyxon::SkinGen {

// The bare page: brushed face at the page size.
QImage PageBase(int seed);

// A recessed panel with a title along its top edge (empty title: none).
void StripPanel(QImage& image, QRect rect, const QString& title, uint32_t seed, QColor titleColour);

// Meter scale beside meters whose top row is at `meterTop`: ticks ending at `tickX` and
// dB labels to their left (or right when `labelsRight`).
void MeterScale(QPainter& p, int meterTop, int tickX, bool labelsRight);

// A legend reading upwards inside `rect` (rect given unrotated, as on the page).
void UpwardLegend(QPainter& p, QRectF rect, const QString& text, QColor colour, double pixelSize);

// An LED (round, or the meters' overload bar) with a legend to its right, as in a legend
// block.
void LegendLamp(QPainter& p, QPointF at, QColor colour, const QString& text, bool bar = false);

}  // namespace Calyxon::SkinGen
