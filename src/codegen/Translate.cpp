#include "codegen/Translate.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/DeviceState.h"
#include "codegen/Header.h"
#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Messages.h"
#include "util/Files.h"
#include "model/Seams.h"
#include "model/Variables.h"
#include "model/Workspace.h"

namespace vx {

namespace {

// The document's lock against changes while the list is walked.
class TranslatingFlag {
public:
  explicit TranslatingFlag(Document& doc) : doc_(doc) { doc_.Translating = true; }
  ~TranslatingFlag() { doc_.Translating = false; }
  TranslatingFlag(const TranslatingFlag&) = delete;
  TranslatingFlag& operator=(const TranslatingFlag&) = delete;

private:
  Document& doc_;
};

// The messages of one pass. Every pass writes the header and the element code
// again, so each would repeat the messages of the one before: only the pass
// whose source is kept shows them, in the order they were given, and a
// message an element gives twice in that pass (from its main code and its
// code after the loop) is shown once.
class PassMessages : public MessageSink {
public:
  explicit PassMessages(MessageSink* user) : user_(user) {}
  int showMessage(const std::string& caption, const std::string& text, int kind) override {
    // A question needs its answer now.
    if (kind == kMsgQuestion)
      return user_ ? user_->showMessage(caption, text, kind) : kAnswerCancel;
    for (const Held& m : held_)
      if (m.kind == kind && m.text == text && m.caption == caption) return 0;
    held_.push_back({caption, text, kind});
    return 0;
  }
  MessageSink* user() const { return user_; }
  void Deliver() const {
    if (!user_) return;
    for (const Held& m : held_) user_->showMessage(m.caption, m.text, m.kind);
  }

private:
  struct Held {
    std::string caption, text;
    int kind;
  };
  MessageSink* user_;
  std::vector<Held> held_;
};

// The workspace's message sink for a while, whatever way it ends.
class MessagesTo {
public:
  MessagesTo(Workspace& ws, MessageSink* sink) : ws_(ws), previous_(ws.seams.messages) {
    ws.seams.messages = sink;
  }
  ~MessagesTo() { ws_.seams.messages = previous_; }
  MessagesTo(const MessagesTo&) = delete;
  MessagesTo& operator=(const MessagesTo&) = delete;

private:
  Workspace& ws_;
  MessageSink* previous_;
};

void WriteHeaderComments(const Workspace& ws, Gen& g) {
  const ProjectSettings& s = ws.doc.Settings;
  g.Comment("; Source created with Vorlix Version 3.x");
  g.Blank();
  g.Comment("; at              : " + FormatDateTime(Now(ws)));
  g.Blank();
  g.Blank();
  g.Comment("; Project File    : " + ws.doc.ProjectFileName);
  g.Blank();
  g.Comment("; Project Version : " + std::to_string(s.VersionMajor) + "." +
            std::to_string(s.VersionMinor) + "." + std::to_string(s.VersionBuild));
  g.Blank();
  g.Comment("; Created         : " + FormatDateTime(s.ProjectCreated));
  g.Blank();
  g.Comment("; Last change     : " + FormatDateTime(s.ProjectChanged));
  g.Blank();
}

// Starts a marked element on the next code page. More than one word before
// the boundary: jump over the padding; exactly one: a NOP, so the element
// still begins on the boundary.
void StartNewPage(Gen& g, std::int32_t boundary) {
  g.EmitPageSelect(boundary, "");
  const std::int32_t left = boundary - g.InstructionCounter;
  if (left > 1) g.Instr("GOTO " + std::to_string(boundary));
  while (g.InstructionCounter < boundary) g.Instr("NOP");
  g.Blank();
}

// The 12-bit core has no interrupts: the time base is polled after every
// element that writes code.
void PollTimeBase(Gen& g) {
  g.Comment(";***************************************************");
  g.Blank();
  g.EmitPageSelect(0, "");
  g.Instr("CALL SYS_INTERRUPT");
  g.SetBankState(1);  // the routine returns in bank 0
  // Counted with the CALL, so the select lines sit at their real address.
  g.EmitPageSelect(g.InstructionCounter, "");
  g.Blank();
}

// TMR0 counts the 12-bit time base's ticks and is read at every poll: more
// than 255 ticks between two reads would be lost. Each stretch of the main
// loop from one poll to the next is bounded by at most two cycles a word,
// the counted routines it calls and the rest of the previous poll. Code of
// unknown length (include code, a routine without a count, a loop) or a
// bound too long for the time base is reported with the element's name.
// TMR0 then holds the prescaler, so a running watchdog times out after its
// bare period: the whole pass from the CLRWDT at MAIN is bounded as well,
// and the element where the sum passes the watchdog's shortest period is
// reported.
class PollStretches {
public:
  explicit PollStretches(Gen& g) : g_(g), from_(g.MainAddress) {}

