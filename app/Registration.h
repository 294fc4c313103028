// The automation server's registration with the session bus: a service activation file,
// so that a client asking for the panel's bus name starts the panel, and the
// introspection XML of every interface it serves, for tools that list them. Both live
// under the user's data folder ($XDG_DATA_HOME/dbus-1/), where the session bus looks
// for activatable services.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Calyxon::App {

struct InterfaceDescription {
  std::string name;  // the D-Bus interface name, also the XML file's name
  std::string xml;   // its introspection document
};

struct RegistrationFile {
  std::string path;
  std::string content;
};

// The files that register `executable` (an absolute path) under `dataHome`: the
// activation file, whose Exec line starts the executable with /Automation, and one XML
// file per interface. Empty when the executable's path cannot be written into an Exec
// line (it is not absolute, or holds a line break or a NUL).
[[nodiscard]] std::vector<RegistrationFile> RegistrationFiles(
    const std::string& dataHome, std::string_view executable,
    const std::vector<InterfaceDescription>& interfaces);

// Writes the files atomically, creating their folders; false when any could not be
// written (those written stay).
[[nodiscard]] bool WriteRegistration(const std::vector<RegistrationFile>& files);
// Removes the files; missing ones are not an error, the folders are left. False when a
// file exists and could not be removed.
[[nodiscard]] bool RemoveRegistration(const std::vector<RegistrationFile>& files);

// The program an activation file starts: the first word of its Exec line, with the
// shell-style quoting the bus reads undone; empty when it has none.
[[nodiscard]] std::string ActivationProgram(std::string_view content);

// Whether `path` is a program that can be started: an executable regular file.
[[nodiscard]] bool IsRunnableProgram(const std::string& path);

// The program that the system's own activation file for the panel's name starts (a
// package's, under one of `dataDirs`, the colon-separated $XDG_DATA_DIRS), the first of
// them whose program can be started; empty when none serves the name.
[[nodiscard]] std::string SystemActivationProgram(
    std::string_view dataDirs, const std::function<bool(const std::string&)>& runnable);

// What an ordinary start does with the user's activation file, which the bus prefers to
// the system's. Without a system one that serves the name, the user's file points at this
// executable (written, or refreshed when it points elsewhere or at nothing). With one, a
// user's file is only kept when it starts another program that exists: one that starts
// nothing, this program or the system's own is removed, so that it neither shadows the
// package nor is left stale.
enum class RegistrationStep { Write, Keep, Remove };
[[nodiscard]] RegistrationStep OrdinaryStartStep(
    const std::optional<std::string>& userProgram, const std::string& systemProgram,
    std::string_view executable, const std::function<bool(const std::string&)>& runnable);

// The absolute path of the running executable; empty when it cannot be read.
[[nodiscard]] std::string ExecutablePath();

}  // namespace Calyxon::App
