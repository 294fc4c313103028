// The file dialogs of the load and save commands: a save dialog with a proposed name, the
// default suffix "xml" and a prompt before overwriting, and an open dialog that takes only
// an existing file; both list XML files and start in the folder the view names (the one
// last used). The view uses Qt's; tests script their own.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace Calyxon::GUI {

class ConfigFileDialogs {
 public:
  virtual ~ConfigFileDialogs() = default;
  // The chosen path; empty when the user cancelled.
  virtual std::optional<QString> SaveFileName(QWidget* owner, const QString& folder,
                                              const QString& proposedName) = 0;
  virtual std::optional<QString> OpenFileName(QWidget* owner, const QString& folder) = 0;
};

// Qt's own dialogs, modal to the owner.
class QtConfigFileDialogs : public ConfigFileDialogs {
 public:
  static constexpr const char* kFilter = "XML Files (*.xml)";
  static constexpr const char* kSuffix = "xml";
  std::optional<QString> SaveFileName(QWidget* owner, const QString& folder,
                                      const QString& proposedName) override;
  std::optional<QString> OpenFileName(QWidget* owner, const QString& folder) override;
};

}  // namespace Calyxon::GUI
