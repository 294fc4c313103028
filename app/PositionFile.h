// The main window's position file: a small XML document, root "Settings" holding
// "Position" with "Left" and "Top", the window's screen position in pixels. It is
// written atomically when the window closes and read when it opens; a value that would
// put the window's corner off the screen is refused for that coordinate alone. Only a
// platform that reports and honours window positions keeps the file: a Wayland
// compositor places windows itself and tells a client nothing of where, so there the
// file is neither read nor written (a position from an X11 session stays for the next).
#pragma once

#include <QPoint>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>

namespace Calyxon::App {

// <config>/<window text>.xml.
[[nodiscard]] std::string PositionFilePath();

// Whether the window system of a Qt platform plugin (QGuiApplication::platformName)
// reports where a window is and moves it where asked: every one but Wayland's.
[[nodiscard]] bool PlatformKeepsPosition(std::string_view platformName);

// The position read from the file at `path`, starting from `current`: each "Left" in
// 0 <= x < screen width and each "Top" in 0 <= y < screen height found in a "Position"
// child of the root (whatever the root is named) replaces that coordinate; the last
// one wins. None when the file gives no coordinate (missing, malformed, or every value
// off the screen): the window manager then places the window.
[[nodiscard]] std::optional<QPoint> ReadPosition(const std::string& path, QPoint current,
                                                 QSize screen);

// Writes the position; false when the file could not be written (the old one stays).
[[nodiscard]] bool WritePosition(const std::string& path, QPoint position);

}  // namespace Calyxon::App
