/*
 * Turns the words after "snapshot" into one blocking D-Bus method call and an exit status.
 * kSnapshotMembers drives it all: command words, argument counts and usage text are derived from
 * its rows. Command, argument count and encoding are checked before the bus is opened, so a
 * malformed command never starts a panel. Answers go to standard output, while usage text and
 * failure reasons go to standard error.
 */
#include "tools/ctl/SnapshotCommands.h"

#include <dbus/dbus.h>

#include <cctype>
#include <cstdio>
#include <string_view>

#include "automation/BusNames.h"
#include "automation/SnapshotsInterface.h"
#include "tools/ctl/Client.h"

namespace Calyxon::Ctl {
namespace {

using Automation::kSnapshotMembers;
using Automation::SnapshotMember;

// Covers the whole wait for a reply, including the time a newly started panel needs: 10000 ms is
// 10 seconds.
constexpr int kCallLimitMs = 10000;
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A command is its method's name in lower case.
std::string CommandWord(const SnapshotMember& member) {
  std::string word(member.name);
  // The cast to unsigned char matters because std::tolower is undefined for negative char values
  // other than EOF.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::string UsageLine(const SnapshotMember& member) {
  std::string line = "snapshot " + CommandWord(member);
  // The index is shared by in and inNames, so a row needs a name for each input type. Two inputs
  // named old and new give "snapshot rename OLD NEW".
  for (size_t i = 0; i < member.in.size(); ++i) {
    line += ' ';
    for (char c : member.inNames[i]) {
      line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return line;
}

int Usage(const std::string& reason) {
  std::fprintf(stderr, "calyxon-ctl: %s; snapshot commands:", reason.c_str());
  for (const SnapshotMember& member : kSnapshotMembers) {
    // Comparing addresses finds the first row, which gets no comma before it.
    std::fprintf(stderr, "%s %s", &member == kSnapshotMembers.data() ? "" : ",",
                 UsageLine(member).c_str());
  }
  std::fputc('\n', stderr);
  return kUsage;
}

// Prints the names of a List answer, one a line.
void PrintNames(DBusMessage* reply) {
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply, &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return;
  }
  DBusMessageIter element;
  dbus_message_iter_recurse(&iter, &element);
  // Past the last element the type is DBUS_TYPE_INVALID, which ends the loop; an empty array
  // therefore prints nothing and still counts as success.
  while (dbus_message_iter_get_arg_type(&element) == DBUS_TYPE_STRING) {
    const char* name = nullptr;
    // The string belongs to the reply, so it must be used before the caller unreferences the
    // message.
    dbus_message_iter_get_basic(&element, &name);
    std::puts(name);
    dbus_message_iter_next(&element);
  }
}

}  // namespace

int RunSnapshotCommand(const std::vector<std::string>& words) {
  if (words.empty()) return Usage("snapshot needs a command");
  const SnapshotMember* member = nullptr;
  for (const SnapshotMember& row : kSnapshotMembers) {
    if (CommandWord(row) == words[0]) member = &row;
  }
  if (member == nullptr) return Usage("unknown snapshot command " + words[0]);
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // The count must match exactly: "save Verse 2" unquoted has two arguments where save takes one,
  // and ends as a usage error.
  if (args.size() != member->in.size()) return Usage("usage: calyxon-ctl " + UsageLine(*member));
  // The bus carries UTF-8 only; such a name could not be a snapshot's either.
  for (const std::string& arg : args) {
    if (!dbus_validate_utf8(arg.c_str(), nullptr)) {
      std::fprintf(stderr, "calyxon-ctl: Snapshot name refused: it is not valid UTF-8 text\n");
      return kFailed;
    }
  }

  std::string why;
  DBusConnection* bus = ConnectSessionBus(&why);
  if (bus == nullptr) {
    std::fprintf(stderr, "calyxon-ctl: no session bus: %s\n", why.c_str());
    return kFailed;
  }
  DBusError error;
  dbus_error_init(&error);
  const std::string method(member->name);
  // Like every member command, a call starts the panel when none runs.
  DBusMessage* call = dbus_message_new_method_call(BusNames::kService, BusNames::kServerPath,
                                                   BusNames::kSnapshotsInterface, method.c_str());
  DBusMessageIter iter;
  dbus_message_iter_init_append(call, &iter);
  for (const std::string& arg : args) {
    const char* text = arg.c_str();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &text);
  }
  int status = kOk;
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallLimitMs, &error);
  if (reply == nullptr) {
    // A refusal's message is the panel's sentence; anything else says what went wrong.
    const std::string_view name = error.name != nullptr ? error.name : "";
    if (name.starts_with(BusNames::kSnapshotsErrorPrefix)) {
      std::fprintf(stderr, "calyxon-ctl: %s\n", error.message);
    } else {
      std::fprintf(stderr, "calyxon-ctl: the panel could not be reached: %s\n", error.message);
    }
    dbus_error_free(&error);
    status = kFailed;
  } else {
    if (member->operation == Automation::SnapshotOperation::kList) PrintNames(reply);
    dbus_message_unref(reply);
  }
  dbus_message_unref(call);
  // libdbus allows closing only a private connection, and wants it closed before its last
  // reference is dropped.
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return status;
}

}  // namespace Calyxon::Ctl
