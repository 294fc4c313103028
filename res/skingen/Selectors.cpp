// Parts of the drop-down selectors: faces that the chosen item's text is drawn over
// (dark faces take white text, light faces black text), the unit name field, the input
// filter pictures and the pop-up list rows (normal on the left, highlighted on the right;
// the list draws its texts in black).
#include <QPainterPath>

#include "res/ResourceIds.h"
#include "res/Skin.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

// Logical pixels that SelectorFace cuts off the right end of a face and that the filter legends
// keep clear of.
constexpr int kArrowWidth = Res::kSelectorArrowWidth;

// Dark is drawn as a glass window; the other three share one gradient drawing and differ in its
// colours.
enum class Face { Dark, Light, Disabled, Defeated };

// Splits `r` into a text body and an arrow cap that meet without gap or overlap, so `r` must be
// wider than kArrowWidth. QRect::right() is left + width - 1, hence the + 1: with a 60 pixel face
// and a 12 pixel cap, the body would cover 0-47 and the cap 48-59.
void SelectorFace(QPainter& p, QRect r, Face face) {
  const QRect body(r.left(), r.top(), r.width() - kArrowWidth, r.height());
  const QRect arrow(r.right() - kArrowWidth + 1, r.top(), kArrowWidth, r.height());
  switch (face) {
    case Face::Dark:
      GlassWindow(p, body, QColor(14, 22, 30));
      break;
    case Face::Light:
    case Face::Disabled:
    case Face::Defeated: {
      const QColor top = face == Face::Light      ? QColor(226, 229, 233)
                         : face == Face::Disabled ? QColor(150, 153, 158)
                                                  : QColor(250, 196, 110);
      const QColor bottom = face == Face::Light      ? QColor(188, 193, 200)
                            : face == Face::Disabled ? QColor(124, 127, 132)
                                                     : QColor(226, 150, 52);
      // BeginPainter turned antialiasing on; it is off here so that the one-pixel frame and
      // highlight stay sharp. The save and restore keep this hint, the pen and the brush from
      // leaking into later drawing.
      p.save();
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(Qt::NoPen);
      // The near-black fill covers the whole body, and the gradient goes over it one pixel smaller
      // on each side. What stays visible is the frame.
      p.setBrush(QColor(8, 9, 10));
      p.drawRect(body);
      QLinearGradient g(0, body.top(), 0, body.bottom());
      g.setColorAt(0, top);
      g.setColorAt(1, bottom);
      p.setBrush(g);
      p.drawRect(body.adjusted(1, 1, -1, -1));
      p.setPen(QColor(255, 255, 255, 110));
      p.drawLine(body.left() + 1, body.top() + 1, body.right() - 1, body.top() + 1);
      p.restore();
      break;
    }
  }
  // Arrow cap.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 9, 10));
  p.drawRect(arrow);
  QLinearGradient g(0, arrow.top(), 0, arrow.bottom());
  // Only Disabled dims the cap and its arrow; a Defeated face keeps the normal cap.
  const bool dim = face == Face::Disabled;
  g.setColorAt(0, dim ? QColor(70, 72, 76) : QColor(92, 97, 106));
  g.setColorAt(1, dim ? QColor(50, 52, 55) : QColor(50, 53, 60));
  p.setBrush(g);
  p.drawRect(arrow.adjusted(1, 1, -1, -1));
  p.restore();
  // Moving just the top edge down by 1 lowers the centre of the arrow by half a pixel: in a cap 16
  // high, from 8 to 8.5.
  DropArrow(
      p, QRectF(arrow).adjusted(0, 1, 0, 0),
      dim ? QColor(110, 112, 116) : (face == Face::Dark ? Palette::kAccent : Palette::kLegend));
}

void NameField(QPainter& p, QRect r) {
  // Backlit LCD field of the unit's name; the text part draws the name in black.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 9, 10));
  p.drawRect(r);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0, QColor(168, 188, 150));
  g.setColorAt(0.5, QColor(190, 208, 170));
  g.setColorAt(1, QColor(160, 180, 142));
  p.setBrush(g);
  p.drawRect(r.adjusted(1, 1, -1, -1));
  // A dark line under the top frame makes the field look sunk, where the light selector faces have
  // a white highlight.
  p.setPen(QColor(0, 0, 0, 50));
  p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
  p.restore();
}

