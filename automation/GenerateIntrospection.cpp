// Build step: writes the introspection documents of the DeviceManager and Snapshots
// interfaces to the two files named by the arguments.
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
    std::fprintf(stderr, "usage: %s DEVICEMANAGER.xml SNAPSHOTS.xml\n", argv[0]);
    return 2;
  }
  const std::string documents[] = {Calyxon::Automation::DeviceManagerIntrospectionDocument(),
                                   Calyxon::Automation::SnapshotsIntrospectionDocument()};
  for (int i = 0; i < 2; ++i) {
    if (!Write(argv[i + 1], documents[i])) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
