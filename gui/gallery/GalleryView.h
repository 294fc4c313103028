// The gallery's pictures of the whole control panel view: the ten pages, each filled from
// a simulated unit with live signals.
#pragma once

class QDir;

namespace Calyxon::GUI {

// Writes page-<number>-<name>.png for the ten pages into `folder`, at `scale` device
// pixels per logical pixel; returns the number of pictures that could not be written
// (−1 when the view could not be built).
int RenderViewPages(const QDir& folder, int scale = 1);

}  // namespace Calyxon::GUI
