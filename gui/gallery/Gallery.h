// The widget gallery: renders widgets in their states into PNG files of one folder, so
// that the skin and the painting code can be looked at without the whole panel.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace Calyxon::GUI {

class FontControl;

class Gallery {
 public:
  Gallery(const QDir& folder, const FontControl& font) : folder_(folder), font_(font) {}

  void Buttons();
  void Bitmaps();
  void Selectors();
  void Sliders();
  void Knobs();
  void Meters();
  void NumberDisplays();
  // The program icon at each of its bitmap sizes.
  void Icons();
  // One sheet of everything written so far, each image under its name, at twice the size.
  void Overview();

  // Number of files written and failed so far.
  int Written() const { return written_; }
  int Failed() const { return failed_; }

 private:
  void Save(const QString& name, const QImage& image);
  // Counts a widget that could not be set up (a missing skin bitmap, a refused range) as
  // a failure of the run.
  void Check(bool ok);
  // Renders a widget (and its children) as it would appear on screen.
  static QImage Shot(QWidget& widget);

  QDir folder_;
  const FontControl& font_;
  std::vector<std::pair<QString, QImage>> shots_;
  int written_ = 0;
  int failed_ = 0;
};

}  // namespace Calyxon::GUI
