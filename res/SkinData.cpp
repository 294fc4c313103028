// Links the skin packs that the skin generator wrote into the build tree. The assembler
// takes the files' bytes verbatim (.incbin): there is no array initialiser to compile,
// and the pixels land in read-only memory, aligned for 32-bit pixel words, ready to be
// wrapped by QImage without a copy. Each pack has a section of its own, so that a program
// that never paints at scale 2 never touches (and never maps in) a page of that pack.
#include "res/SkinData.h"

#if !defined(CALYXON_SKIN_PACK) || !defined(CALYXON_SKIN_PACK_2X)
#error "CALYXON_SKIN_PACK and CALYXON_SKIN_PACK_2X must name the generated skin packs"
#endif

#define CALYXON_LINK_PACK(name, file) \
  asm(".pushsection .rodata." name    \
      ", \"a\"\n"                     \
      ".balign 4096\n"                \
      ".globl " name                  \
      "_begin\n"                      \
      ".hidden " name "_begin\n" name \
      "_begin:\n"                     \
      ".incbin \"" file               \
      "\"\n"                          \
      ".globl " name                  \
      "_end\n"                        \
      ".hidden " name "_end\n" name   \
      "_end:\n"                       \
      ".popsection\n")

CALYXON_LINK_PACK("calyxon_skin_pack", CALYXON_SKIN_PACK);
CALYXON_LINK_PACK("calyxon_skin_pack_2x", CALYXON_SKIN_PACK_2X);

extern "C" const uint8_t calyxon_skin_pack_begin[];
extern "C" const uint8_t calyxon_skin_pack_end[];
extern "C" const uint8_t calyxon_skin_pack_2x_begin[];
extern "C" const uint8_t calyxon_skin_pack_2x_end[];

namespace Calyxon::Res {

std::span<const uint8_t> SkinPackData(int scale) {
  if (scale == 1) return {calyxon_skin_pack_begin, calyxon_skin_pack_end};
  if (scale == 2) return {calyxon_skin_pack_2x_begin, calyxon_skin_pack_2x_end};
  return {};
}

}  // namespace Calyxon::Res
