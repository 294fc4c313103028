/*
 * Stores the window's corner in an XML file and reads it back, checking each coordinate against
 * the screen. The reader and the writer share the element names below, so a renamed one makes
 * older files unreadable.
 */
#include "app/PositionFile.h"

#include "config/HapiXml.h"
#include "platform/Folders.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::App {
namespace {

constexpr const char* kRoot = "Settings";
constexpr const char* kPosition = "Position";
constexpr const char* kLeft = "Left";
constexpr const char* kTop = "Top";

}  // namespace

std::string PositionFilePath() {
  // The file is named after the window title, so a changed title means a different file.
  return Calyxon::Platform::ConfigDir() + "/" + Res::String(Res::kStrWindowTitle).toStdString() +
         ".xml";
}

bool PlatformKeepsPosition(std::string_view platformName) {
  // Qt's Wayland plugins are "wayland", "wayland-egl", "wayland-brcm" and the like.
  return !platformName.starts_with("wayland");
}

// With a 1920x1080 screen and `current` (50, 60), a file with Left 2000 and Top 100 gives (50,
// 100): Left is refused and keeps its old value.
std::optional<QPoint> ReadPosition(const std::string& path, QPoint current, QSize screen) {
  Config::HapiXml root;
  if (!Config::HapiXml::LoadFile(path, root)) return std::nullopt;
  // A flag is needed because a stored position equal to `current` would look like no position at
  // all.
  bool taken = false;
  for (const Config::HapiXml& position : root.Children()) {
    if (!position.HasName(kPosition)) continue;
    for (const Config::HapiXml& value : position.Children()) {
      const int v = value.GetIntText();
      if (value.HasName(kLeft) && v >= 0 && v < screen.width()) {
        current.setX(v);
        taken = true;
      }
      if (value.HasName(kTop) && v >= 0 && v < screen.height()) {
        current.setY(v);
        taken = true;
      }
    }
  }
  if (!taken) return std::nullopt;
  return current;
}

bool WritePosition(const std::string& path, QPoint position) {
  Config::HapiXml place(kPosition);
  place.AddValueChild(kLeft, position.x());
  place.AddValueChild(kTop, position.y());
  Config::HapiXml root(kRoot);
  root.AddChild(place);
  return Config::HapiXml::SaveFile(path, root);
}

}  // namespace Calyxon::App
