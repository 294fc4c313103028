// The layout of every skin bitmap: its size, how many frames it holds side by side, and
// which painter of the skin generator draws it. The generator draws each bitmap to this
// table and the skin library serves it.
#pragma once

#include <cstdint>
#include <span>

namespace Calyxon::Res {

// The families of skin artwork; each has one painter in the skin generator.
enum class SkinPainter : std::uint8_t {
  MainWindow,  // window background and its two title buttons
  Header,      // the view's header strip
  Tab,         // page tabs
  InputPage,   // page backgrounds
  OutputPage,
  MixPage,
  AdatPage,
  Diagram,
  KeyStrip,      // two-frame keys and status lamps
  PushButton,    // the header's help, save and load buttons
  Indicator,     // overload and Clipsafe activity lamps
  NumberWindow,  // number display backgrounds
  Picture,       // input type and bus name pictures
  SelectorPart,  // selector faces, list strips, the name field, filter pictures
  Knob,          // pan knob and master volume strips
  FaderPart,     // fader track and thumbs
  Meter,         // meter strip
};

struct SkinLayout {
  int id;
  int width;
  int height;
  int frames;  // frames of width / frames pixels each, left to right; 1 for a picture
  SkinPainter painter;
};

// Every skin bitmap, ascending by id.
std::span<const SkinLayout> SkinLayouts();

// The entry for `id`, or null when the skin has no such bitmap.
const SkinLayout* FindSkinLayout(int id);

}  // namespace Calyxon::Res
