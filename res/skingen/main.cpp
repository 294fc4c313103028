// calyxon-skingen: draws every skin bitmap and writes the skin pack the program links,
// or draws the program icon.
//   calyxon-skingen <skin.pack> [--scale 2] [--preview <folder>]
//   calyxon-skingen --icons <folder> <name>
// --scale 2 draws the pack of the dense screens: every bitmap at twice its size, drawn
// (not resampled) with QPainter in the same logical coordinates.
// --icons writes the icon as an icon theme: <folder>/hicolor/<N>x<N>/apps/<name>.png for
// every bitmap size and <folder>/hicolor/scalable/apps/<name>.svg.
// --preview also writes each bitmap as <id>.bmp and <id>.png (<id>@2x.… at scale 2) into
// the folder, for
// looking at the artwork. Runs on Qt's offscreen platform; needs the Liberation Sans
// Narrow files of fonts-liberation.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <vector>

#include "res/SkinLayout.h"
#include "res/SkinPack.h"
#include "res/skingen/Icon.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

#ifndef CALYXON_FONT_DIR
#define CALYXON_FONT_DIR "/usr/share/fonts/truetype/liberation"
#endif

namespace {

using namespace Calyxon;

bool LoadFonts() {
  for (const char* file : {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"}) {
    const QString path = QStringLiteral(CALYXON_FONT_DIR "/") + QLatin1String(file);
    if (QFontDatabase::addApplicationFont(path) < 0) {
      std::fprintf(stderr, "calyxon-skingen: cannot load %s (package fonts-liberation)\n",
                   qPrintable(path));
      return false;
    }
  }
  const QFontInfo info(SkinGen::LegendFont(8));
  if (info.family() != QLatin1String(SkinGen::kLegendFamily)) {
    std::fprintf(stderr, "calyxon-skingen: legend font resolves to %s, not %s\n",
                 qPrintable(info.family()), SkinGen::kLegendFamily);
    return false;
  }
  return true;
}

int WriteIcons(const QString& folder, const QString& name) {
  for (int size : SkinGen::kIconSizes) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QDir().mkpath(dir) || !SkinGen::PaintIcon(size).save(path, "PNG")) {
      std::fprintf(stderr, "calyxon-skingen: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString dir = folder + QStringLiteral("/hicolor/scalable/apps");
  QSaveFile svg(dir + QLatin1Char('/') + name + QStringLiteral(".svg"));
  const QByteArray text = SkinGen::IconSvg().toUtf8();
  if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly) || svg.write(text) != text.size() ||
      !svg.commit()) {
    std::fprintf(stderr, "calyxon-skingen: cannot write %s\n", qPrintable(svg.fileName()));
    return 1;
  }
  return 0;
}

std::size_t AlignUp(std::size_t n) {
  return (n + Res::kSkinPackAlignment - 1) / Res::kSkinPackAlignment * Res::kSkinPackAlignment;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef CALYXON_SKINGEN_FONTCONFIG
  // Fonts and their rendering settings come from our own configuration only, never from
  // the machine's, so the skin is the same on every machine.
  qputenv("FONTCONFIG_FILE", CALYXON_SKINGEN_FONTCONFIG);
#endif
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QLatin1String("--icons")) return WriteIcons(args[2], args[3]);
  int scale = 1;
  QString previewDir;
  bool usable = args.size() >= 2 && !args[1].startsWith(QLatin1String("--"));
  for (qsizetype i = 2; usable && i < args.size(); i += 2) {
    if (i + 1 >= args.size()) {
      usable = false;
    } else if (args[i] == QLatin1String("--scale") &&
               (args[i + 1] == QLatin1String("1") || args[i + 1] == QLatin1String("2"))) {
      scale = args[i + 1].toInt();
    } else if (args[i] == QLatin1String("--preview")) {
      previewDir = args[i + 1];
    } else {
      usable = false;
    }
  }
  if (!usable) {
    std::fprintf(stderr,
                 "usage: calyxon-skingen <skin.pack> [--scale 2] [--preview <folder>]\n"
                 "       calyxon-skingen --icons <folder> <name>\n");
    return 2;
  }
  if (!LoadFonts()) return 1;
  if (!previewDir.isEmpty()) QDir().mkpath(previewDir);
  SkinGen::SetDrawingScale(scale);

