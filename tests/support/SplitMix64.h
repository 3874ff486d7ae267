// The random number stream every generator of test plans draws from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::test {

// splitmix64: the same numbers on every platform. Each part of the
// generator seeds a stream of its own from the plan's seed.
class SplitMix64 {
public:
  explicit SplitMix64(std::uint64_t state) : state_(state) {}
  static std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t next() { return Mix(state_ += 0x9E3779B97F4A7C15ull); }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }
  int pick(const std::vector<int>& v) { return pick<int>(v); }

private:
  std::uint64_t state_;
};

}  // namespace vx::test
