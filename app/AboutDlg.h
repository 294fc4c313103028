// CAboutDlg: the About box. The program icon, the product's version line, a line with
// this build's version, and OK.
#pragma once

#include <QDialog>

class QLabel;

namespace Calyxon::App {

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  [[nodiscard]] QString VersionLine() const;
  [[nodiscard]] QString BuildLine() const;

 private:
  QLabel* version_;
  QLabel* build_;
};

// "Calyxon Control Panel for Linux <version> (<build>)".
[[nodiscard]] QString BuildDescription();

}  // namespace Calyxon::App
