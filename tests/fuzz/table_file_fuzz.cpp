// Fuzzes the table form's text files: whatever a file holds, loading it
// must not crash and leaves a length within the table; what is saved then
// loads back to the same values.
#include "FuzzKit.h"
#include "blocks/Table.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int wide = 0; wide <= 1; ++wide) {
    TableDialogData d;
    d.wide = wide;
    TableEditor e(d, [](int, const std::string&) {});
    e.LoadText(Bytes(data, size));
    FUZZ_CHECK(e.Length >= 1 && e.Length <= TableMaxLength(wide != 0));
    const std::string saved = e.SaveText();
    TableEditor back(d, [](int, const std::string&) {});
    back.LoadText(saved);
    FUZZ_CHECK(back.Length == e.Length);
    for (int i = 0; i < e.Length; ++i)
      FUZZ_CHECK(back.Entries[static_cast<std::size_t>(i)] ==
                 e.Entries[static_cast<std::size_t>(i)]);
    FUZZ_CHECK(back.SaveText() == saved);
  }
  return 0;
}
