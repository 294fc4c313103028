// Configuration files: parsing documents of 10, 100 and 1000 elements (the cost per
// element shows how parsing grows), and writing and reading a whole unit file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "config/HapiXml.h"
#include "config/UnitConfig.h"

namespace {

using namespace Calyxon::Config;

std::string Document(int elements) {
  HapiXml root("Calyxon");
  for (int i = 0; i < elements - 1; ++i) {
    HapiXml mix("mix");
    mix.SetAttribute("i", i);
    root.AddChild(i % 2 == 0 ? HapiXml("g", -i) : mix);
  }
  std::string text(kXmlDeclaration);
  root.Write(text);
  return text;
}

void ParseElements(benchmark::State& state) {
  const std::string text = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    HapiXml root;
    benchmark::DoNotOptimize(root.Parse(text));
  }
  state.SetComplexityN(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ParseElements)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

// A unit file as the program writes it: about 270 elements.
void SaveUnitFile(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "calyxon-bench-unit.xml").string();
  const HapiXml document = BuildUnitDocument(UnitFileSnapshot{});
  for (auto _ : state) benchmark::DoNotOptimize(HapiXml::SaveFile(path, document));
  std::filesystem::remove(path);
}
BENCHMARK(SaveUnitFile);

void LoadUnitFile(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "calyxon-bench-unit.xml").string();
  (void)HapiXml::SaveFile(path, BuildUnitDocument(UnitFileSnapshot{}));
  for (auto _ : state) {
    HapiXml root;
    benchmark::DoNotOptimize(HapiXml::LoadFile(path, root));
  }
  std::filesystem::remove(path);
}
BENCHMARK(LoadUnitFile);

}  // namespace
