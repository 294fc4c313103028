#include "gui/gallery/GalleryView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "gui/view/MainView.h"
#include "hardware/Devices.h"
#include "platform/Driver.h"
#include "sim/SimDriver.h"

namespace Calyxon::GUI {
namespace {

constexpr const char* kPageNames[] = {"input",    "output",   "mix-ao12", "mix-ao34",
                                      "mix-ao56", "mix-ao78", "mix-do12", "mix-headphones",
                                      "adat",     "diagram"};
// Enough meter reads for the unit's levels to settle on every meter.
constexpr int kTicksPerPage = 30;

void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

}  // namespace

int RenderViewPages(const QDir& folder, int scale) {
  // The directory writes its settings file when it closes: keep it out of the user's own.
  QTemporaryDir config;
  if (!config.isValid()) return -1;
  setenv("CALYXON_CONFIG_DIR", config.path().toLocal8Bit().constData(), 1);

  // One unit with a microphone and an instrument plugged in, the ADAT port used both ways.
  Calyxon::Sim::Options options;
  options.inputs = {Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Instrument,
                    Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Mic};
  Calyxon::Platform::InstallDriver(Calyxon::Sim::SimDriver::Create(options));
  auto& devices = Hardware::Devices::Instance();
  int failed = 0;
  {
    MainView view(nullptr);
    if (!view.Initialise(&devices)) return -1;
    Settle();
    if (Hardware::UnitLease unit = devices.LeaseSelectedUnit()) {
      (void)unit->SetUnitItem(Hardware::UnitItem::kAdatMode, 3);
      // The first input pair of every mix as one stereo strip.
      for (int m = 0; m < Hardware::kMixCount; ++m)
        (void)unit->SetMixElement(m, 2, Hardware::MixElement::kLink, 1);
    }
    // The header shows the new ADAT mode, as after a selection of the unit.
    Send(view, Message{WM_APP_UNIT_SELECTED, 0, 0});
    Settle();
    view.show();
    for (int page = 0; page < kPageCount; ++page) {
      view.SelectPage(page);
      for (int t = 0; t < kTicksPerPage && view.MeterTimer() != MainView::kNoTimer; ++t)
        Send(view, Message{WM_TIMER, static_cast<WPARAM>(view.MeterTimer()), 0});
      Settle();
      QImage shot = view.grab().toImage();
      if (scale != 1) {
        shot = QImage(view.size() * scale, QImage::Format_RGB32);
        shot.setDevicePixelRatio(scale);
        view.render(&shot);
      }
      const QString name =
          QStringLiteral("page-%1-%2.png").arg(page).arg(QLatin1StringView(kPageNames[page]));
      if (!shot.save(folder.filePath(name))) ++failed;
    }
  }
  Calyxon::Platform::InstallDriver(nullptr);
  unsetenv("CALYXON_CONFIG_DIR");
  return failed;
}

}  // namespace Calyxon::GUI
