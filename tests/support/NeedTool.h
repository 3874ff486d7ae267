// Tests that need gpasm, gpsim or the gputils header files skip themselves
// where these are missing; in CI (CI set to "true", as .ci/run does) a
// missing tool fails the test instead of passing unseen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vx::test {

inline bool MissingToolFails() {
  const char* ci = std::getenv("CI");
  return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

}  // namespace vx::test

// Ends the test (or the helper it stands in): a skip, or in CI a failure.
#define VORLIX_SKIP_WITHOUT_TOOL(reason)                                                 \
  do {                                                                                   \
    const std::string vorlixWhy_ = (reason);                                             \
    if (::vx::test::MissingToolFails()) GTEST_FAIL() << "missing in CI: " << vorlixWhy_; \
    GTEST_SKIP() << vorlixWhy_;                                                          \
  } while (0)
