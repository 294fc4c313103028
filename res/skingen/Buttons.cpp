// Buttons and small pictures: two-frame keys (off, on), the header's push buttons, the
// meters' overload and Clipsafe LEDs, number display windows and the name pictures.
#include <QPainterPath>

#include "res/ResourceIds.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

// What sets one key apart from the others: its bitmap id, its legend in UTF-8 and the colour
// handed to Key() for both frames.
struct KeyLook {
  int id;
  const char* legend;
  QColor colour;
};

// Searched from the top by id, so the order of the rows is free. PaintKeyStrip can draw an id if
// it is here or in kLamps; any other id gives a null image.
const KeyLook kKeys[] = {
    {Res::kBitmapIdentify, "IDENTIFY", Palette::kCyan},
    {Res::kBitmapLineUpPlus4, "+4", Palette::kAccent},
    {Res::kBitmapLineUpMinus10, "-10", Palette::kAccent},
    {Res::kBitmapClipsafe, "Clipsafe", Palette::kGreen},
    {Res::kBitmapPhantom, "+48V", Palette::kRed},
    {Res::kBitmapPhase, "Ø PHASE", Palette::kYellow},
    {Res::kBitmapMidSide, "M/S DECODE", Palette::kCyan},
    {Res::kBitmapMasterAssign, "MASTER", Palette::kBlue},
    {Res::kBitmapMute, "MUTE", Palette::kRed},
    {Res::kBitmapHeadphoneBus, "PHONES", Palette::kGreen},
    {Res::kBitmapSolo, "SOLO", Palette::kYellow},
    {Res::kBitmapStereoLink, "STEREO LINK", Palette::kCyan},
    {Res::kBitmapAdatSend, "SEND", Palette::kGreen},
    {Res::kBitmapAdatReturn, "RETURN", Palette::kGreen},
    {Res::kBitmapVolumeLock, "LOCK", Palette::kAccent},
};

// Status lamps drawn as an LED beside its legend rather than as a key.
struct LampLook {
  int id;
  const char* legend;
  QColor colour;
};
const LampLook kLamps[] = {
    {Res::kBitmapDiUnlocked, "UNLOCK", Palette::kRed},
    {Res::kBitmapDiAsync, "ASYNC", Palette::kAccent},
};

// Draws one frame: a dark rounded plate, the LED near its left end and the legend in the room that
// starts 9 pixels in. The lit state changes both the LED and the legend's colour.
void Lamp(QPainter& p, QRect r, const QString& legend, QColor colour, bool on) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(18, 19, 22));
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.restore();
  // QRect::center() is in whole pixels: for rows 0 to 14 it gives 7, and the added half puts the
  // LED at 7.5, the true middle.
  Led(p, QPointF(r.left() + 5.5, r.center().y() + 0.5), 2.6, colour, on);
  Legend(p, QRectF(r.left() + 9, r.top(), r.width() - 10, r.height()), legend,
         on ? Mix(colour, Qt::white, 0.35) : Palette::kLegendDim, 7, Qt::AlignCenter);
}

