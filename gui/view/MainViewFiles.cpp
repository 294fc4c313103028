// The load and save commands. A button opens a modal file dialog; a confirmed path waits
// in pendingConfigPath and the work is done from the view's queue when the posted
// WM_APP_CONFIG_FILE arrives. The unit directory is never held while a dialog is open
// (the directory's worker and the meters need it meanwhile), so the unit is looked up
// again when the message is handled. Every whole-state load (LOAD, a recent file, a
// snapshot's recall) goes through LoadFile; the header's notice tells what was loaded or
// saved, or why not, and each file loaded or saved joins the recent files, whose newest
// entry's folder is where the next dialog starts.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "config/HapiXml.h"
#include "gui/view/ConfigFileDialogs.h"
#include "gui/view/MainView.h"
#include "gui/view/RecentFiles.h"
#include "gui/view/UnitNotice.h"
#include "gui/widgets/Combos.h"
#include "hardware/Devices.h"
#include "hardware/UnitFileLoad.h"

namespace Calyxon::GUI {

namespace {

constexpr WPARAM kSave = 1;
constexpr WPARAM kLoad = 0;

// The reasons a notice gives besides the file reader's own.
constexpr const char* kNoUnit = "no unit is connected";
constexpr const char* kNotWritten = "the file could not be written";

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

QString Failed(const QString& what, const char* reason) {
  return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(reason));
}

}  // namespace

std::optional<QString> QtConfigFileDialogs::SaveFileName(QWidget* owner, const QString& folder,
                                                         const QString& proposedName) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromUtf8(kSuffix));
  dialog.setNameFilter(QString::fromUtf8(kFilter));
  dialog.setDirectory(folder);
  dialog.selectFile(proposedName);
  // Qt asks before an existing file is overwritten unless told not to.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> QtConfigFileDialogs::OpenFileName(QWidget* owner, const QString& folder) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromUtf8(kSuffix));
  dialog.setNameFilter(QString::fromUtf8(kFilter));
  dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

QString MainView::FileDialogFolder() {
  // The folder of the file last loaded or saved, while it is there.
  const std::vector<std::string> recent = RecentFiles().List();
  if (!recent.empty()) {
    const QFileInfo last(QString::fromStdString(recent.front()));
    if (last.dir().exists()) return last.absolutePath();
  }
  // Never the process's working folder: a panel started from a menu has "/" there.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QDir(documents).exists()) return documents;
  return QDir::homePath();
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
  const QString folder = FileDialogFolder();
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
    path = dialogs.SaveFileName(this, folder, proposed);
  } else {
    path = dialogs.OpenFileName(this, folder);
  }
  if (!path || path->isEmpty()) return;
  pendingConfigPath_ = *path;
  Post(*this, Message{WM_APP_CONFIG_FILE, save ? kSave : kLoad, 0});
}

LRESULT MainView::OnConfigFile(const Message& m, int) {
  if (pendingConfigPath_.isEmpty()) return 0;
  const QString path = pendingConfigPath_;
  pendingConfigPath_.clear();
  if (m.wParam == kLoad) {
    (void)LoadFile(path);  // the notice tells how it went
    return 0;
  }
  const QString done = QStringLiteral("Saved %1").arg(FileName(path));
  const QString failed = QStringLiteral("Could not save %1").arg(FileName(path));
  bool saved = false;
  {
    Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
    if (!unit) {
      Notify(Failed(failed, kNoUnit));
      return 0;
    }
    saved = unit->SaveConfig(path.toStdString());
  }
  if (!saved) {
    Notify(Failed(failed, kNotWritten));
    return 0;
  }
  // The list is a convenience: a list that could not be written loses nothing else.
  (void)RecentFiles().Add(QFileInfo(path).absoluteFilePath().toStdString());
  Notify(done);
  return 0;
}

bool MainView::LoadFile(const QString& path, LoadSource source, const QString& name) {
  const bool snapshot = source == LoadSource::kSnapshot;
  const QString shown = snapshot ? name : FileName(path);
  const QString failed =
      (snapshot ? QStringLiteral("Could not recall %1") : QStringLiteral("Could not load %1"))
          .arg(shown);
  // The whole load is one step of undo: everything it changed goes back with one Ctrl+Z.
  BeginUndoStep();
  const Hardware::UnitFileLoad load = Hardware::LoadUnitFile(*devices_, path.toStdString());
  // A load that stopped at a new ADAT mode restarts the unit; its synchronisation stays.
  if (load.loaded && !load.adatChanged)
    (void)Get<Combo>(Member::SyncSource)->SelectValue(load.syncSource);
  EndUndoStep();
  if (load.noUnit) {
    Notify(Failed(failed, kNoUnit));
    return false;
  }
  if (!load.loaded) {
    Notify(Failed(failed, Config::XmlFileResultText(load.file)));
    return false;
  }
  // A snapshot has its own menu; only the user's own files are recent files.
  if (!snapshot) (void)RecentFiles().Add(QFileInfo(path).absoluteFilePath().toStdString());
  Notify((snapshot ? QStringLiteral("Recalled %1") : QStringLiteral("Loaded %1")).arg(shown));
  return true;
}

void MainView::Notify(const QString& text) {
  if (notice_ != nullptr) notice_->Notify(text);
}

}  // namespace Calyxon::GUI
