// Memory made short without using any: the address space this process may
// take is lowered to what it holds now plus some room, for as long as the
// object lives. An allocation beyond fails as it does where memory is short
// (std::bad_alloc). Sparse files give the sizes without using disk.
#pragma once

#include <cstdint>
#include <string>

#include <sys/resource.h>

namespace vx::test {

class MemoryLimit {
public:
  explicit MemoryLimit(std::uint64_t room);
  ~MemoryLimit();
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;

private:
  rlimit kept_{};
};

// A sparse file of `size` bytes that starts with `head`.
void WriteSparseFile(const std::string& path, const std::string& head, std::uint64_t size);

}  // namespace vx::test
