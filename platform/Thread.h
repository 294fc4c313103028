// Starting a thread with a priority. Priorities follow the Windows scale the unit model
// uses (0 normal, 1 above normal, 2 highest, negative below); on Linux they map to nice
// values and are best effort: a priority that cannot be granted is never an error.
#pragma once

#include <functional>
#include <thread>

namespace Calyxon::Platform {

// Starts body on a new thread; false (and thread left empty) when it cannot be created.
[[nodiscard]] bool StartThread(std::thread& thread, std::function<void()> body, int priority);

// Gives the calling thread a priority, best effort.
void SetCurrentThreadPriority(int priority);

}  // namespace Calyxon::Platform
