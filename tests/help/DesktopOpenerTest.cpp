#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "help/DesktopOpener.h"

namespace Calyxon::Help {
namespace {

// Stands in for the desktop's browser: Qt hands it every file URL it is asked to open.
class FileUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(DesktopOpener, HandsTheStartPageToTheDesktopAsAFileUrl) {
  FileUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");

  DesktopOpener opener;
  opener.OpenUrl(StartPageUrl("/home/a b/#notes%/caf\xc3\xa9/Veltrane/Calyxon/"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_TRUE(catcher.urls[0].isLocalFile());
  EXPECT_EQ(catcher.urls[0].toLocalFile(),
            QString::fromUtf8("/home/a b/#notes%/caf\xc3\xa9/Veltrane/Calyxon/HTML/index.html"));
}

}  // namespace
}  // namespace Calyxon::Help

#include "DesktopOpenerTest.moc"