  // After the poll behind `e`.
  void Polled(const TBauteil& e) {
    const std::int64_t cycles = Cycles();
    if (!first_) {
      first_ = &e;
      firstCycles_ = cycles;
    } else {
      Check(e, cycles);
    }
    AddToPass(e, cycles, true);
    last_ = &e;
    from_ = g_.InstructionCounter;
    g_.ResetStretch();
  }

  // After the jump back to MAIN: the rest of the loop runs on into the
  // first stretch.
  void LoopClosed() {
    if (!first_) return;
    const std::int64_t rest = Cycles();
    Check(*first_, firstCycles_ < 0 || rest < 0 ? -1 : firstCycles_ + rest);
    AddToPass(*last_, rest, false);
  }

private:
  std::int64_t Cycles() const {
    if (!g_.UnboundedBy.empty()) return -1;
    return 2 * static_cast<std::int64_t>(g_.InstructionCounter - from_) + g_.CalledCycles;
  }

  std::int64_t PollCycles() const {
    const auto poll = g_.RoutineCycles.find("SYS_INTERRUPT");
    return poll == g_.RoutineCycles.end() ? 0 : poll->second;
  }

  void Check(const TBauteil& e, std::int64_t cycles) const {
    if (g_.TemporarySource) return;
    const auto poll = g_.RoutineCycles.find("SYS_INTERRUPT");
    const bool unbounded = FactsOf(e).untimed || cycles < 0 || poll == g_.RoutineCycles.end();
    if (!unbounded && cycles + poll->second <= kMaxCyclesBetweenPolls) return;
    // An element that said itself why the time base loses ticks beside it
    // is not reported again.
    if (!g_.FirstTimeBaseReport(&e)) return;
    g_.Error(msg::InvalidValue, e.Name, unbounded ? "TMR0: cycles ?" : "TMR0 > 255 ticks");
  }

  // The stretch up to `e` (-1: unbounded, reported already) and the poll
  // behind it when `polled`. The watchdog without prescaler runs out after
  // 18 ms nominal on the PIC12C5xx and PIC16C5x; the data sheets give 9 ms
  // as the shortest (5 V, over temperature), taken here.
  void AddToPass(const TBauteil& e, std::int64_t cycles, bool polled) {
    if (cycles < 0 || FactsOf(e).untimed) passUnbounded_ = true;
    if (passUnbounded_ || passReported_ || !g_.settings().WatchdogOn) return;
    pass_ += cycles + (polled ? PollCycles() : 0);
    const double limit = kWatchdogMinSeconds * g_.settings().ClockFrequency / 4.0;
    if (static_cast<double>(pass_) <= limit) return;
    passReported_ = true;
    if (!g_.TemporarySource) g_.Error(msg::InvalidValue, e.Name, "WDT > 9 ms");
  }

