// Kept values by text key, in two generations: when the young one is full
// it becomes the old one, and a value found in the old one moves back. What
// a page shows again and again stays; ever new texts (value boxes) cannot
// make it grow without end, nor throw out everything at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx::wb {

template <typename V>
class GenerationCache {
public:
  // At most `count` entries and `bytes` (as the values are given) a
  // generation.
  explicit GenerationCache(std::size_t count, std::size_t bytes = SIZE_MAX)
      : count_(count), bytes_(bytes) {}

  V* find(std::string_view key) {
    if (const auto it = young_.find(key); it != young_.end()) return &it->second.value;
    const auto it = old_.find(key);
    if (it == old_.end()) return nullptr;
    auto node = old_.extract(it);
    rotateFor(node.mapped().bytes);
    return &young_.insert(std::move(node)).position->second.value;
  }
  // Drops every value (and the tables' room).
  void clear() {
    young_ = Map();
    old_ = Map();
    used_ = 0;
  }
  V& insert(std::string_view key, V value, std::size_t bytes = 0) {
    rotateFor(bytes);
    return young_.insert_or_assign(std::string(key), Entry{std::move(value), bytes})
        .first->second.value;
  }

private:
  struct Entry {
    V value;
    std::size_t bytes;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

  void rotateFor(std::size_t bytes) {
    if (young_.size() < count_ && used_ + bytes <= bytes_) {
      used_ += bytes;
      return;
    }
    old_ = std::move(young_);
    young_.clear();
    used_ = bytes;
  }

  std::size_t count_, bytes_, used_ = 0;
  Map young_, old_;
};

}  // namespace vx::wb
