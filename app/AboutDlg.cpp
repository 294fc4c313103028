#include "app/AboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::App {

QString BuildDescription() {
  return QStringLiteral("Calyxon Control Panel for Linux %1 (build %2, Qt %3)")
      .arg(QStringLiteral(CALYXON_APP_VERSION), QStringLiteral(CALYXON_APP_BUILD),
           QString::fromLatin1(qVersion()));
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent),
      version_(new QLabel(Res::String(Res::kStrAboutVersion), this)),
      build_(new QLabel(BuildDescription(), this)) {
  setWindowTitle(Res::String(Res::kStrAboutTitle));
  setModal(true);
  auto* layout = new QGridLayout(this);
  auto* icon = new QLabel(this);
  const QIcon programIcon = Res::ProgramIcon(Res::kIconProgram);
  if (!programIcon.isNull()) icon->setPixmap(programIcon.pixmap(32, 32));
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(version_, 0, 1);
  layout->addWidget(build_, 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
  setWindowIcon(programIcon);
}

QString CAboutDlg::VersionLine() const { return version_->text(); }
QString CAboutDlg::BuildLine() const { return build_->text(); }

}  // namespace Calyxon::App
