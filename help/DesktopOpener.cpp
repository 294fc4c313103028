#include "help/DesktopOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace Calyxon::Help {

void DesktopOpener::OpenUrl(const std::string& url) {
  // The URL is percent-encoded already; StrictMode keeps it exactly as given. The result
  // is not looked at: a desktop without a browser shows nothing, as any failed open would.
  (void)QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

}  // namespace Calyxon::Help
