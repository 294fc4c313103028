// The container of one page's controls. It covers the view below the header and paints
// the page's background opaquely, so that showing or hiding a page is one window shown
// and one hidden, and moving controls inside it repaints only what they uncover.
#pragma once

#include <QWidget>

class QImage;

namespace Calyxon::GUI {

class PagePanel : public QWidget {
 public:
  // `background`: the page bitmap's resource id (640 × 358); the rows below it get the
  // skin's frame colour.
  PagePanel(QWidget* view, int background);

  int Background() const { return background_; }

  // The page bitmap and the frame-colour rows below it, painted into `painter` with the
  // panel's top-left corner at `origin`. The view uses the same drawing for the page
  // area while no page is shown.
  static void PaintBackground(class QPainter& painter, QPoint origin, int background,
                              const QRect& clip, int width, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int background_;
  const QImage* image_ = nullptr;
};

}  // namespace Calyxon::GUI
