// How an entry's stored name becomes a path inside the help folder. Archives are made on
// every kind of system, so a stored name may carry a drive prefix, a leading separator,
// backslashes or parent-folder components; none of them may lead a file out of the
// folder it is unpacked into.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Calyxon::Help {

// Longest entry name taken, in UTF-16 units as the name would have on Windows; a longer
// name is refused rather than cut, so that no entry lands under a shortened name.
inline constexpr std::size_t kMaxEntryNameUnits = 260;

// The stored bytes as UTF-8 text: none for invalid UTF-8, an embedded NUL or a name longer
// than kMaxEntryNameUnits.
[[nodiscard]] std::optional<std::string> DecodeStoredName(std::string_view stored);

// Makes a name relative and keeps it inside the target folder: repeatedly removes a
// leading drive prefix (any character followed by ':') and a leading '/' or '\', and every
// ".." component together with everything before it, until none of these applies. Both
// '/' and '\' count as separators.
[[nodiscard]] std::string MakeNameRelative(std::string_view name);

// The relative name with '/' as its only separator.
[[nodiscard]] std::string ToSlashes(std::string_view name);

// True for a name that can be placed under a folder: not empty, not absolute, no NUL and
// no ".." component ('/' separators).
[[nodiscard]] bool IsContainedName(std::string_view name);

// The whole rule: stored bytes to a contained '/'-separated name, or none when the entry
// cannot be placed.
[[nodiscard]] std::optional<std::string> SafeEntryName(std::string_view stored);

}  // namespace Calyxon::Help
