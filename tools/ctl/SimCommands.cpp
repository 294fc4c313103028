/*
 * Runs one "sim" command by turning its words into a single D-Bus call to the simulator and the
 * answer into output and an exit status. The command table drives it all: a row gives the method
 * to call, the type of each argument and the usage text. RunSimCommand finds the row and checks
 * the argument count before it connects, then AppendArguments converts the words while filling the
 * message. A word that does not convert stops the command before anything is sent.
 */
#include "tools/ctl/SimCommands.h"

#include <dbus/dbus.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "automation/BusNames.h"
#include "tools/ctl/Client.h"

namespace Calyxon::Ctl {
namespace {

constexpr const char* kService = BusNames::kSimulatorService;
constexpr const char* kPath = BusNames::kSimulatorPath;
constexpr const char* kInterface = BusNames::kSimulatorInterface;
constexpr int kCallLimitMs = 10000;
// A refusal by the simulator and a failure to reach it both end as 1; words that cannot form a
// call end as 2.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// One row per command: its words, the method and the D-Bus types of its arguments
// (u unit, i number, b on/off, s text, d level).
struct SimCommand {
  std::string_view name;
  std::string_view method;
  // One letter per argument, in call order. The length doubles as the number of arguments the
  // command takes.
  std::string_view types;
  std::string_view usage;
};

// The size must follow the number of rows: too small does not compile, too large leaves empty rows
// that an empty command word would match. As an example of the types, "sim signal 0 input 2 -20"
// with "usid" sends unsigned 0, the text "input", signed 2 and the double -20.
constexpr std::array<SimCommand, 8> kCommands{{
    {"units", "Units", "", "sim units"},
    {"plug", "Plug", "s", "sim plug [M.m]"},
    {"unplug", "Unplug", "u", "sim unplug UNIT"},
    {"knob", "TurnVolumeKnob", "ui", "sim knob UNIT GAIN"},
    {"encoder", "PressEncoder", "ub", "sim encoder UNIT on|off"},
    {"jack", "PlugInput", "uis", "sim jack UNIT CHANNEL line|mic|inst"},
    {"lock", "SetDigitalLock", "ub", "sim lock UNIT on|off"},
    {"signal", "SetSignalLevel", "usid", "sim signal UNIT input|digital|playback|adat INDEX DBFS"},
}};

// Prints the reason and every command's usage to stderr, and returns the usage status so that
// callers can return it directly.
int Usage(const char* reason) {
  std::fprintf(stderr, "calyxon-ctl: %s\nsim commands:\n", reason);
  for (const SimCommand& command : kCommands) {
    // A string_view carries no promise of a terminator, so the length is passed along.
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
  }
  return kUsage;
}

bool ParseLong(const std::string& text, long min, long max, long* out) {
  // strtol sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  // Base 0 goes by the prefix: "16" and "0x10" are both 16, while "010" is 8. The end pointer must
  // reach the terminator, so "3x" is refused.
  const long value = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max) return false;
  *out = value;
  return true;
}

// The match is exact and case-sensitive: "on" passes and "On" does not. *out is written only on
// success.
bool ParseFlag(const std::string& text, dbus_bool_t* out) {
  if (text == "on" || text == "true" || text == "yes" || text == "1")
    *out = TRUE;
  else if (text == "off" || text == "false" || text == "no" || text == "0")
    *out = FALSE;
  else
    return false;
  return true;
}

// Appends the arguments by their types; false with the offending word.
bool AppendArguments(DBusMessage* call, std::string_view types,
                     const std::vector<std::string>& args, std::string* bad) {
  DBusMessageIter iter;
  dbus_message_iter_init_append(call, &iter);
  for (std::size_t i = 0; i < types.size(); ++i) {
    // A missing firmware text is the default firmware.
    const std::string word = i < args.size() ? args[i] : std::string();
    *bad = word;
    long number = 0;
    switch (types[i]) {
      case 'u': {
        // The lower bound refuses "-1", which the cast below would otherwise turn into 4294967295.
        if (!ParseLong(word, 0, 0xFFFFFFFFL, &number)) return false;
        const dbus_uint32_t v = static_cast<dbus_uint32_t>(number);
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &v);
        break;
      }
      case 'i': {
        // The range check comes before the narrowing, so the cast keeps the number as typed.
        if (!ParseLong(word, INT32_MIN, INT32_MAX, &number)) return false;
        const dbus_int32_t v = static_cast<dbus_int32_t>(number);
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &v);
        break;
      }
      case 'b': {
        dbus_bool_t v = FALSE;
        if (!ParseFlag(word, &v)) return false;
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_BOOLEAN, &v);
        break;
      }
      case 'd': {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        // The whole word has to be a number: "-20" passes and "-20dB" does not.
        if (word.empty() || *end != '\0') return false;
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_DOUBLE, &v);
        break;
      }
      // Text is sent as typed, even when empty; which words are valid, such as the input kinds of
      // "jack", is not checked here.
      default: {
        const char* v = word.c_str();
        dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &v);
        break;
      }
    }
  }
  return true;
}

