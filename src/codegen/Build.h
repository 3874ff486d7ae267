// Build: save the source, run the assembler, show its error file and repeat
// while an element asks for another pass. Also Save source / Save source as,
// the names of the assembler's output files, and the user's tools with their
// "$" macros. The workbench supplies the dialogs and windows through BuildEnv.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codegen/EnvExport.h"

namespace vx {

struct Workspace;
struct ProjectSettings;

constexpr const char* kNoNameAsm = "NONAME.ASM";
// A plan whose elements keep asking for another pass is given up after this
// many cycles.
constexpr int kMaxBuildCycles = 10;
constexpr std::size_t kMaxToolLine = 255;

// ---- file names ----

// The file of extension `ext` that belongs to a source: the file name's last
// extension replaced ("/p/MOTOR.V2.ASM", "ERR" -> "/p/MOTOR.V2.ERR"), or
// ".ext" appended when the name has none. Only the file name is looked at, so
// a dotted folder such as "/home/j.doe/" is never cut. Every place that
// names an output of the assembler (Build, the error window, $HEX, the
// include element) goes through here.
std::string OutputFileFor(const std::string& source, const std::string& ext);
// The folder part with its trailing '/', "" when the path has none.
std::string FolderOf(const std::string& path);
// The part after the last '/'.
std::string FileNameOf(const std::string& path);
// The file name without its last extension ("MOTOR.V2.ASM" -> "MOTOR.V2").
std::string FileStemOf(const std::string& path);
// The source name a project proposes: its file name up to the first "."
// followed by ".ASM" ("/p/A.B.PIC" -> "A.ASM"; a name without "." is kept).
std::string DerivedAsmFileName(const std::string& projectFileName);

// ---- the assembler's texts ----

// The largest source, include file, listing or error file read. A PIC holds
// at most 8K words of program; its source takes about 30 bytes a word,
// gpasm's listing under 150 and a device's header file under 200 KB, so
// every such text stays below 1.5 MB.
constexpr std::uint64_t kMaxAssemblerTextBytes = 4 << 20;

// Where a line of the error file points: kind and number fill the first 13
// characters, then the file, a blank, the line number and " : " text. The
// number is read from the right of the part before " : ", so file names with
// blanks work. nullopt when the line has no file and number there.
struct ErrorLocation {
  std::string file;
  int line = 0;
};
std::optional<ErrorLocation> ParseErrorLine(const std::string& line);

// ---- processes ----

struct ProcessOutcome {
  bool started = false;
  int exitCode = -1;       // -1 when ended by a signal
  std::string error;       // why it could not be started
  bool cancelled = false;  // stopped by the user before it ended
};
// Starts argv[0] (looked up on PATH when it has no '/') with the arguments,
// never through a shell, in workDir (the current folder when empty), and
// waits for it to end.
ProcessOutcome RunAndWait(const std::vector<std::string>& argv, const std::string& workDir = "");
// Starts it the same way without waiting. False, with the reason, when it
// could not be started.
bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir,
                   std::string& error);

// vorlix-asm in the running program's folder.
std::string DefaultAssemblerPath();
// An empty setting and the Windows assembler's default name mean our adapter.
std::string ResolveAssemblerPath(const std::string& configured);
// gpasm itself (a program file named "gpasm"): it does not take the
// Microchip command line and writes lower-case output names, so Build runs
// it through the adapter.
bool IsPlainGpasm(const std::string& program);
// The assembler, "/C-", "/Q+" and the source, as separate arguments. For a
// plain gpasm: `env` starts the adapter (DefaultAssemblerPath) with
// VORLIX_GPASM naming that gpasm.
std::vector<std::string> AssemblerCommand(const std::string& assembler, const std::string& source);

// ---- Save source and Build ----

