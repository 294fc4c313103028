// A static skin picture (input type names, bus names).
#pragma once

#include "gui/widgets/Window.h"

namespace Calyxon::GUI {

class SkinBitmap;

class Bitmap : public Window {
 public:
  explicit Bitmap(QWidget* parent = nullptr, int controlId = 0);

  // Takes picture `bitmapId` from the skin; false (and no picture) when it cannot be
  // loaded. Repaints.
  [[nodiscard]] bool Load(int bitmapId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const SkinBitmap* picture_ = nullptr;
};

}  // namespace Calyxon::GUI
