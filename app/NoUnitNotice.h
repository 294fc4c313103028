// The line on the empty window's background when no unit is attached: the view hides
// itself without a unit, and this notice takes its place until the view shows again.
// When the FireWire transport could not open a unit for lack of permission, the notice
// also says which udev rule gives the user access.
#pragma once

#include <QLabel>

namespace Calyxon::App {

inline constexpr const char* kNoUnitText = "No Calyxon unit found";

class NoUnitNotice : public QLabel {
 public:
  // Placed over the view's rectangle of the main window; follows the view's visibility.
  explicit NoUnitNotice(QWidget* view);

  // The text for the current state: the line, and the permission hint when one exists.
  [[nodiscard]] static QString Text();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(bool viewShown);
};

}  // namespace Calyxon::App