// What Save source and Build need from the workbench. Unset hooks are
// skipped: no editor or error window open, no busy cursor.
struct BuildEnv {
  // The configured assembler (ResolveAssemblerPath applies).
  std::string AssemblerPath;
  // Writes the whole source to ws.doc.AsmFileName; false when no complete
  // source was written, or one with errors the assembler would reject too
  // (the translator has told the user why). Default: TranslateProject.
  std::function<bool(Workspace&)> Translate;
  // The source's save dialog, opened on `fileName` in `folder` (empty: the
  // current folder). The chosen path, or nullopt for Cancel.
  std::function<std::optional<std::string>(const std::string& fileName, const std::string& folder)>
      AskSourceName;
  // An open editor stores or drops its changes; false for Cancel.
  std::function<bool()> StoreEditorChanges;
  // Closes the assembler-error window when it is open.
  std::function<void()> CloseErrorWindow;
  // Shows a non-empty error file in the assembler-error window.
  std::function<void(const std::string& errorFile)> ShowErrorFile;
  std::function<void(bool busy)> SetBusy;
  // Runs the assembler and waits. Default: RunAndWait in the current folder.
  std::function<ProcessOutcome(const std::vector<std::string>& argv)> RunAssembler;
  // Settings-file access for the .PJT and .WAT files.
  IniOpener OpenIni;
};

enum class SaveSourceResult { Saved, Cancelled, Failed };
// "Save source as...": asks for the name (starting from the project's), then
// writes the source and its development-environment companions. Cancel
// leaves AsmFileName as it was.
SaveSourceResult SaveSourceAs(Workspace& ws, const BuildEnv& env);
// "Save source": writes to AsmFileName, or asks first while it is still
// NONAME.ASM; then the companions and the source view.
SaveSourceResult SaveSource(Workspace& ws, const BuildEnv& env);

enum class BuildOutcome {
  Finished,             // the last cycle's elements were content
  Stopped,              // save cancelled or failed, or the editor's Cancel
  AssemblerNotStarted,  // message 2 shown
  CycleLimit,           // still asked for another pass after kMaxBuildCycles
  Cancelled,            // the user stopped the assembler
  OldOutputKept,        // an output of an earlier run could not be removed
};
struct BuildResult {
  BuildOutcome outcome = BuildOutcome::Stopped;
  // Why a Stopped build stopped: Cancelled (source dialog or editor) or
  // Failed (the source was not written, or has errors).
  SaveSourceResult save = SaveSourceResult::Cancelled;
  int cycles = 0;               // assembler runs
  bool errorFileShown = false;  // in the last cycle
  int exitCode = -1;            // the assembler's in the last cycle
  // The last cycle's run left a program image: the old one was removed
  // before it, so this is not one of an earlier build.
  bool hexWritten = false;
  // OldOutputKept: the output still there.
  std::string keptFile;
  // Finished, the assembler content, no error file to show and a new image.
  bool succeeded() const {
    return outcome == BuildOutcome::Finished && !errorFileShown && exitCode == 0 && hexWritten;
  }
};
// F10: cycles of save, assemble, show the error file and ask every element's
// CheckBuild, then the build-number increment when the project asks for it.
// Each cycle removes the source's .HEX, .ERR, .LST and .COD right after
// saving it, whether or not the save succeeded.
BuildResult Build(Workspace& ws, const BuildEnv& env);

// VersionBuild + 1; from 255 it wraps to 0 and VersionMinor rises.
void IncrementBuildNumber(ProjectSettings& s);

// ---- user tools ----

// Each "$WORD" (up to the next blank) becomes the folder and file name
// (without its last extension) of the source, or of the project while the
// source is NONAME.ASM, plus "." and WORD: "$HEX" -> "/p/MOTOR.HEX". A "$"
// with no word disappears. The result is cut to 255 characters.
std::string ExpandToolParameters(const Workspace& ws, const std::string& parameters);
// The parameter line as arguments: split at blanks (double quotes group
// words, and are removed), then each argument expanded, so a path with
// blanks stays one argument.
std::vector<std::string> ToolArguments(const Workspace& ws, const std::string& parameters);

using ToolLauncher = std::function<bool(const std::vector<std::string>& argv,
                                        const std::string& workDir, std::string& error)>;
// Starts a tool: the program with ToolArguments(parameters) in workDir (the
// current folder when empty); a file that is not a program is handed to
// xdg-open. Message 13 with the program when it cannot be started.
bool RunTool(Workspace& ws, const std::string& program, const std::string& workDir,
             const std::string& parameters, const ToolLauncher& launch = {});

}  // namespace vx
