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
  // `scale`: device pixels per logical pixel of every picture (2 for a dense screen's).
  Gallery(const QDir& folder, const FontControl& font, int scale = 1)
      : folder_(folder), font_(font), scale_(scale) {}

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
  // Renders a widget (and its children) as it would appear on a screen of the scale.
  QImage Shot(QWidget& widget) const;
  // A picture of a logical size at the scale, filled dark grey.
  QImage Sheet(int width, int height) const;

  QDir folder_;
  const FontControl& font_;
  int scale_;
  std::vector<std::pair<QString, QImage>> shots_;
  int written_ = 0;
  int failed_ = 0;
};

}  // namespace Calyxon::GUI
