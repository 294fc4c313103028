// Links the icon bitmaps that the skin generator wrote into the build tree (.incbin, as
// the skin pack) and builds the QIcon from them.
#include "res/ProgramIcon.h"

#include <QImage>
#include <cstdint>
#include <span>

#include "res/ResourceIds.h"

#if !defined(CALYXON_ICON_DIR) || !defined(CALYXON_ICON_NAME)
#error "CALYXON_ICON_DIR and CALYXON_ICON_NAME must name the generated icon theme"
#endif

// Adjacent string literals join into one path, so the directory and name macros must themselves be
// string literals; 16 gives a path ending in "/hicolor/16x16/apps/", the name and ".png".
#define CALYXON_ICON_FILE(n) \
  CALYXON_ICON_DIR "/hicolor/" #n "x" #n "/apps/" CALYXON_ICON_NAME ".png"
// The begin and end labels bracket the file's bytes, with end one past the last. The pushsection
// and popsection pair restores the section the compiler was emitting into.
#define CALYXON_LINK_ICON(n)                           \
  asm(".pushsection .rodata.calyxon_icon, \"a\"\n" \
      ".globl calyxon_icon_" #n "_begin\n"          \
      ".hidden calyxon_icon_" #n "_begin\n"         \
      "calyxon_icon_" #n "_begin:\n"                \
      ".incbin \"" CALYXON_ICON_FILE(n) "\"\n"      \
      ".globl calyxon_icon_" #n "_end\n"            \
      ".hidden calyxon_icon_" #n "_end\n"           \
      "calyxon_icon_" #n "_end:\n"                  \
      ".popsection\n");   \
  extern "C" const uint8_t calyxon_icon_##n##_begin[]; \
  extern "C" const uint8_t calyxon_icon_##n##_end[];

CALYXON_LINK_ICON(16)
CALYXON_LINK_ICON(32)
CALYXON_LINK_ICON(48)
CALYXON_LINK_ICON(64)
CALYXON_LINK_ICON(128)
CALYXON_LINK_ICON(256)

namespace Calyxon::Res {

QIcon ProgramIcon(int id) {
  if (id != kIconProgram) return {};
  // Each span takes its length from the distance between the two labels. A new size needs both a
  // CALYXON_LINK_ICON line and a row here.
  const std::span<const uint8_t> files[] = {
      {calyxon_icon_16_begin, calyxon_icon_16_end},
      {calyxon_icon_32_begin, calyxon_icon_32_end},
      {calyxon_icon_48_begin, calyxon_icon_48_end},
      {calyxon_icon_64_begin, calyxon_icon_64_end},
      {calyxon_icon_128_begin, calyxon_icon_128_end},
      {calyxon_icon_256_begin, calyxon_icon_256_end},
  };
  QIcon icon;
  for (std::span<const uint8_t> file : files) {
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(file.data()),
                                          static_cast<int>(file.size()));
    // A bitmap that Qt cannot decode is skipped, so the icon keeps the other sizes and is null
    // only if none decodes.
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace Calyxon::Res