// Draws the help ring, or the tray with an arrow for any other id. Everything is placed from the
// centre of the box, and the painter's state is put back at the end.
void Icon(QPainter& p, int id, QRectF box, QColor ink) {
  p.save();
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c = box.center();
  if (id == Res::kBitmapHelpButton) {
    // Help: a question mark in a ring.
    p.drawEllipse(c, 7, 7);
    Legend(p, box, QStringLiteral("?"), ink, 11, Qt::AlignCenter);
  } else {
    // Save: an arrow down into a tray; load: an arrow up out of it.
    QPainterPath tray;
    tray.moveTo(c.x() - 7, c.y() + 1);
    tray.lineTo(c.x() - 7, c.y() + 6);
    tray.lineTo(c.x() + 7, c.y() + 6);
    tray.lineTo(c.x() + 7, c.y() + 1);
    p.drawPath(tray);
    const bool down = id == Res::kBitmapSaveButton;
    // PushButton's box runs from y 3 to 23, so its centre is at 13. Save has its tail at 6 and its
    // tip at 16, inside the tray's walls, which start at 14; load has the two swapped.
    const double tip = down ? c.y() + 3 : c.y() - 7;
    const double tail = down ? c.y() - 7 : c.y() + 3;
    p.drawLine(QPointF(c.x(), tail), QPointF(c.x(), tip));
    // The two strokes of the head must run back towards the tail: up from the tip for save (16 to
    // 12.5), down from it for load (6 to 9.5).
    const double back = down ? -3.5 : 3.5;
    p.drawLine(QPointF(c.x(), tip), QPointF(c.x() - 3.5, tip + back));
    p.drawLine(QPointF(c.x(), tip), QPointF(c.x() + 3.5, tip + back));
  }
  p.restore();
}

}  // namespace

// Draws the off frame in the left half and the on frame in the right half, looking for the id
// among the lamps first and then among the keys.
QImage PaintKeyStrip(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, Palette::kGround);
  QPainter p;
  BeginPainter(p, image);
  const int w = l.width / 2;
  for (const LampLook& lamp : kLamps) {
    if (lamp.id != l.id) continue;
    Lamp(p, QRect(0, 0, w, l.height), QString::fromUtf8(lamp.legend), lamp.colour, false);
    Lamp(p, QRect(w, 0, w, l.height), QString::fromUtf8(lamp.legend), lamp.colour, true);
    // Ended by hand, since the painter's destructor would run after the return value is made, with
    // the painter still active on the image.
    p.end();
    return image;
  }
  for (const KeyLook& key : kKeys) {
    if (key.id != l.id) continue;
    // Frames of up to 20 pixels get the smaller legend: a strip 40 wide has frames of 20 and uses
    // 7, one 42 wide has frames of 21 and uses 7.5.
    const double size = w <= 20 ? 7 : 7.5;
    Key(p, QRect(0, 0, w, l.height), QString::fromUtf8(key.legend), key.colour, false, size);
    Key(p, QRect(w, 0, w, l.height), QString::fromUtf8(key.legend), key.colour, true, size);
    p.end();
    return image;
  }
  p.end();
  return {};
}

// Builds a single frame from back to front: dark rim, shaded face, highlight line, then icon and
// caption. The caption's box ends at y = 33, so the bitmap needs at least that height to hold it.
QImage PaintPushButton(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, Palette::kGround);
  QPainter p;
  BeginPainter(p, image);
  const QRectF r(0.5, 0.5, l.width - 1, l.height - 1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(12, 13, 15));
  p.drawRoundedRect(r, 5, 5);
  QLinearGradient face(0, 1, 0, l.height - 1);
  face.setColorAt(0, QColor(96, 101, 111));
  face.setColorAt(0.5, QColor(66, 70, 78));
  face.setColorAt(1, QColor(44, 47, 53));
  p.setBrush(face);
  p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
  p.setPen(QColor(255, 255, 255, 60));
  p.drawLine(QPointF(6, 2.5), QPointF(l.width - 6, 2.5));
  // Any id but help and save becomes "LOAD", and Icon() falls through to the load arrow in the
  // same way. A further button needs a case in both places.
  const char* legend = l.id == Res::kBitmapHelpButton   ? "HELP"
                       : l.id == Res::kBitmapSaveButton ? "SAVE"
                                                        : "LOAD";
  Icon(p, l.id, QRectF(0, 3, l.width, 20), Palette::kLegend);
  Legend(p, QRectF(2, 22, l.width - 4, 11), QString::fromUtf8(legend), Palette::kAccent, 7,
         Qt::AlignCenter);
  p.end();
  return image;
}

