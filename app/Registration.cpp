/*
 * Manages the session bus's activation files for the panel. RegistrationFiles builds the list of
 * paths and contents that WriteRegistration and RemoveRegistration then apply.
 * SystemActivationProgram searches the system folders for a service file and reads its program
 * with ActivationProgram. OrdinaryStartStep weighs that program against the user's own entry and
 * says whether to write, keep or remove the latter.
 */
#include "app/Registration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/BusNames.h"
#include "platform/AtomicFile.h"

namespace Calyxon::App {
namespace {

// The bus reads the Exec line with shell-style quoting: single quotes keep every
// character, and a single quote itself is closed, escaped and reopened.
std::string QuoteForExecLine(std::string_view path) {
  // For example /opt/it's/p becomes '/opt/it'\''s/p'.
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
  // A line break in the path would end the Exec line and start another entry. The length 3 is
  // given because a view made from the bare literal would stop at its NUL. The empty list returned
  // here makes WriteRegistration fail.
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
  // No files means nothing was registered, which counts as failure; RemoveRegistration takes an
  // empty list as success.
  bool ok = !files.empty();
  for (const RegistrationFile& file : files) {
    std::error_code error;
    // The error is not read: if the folder is missing, the write below fails and reports it. Later
    // files are still tried after a failure.
    std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(), error);
    if (!Calyxon::Platform::WriteFileAtomically(file.path, file.content)) ok = false;
  }
  return ok;
}

bool RemoveRegistration(const std::vector<RegistrationFile>& files) {
  bool ok = true;
  for (const RegistrationFile& file : files) {
    std::error_code error;
    // A file that does not exist sets no error, so removing twice succeeds.
    std::filesystem::remove(file.path, error);
    if (error) ok = false;
  }
  return ok;
}

// Returns the first word of the first Exec line with its quoting undone, the reverse of
// QuoteForExecLine: '/opt/it'\''s/p' /Automation gives /opt/it's/p. Without an Exec line the
// result is empty.
std::string ActivationProgram(std::string_view content) {
  std::istringstream lines{std::string(content)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Exec=", 0) != 0) continue;
    std::string word;
    char quote = 0;
    // Starts at 5, just past "Exec=".
    for (size_t i = 5; i < line.size(); ++i) {
      const char c = line[i];
      // Tested before the backslash, which is an ordinary character inside single quotes.
      if (quote == '\'') {
        if (c == '\'')
          quote = 0;
        else
          word += c;
      } else if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else if (quote == '"') {
        if (c == '"')
          quote = 0;
        else
          word += c;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ' ' || c == '\t') {
        // Blanks before the word are skipped; the first one after it ends the loop.
        if (!word.empty()) break;
      } else {
        word += c;
      }
    }
    return word;
  }
  return {};
}

bool IsRunnableProgram(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a program passes. The regular-file test keeps out folders,
  // which can have execute permission too.
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string SystemActivationProgram(std::string_view dataDirs,
                                    const std::function<bool(const std::string&)>& runnable) {
  std::string dirs(dataDirs.empty() ? std::string_view("/usr/local/share:/usr/share") : dataDirs);
  // The bus also reads its own data folder, whatever the variable says.
  dirs += ":/usr/share";
  std::istringstream list(dirs);
  std::string dir;
  while (std::getline(list, dir, ':')) {
    // Empty and relative entries are skipped, so the result never depends on the working
    // directory.
    if (dir.empty() || dir.front() != '/') continue;
    std::ifstream file(dir + "/dbus-1/services/" + std::string(kServiceName) + ".service");
    if (!file) continue;
    std::ostringstream content;
    content << file.rdbuf();
    const std::string program = ActivationProgram(content.str());
    // A service file whose program cannot run does not end the search; a later folder may still
    // supply one. `runnable` must cope with an empty string, which comes from a file without an
    // Exec line.
    if (runnable(program)) return program;
  }
  return {};
}

// Without a system program the user's entry is needed, so it is written. With one, a user entry
// stays only if it names a third program that still runs. For example, with /usr/bin/p as both
// system program and executable, an entry for a runnable /home/u/p is kept, and once that program
// is deleted the entry is removed.
RegistrationStep OrdinaryStartStep(const std::optional<std::string>& userProgram,
                                   const std::string& systemProgram, std::string_view executable,
                                   const std::function<bool(const std::string&)>& runnable) {
  if (systemProgram.empty()) return RegistrationStep::Write;
  if (!userProgram) return RegistrationStep::Keep;
  const bool another = *userProgram != systemProgram && *userProgram != executable;
  return another && runnable(*userProgram) ? RegistrationStep::Keep : RegistrationStep::Remove;
}

std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // readlink cuts a long path silently, so a result that fills all 4095 bytes is treated as cut.
  // The empty string then makes RegistrationFiles return no files.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size() - 1) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace Calyxon::App
