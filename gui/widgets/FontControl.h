// The one font of every text-drawing widget: a copy of the main window's font, made by
// the view and lent to the selectors, number displays and labelled buttons.
#pragma once

#include <QFont>
#include <optional>

namespace Calyxon::GUI {

class FontControl {
 public:
  virtual ~FontControl() = default;

  // Replaces the held font with a copy of `font`; nothing happens for none.
  void CopyFrom(const QFont* font) {
    if (font) font_ = *font;
  }
  // The held font, or none before the first CopyFrom.
  const QFont* GetFont() const { return font_ ? &*font_ : nullptr; }

 private:
  std::optional<QFont> font_;
};

}  // namespace Calyxon::GUI
