/*
 * Paints one cached skin picture from its top-left corner, cut to the widget's size; until Load
 * has found a picture, painting does nothing.
 */
#include "gui/widgets/Bitmap.h"

#include <QPainter>

#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {

Bitmap::Bitmap(QWidget* parent, int controlId) : Window(parent, controlId) {}

bool Bitmap::Load(int bitmapId) {
  const SkinBitmap* picture = SkinBitmapCache::Instance().LoadSkinBitmap(bitmapId);
  // Two failed loads in a row also compare equal, as null, so this still returns false.
  if (picture == picture_) return picture != nullptr;
  picture_ = picture;
  update();
  return picture_ != nullptr;
}

void Bitmap::paintEvent(QPaintEvent*) {
  if (!picture_) return;
  QPainter p(this);
  picture_->Draw(p, QPoint(0, 0), QRect(QPoint(0, 0), size()));
}

}  // namespace Calyxon::GUI
