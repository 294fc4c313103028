// Sizes and frame layouts of the skin bitmaps. Two-frame strips hold the off look on the
// left and the on look on the right; selector list strips hold the normal row on the
// left and the highlighted row on the right; the meter strip holds the unlit bar on the
// left and the lit bar on the right.
#include "res/SkinLayout.h"

#include <algorithm>
#include <array>

#include "res/ResourceIds.h"

namespace Calyxon::Res {
namespace {

// Each row gives the id, the width and height of the whole strip in logical pixels, the number of
// frames side by side, and the painter. One frame is the width divided by the count: the pan
// knob's 1640 over 41 frames is 40 pixels, and the volume strips' 6, 8, 8 and 7 frames of 104
// pixels make 29. Rows go by id, not by use, which is why related parts are interleaved. SkinImage
// refuses a pack entry whose size differs from width and height times the scale, so the header
// must be 1280x242 at scale 2.
constexpr std::array kLayouts = {
    // Main window: background and its two push buttons.
    SkinLayout{kBitmapBackground, 703, 678, 1, SkinPainter::MainWindow},
    SkinLayout{kBitmapCloseButton, 29, 10, 1, SkinPainter::MainWindow},
    SkinLayout{kBitmapMinimiseButton, 29, 10, 1, SkinPainter::MainWindow},
    // View header and page backgrounds.
    SkinLayout{kBitmapHeader, 640, 121, 1, SkinPainter::Header},
    SkinLayout{kBitmapInputPage, 640, 358, 1, SkinPainter::InputPage},
    SkinLayout{kBitmapOutputPage, 640, 358, 1, SkinPainter::OutputPage},
    SkinLayout{kBitmapMixPage, 640, 358, 1, SkinPainter::MixPage},
    SkinLayout{kBitmapAdatPage, 640, 358, 1, SkinPainter::AdatPage},
    // Page tabs: off, on.
    SkinLayout{kBitmapTabInput, 158, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabOutput, 186, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabMixAo12, 92, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabMixAo34, 92, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabMixAo56, 92, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabMixAo78, 92, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabMixDo12, 92, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabMixHeadphones, 92, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabAdat, 122, 17, 2, SkinPainter::Tab},
    SkinLayout{kBitmapTabDiagram, 128, 17, 2, SkinPainter::Tab},
    // Selector parts (list strips: normal, highlighted).
    SkinLayout{kBitmapUnitSelectorButton, 70, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapUnitSelectorList, 540, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector70List, 140, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapUnitSelectorText, 200, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector60Button, 60, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector60List, 120, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector90Button, 90, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector90List, 180, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector70Button, 70, 16, 1, SkinPainter::SelectorPart},
    // Header push buttons: help, save, load.
    SkinLayout{kBitmapHelpButton, 36, 36, 1, SkinPainter::PushButton},
    SkinLayout{kBitmapSelector80Button, 80, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector80List, 160, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSaveButton, 36, 36, 1, SkinPainter::PushButton},
    SkinLayout{kBitmapLoadButton, 36, 36, 1, SkinPainter::PushButton},
    SkinLayout{kBitmapIdentify, 140, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapLineUpPlus4, 40, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapLineUpMinus10, 40, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapClipsafe, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapPhantom, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapPhase, 80, 16, 2, SkinPainter::KeyStrip},
    // Fader track and thumbs.
    SkinLayout{kBitmapFaderTrack, 20, 199, 1, SkinPainter::FaderPart},
    SkinLayout{kBitmapInstThumb, 14, 33, 1, SkinPainter::FaderPart},
    SkinLayout{kBitmapMicThumb, 14, 33, 1, SkinPainter::FaderPart},
    SkinLayout{kBitmapFilterFlat, 40, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector56InputButton, 56, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapNumberWindow, 40, 16, 1, SkinPainter::NumberWindow},
    SkinLayout{kBitmapSelector56OutputButton, 56, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector56List, 112, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapDiUnlocked, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapDiAsync, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapMidSide, 172, 16, 2, SkinPainter::KeyStrip},
    // Meter strip: unlit, lit.
    SkinLayout{kBitmapMeter, 34, 159, 2, SkinPainter::Meter},
    // Indicators: overload, Clipsafe activity.
    SkinLayout{kBitmapOverload, 34, 19, 2, SkinPainter::Indicator},
    SkinLayout{kBitmapClipsafeActivity, 34, 19, 2, SkinPainter::Indicator},
    // Input type pictures: INST, MIC, LINE.
    SkinLayout{kBitmapPictureInst, 40, 16, 1, SkinPainter::Picture},
    SkinLayout{kBitmapPictureMic, 40, 16, 1, SkinPainter::Picture},
    SkinLayout{kBitmapPictureLine, 40, 16, 1, SkinPainter::Picture},
    SkinLayout{kBitmapMasterAssign, 80, 16, 2, SkinPainter::KeyStrip},
    // Master volume knob, 29 frames over four strips.
    SkinLayout{kBitmapVolumeKnob1, 624, 104, 6, SkinPainter::Knob},
    SkinLayout{kBitmapVolumeKnob2, 832, 104, 8, SkinPainter::Knob},
    SkinLayout{kBitmapVolumeKnob3, 832, 104, 8, SkinPainter::Knob},
    SkinLayout{kBitmapVolumeKnob4, 728, 104, 7, SkinPainter::Knob},
    SkinLayout{kBitmapMute, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapHeadphoneBus, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapVolumeNumberWindow, 40, 16, 1, SkinPainter::NumberWindow},
    // Bus name pictures: AO1/2, AO3/4, AO5/6, AO7/8, DO1/2, headphones.
    SkinLayout{kBitmapBusAo12, 40, 15, 1, SkinPainter::Picture},
    SkinLayout{kBitmapBusAo34, 40, 15, 1, SkinPainter::Picture},
    SkinLayout{kBitmapBusAo56, 40, 15, 1, SkinPainter::Picture},
    SkinLayout{kBitmapBusAo78, 40, 15, 1, SkinPainter::Picture},
    SkinLayout{kBitmapBusDo12, 40, 15, 1, SkinPainter::Picture},
    SkinLayout{kBitmapBusHeadphones, 40, 15, 1, SkinPainter::Picture},
    SkinLayout{kBitmapMixThumb, 14, 33, 1, SkinPainter::FaderPart},
    // Pan and balance knob: 41 frames.
    SkinLayout{kBitmapPanKnob, 1640, 40, 41, SkinPainter::Knob},
    SkinLayout{kBitmapSolo, 80, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapStereoLink, 172, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapAdatSend, 110, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapAdatReturn, 110, 16, 2, SkinPainter::KeyStrip},
    SkinLayout{kBitmapFilterList, 80, 16, 2, SkinPainter::SelectorPart},
    SkinLayout{kBitmapFilter80Hz, 40, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapFilterRiaa, 40, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapSelector56Disabled, 56, 16, 1, SkinPainter::SelectorPart},
    // Signal-flow diagram page.
    SkinLayout{kBitmapDiagramPage, 640, 358, 1, SkinPainter::Diagram},
    SkinLayout{kBitmapMixSourceDefeated, 56, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapMixSourceButton, 56, 16, 1, SkinPainter::SelectorPart},
    SkinLayout{kBitmapBufferNumberWindow, 40, 16, 1, SkinPainter::NumberWindow},
    SkinLayout{kBitmapVolumeLock, 80, 16, 2, SkinPainter::KeyStrip},
};

// FindSkinLayout's binary search relies on this order, so a row put in the wrong place stops the
// build instead of making lookups miss at run time. Ids must also be unique, which this check does
// not cover: two equal neighbours count as sorted, the search would return the first of them, and
// SkinIds would list the id twice.
static_assert(std::is_sorted(kLayouts.begin(), kLayouts.end(),
                             [](const SkinLayout& a, const SkinLayout& b) { return a.id < b.id; }),
              "skin layouts must be sorted by id");

}  // namespace

// The span views the constant table itself, so nothing is copied and it stays valid for the life
// of the program. Rows come out in ascending id order, and SkinIds depends on that, since it
// copies the ids in the order it meets them without sorting.
std::span<const SkinLayout> SkinLayouts() { return kLayouts; }

// Finds a row by binary search and returns a pointer into the constant table, which the caller
// must not free, or null for an id without a row. SkinImage and SkinSize turn that null into a
// null image and an empty size, so an unknown id is an ordinary result here.
const SkinLayout* FindSkinLayout(int id) {
  // lower_bound gives the first row whose id is not less than the wanted one, which is not yet a
  // match: 130 lands on its own row, but 145 has no row and lands on 146. The comparison takes a
  // row on the left and a plain number on the right, so no dummy SkinLayout has to be built for
  // the search.
  auto it = std::lower_bound(kLayouts.begin(), kLayouts.end(), id,
                             [](const SkinLayout& l, int v) { return l.id < v; });
  // The end test must come first, because an id above the last row, such as 223 after 222, leaves
  // nothing to dereference. The id test then catches gaps and ids below the table: 128, the
  // program icon, lands on 129 and is refused.
  if (it == kLayouts.end() || it->id != id) return nullptr;
  // A std::array iterator need not be a plain pointer, so it is dereferenced and the address of
  // the row taken.
  return &*it;
}

}  // namespace Calyxon::Res
