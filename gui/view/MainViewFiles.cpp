// The load and save commands. A button opens a modal file dialog; a confirmed path waits
// in pendingConfigPath and the work is done from the view's queue when the posted
// WM_APP_CONFIG_FILE arrives. The unit directory is never held while a dialog is open
// (the directory's worker and the meters need it meanwhile), so the unit is looked up
// again when the message is handled.
#include <QFileDialog>

#include "gui/view/ConfigFileDialogs.h"
#include "gui/view/MainView.h"
#include "gui/widgets/Combos.h"
#include "hardware/Devices.h"
#include "hardware/UnitFileLoad.h"

namespace Calyxon::GUI {

namespace {

constexpr WPARAM kSave = 1;
constexpr WPARAM kLoad = 0;

}  // namespace

std::optional<QString> QtConfigFileDialogs::SaveFileName(QWidget* owner,
                                                         const QString& proposedName) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromUtf8(kSuffix));
  dialog.setNameFilter(QString::fromUtf8(kFilter));
  dialog.selectFile(proposedName);
  // Qt asks before an existing file is overwritten unless told not to.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> QtConfigFileDialogs::OpenFileName(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromUtf8(kSuffix));
  dialog.setNameFilter(QString::fromUtf8(kFilter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

LRESULT MainView::OnLoadButton(const Message&, int) {
  AskForConfigFile(false);
  return 0;
}

LRESULT MainView::OnSaveButton(const Message&, int) {
  AskForConfigFile(true);
  return 0;
}

void MainView::AskForConfigFile(bool save) {
  QtConfigFileDialogs qtDialogs;
  ConfigFileDialogs& dialogs = fileDialogs_ ? *fileDialogs_ : qtDialogs;
  std::optional<QString> path;
  if (save) {
    QString proposed;
    {
      // The unit's name is read under its own lock, and the lease is let go before the
      // dialog opens.
      Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
      if (unit) {
        std::lock_guard lock(unit->UnitLock());
        proposed = QString::fromStdString(unit->Name());
      }
    }
    path = dialogs.SaveFileName(this, proposed);
  } else {
    path = dialogs.OpenFileName(this);
  }
  if (!path || path->isEmpty()) return;
  pendingConfigPath_ = *path;
  Post(*this, Message{WM_APP_CONFIG_FILE, save ? kSave : kLoad, 0});
}

LRESULT MainView::OnConfigFile(const Message& m, int) {
  if (pendingConfigPath_.isEmpty()) return 0;
  const std::string path = pendingConfigPath_.toStdString();
  pendingConfigPath_.clear();
  if (m.wParam != kLoad) {
    Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
    if (unit) (void)unit->SaveConfig(path);
    return 0;
  }
  const Hardware::UnitFileLoad load = Hardware::LoadUnitFile(*devices_, path);
  if (!load.loaded || load.adatChanged) return 0;
  (void)Get<Combo>(Member::SyncSource)->SelectValue(load.syncSource);
  return 0;
}

}  // namespace Calyxon::GUI
