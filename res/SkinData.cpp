// Links the skin pack that the skin generator wrote into the build tree. The assembler
// takes the file's bytes verbatim (.incbin): there is no array initialiser to compile,
// and the pixels land in read-only memory, aligned for 32-bit pixel words, ready to be
// wrapped by QImage without a copy.
#include "res/SkinData.h"

#ifndef CALYXON_SKIN_PACK
#error "CALYXON_SKIN_PACK must name the generated skin pack"
#endif

asm(".pushsection .rodata.calyxon_skin_pack, \"a\"\n"
    ".balign 16\n"
    ".globl calyxon_skin_pack_begin\n"
    ".hidden calyxon_skin_pack_begin\n"
    "calyxon_skin_pack_begin:\n"
    ".incbin \"" CALYXON_SKIN_PACK
    "\"\n"
    ".globl calyxon_skin_pack_end\n"
    ".hidden calyxon_skin_pack_end\n"
    "calyxon_skin_pack_end:\n"
    ".popsection\n");

extern "C" const uint8_t calyxon_skin_pack_begin[];
extern "C" const uint8_t calyxon_skin_pack_end[];

namespace Calyxon::Res {

std::span<const uint8_t> SkinPackData() { return {calyxon_skin_pack_begin, calyxon_skin_pack_end}; }

}  // namespace Calyxon::Res
