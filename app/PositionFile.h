// The main window's position file: a small XML document, root "Settings" holding
// "Position" with "Left" and "Top", the window's screen position in pixels. It is
// written atomically when the window closes and read when it opens; a value that would
// put the window's corner off the screen is refused for that coordinate alone.
#pragma once

#include <QPoint>
#include <QSize>
#include <string>

namespace Calyxon::App {

// <config>/<window text>.xml.
[[nodiscard]] std::string PositionFilePath();

// The position read from the file at `path`, starting from `current`: each "Left" in
// 0 <= x < screen width and each "Top" in 0 <= y < screen height found in a "Position"
// child of the root (whatever the root is named) replaces that coordinate; the last
// one wins. A missing or malformed file leaves `current`.
[[nodiscard]] QPoint ReadPosition(const std::string& path, QPoint current, QSize screen);

// Writes the position; false when the file could not be written (the old one stays).
[[nodiscard]] bool WritePosition(const std::string& path, QPoint position);

}  // namespace Calyxon::App
