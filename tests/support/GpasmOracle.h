// Test oracle: assembles a generated source with gpasm (gputils) and checks
// that the listing puts every instruction line at the address the generator
// counted for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/Gen.h"

namespace vx::test {

// ---- running an external program ----

struct ProcessResult {
  bool started = false;    // the program could be executed
  bool timedOut = false;   // killed after the time limit
  bool truncated = false;  // killed because it wrote more than the output limit
  int exitCode = -1;       // exit status, -1 when killed by a signal
  int signal = 0;          // terminating signal, 0 when it exited
  std::string output;      // stdout and stderr, interleaved
  std::string failure;     // why it could not run or was stopped; empty otherwise
};

// Runs argv[0] (looked up on PATH) with the arguments, in workDir, without a
// shell. stdin comes from stdinText (then end of file). The program runs in
// its own process group, which is killed on timeout or when the output grows
// past outputLimit bytes.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workDir,
                         int timeoutMs, const std::string& stdinText = std::string(),
                         std::size_t outputLimit = 4u << 20);

// True when an executable of that name is on PATH.
bool ProgramOnPath(const std::string& name);

// ---- gpasm ----

struct AsmDiagnostic {
  std::string kind;  // "Error", "Warning" or "Message"
  int code = 0;      // the number in brackets, e.g. 231
  std::string file;
  int line = 0;      // source line (1-based) as reported, 0 when unknown
  std::string text;  // the message after " : "
  std::string raw;   // the whole line of the error file
};

// One row of the listing that belongs to a source line.
struct ListingRow {
  int listingLine = 0;  // line in the .lst file (1-based)
  bool hasAddress = false;
  std::int32_t address = 0;  // LOC column (words on 12- and 14-bit cores)
  bool hasCode = false;      // object code present
  int sourceLine = 0;        // LINE column (number within its own file)
  std::string text;          // SOURCE TEXT column as listed (tabs expanded)
  bool maybeCut = false;     // the listing line is long enough to have been cut
  // The row continues the main file's lines (the next line number, showing
  // that line's text), not an included file's whose numbers may repeat them.
  bool mainFile = false;
};

// An instruction line whose listing address differs from the counted one.
struct AddressMismatch {
  int line = 0;              // source line (1-based)
  std::int32_t counted = 0;  // Gen's InstructionCounter for the line
  std::int32_t listed = -1;  // address in the listing; -1 when not found
  std::string source;        // the source line
};

struct GpasmResult {
  bool ok = false;   // assembled without errors and every checked address agrees
  bool ran = false;  // gpasm started and finished
  int exitCode = -1;
  std::string errorText;  // why ok is false (process failure, errors, mismatches)
  std::vector<AsmDiagnostic> errors;
  std::vector<AsmDiagnostic> warnings;
  std::vector<AsmDiagnostic> messages;
  std::string output;  // gpasm's own console output
  std::string folder;  // the fresh folder the source was written to
  std::string sourcePath, listingPath, errPath, hexPath, codPath;
  std::vector<std::string> sourceLines;  // the source split at CR LF
  std::vector<ListingRow> rows;          // listing rows in order
  bool addressesChecked = false;
  int checkedLines = 0;
  std::vector<AddressMismatch> mismatches;

  // The listing address of source line n (main file), -1 when it has none.
  std::int32_t addressOfLine(int n) const;
  // The object code words of source line n (main file), empty when none.
  std::vector<std::uint16_t> codeOfLine(int n) const;
  // Errors, warnings and mismatches as readable text with the source lines.
  std::string describe() const;
};

// Owns a temporary root folder (removed on destruction unless the environment
// variable VORLIX_KEEP_TEMP is set) with a folder of upper-case links to the
// gputils processor headers, so "INCLUDE P16F84.INC" resolves without gpasm's
// case warning. Every assemble call uses a fresh sub-folder.
class GpasmOracle {
public:
  GpasmOracle();
  ~GpasmOracle();
  GpasmOracle(const GpasmOracle&) = delete;
  GpasmOracle& operator=(const GpasmOracle&) = delete;

  // Assembles the source; no address check.
  GpasmResult assemble(const std::string& source, const std::string& fileName = "TEST.ASM");
  // Assembles the source and checks each given instruction line's address.
  GpasmResult assemble(const std::string& source, const std::vector<Gen::InstrLine>& lines,
                       const std::string& fileName = "TEST.ASM");
  // Assembles what the generator wrote and checks all its instruction lines.
  GpasmResult assemble(const Gen& gen, const std::string& fileName = "TEST.ASM");

  const std::string& root() const { return root_; }
  const std::string& includeDir() const { return incDir_; }
  // gpasm is installed and the header folder was found.
  bool available() const { return available_; }
  const std::string& unavailableReason() const { return reason_; }

  int timeoutMs = 30000;

private:
  std::string root_;
  std::string incDir_;
  bool available_ = false;
  std::string reason_;
  int serial_ = 0;
};

// The gputils processor header folder (GPUTILS_HEADER_PATH or the default).
std::string GputilsHeaderDir();

// Writes the frame the select tests assemble in: PROCESSOR, INCLUDE, ORG 0.
void WriteFrameStart(Gen& g, const std::string& processor, const std::string& include);
// Writes the closing END line.
void WriteFrameEnd(Gen& g);

// gtest assertion: assembled, no errors, no warnings except those listed by
// code, and every instruction line at its counted address. On failure it
// prints the offending source lines.
::testing::AssertionResult AssembledCleanly(const GpasmResult& r,
                                            const std::vector<int>& allowedWarnings = {});

}  // namespace vx::test