  const auto layouts = Res::SkinLayouts();
  std::vector<QImage> images;
  images.reserve(layouts.size());
  for (const Res::SkinLayout& layout : layouts) {
    QImage image = SkinGen::PaintSkin(layout);
    if (image.isNull() || image.width() != layout.width * scale ||
        image.height() != layout.height * scale ||
        (image.format() != QImage::Format_RGB32 &&
         image.format() != QImage::Format_ARGB32_Premultiplied)) {
      std::fprintf(stderr, "calyxon-skingen: bitmap %d was not drawn at %dx%d RGB32 or ARGB32\n",
                   layout.id, layout.width * scale, layout.height * scale);
      return 1;
    }
    if (!previewDir.isEmpty()) {
      const QString base = previewDir + QLatin1Char('/') + QString::number(layout.id) +
                           (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale));
      if (!image.save(base + QStringLiteral(".bmp")) ||
          !image.save(base + QStringLiteral(".png"))) {
        std::fprintf(stderr, "calyxon-skingen: cannot write %s\n", qPrintable(base));
        return 1;
      }
    }
    images.push_back(std::move(image));
  }

  // A legend too long for its key or panel would be cut off or run into its edge.
  if (const QStringList overflows = SkinGen::LegendOverflows(); !overflows.isEmpty()) {
    for (const QString& o : overflows)
      std::fprintf(stderr, "calyxon-skingen: legend does not fit: %s\n", qPrintable(o));
    return 1;
  }

  // Header, entry table, then each bitmap's pixels at an aligned offset.
  std::size_t size = AlignUp(Res::kSkinPackHeaderSize + layouts.size() * Res::kSkinPackEntrySize);
  std::vector<std::size_t> offsets;
  for (const QImage& image : images) {
    offsets.push_back(size);
    size = AlignUp(size + static_cast<std::size_t>(image.width()) * image.height() * 4);
  }
  std::vector<uint8_t> pack(size, 0);
  // Cannot happen (the header alone is 16 bytes); tells the optimiser that the writes
  // below never go through a null pointer.
  if (pack.data() == nullptr) return 1;
  Res::WriteLE32(pack, 0, Res::kSkinPackMagic);
  Res::WriteLE32(pack, 4, Res::kSkinPackVersion);
  Res::WriteLE32(pack, 8, static_cast<uint32_t>(layouts.size()));
  Res::WriteLE32(pack, 12, static_cast<uint32_t>(scale));
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const QImage& image = images[i];
    const std::size_t at = Res::kSkinPackHeaderSize + i * Res::kSkinPackEntrySize;
    Res::WriteLE32(pack, at, static_cast<uint32_t>(layouts[i].id));
    Res::WriteLE32(pack, at + 4, static_cast<uint32_t>(image.width()));
    Res::WriteLE32(pack, at + 8, static_cast<uint32_t>(image.height()));
    Res::WriteLE32(pack, at + 12,
                   image.format() == QImage::Format_ARGB32_Premultiplied
                       ? Res::kSkinPackPremultiplied
                       : Res::kSkinPackOpaque);
    Res::WriteLE32(pack, at + 16, static_cast<uint32_t>(offsets[i]));
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
      std::memcpy(pack.data() + offsets[i] + rowBytes * static_cast<std::size_t>(y),
                  image.constScanLine(y), rowBytes);
    }
  }

  QSaveFile out(args[1]);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(reinterpret_cast<const char*>(pack.data()), static_cast<qint64>(pack.size())) !=
          static_cast<qint64>(pack.size()) ||
      !out.commit()) {
    std::fprintf(stderr, "calyxon-skingen: cannot write %s\n", qPrintable(args[1]));
    return 1;
  }
  return 0;
}
