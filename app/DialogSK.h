// CDialogSK: a borderless top-level window painted from a background bitmap that also
// gives it its shape. One colour of the bitmap is the colour key: its pixels, and the
// bitmap's transparent ones, are cut out of the window, so they neither show nor take the
// pointer. The window has a translucent background and draws nothing there, which is
// what hides them under a compositor (Wayland always has one); the same shape is the
// window's mask, which on X11 cuts them out of the window itself (with or without a
// compositing manager) and on Wayland is the surface's input region. A left-button press
// on the background moves the window, through the window manager's own move where it
// offers one and by following the pointer where it does not.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>

#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::App {

enum class BackgroundLayout : int {
  TopLeft = 0,    // at (0, 0) at its own size
  Tiled = 1,      // repeated from (0, 0) until the window is covered
  Centred = 2,    // in the middle of the window
  Stretched = 3,  // scaled to the window
  Sized = 4,      // as TopLeft, after the window took the bitmap's size
};

class CDialogSK : public QWidget {
 public:
  explicit CDialogSK(QWidget* parent = nullptr);
  ~CDialogSK() override;

  // Takes the background; false (and no background) for a null image. Repaints. A skin
  // bitmap is painted from its scale-2 picture on dense screens; its shape and size are
  // those of its scale-1 picture, in logical pixels.
  bool SetBackground(const QImage& background);
  bool SetBackground(const GUI::SkinBitmap& background);
  // Stores the layout; Sized with a background resizes the window to it without moving it.
  void SetBackgroundLayout(BackgroundLayout layout);
  void SetDragAnywhere(bool on) { dragAnywhere_ = on; }
  // Cuts every pixel of this colour out of the window's shape. Without a background
  // the window keeps its rectangle.
  void SetColourKey(QRgb colour);

  // The background's scale-1 picture, as it was given.
  [[nodiscard]] const QImage& Background() const { return background_.Picture(); }
  [[nodiscard]] BackgroundLayout Layout() const { return layout_; }
  // The window's shape: empty when no colour key applies (the whole rectangle counts).
  [[nodiscard]] const QRegion& Shape() const { return shape_; }
  // Whether a point of the window (window coordinates) belongs to its shape.
  [[nodiscard]] bool IsOnShape(QPoint point) const;
  // Called once, when the window's first frame has been painted.
  void SetFirstPaintHandler(std::function<void()> handler) { onFirstPaint_ = std::move(handler); }
  // Whether a move by following the pointer is under way.
  [[nodiscard]] bool IsMovingByHand() const { return manualMove_.has_value(); }

 protected:
  // Where a press may start a move: on the shape, and not where a subclass keeps the
  // presses for itself (a child that ignores its own presses, for example).
  [[nodiscard]] virtual bool IsDragArea(QPoint point) const;

  // After the first frame has been painted.
  virtual void OnFirstPaint();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyShape();
  void PaintBackground();

  GUI::SkinBitmap background_{QImage()};
  // The background with the colour key's pixels transparent, when it has such pixels
  // (the skin's own bitmap has none: its outside is transparent already).
  QImage keyedBackground_;
  BackgroundLayout layout_ = BackgroundLayout::TopLeft;
  bool dragAnywhere_ = true;
  std::optional<QRgb> colourKey_;
  QRegion shape_;
  // The pointer's offset from the window's corner while the window follows it.
  std::optional<QPoint> manualMove_;
  std::function<void()> onFirstPaint_;
  bool painted_ = false;
};

}  // namespace Calyxon::App
