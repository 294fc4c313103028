#include "gui/view/PagePanel.h"

#include <QPaintEvent>
#include <QPainter>

#include "gui/widgets/SkinBitmapCache.h"
#include "res/Skin.h"

namespace Calyxon::GUI {

PagePanel::PagePanel(QWidget* view, int background) : QWidget(view), background_(background) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(0, Res::kHeaderHeight, view->width(), view->height() - Res::kHeaderHeight);
  hide();
}

void PagePanel::PaintBackground(QPainter& painter, QPoint origin, int background, const QRect& clip,
                                int width, int height) {
  const SkinBitmap* image = SkinBitmapCache::Instance().LoadSkinBitmap(background);
  const int rows = image ? std::min(image->height(), height) : 0;
  const QRect picture(origin, QSize(width, rows));
  if (image && clip.intersects(picture)) {
    const QRect part = clip.intersected(picture);
    image->Draw(painter, part.topLeft(), part.translated(-origin));
  }
  // A missing bitmap leaves the whole page area to the frame colour.
  const QRect below(origin + QPoint(0, rows), QSize(width, height - rows));
  if (clip.intersects(below))
    painter.fillRect(clip.intersected(below), QColor(Res::kFrameFillColour));
}

void PagePanel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The area to paint is what the page's controls leave uncovered, often hundreds of
  // rectangles. Copying the picture through that shape goes the slow way, span by span;
  // one plain copy per rectangle stays a block copy.
  for (const QRect& r : event->region()) {
    p.setClipRect(r);
    PaintBackground(p, QPoint(0, 0), background_, r, width(), height());
  }
}

}  // namespace Calyxon::GUI
