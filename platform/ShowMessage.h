// Message boxes from code that has no window. The program shows only a few fixed
// messages; the user interface installs a handler that shows a real message box, tests
// install a recorder, and without a handler the text goes to standard error.
#pragma once

#include <functional>
#include <string>

namespace Calyxon::Platform {

enum class MessageIcon { Information, Warning, Error };
using MessageHandler = std::function<void(const std::string& text, MessageIcon icon)>;

void ShowMessage(const std::string& text, MessageIcon icon);
// Installs a handler (an empty one restores standard error); returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

}  // namespace Calyxon::Platform
