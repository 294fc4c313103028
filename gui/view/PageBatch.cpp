#include "gui/view/PageBatch.h"

#include <QWidget>

namespace Calyxon::GUI {

void PageBatch::Put(std::vector<Request>& list, const Request& request) {
  // The last request for a control wins; a move stays a move when a show follows it.
  const auto [at, added] = index_.try_emplace(request.widget, list.size());
  if (added) {
    list.push_back(request);
    return;
  }
  Request* it = &list[at->second];
  const bool moved = it->moves;
  const QRect rect = it->rect;
  *it = request;
  if (!request.moves && moved && request.visible) {
    it->moves = true;
    it->rect = rect;
  }
}

void PageBatch::Add(QWidget* control, bool visible, const QRect* viewRect) {
  if (!control) return;
  Request r{control, visible, viewRect != nullptr, QRect()};
  if (viewRect) {
    QWidget* parent = control->parentWidget();
    const QPoint origin = parent && parent != view_ ? parent->mapTo(view_, QPoint(0, 0)) : QPoint();
    r.rect = viewRect->translated(-origin);
  }
  Put(controls_, r);
}

void PageBatch::Move(QWidget* control, const QRect& viewRect) { Add(control, true, &viewRect); }

void PageBatch::AddPage(QWidget* page, bool visible) {
  if (page) Put(pages_, Request{page, visible, false, QRect()});
}

void PageBatch::Apply() {
  // Nothing is painted before the event loop runs again, so the order only decides how much
  // bookkeeping the changes cost: a page that goes is hidden first, so that the controls
  // inside it change without invalidating anything, and a page that comes is shown last,
  // once its controls are in place.
  for (const Request& r : pages_)
    if (!r.visible && !r.widget->isHidden()) r.widget->hide();
  for (const Request& r : controls_) {
    if (r.moves && r.widget->geometry() != r.rect) r.widget->setGeometry(r.rect);
    if (r.widget->isHidden() == r.visible) r.widget->setVisible(r.visible);
  }
  for (const Request& r : pages_)
    if (r.visible && r.widget->isHidden()) r.widget->show();
  controls_.clear();
  pages_.clear();
  index_.clear();
}

void ShowControl(PageBatch* running, QWidget* control) {
  if (!control) return;
  if (running)
    running->Show(control);
  else
    control->show();
}

void HideControl(PageBatch* running, QWidget* control) {
  if (!control) return;
  if (running)
    running->Hide(control);
  else
    control->hide();
}

void MoveControl(PageBatch* running, QWidget* control, const QRect& viewRect) {
  if (!control) return;
  if (running) {
    running->Move(control, viewRect);
  } else {
    control->setGeometry(viewRect.translated(-control->parentWidget()->pos()));
    control->show();
  }
}

}  // namespace Calyxon::GUI
