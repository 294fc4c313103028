// Figures of a benchmark program beside their floors: each benchmark runs in several
// repetitions, interleaved at random with the others, and the program prints a line per
// figure with the ratio to its floor taken repetition by repetition (min / median / max),
// so that a slower moment of the machine weighs on both of a pair alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Calyxon::Bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: the lines go to files
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      times_[run.run_name.function_name][run.repetition_index] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // "<what>  <name> <median>  floor <floor> <median>  ratio min / median / max" with the
  // target; false when a figure has no repetitions to compare.
  bool PrintRatio(const char* what, const std::string& name, const std::string& floor,
                  double target) const {
    const auto a = times_.find(name);
    const auto b = times_.find(floor);
    if (a == times_.end() || b == times_.end()) return false;
    std::vector<double> ratios, values, floors;
    for (const auto& [repetition, value] : a->second) {
      const auto f = b->second.find(repetition);
      if (f == b->second.end() || f->second <= 0) continue;
      ratios.push_back(value / f->second);
      values.push_back(value);
      floors.push_back(f->second);
    }
    if (ratios.empty()) return false;
    const auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "%s  %s %.4g  floor %s %.4g  ratio min %.2f median %.2f max %.2f over %zu (target <= "
        "%.2f: %s)\n",
        what, name.c_str(), median(values), floor.c_str(), median(floors), ratios.front(),
        median(ratios), ratios.back(), ratios.size(), target,
        median(ratios) <= target ? "met" : "MISSED");
    return true;
  }

 private:
  std::map<std::string, std::map<int64_t, double>> times_;
};

// Runs the program's benchmarks with the reporter: 7 repetitions interleaved at random
// unless the command line says otherwise.
inline void RunWithRepetitions(int argc, char** argv, RatioReporter& reporter) {
  std::vector<std::string> words(argv, argv + argc);
  const bool repetitionsGiven = std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return w.rfind("--benchmark_repetitions", 0) == 0;
  });
  if (!repetitionsGiven) {
    words.emplace_back("--benchmark_repetitions=7");
    words.emplace_back("--benchmark_enable_random_interleaving=true");
  }
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

}  // namespace Calyxon::Bench
