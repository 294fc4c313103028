#include "gui/widgets/ComboList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "gui/widgets/Combo.h"
#include "gui/widgets/FontControl.h"
#include "gui/widgets/SkinBitmapCache.h"
#include "gui/widgets/TextFormat.h"

namespace Calyxon::GUI {

ComboList::ComboList(Combo& owner)
    : QWidget(&owner, Qt::Popup | Qt::FramelessWindowHint),
      owner_(&owner),
      strip_(owner.ListStrip()) {
  if (strip_) {
    rowHeight_ = strip_->height();
    highlightOffset_ = strip_->width() / 2;
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
}

ComboList::~ComboList() = default;

ComboList* ComboList::Open(Combo& owner, int highlight) {
  auto* list = new ComboList(owner);
  if (highlight >= 0 && highlight < owner.GetCount()) list->hover_ = highlight;
  const QRect area = list->ListRect();
  list->move(owner.mapToGlobal(QPoint(0, owner.height())));
  // A window cannot be empty; a list with no items keeps a one-pixel window, but its
  // list area stays empty, so that every release closes it with no change.
  list->resize(area.width(), qMax(area.height(), 1));
  list->show();
  if (!list->isVisible()) {
    delete list;
    return nullptr;
  }
  return list;
}

QRect ComboList::ListRect() const {
  if (!owner_) return {};
  return QRect(0, 0, owner_->width(), owner_->GetCount() * rowHeight_);
}

int ComboList::RowAt(QPoint p) const {
  if (!ListRect().contains(p) || rowHeight_ <= 0) return -1;
  return p.y() / rowHeight_;
}

void ComboList::paintEvent(QPaintEvent*) {
  if (!owner_) return;
  QPainter p(this);
  const QRect area = ListRect();
  const QStringList& texts = owner_->ItemTexts();
  const FontControl* font = owner_->Font();
  if (font && font->GetFont()) p.setFont(*font->GetFont());
  p.setPen(Qt::black);
  for (int i = 0; i < texts.size(); ++i) {
    const QRect row(0, i * rowHeight_, area.width(), rowHeight_);
    if (strip_)
      strip_->Draw(p, row.topLeft(),
                   QRect(i == hover_ ? highlightOffset_ : 0, 0, row.width(), row.height()));
    p.drawText(row.adjusted(kTextInset, 0, -kTextInset, 0), QtTextFlags(DT_VCENTER | DT_SINGLELINE),
               texts[i]);
  }
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ComboList::mouseMoveEvent(QMouseEvent* e) {
  const int row = RowAt(e->position().toPoint());
  if (row == hover_) return;
  hover_ = row;
  update();
}

// Presses are taken and do nothing: the list closes on the release.
void ComboList::mousePressEvent(QMouseEvent*) {}

void ComboList::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (!ListRect().contains(p)) {
    Close(false);
    return;
  }
  // The row under the release is the one chosen, even when no move reported it first.
  hover_ = RowAt(p);
  Close(true);
}

void ComboList::keyPressEvent(QKeyEvent* e) {
  const int count = owner_ ? owner_->GetCount() : 0;
  int row = hover_;
  switch (e->key()) {
    case Qt::Key_Up:
      row = row < 0 ? count - 1 : std::max(row - 1, 0);
      break;
    case Qt::Key_Down:
      row = row < 0 ? 0 : std::min(row + 1, count - 1);
      break;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
      row = 0;
      break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
      row = count - 1;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      Close(hover_ >= 0);
      return;
    case Qt::Key_Escape:
    case Qt::Key_F4:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      Close(false);
      return;
    default:
      // Keys the list does not use stay with it: the list holds the input while open.
      return;
  }
  if (count == 0 || row == hover_) return;
  hover_ = row;
  update();
}

void ComboList::Close(bool chosen) {
  const int row = hover_;
  const QPointer<Combo> owner = owner_;
  // Deletes the list once control is back in the event loop; nothing of it is used after.
  close();
  if (chosen && owner) owner->Select(row, true);
}

}  // namespace Calyxon::GUI
