// The program icon: linked into the program at every size, transparent round its plate,
// and written into the build tree as the icon theme the desktop entry installs.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QXmlStreamReader>

#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"

namespace {

using namespace Calyxon::Res;

// Both tests go through this list, and the first also compares its length, so a size added to or
// dropped from the icon has to be changed here as well.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

class ProgramIconTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static rather than locals of this function.
    static int argc = 1;
    static char name[] = "res_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so one that already exists is used instead.
    if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
  }
  static QGuiApplication* app;
};
QGuiApplication* ProgramIconTest::app = nullptr;

// Corners clear, plate and knob solid.
void ExpectIconShape(const QImage& image) {
  // The same last index serves both axes, so the image must be square; both callers assert the
  // size first.
  const int last = image.width() - 1;
  for (QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
  EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
  // A point just inside the left edge at half height: (3, 8) in the 16-pixel image, (33, 128) in
  // the 256-pixel one.
  EXPECT_EQ(qAlpha(image.pixel(image.width() / 8 + 1, image.height() / 2)), 255);
}

TEST_F(ProgramIconTest, HasEveryBitmapSizeWithAClearSurround) {
  const QIcon icon = ProgramIcon(kIconProgram);
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  // An equal count together with the contains() check for each size below means that the icon has
  // these sizes and no others.
  EXPECT_EQ(sizes.size(), static_cast<qsizetype>(std::size(kSizes)));
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(sizes.contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    // QIcon may hand back a smaller pixmap than the one asked for, so the size is settled before
    // any pixel is read.
    ASSERT_EQ(image.size(), QSize(size, size));
    ExpectIconShape(image);
  }
  EXPECT_TRUE(ProgramIcon(kIconProgram + 1).isNull());
}

TEST_F(ProgramIconTest, BuildTreeHoldsTheIconThemeTheDesktopEntryInstalls) {
  for (int size : kSizes) {
    SCOPED_TRACE(size);
    // A single arg() fills both %1 marks, so 48 gives the folder 48x48.
    const QString path =
        QStringLiteral(CALYXON_ICON_DIR "/hicolor/%1x%1/apps/" CALYXON_ICON_NAME ".png").arg(size);
    // A missing or unreadable file gives a null image of size 0 by 0, which the size check below
    // catches.
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(size, size)) << path.toStdString();
    ExpectIconShape(image.convertToFormat(QImage::Format_ARGB32));
  }
  QFile svg(QStringLiteral(CALYXON_ICON_DIR "/hicolor/scalable/apps/" CALYXON_ICON_NAME ".svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QLatin1String("svg"));
  EXPECT_EQ(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 256 256"));
  int shapes = 0;
  // Visits elements at any depth. The loop ends at the end of the document or at a parse error,
  // and hasError() afterwards tells the two apart.
  while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
    if (xml.isStartElement() &&
        (xml.name() == QLatin1String("circle") || xml.name() == QLatin1String("rect") ||
         xml.name() == QLatin1String("line")))
      ++shapes;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(shapes, 10);
}

}  // namespace
