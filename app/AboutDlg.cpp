#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "res/PanelFont.h"
#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::App {
namespace {

constexpr int kBaseWidth = 6;    // pixels per 4 horizontal dialog units
constexpr int kBaseHeight = 13;  // pixels per 8 vertical dialog units
constexpr int kIconSize = 32;

// n * base / units, rounded half away from zero (dialog units are never negative).
int Scale(int n, int base, int units) { return (2 * n * base + units) / (2 * units); }

}  // namespace

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
  return QRect(Scale(x, kBaseWidth, 4), Scale(y, kBaseHeight, 8), Scale(width, kBaseWidth, 4),
               Scale(height, kBaseHeight, 8));
}

QString BuildDescription() {
  return QStringLiteral("Linux panel %1 (build %2, Qt %3)")
      .arg(QStringLiteral(CALYXON_APP_VERSION), QStringLiteral(CALYXON_APP_BUILD),
           QString::fromLatin1(qVersion()));
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent),
      icon_(new QLabel(this)),
      version_(new QLabel(Res::String(Res::kStrAboutVersion), this)),
      build_(new QLabel(BuildDescription(), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
  // A modal frame: caption, system menu and close, neither minimise nor maximise; a
  // fixed size also tells the window manager that the box does not resize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(Res::String(Res::kStrAboutTitle));
  setModal(true);
  setFont(Res::PanelFont());
  setFixedSize(DialogUnitsToPixels(0, 0, kWidthDu, kHeightDu).size());

  const QIcon programIcon = Res::ProgramIcon(Res::kIconProgram);
  if (!programIcon.isNull()) icon_->setPixmap(programIcon.pixmap(kIconSize, kIconSize));
  icon_->setGeometry(
      QRect(DialogUnitsToPixels(11, 17, 0, 0).topLeft(), QSize(kIconSize, kIconSize)));
  version_->setGeometry(DialogUnitsToPixels(40, 10, 119, 8));
  build_->setGeometry(DialogUnitsToPixels(40, 25, 163, 8));
  ok_->setGeometry(DialogUnitsToPixels(178, 7, 50, 16));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  setWindowIcon(programIcon);
}

QString CAboutDlg::VersionLine() const { return version_->text(); }
QString CAboutDlg::BuildLine() const { return build_->text(); }

}  // namespace Calyxon::App
