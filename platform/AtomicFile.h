// Writing a whole file so that a crash or a full disk never leaves it half written: the
// bytes go to a temporary file in the same folder, which is flushed and then renamed
// over the old file. On any failure the old file stays as it was.
#pragma once

#include <string>
#include <string_view>

namespace Calyxon::Platform {

[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace Calyxon::Platform
