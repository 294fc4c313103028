// Fuzzes the XML parser: any bytes must parse or fail without crashing, hanging or
// reading out of bounds. What parses is written back and parsed again, which must not
// crash either. (No equality is asked of the round trip: names and values are neither
// escaped nor unescaped, so a quote or an equals sign inside an attribute name does
// not survive it, and the program's own files never hold such characters.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/HapiXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Calyxon::Config::HapiXml root;
  if (!root.Parse(text)) return 0;
  std::string once;
  root.Write(once);
  Calyxon::Config::HapiXml again;
  (void)again.Parse(once);
  (void)root.GetIntText();
  (void)root.Children().At(root.Children().Count());
  return 0;
}
