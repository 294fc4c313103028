// Links the panel's font file, taken from the build machine's fonts-liberation, into
// the program (.incbin, as the skin pack) and hands it to Qt's font database from there.
#include "res/PanelFont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>
#include <cstdint>

#ifndef CALYXON_PANEL_FONT_FILE
#error "CALYXON_PANEL_FONT_FILE must name the panel's font file"
#endif

asm(".pushsection .rodata.calyxon_panel_font, \"a\"\n"
    ".balign 16\n"
    ".globl calyxon_panel_font_begin\n"
    ".hidden calyxon_panel_font_begin\n"
    "calyxon_panel_font_begin:\n"
    ".incbin \"" CALYXON_PANEL_FONT_FILE
    "\"\n"
    ".globl calyxon_panel_font_end\n"
    ".hidden calyxon_panel_font_end\n"
    "calyxon_panel_font_end:\n"
    ".popsection\n");

extern "C" const uint8_t calyxon_panel_font_begin[];
extern "C" const uint8_t calyxon_panel_font_end[];

namespace Calyxon::Res {
namespace {

const QString kFamily = QStringLiteral("Liberation Sans Narrow");

// The family the font database registered the linked face under; empty when it refused.
const QString& LoadedFamily() {
  static const QString family = [] {
    const auto size = static_cast<qsizetype>(calyxon_panel_font_end - calyxon_panel_font_begin);
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(calyxon_panel_font_begin), size));
    if (id < 0) return QString();
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

}  // namespace

bool LoadPanelFont() { return !LoadedFamily().isEmpty(); }

QFont PanelFont() {
  const QString& family = LoadedFamily();
  QFont font(family.isEmpty() ? kFamily : family);
  font.setPixelSize(kPanelFontPixelSize);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace Calyxon::Res
