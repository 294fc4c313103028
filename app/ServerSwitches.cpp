/*
 * Walks the arguments once, looking each switch up in a lower-case table, and lets an automation
 * flag override the last registration action after the loop, wherever it stood.
 */
#include "app/ServerSwitches.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace Calyxon::App {
namespace {

struct Switch {
  std::string_view name;  // lower case
  ServerAction action;
};

constexpr std::array kSwitches{
    Switch{"register", ServerAction::Register},     Switch{"regserver", ServerAction::Register},
    Switch{"unregister", ServerAction::Unregister}, Switch{"unregserver", ServerAction::Unregister},
    Switch{"automation", ServerAction::Automated},  Switch{"embedding", ServerAction::Automated},
};

}  // namespace

ServerAction ParseServerSwitches(std::span<const std::string> arguments) {
  ServerAction action = ServerAction::Run;
  bool automated = false;
  for (const std::string& argument : arguments) {
    // The length test drops empty arguments and a lone '/' or '-'. One lead character is stripped,
    // so "--register" becomes "-register" and matches nothing.
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) continue;
    std::string name = argument.substr(1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Switch& s : kSwitches) {
      if (name != s.name) continue;
      if (s.action == ServerAction::Automated)
        automated = true;
      else
        action = s.action;
    }
  }
  return automated ? ServerAction::Automated : action;
}

}  // namespace Calyxon::App
