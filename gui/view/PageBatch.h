// One batch of show, hide and move requests for a page change. The requests are
// collected while a page is laid out and applied together: each control ends in its last
// requested state, controls inside a page that is about to appear change while it is
// still hidden, and the pages themselves are hidden first and shown last. All of it happens
// before the event loop paints again, so a switch paints every visible control once and
// never shows a half-switched page.
#pragma once

#include <QRect>
#include <unordered_map>
#include <vector>

class QWidget;

namespace Calyxon::GUI {

class PageBatch {
 public:
  explicit PageBatch(QWidget* view) : view_(view) {}

  void Show(QWidget* control) { Add(control, true, nullptr); }
  void Hide(QWidget* control) { Add(control, false, nullptr); }
  // Moves (rectangle in the view's coordinates) and shows.
  void Move(QWidget* control, const QRect& viewRect);
  // A page container.
  void ShowPage(QWidget* page) { AddPage(page, true); }
  void HidePage(QWidget* page) { AddPage(page, false); }

  // Applies everything collected, then forgets it.
  void Apply();

  // Number of controls with a request (for tests and benchmarks).
  int Size() const { return static_cast<int>(controls_.size()); }

 private:
  struct Request {
    QWidget* widget;
    bool visible;
    bool moves;
    QRect rect;  // in the parent's coordinates
  };
  void Add(QWidget* control, bool visible, const QRect* viewRect);
  void AddPage(QWidget* page, bool visible);
  void Put(std::vector<Request>& list, const Request& request);

  QWidget* view_;
  std::vector<Request> controls_;
  std::vector<Request> pages_;
  // Where each widget's request sits in its list.
  std::unordered_map<QWidget*, std::size_t> index_;
};

// Requests for a control, into the running batch when a page change is under way, else
// straight to the control. A null control is ignored. Rectangles are in the view's
// coordinates; a move also shows.
void ShowControl(PageBatch* running, QWidget* control);
void HideControl(PageBatch* running, QWidget* control);
void MoveControl(PageBatch* running, QWidget* control, const QRect& viewRect);

// Runs `body` inside the running batch, or inside a new one for `view` that is applied when
// the body is done; `running` names the new batch meanwhile.
template <class F>
void RunBatched(PageBatch*& running, QWidget* view, F&& body) {
  if (running) {
    body();
    return;
  }
  PageBatch batch(view);
  running = &batch;
  body();
  batch.Apply();
  running = nullptr;
}

}  // namespace Calyxon::GUI
