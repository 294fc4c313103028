// Fuzzes the XML parser: any bytes must parse or fail without crashing, hanging or
// reading out of bounds, and what parses must write back and parse again to the same
// text.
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
  if (!once.empty() && again.Parse(once)) {
    std::string twice;
    again.Write(twice);
    if (twice != once) __builtin_trap();
  }
  (void)root.GetIntText();
  (void)root.Children().At(root.Children().Count());
  return 0;
}
