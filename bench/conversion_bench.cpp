// One conversion of each kind, beside its floor (the bare formula and
// std::to_chars on the same value, into a stack buffer) and a naive version
// with string streams.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/gain.h"

namespace {

// On a shared machine the least of several repetitions is the steadiest
// figure: run with --benchmark_repetitions=10.
double Least(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

void BM_RatioToDecibels(benchmark::State& state) {
  std::string_view text = "2";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    tolvane::ConversionOutcome outcome = tolvane::RatioToDecibels(text);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_RatioToDecibels)->ComputeStatistics("min", Least);

void BM_RatioToDecibelsFloor(benchmark::State& state) {
  double ratio = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ratio);
    const double decibels = (20 * std::log(ratio)) / std::log(10.0);
    std::array<char, 32> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), decibels,
                      std::chars_format::general, 15);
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
    const double ratio = std::pow(10.0, decibels / 20);
    std::array<char, 32> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), ratio,
                      std::chars_format::general, 15);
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

}  // namespace