// Draws the same lamp twice, off at x = 0 and on at x = w, so a bitmap 40 wide has its lit frame
// starting at 20.
QImage PaintIndicator(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, QColor(22, 24, 28));
  QPainter p;
  BeginPainter(p, image);
  const int w = l.width / 2;
  for (int f = 0; f < 2; ++f) {
    const bool on = f == 1;
    const double x = f * w;
    if (l.id == Res::kBitmapOverload) {
      // Overload: a red clip segment over the meter.
      LedBar(p, QRectF(x + 3, 6, w - 6, 7), Palette::kRed, on);
    } else {
      // Clipsafe activity: a round amber lamp under the meter.
      Led(p, QPointF(x + w / 2.0, l.height / 2.0), 4, Palette::kAccent, on);
    }
  }
  p.end();
  return image;
}

QImage PaintNumberWindow(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, Palette::kGround);
  QPainter p;
  BeginPainter(p, image);
  // Volume and buffer windows have their own tints; any other id gets the third one.
  const QColor tint = l.id == Res::kBitmapVolumeNumberWindow   ? QColor(44, 26, 8)
                      : l.id == Res::kBitmapBufferNumberWindow ? QColor(10, 20, 34)
                                                               : QColor(10, 26, 28);
  GlassWindow(p, Bounds(image), tint);
  p.end();
  return image;
}

QImage PaintPicture(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, Palette::kGround);
  QPainter p;
  BeginPainter(p, image);
  // Relies on the numbering of the ids: the three input type pictures must form one run from Inst
  // to Line, with no other picture's id between them. Ids outside that run are taken as bus names.
  if (l.id >= Res::kBitmapPictureInst && l.id <= Res::kBitmapPictureLine) {
    // Input type plate: which kind of source the unit reports on the channel.
    const char* name = l.id == Res::kBitmapPictureInst  ? "INST"
                       : l.id == Res::kBitmapPictureMic ? "MIC"
                                                        : "LINE";
    const QColor colour = l.id == Res::kBitmapPictureInst  ? Palette::kYellow
                          : l.id == Res::kBitmapPictureMic ? Palette::kRed
                                                           : Palette::kGreen;
    GlassWindow(p, Bounds(image), QColor(12, 13, 15));
    Led(p, QPointF(7, 8), 2.3, colour, true);
    Legend(p, QRectF(11, 0, l.width - 12, l.height), QString::fromUtf8(name),
           Mix(colour, Qt::white, 0.3), 8, Qt::AlignCenter);
  } else {
    // Bus name plate of a mix page.
    BrushedMetal(image, Bounds(image), QColor(24, 26, 30), static_cast<uint32_t>(l.id), 0.5);
    p.setPen(QColor(0, 0, 0, 140));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, l.width - 1, l.height - 1), 2, 2);
    // Indexed by the distance from kBitmapBusAo12: that id gives 0 and "AO 1/2", the id four above
    // it gives "DO 1/2". The five ids must therefore be consecutive, in this order and below
    // kBitmapBusHeadphones.
    static const char* const kNames[] = {"AO 1/2", "AO 3/4", "AO 5/6", "AO 7/8", "DO 1/2"};
    if (l.id < Res::kBitmapBusHeadphones) {
      Legend(p, QRectF(1, 0, l.width - 2, l.height),
             QString::fromUtf8(kNames[l.id - Res::kBitmapBusAo12]), Palette::kAccent, 8,
             Qt::AlignCenter);
    } else {
      // Headphones: band and two ear cups.
      p.setPen(QPen(Palette::kAccent, 1.5, Qt::SolidLine, Qt::RoundCap));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
      // is the upper half of the circle. Its ends, at x = 13 and 27, fall on the middles of the
      // two cups. The drawing is centred on x = 20, whatever the layout's width.
      p.drawArc(QRectF(13, 2.5, 14, 14), 0 * 16, 180 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(Palette::kAccent);
      p.drawRoundedRect(QRectF(11, 8, 4, 6), 1.5, 1.5);
      p.drawRoundedRect(QRectF(25, 8, 4, 6), 1.5, 1.5);
    }
  }
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