  static constexpr std::int64_t kMaxCyclesBetweenPolls = std::int64_t{255} * 256;
  static constexpr double kWatchdogMinSeconds = 0.009;
  Gen& g_;
  std::int32_t from_;
  const TBauteil* first_ = nullptr;
  const TBauteil* last_ = nullptr;
  std::int64_t firstCycles_ = 0;
  std::int64_t pass_ = 0;
  bool passUnbounded_ = false;
  bool passReported_ = false;
};

// Words at the top of program memory: the calibration value or the jump from
// the 12-bit reset vector to address 0. Returns the number of words.
int WriteTopOfMemory(Gen& g) {
  const DeviceInfo* info = DeviceInfoFor(g.settings().ProcessorType);
  if (!info) return 0;
  // The 12-bit core starts at the top of memory; the 12C67x keep the
  // calibration value there.
  const OscCalibration calibration = info->Calibration;
  if (!g.device().Core12Bit && calibration == OscCalibration::None) return 0;
  const std::int32_t top = g.device().RomSize;
  const std::string& ind = g.AsmIndent;
  char cal[8];
  std::snprintf(cal, sizeof cal, "%02X", g.settings().OscCalValue);
  g.Line(ind + "ORG " + std::to_string(top));
  g.Blank();
  g.InstructionCounter = top;
  if (calibration == OscCalibration::AtReset)
    g.Instr(std::string("MOVLW H'") + cal + "'", "; OSCCAL");
  else if (calibration == OscCalibration::Retlw)
    g.Instr(std::string("RETLW H'") + cal + "'", "; OSCCAL");
  else
    g.Instr("GOTO 0");
  return 1;
}

enum class PassEnd { Complete, PageBreak, TooLong, Interrupted };

struct PassResult {
  PassEnd end = PassEnd::Complete;
  std::int32_t codeEnd = 0;  // counter before the words at the top of memory
  int topWords = 0;
  bool refused = false;    // an element's code cannot run right on the chip
  bool initMoves = false;  // the initialisation goes to a page of its own
};

// One pass over the plan: its analysis, then its source. mayBreak false: a
// page break counts as a plan that cannot be placed, and the source is
// finished.
PassResult RunPass(Workspace& ws, Gen& g, bool mayBreak, PassMessages& messages,
                   PassAnalysis& analysis) {
  MessagesTo held(ws, &messages);
  PassResult result;
  if (analysis.Run(ws)) g.Faulty = true;
  std::int32_t nextBoundary = ws.device.PageSize;

  WriteHeaderComments(ws, g);
  WriteProgramHeader(g);
  if (g.InitCrossesPage && !g.InitOnNewPage && mayBreak) {
    result.end = PassEnd::PageBreak;
    result.initMoves = true;
    return result;
  }

  const DeviceParams& dev = ws.device;
  BauteilList& list = ws.doc.Bauteile;
  const bool polled = dev.Core12Bit && ws.analysis.Resources.TimeBaseUsed;
  PollStretches stretches(g);
  // Indexed: the message pump must not invalidate the walk. A plan that
  // changed under it would give a source of half the old plan.
  const std::uint64_t revision = list.revision();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (ws.seams.views) {
      // Commands the user gives meanwhile answer the user at once.
      MessagesTo direct(ws, messages.user());
      ws.seams.views->processPendingMessages();
    }
    if (list.revision() != revision) {
      result.end = PassEnd::Interrupted;
      return result;
    }
    TBauteil* e = list.at(i);
    if (FactsOf(*e).afterMainOnly) continue;
    if (dev.PagingNeeded && e->Mark) {
      StartNewPage(g, nextBoundary);
      nextBoundary += dev.PageSize;
    }
    e->EmitMain(g);
    if (polled && FactsOf(*e).polledAfter) {
      PollTimeBase(g);
      stretches.Polled(*e);
    }
    if (g.InstructionCounter >= nextBoundary) {
      // An element that already starts on a page of its own and still
      // reaches the next boundary is longer than a page: no break can place
      // it. A boundary at the end of program memory has no page behind it.
      const bool alreadyMarked = e->Mark != 0;
      e->Mark = 1;
      if (dev.PagingNeeded) {
        if (alreadyMarked || (!mayBreak && nextBoundary < dev.RomSize))
          result.end = PassEnd::TooLong;
        else if (nextBoundary < dev.RomSize)
          result.end = PassEnd::PageBreak;
      }
      break;
    }
  }
  if (result.end == PassEnd::PageBreak) return result;

  g.Comment(";****************************************");
  g.Blank();
  g.EmitPageSelect(g.MainAddress, "");
  g.Instr("GOTO MAIN");
  g.Blank();
  if (polled) stretches.LoopClosed();

  for (std::size_t i = 0; i < list.size(); ++i) list.at(i)->EmitAfterMain(g);

