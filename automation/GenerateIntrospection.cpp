// Build step: writes the DeviceManager introspection document to the file named by the
// one argument.
#include <cstdio>
#include <fstream>

#include "automation/Introspection.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.xml\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << Calyxon::Automation::DeviceManagerIntrospectionDocument();
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
