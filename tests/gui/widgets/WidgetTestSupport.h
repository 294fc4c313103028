// Shared pieces of the widget tests: a parent window that records every message its
// children report (and whether it came sent or posted), the shared font, and pixel
// helpers for checking what a widget painted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <vector>

#include "gui/MessageTarget.h"
#include "gui/widgets/FontControl.h"
#include "gui/widgets/SkinBitmapCache.h"
#include "res/PanelFont.h"

namespace Calyxon::GUI::Testing {

struct Report {
  Message message;
  Delivery delivery;
};

class RecordingParent : public QWidget, public MessageTarget {
 public:
  RecordingParent() { resize(700, 700); }

  LRESULT OnMessage(const Message& m) override {
    reports.push_back({m, CurrentDelivery()});
    return 0;
  }

  // Delivers what was posted so far.
  void Deliver() { QCoreApplication::sendPostedEvents(); }

  // Shows the window and makes it the active one, which focus handling needs.
  void ShowActive() {
    show();
    activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(this));
  }

  std::vector<Report> reports;
};

inline const FontControl& TestFont() {
  static FontControl font = [] {
    FontControl f;
    const QFont q = Res::PanelFont();
    f.CopyFrom(&q);
    return f;
  }();
  return font;
}

inline const QImage& Skin(int id) {
  const SkinBitmap* bitmap = SkinBitmapCache::Instance().LoadSkinBitmap(id);
  static const QImage none;
  return bitmap ? bitmap->Picture() : none;
}

// What the widget paints, as an image of its size.
inline QImage Render(QWidget& w) {
  QImage image(w.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// True when `area` of `shot` equals the same-sized area of `skin` at `from`.
inline bool SameArea(const QImage& shot, QRect area, const QImage& skin, QPoint from) {
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x)
      if (shot.pixel(area.x() + x, area.y() + y) != skin.pixel(from.x() + x, from.y() + y))
        return false;
  return true;
}

// Bounding box of the pixels of `shot` that differ from the skin frame at `from`
// (the drawn text).
inline QRect Differences(const QImage& shot, const QImage& skin, QPoint from) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) != skin.pixel(from.x() + x, from.y() + y))
        box = box.united(QRect(x, y, 1, 1));
  return box;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Lets pending updates turn into paint events.
inline void FlushPaints() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace Calyxon::GUI::Testing
