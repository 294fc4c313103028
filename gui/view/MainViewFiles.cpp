// The load and save commands. A button opens a modal file dialog; a confirmed path waits
// in pendingConfigPath and the work is done from the view's queue when the posted
// WM_APP_CONFIG_FILE arrives. The unit directory is never held while a dialog is open
// (the directory's worker and the meters need it meanwhile), so the unit is looked up
// again when the message is handled.
#include <QFileDialog>
#include <fstream>
#include <iterator>

#include "config/UnitConfig.h"
#include "gui/view/ConfigFileDialogs.h"
#include "gui/view/MainView.h"
#include "gui/widgets/Combos.h"
#include "hardware/Devices.h"
#include "platform/AtomicFile.h"

namespace Calyxon::GUI {

namespace {

constexpr WPARAM kSave = 1;
constexpr WPARAM kLoad = 0;

void CopyOverOwnFile(const std::string& from, const std::string& ownFile) {
  if (ownFile.empty() || from == ownFile) return;
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  (void)Calyxon::Platform::WriteFileAtomically(ownFile, bytes);
}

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
  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return 0;
  if (m.wParam != kLoad) {
    (void)unit->SaveConfig(path);
    return 0;
  }
  bool adatChanged = false;
  if (!unit->LoadConfig(path, &adatChanged)) return 0;
  // The chosen file also becomes the unit's own file, so that a unit which keeps no
  // settings of its own starts with it next time. Only a file the unit model could read
  // replaces it (a malformed one would lose the unit's settings), and the copy is
  // written whole or not at all; a failed copy changes nothing else.
  CopyOverOwnFile(path, Config::UnitFilePath(unit->Name()));
  if (adatChanged) return 0;
  // The file's sync source goes to every unit, unless the load stopped at a new ADAT mode
  // (the unit then restarts and the synchronisation stays as it was).
  const int source = unit->GetUnitItem(Hardware::UnitItem::kSyncRole);
  (void)devices_->ApplySync(static_cast<uint32_t>(source), devices_->SelectedIndex());
  (void)Get<Combo>(Member::SyncSource)->SelectValue(source);
  return 0;
}

}  // namespace Calyxon::GUI
