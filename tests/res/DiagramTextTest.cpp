// The diagram page's texts against their boxes, in the face and sizes the page is drawn
// with: every title and line fits its box less the margins on one line, the stack of a
// block's texts fits its height, and the small texts are large and bright enough to read
// on the block's face at 100 %.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <cmath>

#include "res/skingen/DiagramLayout.h"

namespace Calyxon::SkinGen::Diagram {
namespace {

constexpr double kDotsPerInch = 96;
constexpr double kMinimumPixels = 8;
constexpr double kMinimumContrast = 4.5;  // the usual floor for small text

class DiagramText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "res_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) app_ = new QGuiApplication(argc, argv);
    for (const char* file : {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"})
      fontsLoaded_ =
          fontsLoaded_ && QFontDatabase::addApplicationFont(QStringLiteral(CALYXON_FONT_DIR "/") +
                                                            QString::fromLatin1(file)) >= 0;
  }

  // The application goes with the suite: the fonts it added are fontconfig's until then.
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(fontsLoaded_);
    // The page bitmap is a 96-dpi image: the face is measured on one.
    page_ = QImage(8, 8, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(kDotsPerInch / 0.0254));
    page_.setDotsPerMeterX(dotsPerMeter);
    page_.setDotsPerMeterY(dotsPerMeter);
  }

  double Width(const char* text, double pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPointSizeF(pixels * 72.0 / kDotsPerInch);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return QFontMetricsF(font, &page_).horizontalAdvance(QString::fromUtf8(text));
  }

  static QGuiApplication* app_;
  static bool fontsLoaded_;
  QImage page_;
};
QGuiApplication* DiagramText::app_ = nullptr;
bool DiagramText::fontsLoaded_ = true;

double Luminance(int rgb) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

double Contrast(int a, int b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(DiagramText, EveryBlocksTitleAndLinesFitItsBoxWithMargins) {
  for (const Block& block : kBlocks) {
    SCOPED_TRACE(block.title);
    const double room = block.box.width - 2 * kMargin;
    EXPECT_LE(Width(block.title, kTitlePixels, true), room);
    int lines = 0;
    for (const char* line : block.lines) {
      if (!line) break;
      SCOPED_TRACE(line);
      EXPECT_LE(Width(line, kLinePixels, false), room);
      ++lines;
    }
    EXPECT_LE(kTitleHeight + lines * kLineHeight, block.box.height - 2 * kMargin);
  }
}

TEST_F(DiagramText, EveryLabelFitsItsRoomOnOneLine) {
  for (const Label& label : kLabels) {
    SCOPED_TRACE(label.text);
    EXPECT_LE(Width(label.text, kLinePixels, false), label.box.width);
  }
}

TEST_F(DiagramText, TheSmallTextsAreLargeAndBrightEnoughToRead) {
  EXPECT_GE(kLinePixels, kMinimumPixels);
  EXPECT_GE(kTitlePixels, kMinimumPixels);
  EXPECT_GE(kLineHeight, kLinePixels);
  EXPECT_GE(Contrast(kTextRgb, kFaceTopRgb), kMinimumContrast);
  EXPECT_GE(Contrast(kTextRgb, kFaceBottomRgb), kMinimumContrast);
}

}  // namespace
}  // namespace Calyxon::SkinGen::Diagram
