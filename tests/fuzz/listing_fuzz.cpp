// Fuzzes what the build reads back from the assembler: the listing the
// include element measures its code in, and the error lines the error
// window jumps from. Neither may crash; what they find lies in the text.
#include "FuzzKit.h"
#include "blocks/Include.h"
#include "codegen/Build.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = Bytes(data, size);
  // The first line names the labels, the rest is the listing.
  const std::size_t nl = bytes.find('\n');
  const std::string head = nl == std::string::npos ? bytes : bytes.substr(0, nl);
  const std::string listing = nl == std::string::npos ? std::string() : bytes.substr(nl + 1);
  const std::size_t blank = head.find(' ');
  const std::string begin = head.substr(0, blank);
  const std::string end = blank == std::string::npos ? std::string() : head.substr(blank + 1);
  const ListingLabels r = FindIncludeLabels(listing, begin.empty() ? "BEGIN" : begin,
                                            end.empty() ? "END" : end);
  FUZZ_CHECK(r.begin >= 0 && r.begin <= 0xFFFF && r.end >= 0 && r.end <= 0xFFFF);

  std::size_t at = 0;
  while (at <= bytes.size()) {
    std::size_t stop = bytes.find('\n', at);
    if (stop == std::string::npos) stop = bytes.size();
    const std::string line = bytes.substr(at, stop - at);
    if (const auto loc = ParseErrorLine(line)) {
      FUZZ_CHECK(loc->line >= 0);
      FUZZ_CHECK(loc->file.size() <= line.size());
    }
    at = stop + 1;
  }
  return 0;
}
