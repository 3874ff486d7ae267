/*
 * Lowers the process's soft address-space limit for as long as a MemoryLimit lives and restores
 * the saved limit when it is destroyed; also writes sparse files for size tests.
 */
#include "support/MemoryLimit.h"

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace vx::test {

namespace {

// The address space the process holds now, from the first field of statm.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

MemoryLimit::MemoryLimit(std::uint64_t room) {
  if (getrlimit(RLIMIT_AS, &kept_) != 0) throw std::runtime_error("getrlimit");
  rlimit lowered = kept_;
  // Only the soft limit is lowered; the hard limit stays as kept_ holds it, so the destructor may
  // raise the soft limit back.
  lowered.rlim_cur = AddressSpaceInUse() + room;
  if (setrlimit(RLIMIT_AS, &lowered) != 0) throw std::runtime_error("setrlimit");
}

MemoryLimit::~MemoryLimit() { setrlimit(RLIMIT_AS, &kept_); }

void WriteSparseFile(const std::string& path, const std::string& head, std::uint64_t size) {
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << head; }
  // Extending the file with truncate leaves the bytes past head unallocated.
  if (truncate(path.c_str(), static_cast<off_t>(size)) != 0)
    throw std::runtime_error("truncate " + path);
}

}  // namespace vx::test
