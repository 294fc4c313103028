// Reading a small file whole, safely whatever the path names: the open never blocks (a
// FIFO with no writer, a device), only a regular file is read, and never more than the
// caller's limit, so a huge file or an endless device costs neither time nor memory.
#pragma once

#include <cstddef>
#include <string>

namespace Calyxon::Platform {

enum class SmallFileResult {
  kOk,
  kCannotOpen,      // missing, unreadable
  kNotRegularFile,  // a FIFO, a device, a folder (also behind a symbolic link)
  kTooLarge,        // more bytes than the limit
  kReadFailed,
};

// Reads the whole file into *bytes (cleared first; left empty on failure).
[[nodiscard]] SmallFileResult ReadSmallFile(const std::string& path, size_t limit,
                                            std::string* bytes);

}  // namespace Calyxon::Platform
