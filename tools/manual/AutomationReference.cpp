// calyxon_help_reference <template> <notes> <output>: the manual's automation reference.
// The member table gives every member's name, kind, parameters, result and the result it
// gives with no unit; the notes file says what each member does. The table goes where the
// template holds the line "<!-- MEMBERS -->".
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "automation/Members.h"

namespace {

using Calyxon::Automation::Kind;
using Calyxon::Automation::Member;

// "channel int32, value int32"
std::string Parameters(const Member& member) {
  // A member with no parameters gives an empty string, so its call is shown with empty brackets.
  std::string text;
  std::string_view names = member.paramNames;
  // Each type code takes the next name from the comma-separated list. With two codes and the names
  // "channel,value", the first pass takes "channel" and leaves "value"; the second finds no comma,
  // takes the rest and leaves the list empty.
  for (const char code : member.params) {
    const std::size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    if (!text.empty()) text += ", ";
    text += "<var>" + std::string(name) + "</var>&nbsp;" +
            std::string(Calyxon::Automation::TypeName(code));
  }
  return text;
}

std::string NoUnitText(const Member& member) {
  if (!member.needsUnit) return "works without a unit";
  // The type letter decides how noUnit is read: for 'b' any non-zero number is true, for 's' the
  // number is ignored, and other types print it as it is.
  switch (member.type[0]) {
    case 'b':
      return member.noUnit != 0 ? "<code>true</code>" : "<code>false</code>";
    case 's':
      return "empty text";
    default:
      return "<code>" + std::to_string(member.noUnit) + "</code>";
  }
}

std::string KindText(Kind kind) {
  switch (kind) {
    case Kind::Property:
      return "property";
    case Kind::ParameterisedProperty:
      return "property with parameters";
    case Kind::Method:
      return "method";
  }
  return {};
}

// How the member is reached on D-Bus.
std::string Calls(const Member& member) {
  const std::string name(member.name);
  const std::string type(Calyxon::Automation::TypeName(member.type[0]));
  const std::string params = Parameters(member);
  switch (member.kind) {
    case Kind::Property:
      return "<code>" + name + "</code> (D-Bus property, " + type + ")";
    case Kind::ParameterisedProperty:
      // One member gives two calls here: the getter under its own name, and a second with "Set"
      // before the name and the new value after the same parameters.
      return "<code>" + name + "(" + params + ") &rarr; " + type + "</code><br><code>Set" + name +
             "(" + params + ", <var>value</var>&nbsp;" + type + ")</code>";
    case Kind::Method:
      return "<code>" + name + "(" + params + ") &rarr; " + type + "</code>";
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: calyxon_help_reference <template> <notes> <output>\n");
    return 2;
  }
  // The transparent comparison std::less<> lets the lookup below use member.name without building
  // a std::string.
  std::map<std::string, std::string, std::less<>> notes;
  std::ifstream notesFile(argv[2]);
  // Errors are counted instead of ending the run at the first, so one run reports unknown names
  // and missing notes together.
  int errors = 0;
  for (std::string line; std::getline(notesFile, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Only the first tab separates name from note; later tabs stay in the note. Without a tab,
    // substr returns the whole line, which the message then prints.
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    if (tab == std::string::npos || Calyxon::Automation::FindMember(name) == nullptr) {
      std::fprintf(stderr, "%s: no member named %s\n", argv[2], name.c_str());
      ++errors;
      continue;
    }
    // A second note for the same member replaces the first.
    notes[name] = line.substr(tab + 1);
  }

  std::ostringstream table;
  table << "<table class=\"members\">\n<thead><tr><th>Member</th><th>Kind</th>"
           "<th>D-Bus call</th><th>With no unit</th><th>What it does</th></tr></thead>\n"
           "<tbody>\n";
  // Rows follow the order of kMembers, not the sorted order of the notes map.
  for (const Member& member : Calyxon::Automation::kMembers) {
    const auto note = notes.find(member.name);
    if (note == notes.end()) {
      std::fprintf(stderr, "%s: member %.*s has no note\n", argv[2],
                   static_cast<int>(member.name.size()), member.name.data());
      ++errors;
      continue;
    }
    table << "<tr id=\"" << member.name << "\"><td><code>" << member.name << "</code></td><td>"
          << KindText(member.kind) << "</td><td>" << Calls(member) << "</td><td>"
          << NoUnitText(member) << "</td><td>" << note->second << "</td></tr>\n";
  }
  table << "</tbody>\n</table>\n";
  // The output is opened only after the checks, so a failed one leaves an existing page untouched.
  if (errors != 0) return 1;

  std::ifstream templateFile(argv[1]);
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(templateFile, line);) {
    // The whole line holding the marker gives way to the table, including other text on it.
    if (line.find("<!-- MEMBERS -->") != std::string::npos) {
      page << table.str();
      placed = true;
    } else {
      page << line << '\n';
    }
  }
  // A template that cannot be opened also ends here, since no line was read from it.
  if (!placed) {
    std::fprintf(stderr, "%s: no <!-- MEMBERS --> line\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out << page.str();
  // Flushing first makes a failed open or write show in the exit status.
  return out.flush() ? 0 : 1;
}
