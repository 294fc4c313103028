// calyxon-ctl: the panel's automation members from a shell, like amixer for ALSA. Each
// run makes one DeviceManager object, acts, and releases it; a get on a running panel
// reads its shared object instead.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "automation/Members.h"
#include "tools/ctl/Client.h"
#include "tools/ctl/SimCommands.h"
#include "tools/ctl/SnapshotCommands.h"
#include "tools/ctl/Usage.h"
#include "tools/ctl/ValueText.h"

namespace {

using namespace Calyxon;
using Automation::Kind;
using Automation::Member;
using Automation::Value;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "calyxon-ctl: %s (calyxon-ctl --help shows the usage)\n", reason.c_str());
  return kUsageError;
}
int Failed(const std::string& reason) {
  std::fprintf(stderr, "calyxon-ctl: %s\n", reason.c_str());
  return kFailed;
}

// The member named by a command, checked against what the command does with it.
const Member* MemberFor(const std::string& command, const std::string& name, std::string* error) {
  const Member* member = Automation::FindMember(name);
  if (member == nullptr) {
    *error = "no member " + name + " (calyxon-ctl list shows them)";
    return nullptr;
  }
  const bool method = member->kind == Kind::Method;
  if (command == "call" && !method) *error = name + " is a property: use get or set";
  if (command != "call" && method) *error = name + " is a method: use call";
  return error->empty() ? member : nullptr;
}

// Parses the parameters (and, for set, the value) of a member from the words after its
// name.
bool ParseArguments(const Member& member, const std::vector<std::string>& words, bool withValue,
                    std::vector<Value>* params, std::optional<Value>* value, std::string* error) {
  const size_t wanted = member.params.size() + (withValue ? 1 : 0);
  if (words.size() != wanted) {
    *error = std::string(member.name) + " takes " + std::to_string(member.params.size()) +
             " parameter(s)" + (withValue ? " and a value" : "");
    return false;
  }
  for (size_t i = 0; i < wanted; ++i) {
    const char code = i < member.params.size() ? member.params[i] : member.type[0];
    std::optional<Value> parsed = Ctl::ParseValue(words[i], code);
    if (!parsed) {
      *error = "'" + words[i] + "' is no " + std::string(Automation::TypeName(code)) + " value";
      return false;
    }
    if (i < member.params.size()) {
      params->push_back(std::move(*parsed));
    } else {
      *value = std::move(parsed);
    }
  }
  return true;
}

// Interrupts end "watch": the handler only writes to a pipe that the watch loop polls.
int interruptPipe[2] = {-1, -1};
void OnInterrupt(int) {
  const char byte = 1;
  (void)!write(interruptPipe[1], &byte, 1);
}

int Watch(Ctl::Client& client) {
  if (pipe(interruptPipe) != 0) return Failed("cannot watch for interrupts");
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::signal(SIGHUP, OnInterrupt);
  std::string error;
  if (!client.Subscribe(&error)) return Failed(error);
  std::fprintf(stderr, "calyxon-ctl: watching the panel's changes until interrupted\n");
  client.Watch(interruptPipe[0]);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) return UsageError("no command");
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    std::fputs(Ctl::kUsage, stdout);
    return kOk;
  }
  const std::string command = words[0];
  if (command == "list") {
    if (words.size() != 1) return UsageError("list takes no arguments");
    for (const Member& member : Automation::kMembers) std::puts(Ctl::ListLine(member).c_str());
    return kOk;
  }
  if (command == "sim") return Ctl::RunSimCommand({words.begin() + 1, words.end()});
  if (command == "snapshot") return Ctl::RunSnapshotCommand({words.begin() + 1, words.end()});
  if (command != "get" && command != "set" && command != "call" && command != "watch") {
    return UsageError("unknown command " + command);
  }

  const Member* member = nullptr;
  std::vector<Value> params;
  std::optional<Value> value;
  if (command != "watch") {
    if (words.size() < 2) return UsageError(command + " needs a member name");
    std::string error;
    member = MemberFor(command, words[1], &error);
    if (member == nullptr) return UsageError(error);
    const std::vector<std::string> rest(words.begin() + 2, words.end());
    if (!ParseArguments(*member, rest, command == "set", &params, &value, &error)) {
      return UsageError(error);
    }
  } else if (words.size() != 1) {
    return UsageError("watch takes no arguments");
  }

  Ctl::Client client;
  if (command == "watch") return Watch(client);

  std::string error;
  std::optional<Value> result;
  bool running = false;
  // A get on a running panel reads its shared object: one call instead of making an
  // object, calling it and releasing it. Everything else acts on an object of the run.
  if (command == "get") result = client.GetShared(*member, params, &running, &error);
  if (!running) {
    if (!client.Create(&error)) return Failed(error);
    if (command == "set") return client.Set(*member, params, *value, &error) ? kOk : Failed(error);
    result = client.Get(*member, params, &error);
  }
  if (!result) return Failed(error);
  std::puts(Ctl::FormatValue(*result).c_str());
  // A member that answers false fails, so that scripts can test it directly.
  const bool answeredFalse = std::holds_alternative<bool>(*result) && !std::get<bool>(*result);
  return answeredFalse ? kFailed : kOk;
}
