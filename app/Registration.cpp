#include "app/Registration.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "app/BusNames.h"
#include "platform/AtomicFile.h"

namespace Calyxon::App {
namespace {

// The bus reads the Exec line with shell-style quoting: single quotes keep every
// character, and a single quote itself is closed, escaped and reopened.
std::string QuoteForExecLine(std::string_view path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::vector<RegistrationFile> RegistrationFiles(
    const std::string& dataHome, std::string_view executable,
    const std::vector<InterfaceDescription>& interfaces) {
  if (executable.empty() || executable.front() != '/' ||
      executable.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) {
    return {};
  }
  const std::string folder = dataHome + "/dbus-1/";
  std::vector<RegistrationFile> files;
  files.push_back({folder + "services/" + std::string(kServiceName) + ".service",
                   "[D-BUS Service]\nName=" + std::string(kServiceName) +
                       "\nExec=" + QuoteForExecLine(executable) + " /Automation\n"});
  for (const InterfaceDescription& interface : interfaces) {
    files.push_back({folder + "interfaces/" + interface.name + ".xml", interface.xml});
  }
  return files;
}

bool WriteRegistration(const std::vector<RegistrationFile>& files) {
  bool ok = !files.empty();
  for (const RegistrationFile& file : files) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(), error);
    if (!Calyxon::Platform::WriteFileAtomically(file.path, file.content)) ok = false;
  }
  return ok;
}

bool RemoveRegistration(const std::vector<RegistrationFile>& files) {
  bool ok = true;
  for (const RegistrationFile& file : files) {
    std::error_code error;
    std::filesystem::remove(file.path, error);
    if (error) ok = false;
  }
  return ok;
}

std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size() - 1) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace Calyxon::App
