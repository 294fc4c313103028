// calyxon-gallery <folder>: renders every widget kind of the panel in its states into PNG
// files in <folder>, on Qt's offscreen platform unless another one is named.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "gui/gallery/Gallery.h"
#include "gui/widgets/FontControl.h"
#include "res/PanelFont.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: calyxon-gallery <folder>\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "calyxon-gallery: cannot create %s\n", argv[1]);
    return 1;
  }
  // The panel's own font, linked into the program.
  if (!Calyxon::Res::LoadPanelFont()) {
    std::fprintf(stderr, "calyxon-gallery: the panel font cannot be loaded\n");
    return 1;
  }
  const QFont font = Calyxon::Res::PanelFont();
  Calyxon::GUI::FontControl shared;
  shared.CopyFrom(&font);

  Calyxon::GUI::Gallery gallery(folder, shared);
  gallery.Buttons();
  gallery.Bitmaps();
  gallery.Selectors();
  gallery.Sliders();
  gallery.Knobs();
  gallery.Meters();
  gallery.NumberDisplays();
  gallery.Icons();
  gallery.Overview();
  std::printf("%d images written to %s\n", gallery.Written(), argv[1]);
  if (gallery.Failed() != 0) {
    std::fprintf(stderr, "calyxon-gallery: %d images could not be written\n", gallery.Failed());
    return 1;
  }
  return 0;
}
