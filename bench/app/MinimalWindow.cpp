// The floor of the panel's start: the least a Qt program does to show the same picture.
// A frameless translucent window painting the panel's background bitmap (same pixel
// format, its outside transparent; the scale-2 picture on a dense screen) and one line of
// text in the panel's font, connected to the session bus as the panel is, with the given
// number of hidden child widgets. It loads the font configuration on a thread from its
// start as the panel does, so that the panel's start is compared with the same trick. It
// prints the monotonic clock (ns) when its first frame is painted and ends.
#include <fontconfig/fontconfig.h>
#include <time.h>

#include <QApplication>
#include <QDBusConnection>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "res/PanelFont.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace {

class Frame : public QWidget {
 public:
  Frame() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
  }
  QImage background;
  QImage dense;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (devicePixelRatioF() > 1 && !dense.isNull()) {
      p.drawImage(rect(), dense);
    } else {
      p.drawImage(QPoint(0, 0), background);
    }
    p.setFont(Calyxon::Res::PanelFont());
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width(), 40), Qt::AlignCenter, QStringLiteral("Calyxon 0.00 dB"));
    if (reported_) return;
    reported_ = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::thread fonts([] { (void)FcInit(); });
  QApplication app(argc, argv);
  fonts.join();
  if (!QDBusConnection::sessionBus().isConnected()) return 1;
  const int children = argc > 1 ? std::atoi(argv[1]) : 0;
  Frame frame;
  frame.background = Calyxon::Res::SkinImage(Calyxon::Res::kBitmapBackground);
  frame.dense = Calyxon::Res::SkinImage(Calyxon::Res::kBitmapBackground, 2);
  frame.resize(frame.background.size());
  for (int i = 0; i < children; ++i) (new QWidget(&frame))->hide();
  frame.show();
  return app.exec();
}
