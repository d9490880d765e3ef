// One conversion of each kind, beside its floor (the bare formula and
// std::to_chars on the same value, into a stack buffer) and a naive version
// with string streams. Ends with each conversion's time as a ratio to its
// floor, from the least of the repetitions (10 unless
// --benchmark_repetitions says otherwise).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/gain.h"

namespace {

// On a shared machine the least of several repetitions is the steadiest
// figure: run with --benchmark_repetitions=10.
double Least(const std::vector<double>& times) {
  // min_element gives end() for an empty vector, so the dereference needs at least one time.
  return *std::min_element(times.begin(), times.end());
}

// The timed call starts from text, so its ratio to the floor also counts reading the number, which
// the floor skips by starting from a double.
void BM_RatioToDecibels(benchmark::State& state) {
  std::string_view text = "2";
  for (auto _ : state) {
    // Makes the compiler treat the text as possibly changed here, so it cannot work out the answer
    // once and reuse it in later iterations.
    benchmark::DoNotOptimize(text);
    tolvane::ConversionOutcome outcome = tolvane::RatioToDecibels(text);
    benchmark::DoNotOptimize(outcome);
  }
}
// PrintRatios looks this benchmark up by its function name, and ReportRuns picks the aggregate by
// the name "min"; a change to either must be made there too.
BENCHMARK(BM_RatioToDecibels)->ComputeStatistics("min", Least);

void BM_RatioToDecibelsFloor(benchmark::State& state) {
  double ratio = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ratio);
    // For a ratio of 2 this is 20 * 0.6931 / 2.3026, about 6.0206.
    const double decibels = (20 * std::log(ratio)) / std::log(10.0);
    // 32 characters are enough: 15 significant digits with sign, point and exponent take at most
    // 22. to_chars writes no terminating null, so result.ptr alone marks the end.
    std::array<char, 32> buffer;
    // Non-const, as Google Benchmark 1.9 takes DoNotOptimize's argument.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                decibels, std::chars_format::general, 15);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(result.ptr);
  }
}
BENCHMARK(BM_RatioToDecibelsFloor)->ComputeStatistics("min", Least);

void BM_RatioToDecibelsNaive(benchmark::State& state) {
  std::string text = "2";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    std::istringstream in(text);
    double ratio = 0;
    in >> ratio;
    std::ostringstream out;
    // Without std::fixed, a precision of 15 means significant digits, as in the floor's general
    // format. Both streams are built inside the loop, so their set-up is part of the time.
    out << std::setprecision(15) << (20 * std::log(ratio)) / std::log(10.0);
    std::string result = out.str();
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_RatioToDecibelsNaive)->ComputeStatistics("min", Least);

void BM_DecibelsToRatio(benchmark::State& state) {
  std::string_view text = "6";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    tolvane::ConversionOutcome outcome = tolvane::DecibelsToRatio(text);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_DecibelsToRatio)->ComputeStatistics("min", Least);

void BM_DecibelsToRatioFloor(benchmark::State& state) {
  double decibels = 6;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decibels);
    // For 6 decibels this is 10^0.3, about 1.99526.
    const double ratio = std::pow(10.0, decibels / 20);
    std::array<char, 32> buffer;
    // Non-const, as Google Benchmark 1.9 takes DoNotOptimize's argument.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                ratio, std::chars_format::general, 15);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(result.ptr);
  }
}
BENCHMARK(BM_DecibelsToRatioFloor)->ComputeStatistics("min", Least);

void BM_DecibelsToRatioNaive(benchmark::State& state) {
  std::string text = "6";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    std::istringstream in(text);
    double decibels = 0;
    in >> decibels;
    std::ostringstream out;
    out << std::setprecision(15) << std::pow(10.0, decibels / 20);
    std::string result = out.str();
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_DecibelsToRatioNaive)->ComputeStatistics("min", Least);

// Shows the runs as the console does, in plain text, and keeps each
// benchmark's least time per iteration.
class LeastTimeReporter : public benchmark::ConsoleReporter {
 public:
  LeastTimeReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool repetition = run.run_type == Run::RT_Iteration;
      const bool least =
          run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      // Other aggregates, such as the standard deviation, are not times of a run and could pass
      // for a very small least. "min" is let through so that a figure remains when only aggregates
      // are reported.
      if (!repetition && !least) continue;
      const double time = run.GetAdjustedRealTime();
      // function_name leaves out suffixes such as the repetition count, so repetitions share one
      // entry. Times of 52, 50 and 51 leave 50, and a "min" of 50 then changes nothing.
      auto [entry, added] =
          least_.try_emplace(run.run_name.function_name, time);
      if (!added) entry->second = std::min(entry->second, time);
    }
    // The base class gets the full list, including the runs skipped above, so the console table
    // stays complete.
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatio to the floor (least real time of the repetitions):\n");
    for (const char* name : {"RatioToDecibels", "DecibelsToRatio"}) {
      const std::string ours = std::string("BM_") + name;
      const auto mine = least_.find(ours);
      const auto floor = least_.find(ours + "Floor");
      const auto naive = least_.find(ours + "Naive");
      // A --benchmark_filter may have left out either side; without both there is no ratio to
      // print. The naive figure is optional.
      if (mine == least_.end() || floor == least_.end()) continue;
      std::printf("  %-16s %5.2f", name, mine->second / floor->second);
      if (naive != least_.end()) {
        std::printf("   (naive: %.2f)", naive->second / floor->second);
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> least_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  // A writable array, since the argument list holds char* and a string literal would not convert
  // to that.
  static char default_repetitions[] = "--benchmark_repetitions=10";
  const bool repetitions_given =
      std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        // Compares the prefix only, so the flag is found whatever value follows it.
        return std::strncmp(argument, "--benchmark_repetitions",
                            std::strlen("--benchmark_repetitions")) == 0;
      });
  if (!repetitions_given) arguments.push_back(default_repetitions);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  // Initialize has removed the flags it knows and lowered count, so anything left after the
  // program name is an error.
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  LeastTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratios come from times gathered during the run, so this must follow
  // RunSpecifiedBenchmarks.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
