// The translation driver: turns the element list into one assembler source,
// starting an element on a new code page (and writing the whole source
// again) when its code would cross a page boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/Gen.h"
#include "model/Values.h"

namespace vx {

struct Workspace;

enum class TranslateStatus {
  Written,      // the source is complete
  OutOfMemory,  // complete, but larger than program memory (message 39 shown)
  Faulty,       // complete, but an error was reported that the assembler would
                // reject too (an unnamed bit, a name defined twice, a variable
                // named like an assembler word): not for assembly
  Refused,      // a setting or a plan the device cannot have: no source (message shown)
  CannotWrite,  // the file could not be written (message 5 shown)
  Busy,         // a translation is already running: nothing done
  Interrupted,  // the plan changed while the translation ran: nothing written
};

struct TranslateOptions {
  // Written before every instruction: one TAB for the saved source, fifteen
  // blanks for the source view's copy.
  std::string indent = "\t";
  // The source view's temporary source: unresolved names give no message.
  bool temporarySource = false;
  // Runs the analysis pass again in every page-break pass instead of keeping
  // the first one's (the two must give the same source).
  bool freshAnalysisEachPass = false;
};

// The source of the last (successful) pass.
struct Translation {
  TranslateStatus status = TranslateStatus::Written;
  std::string text;
  std::vector<Gen::InstrLine> instructionLines;
  std::int32_t instructionCounter = 0;  // at the end of the source
  std::int32_t mainAddress = 0;
  int passes = 0;
};

// Builds the whole source in memory, shows the messages of the translation
// and runs the closing analysis pass; writes no file.
Translation GenerateSource(Workspace& ws, const TranslateOptions& options = {});

// Builds the source and writes it to ws.doc.AsmFileName in one go (through a
// temporary file, so a failed write leaves the previous file as it was).
// A Faulty source is written too, so the user can see where it went wrong.
// Callers stop (no assembler run) on anything but Written and OutOfMemory.
TranslateStatus TranslateProject(Workspace& ws, const TranslateOptions& options = {});

// Date and time as the source header shows them: "14.12.2026 09:30:00".
std::string FormatDateTime(const DateTime& t);

}  // namespace vx
