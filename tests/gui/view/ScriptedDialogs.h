// The load and save commands' file dialogs as a test scripts them: each answers the
// prepared path (none: cancelled), records the folder it was to start in and the name it
// proposed, and checks that another thread could take the unit directory meanwhile.
#pragma once

#include <future>

#include "gui/view/ConfigFileDialogs.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI::Testing {

class ScriptedDialogs : public ConfigFileDialogs {
 public:
  std::optional<QString> SaveFileName(QWidget*, const QString& startFolder,
                                      const QString& proposedName) override {
    proposed = proposedName;
    folder = startFolder;
    return Answer();
  }
  std::optional<QString> OpenFileName(QWidget*, const QString& startFolder) override {
    folder = startFolder;
    return Answer();
  }

  std::optional<QString> answer;
  QString proposed;
  QString folder;
  int shown = 0;
  bool directoryFreeWhileOpen = false;

 private:
  std::optional<QString> Answer() {
    ++shown;
    // Another thread (the directory's worker, say) must be able to take the directory
    // while the user looks at the dialog.
    directoryFreeWhileOpen = std::async(std::launch::async, [] {
                               auto& lock = Hardware::Devices::Instance().Lock();
                               if (!lock.try_lock()) return false;
                               lock.unlock();
                               return true;
                             }).get();
    return answer;
  }
};

}  // namespace Calyxon::GUI::Testing
