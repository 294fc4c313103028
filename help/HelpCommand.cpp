/*
 * Shows the manual from its unpacked copy, first refreshing that copy from an archive when its
 * marker doesn't vouch for it. OpenHelp drives the rest: HelpCopyIsCurrent reads the marker,
 * UnpackHelp fills the folder through HelpArchive, and StartPageUrl makes the address handed to
 * the opener. The marker file on disk is the only state carried from one call to the next, so the
 * order in which UnpackHelp writes matters. Paths are joined by plain concatenation, which is why
 * the help folder has to end in '/'.
 */
#include "help/HelpCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

#include "help/ContainedFile.h"
#include "platform/Folders.h"
#include "platform/ShowMessage.h"

#ifndef CALYXON_HELP_DATADIR
// Applies only when the build sets no folder of its own. DefaultHelpPlaces adds the '/', so a
// value needs none at its end.
#define CALYXON_HELP_DATADIR "/usr/local/share/calyxon"
#endif

namespace Calyxon::Help {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, and a plain char above 0x7F can be
  // negative, hence the cast to unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The folder of the running executable with links resolved, with a trailing '/'.
std::string ExecutableFolder() {
  std::error_code error;
  // With an error_code a failure doesn't throw; the empty result makes DefaultHelpPlaces leave out
  // both candidates relative to the executable.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return {};
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A regular file that can be opened for reading (a FIFO or a device is no archive).
bool Readable(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

HelpPlaces DefaultHelpPlaces() {
  HelpPlaces places;
  places.helpFolder = Calyxon::Platform::DataHome() + "/Veltrane/Calyxon/";
  const std::string name(kArchiveName);
  if (const std::string exe = ExecutableFolder(); !exe.empty()) {
    places.archiveCandidates.push_back(exe + name);
    // A relocated installation keeps bin/ and share/ side by side.
    places.archiveCandidates.push_back(exe + "../share/calyxon/" + name);
  }
  places.archiveCandidates.push_back(std::string(CALYXON_HELP_DATADIR) + "/" + name);
  return places;
}

std::optional<std::string> ProgramFolderFromCommandLine(std::string_view commandLine,
                                                        std::string_view applicationName) {
  const std::string line = Lower(commandLine);
  std::string program;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    // The count is close - 1 because the text starts after the opening quote: in
    // "c:\a\calyxon.exe" the closing quote is at 17, giving 16 characters, and for the name
    // Calyxon the result is c:\a\. Without a closing quote the rest of the line is taken.
    program = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  } else {
    // Searching from 1 keeps a blank in first place from ending the program path at once.
    const std::size_t blank = line.empty() ? std::string::npos : line.find(' ', 1);
    program = line.substr(0, blank);
  }
  const std::string executable = Lower(applicationName) + ".exe";
  const std::size_t at = program.find(executable);
  if (at == std::string::npos) return std::nullopt;
  return program.substr(0, at);
}

std::string StartPageUrl(const std::string& helpFolder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string path = helpFolder + std::string(kStartPageName);
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      url += '%';
      // High half first: a blank, 0x20, becomes %20. '/' is kept above so that the folders stay
      // separate.
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

bool HelpCopyIsCurrent(const std::string& helpFolder) {
  const std::string path = helpFolder + std::string(kMarkerName);
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;  // missing, or not a regular file: unpacked again
  std::string text(kMarkerBytes, '\0');
  std::size_t got = 0;
  // read may return fewer bytes than asked for, so it is repeated until the buffer is full. End of
  // file and an error both end the loop, and whatever arrived by then is searched.
  while (got < text.size()) {
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  text.resize(got);
  return text.find(kFreshnessPhrase) != std::string::npos;
}

UnpackReport UnpackHelp(const std::string& archivePath, const std::string& helpFolder,
                        ArchiveLimits limits) {
  UnpackReport report;
  std::unique_ptr<HelpArchive> archive = HelpArchive::Open(archivePath, helpFolder, limits);
  if (!archive) return report;
  report.opened = true;
  ArchiveEntry entry;
  if (archive->GetEntry(-1, entry) != ArchiveResult::Ok) return report;
  const int count = entry.index;
  int marker = -1;
  for (int i = 0; i < count; ++i) {
    if (archive->GetEntry(i, entry) != ArchiveResult::Ok || entry.name.empty()) {
      // Counting an unplaceable entry as failed also holds the marker back below.
      ++report.failed;
      continue;
    }
    if (entry.name == kMarkerName && !entry.IsDirectory()) {
      // Should the name occur twice, the later index replaces the earlier one.
      marker = i;  // written once everything else is in place
      continue;
    }
    const ArchiveResult result = archive->ExtractEntry(i, entry.name);
    if (result == ArchiveResult::Ok) {
      ++report.written;
    } else {
      ++report.failed;
      // Other failures let the loop go on, so that as much of the manual as possible is there to
      // read. The entries after this break are in neither count.
      if (result == ArchiveResult::ArchiveTooLarge) break;
    }
  }
  if (marker >= 0) {
    // After a failure the marker isn't even tried and counts as failed itself: with three entries,
    // one written, one refused and the marker, the report says written 1, failed 2.
    if (report.failed == 0 &&
        archive->ExtractEntry(marker, std::string(kMarkerName)) == ArchiveResult::Ok) {
      ++report.written;
      report.markerWritten = true;
    } else {
      ++report.failed;
    }
  }
  archive->Close();
  return report;
}

HelpOutcome OpenHelp(const HelpPlaces& places, HelpOpener& opener) {
  HelpOutcome outcome = HelpOutcome::AlreadyCurrent;
  if (!HelpCopyIsCurrent(places.helpFolder)) {
    // The first candidate that opens ends the search; whether it is a zip archive only shows in
    // UnpackHelp.
    const auto found =
        std::find_if(places.archiveCandidates.begin(), places.archiveCandidates.end(), Readable);
    if (found == places.archiveCandidates.end()) {
      Calyxon::Platform::ShowMessage(std::string(kHelpNotFound),
                                     Calyxon::Platform::MessageIcon::Warning);
      return HelpOutcome::NotFound;
    }
    // A failed unpack is not reported: the browser is asked all the same and shows what
    // there is.
    if (CreateDirectoryPath({}, places.helpFolder)) (void)UnpackHelp(*found, places.helpFolder);
    outcome = HelpOutcome::Unpacked;
  }
  opener.OpenUrl(StartPageUrl(places.helpFolder));
  return outcome;
}

HelpOutcome OpenHelp(HelpOpener& opener) { return OpenHelp(DefaultHelpPlaces(), opener); }

}  // namespace Calyxon::Help
