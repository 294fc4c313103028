// CAboutDlg: the About box. The program icon, the product's version line, a line with
// this build's version, and OK, laid out in dialog units as the Windows panel's template
// has them, in a fixed-size modal frame with a caption, a system menu and a close button
// (no minimise or maximise).
#pragma once

#include <QDialog>
#include <QRect>

class QLabel;
class QPushButton;

namespace Calyxon::App {

// Dialog units of the template's font (8-point MS Shell Dlg at 96 dpi, whose base units
// are 6 x 13 pixels) in pixels: x a quarter of the base width, y an eighth of the base
// height, rounded as the platform rounds them.
[[nodiscard]] QRect DialogUnitsToPixels(int x, int y, int width, int height);

class CAboutDlg : public QDialog {
 public:
  // The template's size and control rectangles, in dialog units.
  static constexpr int kWidthDu = 235, kHeightDu = 55;

  explicit CAboutDlg(QWidget* parent = nullptr);

  [[nodiscard]] QString VersionLine() const;
  [[nodiscard]] QString BuildLine() const;
  [[nodiscard]] QLabel* Icon() const { return icon_; }
  [[nodiscard]] QLabel* VersionLabel() const { return version_; }
  [[nodiscard]] QLabel* BuildLabel() const { return build_; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }

 private:
  QLabel* icon_;
  QLabel* version_;
  QLabel* build_;
  QPushButton* ok_;
};

// "Linux panel <version> (build <build>, Qt <version>)", the About box's second line.
[[nodiscard]] QString BuildDescription();

}  // namespace Calyxon::App
