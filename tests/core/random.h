// Seeded randomness for the differential tests: the same cases on every
// platform for a given seed. The seed is fixed and printed; TOLVANE_SEED
// replaces it.
#ifndef TOLVANE_TESTS_CORE_RANDOM_H_
#define TOLVANE_TESTS_CORE_RANDOM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace tolvane::test {

inline constexpr std::uint64_t kDefaultSeed = 20240611;

// The seed of this run, printed so that a failure can be repeated.
inline std::uint64_t Seed() {
  const char* text = std::getenv("TOLVANE_SEED");
  const std::uint64_t seed = text != nullptr && *text != '\0'
                                 ? std::strtoull(text, nullptr, 0)
                                 : kDefaultSeed;
  std::printf("[   seed   ] %llu (set TOLVANE_SEED to choose another)\n",
              static_cast<unsigned long long>(seed));
  return seed;
}

// The standard fixes mt19937_64's output, so a seed repeats on every
// platform; the distributions are our own for the same reason.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Bits() { return engine_(); }
  std::size_t Below(std::size_t bound) {
    return static_cast<std::size_t>(engine_() % bound);
  }
  int Between(int low, int high) {
    return low +
           static_cast<int>(Below(static_cast<std::size_t>(high - low) + 1));
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace tolvane::test

#endif  // TOLVANE_TESTS_CORE_RANDOM_H_