  if (g.EepromDataUsed) {
    g.Line(g.AsmIndent + "ORG H'2100'");
    g.Blank();
    for (int k = 0; k < dev.EepromSize / 16; ++k)
      g.Line(g.AsmIndent + "DE 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  }

  result.codeEnd = g.InstructionCounter;
  result.topWords = WriteTopOfMemory(g);
  result.refused = g.Refused;
  g.Blank();
  g.Line(g.AsmIndent + "END");
  g.Blank();
  return result;
}

struct Outcome {
  Translation source;
  bool outOfMemory = false;
  bool faulty = false;
};

void ReportVariablesNamedLikeLabels(Workspace& ws, const Gen& g, std::set<std::string>& reported) {
  for (const TVarEntry& v : ws.analysis.ByteVarList)
    if (g.HasLabel(v.Name) && reported.insert(v.Name).second)
      ShowError(ws, msg::InvalidName, kMsgError, v.Name, "LABEL");
}

// Names the assembler would find defined twice, reported before it runs:
// two elements of one name write the same labels, and a variable named like a
// label of the program (MAIN, an element's label) is defined twice too.
// True when one was reported.
bool ReportNameClashes(Workspace& ws, const Gen& g) {
  std::set<std::string> reported;
  std::set<std::string> names;
  if (!g.repeatedLabels().empty())
    for (const TBauteil* e : ws.doc.Bauteile)
      if (!e->Name.empty()) names.insert(e->Name);
  const std::string kLabelPrefix = "LABEL_";
  for (const std::string& label : g.repeatedLabels()) {
    // The element whose labels these are: the longest name that prefixes it
    // (element labels are "LABEL_" + name + "_" + suffix).
    std::string owner;
    if (label.compare(0, kLabelPrefix.size(), kLabelPrefix) == 0) {
      for (std::size_t end = label.find('_', kLabelPrefix.size()); end != std::string::npos;
           end = label.find('_', end + 1)) {
        std::string name = label.substr(kLabelPrefix.size(), end - kLabelPrefix.size());
        if (name.size() > owner.size() && names.count(name) != 0) owner = std::move(name);
      }
    }
    const std::string name = owner.empty() ? label : owner;
    if (reported.insert(name).second) ShowError(ws, msg::InvalidName, kMsgError, name, "(2x)");
  }
  ReportVariablesNamedLikeLabels(ws, g, reported);
  // The form refuses these; a stored plan may still hold one.
  for (const TBauteil* e : ws.doc.Bauteile)
    if (!e->Owner && !FactsOf(*e).nameBorrowed && PortAliasName(e->Name) &&
        reported.insert(e->Name).second)
      ShowError(ws, msg::InvalidName, kMsgError, e->Name, "PORT");
  return !reported.empty();
}

// All passes; no file, no message 39, no closing analysis pass.
Outcome RunPasses(Workspace& ws, const TranslateOptions& options) {
  Outcome out;
  const int type = ws.doc.Settings.ProcessorType;
  if (!DeviceInfoFor(type)) {
    ShowError(ws, msg::InvalidValue, kMsgError, "PIC", std::to_string(type));
    out.source.status = TranslateStatus::Refused;
    return out;
  }
  if (!CheckOscillator(ws)) {
    out.source.status = TranslateStatus::Refused;
    return out;
  }

  for (TBauteil* e : ws.doc.Bauteile) e->Mark = 0;
  // Register and variable lookups by name for all passes. The header's
  // analysis pass indexes its lists, unless a simulation keeps the old ones.
  VarIndexScope index(ws, ws.sim.SimulationRunning);
  PassAnalysis analysis(!options.freshAnalysisEachPass);
  // Each failed pass marks one more element or moves the initialisation
  // once, so this bound is never reached by a plan that can be placed.
  const std::size_t maxPasses = ws.doc.Bauteile.size() + 3;
  bool initOnNewPage = false;
  Gen::Room room;
  for (std::size_t pass = 1;; ++pass) {
    Gen g(ws);
    g.Reserve(room);
    g.AsmIndent = options.indent;
    g.TemporarySource = options.temporarySource;
    g.CheckOperands = true;
    g.InitOnNewPage = initOnNewPage;
    PassMessages messages(ws.seams.messages);
    const PassResult r = RunPass(ws, g, pass < maxPasses, messages, analysis);
    out.source.passes = static_cast<int>(pass);
    if (r.end == PassEnd::Interrupted) {
      // Its messages speak of a plan that no longer stands.
      out.source.status = TranslateStatus::Interrupted;
      return out;
    }
    if (r.end == PassEnd::PageBreak) {
      initOnNewPage = initOnNewPage || r.initMoves;
      room = g.Used();
      continue;
    }
    messages.Deliver();
    // The source view still shows what would be written.
    if (r.refused && !options.temporarySource) {
      out.source.status = TranslateStatus::Refused;
      return out;
    }
    out.outOfMemory = r.end == PassEnd::TooLong || r.codeEnd > ws.device.RomSize;
    out.faulty = g.Faulty;
    if (!options.temporarySource && ReportNameClashes(ws, g)) out.faulty = true;
    out.source.text = g.TakeText();
    out.source.instructionLines = g.TakeInstructionLines();
    out.source.instructionCounter = g.InstructionCounter;
    out.source.mainAddress = g.MainAddress;
    // Program words used: the code and the words at the top of memory.
    ws.analysis.LastInstructionCount = r.codeEnd + r.topWords;
    break;
  }
  out.source.status = out.faulty        ? TranslateStatus::Faulty
                      : out.outOfMemory ? TranslateStatus::OutOfMemory
                                        : TranslateStatus::Written;
  return out;
}

bool Completed(TranslateStatus s) {
  return s == TranslateStatus::Written || s == TranslateStatus::OutOfMemory ||
         s == TranslateStatus::Faulty;
}

// A plan changed under a pass (a command let through by the message pump)
// leaves no source: the user is told why nothing was written.
std::string InterruptedText(int language) {
  switch (language) {
    case 1:
      return "\xDC"
             "bersetzung abgebrochen: der Plan wurde w\xE4"
             "hrenddessen ge\xE4"
             "ndert, "
             "nichts geschrieben";
    case 3:
      return "traduzione interrotta: lo schema \xE8 stato modificato nel frattempo, nulla scritto";
    default: return "translation stopped: the plan was changed meanwhile, nothing written";
  }
}

void ReportInterrupted(Workspace& ws, const TranslateOptions& options) {
  // The source view's copy is made again after the change anyway.
  if (options.temporarySource) return;
  ShowError(ws, msg::UnknownError, kMsgError, InterruptedText(ws.Language));
}

void Finish(Workspace& ws, bool outOfMemory) {
  if (outOfMemory) ShowError(ws, msg::OutOfRom, kMsgError);
  RecalculateProject(ws, false);
}

}  // namespace

std::string FormatDateTime(const DateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                t.minute, t.second);
  return buf;
}

Translation GenerateSource(Workspace& ws, const TranslateOptions& options) {
  if (ws.doc.Translating) {
    Translation busy;
    busy.status = TranslateStatus::Busy;
    return busy;
  }
  Outcome out;
  {
    TranslatingFlag flag(ws.doc);
    out = RunPasses(ws, options);
  }
  if (Completed(out.source.status)) Finish(ws, out.outOfMemory);
  if (out.source.status == TranslateStatus::Interrupted) ReportInterrupted(ws, options);
  return std::move(out.source);
}

TranslateStatus TranslateProject(Workspace& ws, const TranslateOptions& options) {
  if (ws.doc.Translating) return TranslateStatus::Busy;
  Outcome out;
  {
    TranslatingFlag flag(ws.doc);
    out = RunPasses(ws, options);
  }
  if (out.source.status == TranslateStatus::Interrupted) ReportInterrupted(ws, options);
  if (!Completed(out.source.status)) return out.source.status;
  std::string error;
  if (!WriteFileAtomic(ws.doc.AsmFileName, out.source.text, error)) {
    ShowError(ws, msg::CannotSave, kMsgError, ws.doc.AsmFileName);
    return TranslateStatus::CannotWrite;
  }
  Finish(ws, out.outOfMemory);
  return out.source.status;
}

}  // namespace vx
