// calyxon-gallery [--scale 2] <folder>: renders every widget kind of the panel in its
// states into PNG files in <folder>, on Qt's offscreen platform unless another one is
// named. --scale 2: as a screen of twice the density shows them (each picture twice the
// size in pixels, drawn from the skin's scale-2 set).
// calyxon-gallery [--scale 2] --view <folder>: the ten pages of the control panel view.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "gui/gallery/Gallery.h"
#ifdef CALYXON_GALLERY_VIEW
#include "gui/gallery/GalleryView.h"
#endif
#include "gui/widgets/FontControl.h"
#include "res/PanelFont.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int first = 1;
  int scale = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--scale") == 0) {
    scale = std::strcmp(argv[2], "1") == 0 ? 1 : std::strcmp(argv[2], "2") == 0 ? 2 : 0;
    first = 3;
  }
  const bool viewPages = argc == first + 2 && std::strcmp(argv[first], "--view") == 0;
  if (scale == 0 || (argc != first + 1 && !viewPages)) {
    std::fprintf(stderr, "usage: calyxon-gallery [--scale 2] [--view] <folder>\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  QDir folder(QString::fromLocal8Bit(path));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "calyxon-gallery: cannot create %s\n", path);
    return 1;
  }
  // The panel's own font, linked into the program.
  if (!Calyxon::Res::LoadPanelFont()) {
    std::fprintf(stderr, "calyxon-gallery: the panel font cannot be loaded\n");
    return 1;
  }
  const QFont font = Calyxon::Res::PanelFont();
  if (viewPages) {
#ifdef CALYXON_GALLERY_VIEW
    // The view copies the main window's font; here the application's stands in for it.
    QApplication::setFont(font);
    const int failed = Calyxon::GUI::RenderViewPages(folder, scale);
    if (failed != 0) {
      std::fprintf(stderr, "calyxon-gallery: %d view pictures could not be written\n",
                   failed < 0 ? 10 : failed);
      return 1;
    }
    std::printf("10 view pages written to %s\n", path);
    return 0;
#else
    std::fprintf(stderr, "calyxon-gallery: built without the view\n");
    return 2;
#endif
  }
  Calyxon::GUI::FontControl shared;
  shared.CopyFrom(&font);

  Calyxon::GUI::Gallery gallery(folder, shared, scale);
  gallery.Buttons();
  gallery.Bitmaps();
  gallery.Selectors();
  gallery.Sliders();
  gallery.Knobs();
  gallery.Meters();
  gallery.NumberDisplays();
  gallery.Icons();
  gallery.Overview();
  std::printf("%d images written to %s\n", gallery.Written(), path);
  if (gallery.Failed() != 0) {
    std::fprintf(stderr, "calyxon-gallery: %d images could not be written\n", gallery.Failed());
    return 1;
  }
  return 0;
}
