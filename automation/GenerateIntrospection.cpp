// Build step: the installed description of the device manager's members goes to the first
// file named on the command line, the snapshots' to the second.
#include <cstdio>
#include <fstream>
#include <string>

#include "automation/Introspection.h"
#include "automation/SnapshotsInterface.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MANAGER_OUTPUT SNAPSHOTS_OUTPUT\n", argv[0]);
    return 2;
  }
  const struct {
    const char* path;
    std::string text;
  } outputs[] = {{argv[1], Calyxon::Automation::DeviceManagerIntrospectionDocument()},
                 {argv[2], Calyxon::Automation::SnapshotsIntrospectionDocument()}};
  for (const auto& output : outputs) {
    if (!Write(output.path, output.text)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output.path);
      return 1;
    }
  }
  return 0;
}