// Prints the answer; false when it is a refusal (false or -1).
bool PrintAnswer(DBusMessage* reply) {
  DBusMessageIter iter;
  // An answer without arguments counts as success and prints nothing.
  if (!dbus_message_iter_init(reply, &iter)) return true;
  switch (dbus_message_iter_get_arg_type(&iter)) {
    case DBUS_TYPE_BOOLEAN: {
      dbus_bool_t v = FALSE;
      dbus_message_iter_get_basic(&iter, &v);
      std::puts(v ? "true" : "false");
      return v != FALSE;
    }
    case DBUS_TYPE_INT32: {
      dbus_int32_t v = 0;
      dbus_message_iter_get_basic(&iter, &v);
      std::printf("%d\n", static_cast<int>(v));
      // The number is printed either way, and a negative one also makes the command fail, so a
      // script can go by the exit status alone.
      return v >= 0;
    }
    case DBUS_TYPE_ARRAY: {
      DBusMessageIter element;
      dbus_message_iter_recurse(&iter, &element);
      // Prints one number per line. An empty array prints nothing and is still a success.
      while (dbus_message_iter_get_arg_type(&element) == DBUS_TYPE_UINT32) {
        dbus_uint32_t v = 0;
        dbus_message_iter_get_basic(&element, &v);
        std::printf("%u\n", static_cast<unsigned>(v));
        dbus_message_iter_next(&element);
      }
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

int RunSimCommand(const std::vector<std::string>& words) {
  if (words.empty()) return Usage("sim needs a command");
  const SimCommand* command = nullptr;
  for (const SimCommand& row : kCommands) {
    if (row.name == words[0]) command = &row;
  }
  if (command == nullptr) return Usage(("unknown sim command " + words[0]).c_str());
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // Only "plug" may leave out its argument, which AppendArguments then sends as an empty text.
  // "sim plug" is accepted, while "sim unplug" gets its usage line.
  const bool optionalLast = command->name == "plug";
  if (args.size() > command->types.size() ||
      (args.size() < command->types.size() && !optionalLast)) {
    return Usage(("usage: calyxon-ctl " + std::string(command->usage)).c_str());
  }

  std::string why;
  DBusConnection* bus = ConnectSessionBus(&why);
  if (bus == nullptr) {
    std::fprintf(stderr, "calyxon-ctl: no session bus: %s\n", why.c_str());
    return kFailed;
  }
  DBusError error;
  dbus_error_init(&error);
  // The copy gives libdbus a terminated method name.
  const std::string method(command->method);
  DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, method.c_str());
  // The simulator lives in a running panel: a call never starts one.
  dbus_message_set_auto_start(call, FALSE);
  std::string bad;
  int status = kOk;
  // On a bad word the message is only partly filled; it is not sent, and the cleanup below
  // releases it.
  if (!AppendArguments(call, command->types, args, &bad)) {
    status = Usage(
        ("not a valid argument: '" + bad + "'; usage: calyxon-ctl " + std::string(command->usage))
            .c_str());
  } else {
    // This does not take over the call message, so the unref below is needed on every path that
    // gets here.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallLimitMs, &error);
    if (reply == nullptr) {
      std::fprintf(stderr,
                   "calyxon-ctl: the simulator is not reachable (is the panel running with "
                   "CALYXON_DRIVER=sim?): %s\n",
                   error.message);
      dbus_error_free(&error);
      status = kFailed;
    } else {
      status = PrintAnswer(reply) ? kOk : kFailed;
      dbus_message_unref(reply);
    }
  }
  dbus_message_unref(call);
  // The connection is private, so it must be closed before its last reference is dropped.
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return status;
}

}  // namespace Calyxon::Ctl
