/*
 * Translates DrawText format bits into Qt flags, choosing one horizontal and one vertical
 * alignment.
 */
#include "gui/widgets/TextFormat.h"

#include <Qt>

namespace Calyxon::GUI {

int QtTextFlags(std::uint32_t format) {
  int flags = 0;
  // Centre wins over right when both bits are set; 0x25 gives AlignHCenter, TextSingleLine and
  // AlignVCenter.
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop | Qt::TextWordWrap;
  }
  return flags;
}

}  // namespace Calyxon::GUI
