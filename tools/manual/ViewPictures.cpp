// calyxon_help_view_pictures <folder>: the manual's pictures of the panel, rendered from the
// control panel view itself on one simulated unit with its meters silent: the header alone
// and one picture per kind of page. Runs on Qt's offscreen platform with the program's
// settings folder in a temporary folder, so that a build never touches the user's files.
#include <stdlib.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/view/MainView.h"
#include "hardware/Devices.h"
#include "platform/Driver.h"
#include "sim/SimDriver.h"

namespace {

struct Picture {
  const char* file;
  int page;
  bool headerOnly;
};

constexpr Picture kPictures[] = {
    {"header.png", 0, true}, {"inputs.png", 0, false}, {"outputs.png", 1, false},
    {"mixes.png", 2, false}, {"adat.png", 8, false},   {"diagram.png", 9, false},
};

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 483;
constexpr int kHeaderHeight = 121;

// Delivers what the view posts to itself until nothing is left.
void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: calyxon_help_view_pictures <folder>\n");
    return 2;
  }
  std::string config =
      (std::filesystem::temp_directory_path() / "calyxon-pictures-XXXXXX").string();
  if (mkdtemp(config.data()) == nullptr) return 1;
  setenv("CALYXON_CONFIG_DIR", config.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  int status = 0;
  {
    QApplication app(argc, argv);
    Calyxon::Sim::Options options;
    options.signals = Calyxon::Sim::SignalMode::Off;
    Calyxon::Platform::InstallDriver(Calyxon::Sim::SimDriver::Create(options));
    auto view = std::make_unique<Calyxon::GUI::MainView>(nullptr);
    view->resize(kViewWidth, kViewHeight);
    if (!view->Initialise(&Calyxon::Hardware::Devices::Instance())) {
      std::fprintf(stderr, "calyxon_help_view_pictures: the view cannot be built\n");
      status = 1;
    }
    for (const Picture& picture : kPictures) {
      if (status != 0) break;
      view->SelectPage(picture.page);
      Settle();
      const QRect area(0, 0, kViewWidth, picture.headerOnly ? kHeaderHeight : kViewHeight);
      const QImage image = view->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
      const QString path =
          QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QLatin1String(picture.file);
      if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "calyxon_help_view_pictures: cannot write %s\n", qPrintable(path));
        status = 1;
      }
    }
    view.reset();
    Calyxon::Hardware::Devices::Instance().Close();
    Calyxon::Platform::InstallDriver(nullptr);
  }
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return status;
}
