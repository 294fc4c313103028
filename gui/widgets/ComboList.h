// The pop-up list of a selector: one row per item, directly below the selector and as
// wide, never scrolled. It runs modally and holds the mouse: a release on a row chooses
// it, a release anywhere else closes the list with no change.
#pragma once

#include <QWidget>

class QEventLoop;
class QImage;

namespace Calyxon::GUI {

class Combo;

class ComboList : public QWidget {
 public:
  explicit ComboList(Combo& owner);
  ~ComboList() override;

  // Opens the list and returns when it closed: true when a row was chosen.
  bool Exec();

  int Hover() const { return hover_; }
  int RowHeight() const { return rowHeight_; }
  // The list's own area: item count × row height high (zero with no items).
  QRect ListRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int RowAt(QPoint p) const;
  void Close(bool chosen);

  Combo& owner_;
  const QImage* strip_;
  int highlightOffset_ = 0;
  int rowHeight_ = 0;
  int hover_ = -1;
  bool chosen_ = false;
  QEventLoop* loop_ = nullptr;
};

}  // namespace Calyxon::GUI