// Fills `r` to its edges without a frame. The darker bottom line and the lighter top line separate
// rows that are stacked directly on each other.
void ListRow(QPainter& p, QRect r, bool highlighted) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  if (highlighted) {
    g.setColorAt(0, QColor(252, 204, 122));
    g.setColorAt(1, QColor(232, 160, 62));
  } else {
    g.setColorAt(0, QColor(232, 234, 237));
    g.setColorAt(1, QColor(212, 216, 221));
  }
  p.fillRect(r, g);
  p.setPen(highlighted ? QColor(180, 112, 30) : QColor(176, 181, 188));
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.setPen(QColor(255, 255, 255, highlighted ? 120 : 160));
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.restore();
}

}  // namespace

// Draws by l.id, since the parts of this family share no single look. An id without a case gives a
// null image, which main reports as a bitmap that was not drawn.
QImage PaintSelectorPart(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, Palette::kGround);
  QPainter p;
  BeginPainter(p, image);
  const QRect all = Bounds(image);
  switch (l.id) {
    case Res::kBitmapUnitSelectorList:
    case Res::kBitmapSelector70List:
    case Res::kBitmapSelector60List:
    case Res::kBitmapSelector90List:
    case Res::kBitmapSelector80List:
    case Res::kBitmapSelector56List:
    case Res::kBitmapFilterList: {
      // Both halves get the same whole width, so the bitmap's width should be even: at 121, the
      // rows would cover columns 0-59 and 60-119, and column 120 would keep the ground colour.
      const int w = l.width / 2;
      ListRow(p, QRect(0, 0, w, l.height), false);
      ListRow(p, QRect(w, 0, w, l.height), true);
      break;
    }
    case Res::kBitmapUnitSelectorText:
      NameField(p, all);
      break;
    case Res::kBitmapUnitSelectorButton:
      // The unit selector's arrow part: a key that opens the unit list.
      Key(p, all, QString(), Palette::kAccent, false);
      // The legend's room ends at l.width - 14, exactly where the arrow's begins, so the two
      // cannot overlap. At a width of 60, the text gets 2-46 and the arrow 46-56.
      Legend(p, QRectF(2, 0, l.width - 16, l.height), QStringLiteral("SELECT"), Palette::kLegend, 7,
             Qt::AlignCenter);
      DropArrow(p, QRectF(l.width - 14, 1, 10, l.height), Palette::kAccent);
      break;
    case Res::kBitmapSelector60Button:
    case Res::kBitmapSelector90Button:
    case Res::kBitmapSelector70Button:
    case Res::kBitmapSelector80Button:
      SelectorFace(p, all, Face::Dark);
      break;
    case Res::kBitmapSelector56InputButton:
    case Res::kBitmapSelector56OutputButton:
    case Res::kBitmapMixSourceButton:
      SelectorFace(p, all, Face::Light);
      break;
    case Res::kBitmapSelector56Disabled:
      SelectorFace(p, all, Face::Disabled);
      break;
    case Res::kBitmapMixSourceDefeated:
      SelectorFace(p, all, Face::Defeated);
      break;
    case Res::kBitmapFilterFlat:
    case Res::kBitmapFilter80Hz:
    case Res::kBitmapFilterRiaa: {
      // Input filter pictures: the selector shows the chosen filter as a picture.
      SelectorFace(p, all, Face::Dark);
      // The last branch takes whatever is not one of the first two, so a further filter id added
      // to these cases needs its own name here or it is drawn as RIAA.
      const char* name = l.id == Res::kBitmapFilterFlat   ? "FLAT"
                         : l.id == Res::kBitmapFilter80Hz ? "80Hz"
                                                          : "RIAA";
      const QColor ink = l.id == Res::kBitmapFilterFlat ? Palette::kLegend : Palette::kCyan;
      // Centred over the body only, ending where the arrow cap starts.
      Legend(p, QRectF(1, 0, l.width - kArrowWidth - 1, l.height), QString::fromUtf8(name), ink, 7,
             Qt::AlignCenter);
      break;
    }
    default:
      p.end();
      return {};
  }
  // Ends painting before the image is handed out, as `p` itself is destroyed only after the return
  // value has been formed.
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
