// The help command: unpacks the manual from help.zip into the user's help folder when the
// unpacked copy is missing or older than this program's manual, then asks the desktop to
// open the manual's start page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/HelpArchive.h"

namespace Calyxon::Help {

inline constexpr std::string_view kHelpNotFound =
    "Help files not found. Please reinstall this control panel";
// The unpacked manual is current when its marker file holds this phrase.
inline constexpr std::string_view kFreshnessPhrase = "Correction to fuse type";
inline constexpr std::string_view kMarkerName = "HTML/gen_info.htm";
inline constexpr std::string_view kStartPageName = "HTML/index.html";
inline constexpr std::string_view kArchiveName = "help.zip";
// Only the start of the marker file is looked at.
inline constexpr std::size_t kMarkerBytes = 8192;

// Opens a URL in the desktop's browser (the application implements it with Qt).
class HelpOpener {
 public:
  virtual ~HelpOpener() = default;
  virtual void OpenUrl(const std::string& url) = 0;
};

// Where the help command looks and writes.
struct HelpPlaces {
  std::string helpFolder;                      // with a trailing '/'
  std::vector<std::string> archiveCandidates;  // the first readable one is used
};

// <data>/Veltrane/Calyxon/, and help.zip beside the executable's real folder, then in the
// installed data folder.
[[nodiscard]] HelpPlaces DefaultHelpPlaces();

// The executable's folder by the process command line as Windows gives it: the line is
// lower-cased, the program path taken from it (quoted, or up to the first blank), and the
// folder is the text before "<applicationName>.exe". None when the name is not found.
// Kept for the rule's sake; on Linux the folder comes from the executable itself.
[[nodiscard]] std::optional<std::string> ProgramFolderFromCommandLine(
    std::string_view commandLine, std::string_view applicationName);

// "file://" + the help folder + "HTML/index.html", with every byte that a URL path cannot
// hold as it is percent-encoded.
[[nodiscard]] std::string StartPageUrl(const std::string& helpFolder);

// True when <helpFolder>HTML/gen_info.htm begins (within kMarkerBytes) with text holding
// the freshness phrase.
[[nodiscard]] bool HelpCopyIsCurrent(const std::string& helpFolder);

struct UnpackReport {
  bool opened = false;  // the archive could be read as zip
  int written = 0;      // entries written (folders included)
  int failed = 0;       // entries skipped or refused
  bool markerWritten = false;
};

// Unpacks every entry below `helpFolder`. The marker is written last and only when every
// other entry was written, so an interrupted or partial unpack is redone next time.
[[nodiscard]] UnpackReport UnpackHelp(const std::string& archivePath, const std::string& helpFolder,
                                      ArchiveLimits limits = {});

enum class HelpOutcome {
  AlreadyCurrent,  // opened at once
  Unpacked,        // unpacked (fully or in part), then opened
  NotFound,        // no archive: the message was shown, nothing opened
};

HelpOutcome OpenHelp(const HelpPlaces& places, HelpOpener& opener);
// The help button's command: DefaultHelpPlaces().
HelpOutcome OpenHelp(HelpOpener& opener);

}  // namespace Calyxon::Help
