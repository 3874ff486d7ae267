#include "model/Editing.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "model/Bauteil.h"
#include "model/Factory.h"
#include "model/Knoten.h"
#include "model/Messages.h"
#include "model/ProjectFile.h"
#include "util/Files.h"
#include "model/RecordIO.h"
#include "model/Seams.h"
#include "model/Variables.h"
#include "model/Workspace.h"

namespace vx {

namespace {

std::string FileInWindowsDir(const Workspace& ws, const char* name) {
  return ws.WindowsDir.empty() ? std::string() : ws.WindowsDir + name;
}

bool IsSelectedNode(const TBauteil* obj) { return obj->Kind == kKindKnoten && obj->Selected; }

// A wire end that travels with the selection: a selected node, or a
// connector of a selected element.
bool TravelsWithSelection(const TBauteil* linked) {
  if (linked->Kind == kKindKnoten) return linked->Selected != 0;
  return linked->Owner && linked->Owner->Selected;
}

void AfterChange(Workspace& ws) { ws.seams.sourceViews().refreshSourceView(); }

// The whole document as a project file in KILL.BIC. Taking the backup is
// not a save: the document's saved state and change date stay as they are.
// The backup keeps the password hash, so it is no unprotected copy of a
// protected plan; Undo delete trusts the hash of the open document.
bool WriteBackup(Workspace& ws) {
  const std::string path = BackupFilePath(ws);
  ProjectSettings& s = ws.doc.Settings;
  const DateTime changed = s.ProjectChanged;
  const std::string bytes = SerializeProject(ws);
  s.ProjectChanged = changed;
  std::string error = "no data folder";
  if (path.empty() || !WriteFileAtomic(path, bytes, error)) {
    ShowError(ws, msg::CannotSave, kMsgError, path.empty() ? kBackupFileName : path, error);
    return false;
  }
  return true;
}

// Collects the messages of a trial read, to be shown only when it fails.
class HeldMessages : public MessageSink {
public:
  int showMessage(const std::string& caption, const std::string& text, int kind) override {
    held.push_back({caption, text, kind});
    return kind == kMsgQuestion ? kAnswerCancel : 0;
  }
  void replay(MessageSink* to) const {
    if (!to) return;
    for (const Held& m : held) to->showMessage(m.caption, m.text, m.kind);
  }

private:
  struct Held {
    std::string caption, text;
    int kind;
  };
  std::vector<Held> held;
};

// Asks for a password once and gives the same answer to the second read.
class PasswordOnce : public DialogHost {
public:
  explicit PasswordOnce(DialogHost* real) : real_(real) {}
  bool showDialog(DialogData& data) override {
    auto* prompt = dynamic_cast<PasswordDialogData*>(&data);
    if (prompt && typed_) {
      prompt->typed = *typed_;
      return true;
    }
    const bool ok = real_ ? real_->showDialog(data) : false;
    if (prompt) typed_ = prompt->typed;
    return ok;
  }

private:
  DialogHost* real_;
  std::optional<std::string> typed_;
};

}  // namespace

std::string ClipboardFilePath(const Workspace& ws) {
  return FileInWindowsDir(ws, kClipboardFileName);
}

std::string BackupFilePath(const Workspace& ws) { return FileInWindowsDir(ws, kBackupFileName); }

void DeselectAll(Workspace& ws) {
  for (TBauteil* obj : ws.doc.Bauteile) obj->Selected = 0;
}

void DeleteBauteil(Workspace& ws, TBauteil* obj) {
  if (obj && ws.doc.Bauteile.contains(obj)) ws.doc.Bauteile.remove(obj);
  RenumberBauteile(ws);
}

void DeleteSelected(Workspace& ws) {
  // One sweep and one renumbering, not one of each per deleted object.
  if (ws.doc.Bauteile.removeIf([](TBauteil* obj) { return obj->Selected != 0; }))
    RenumberBauteile(ws);
}

void DeleteLooseKnoten(Workspace& ws) {
  // Taking out a node without links leaves every other node's links as they
  // are, so one sweep finds them all.
  const auto loose = [](TBauteil* obj) {
    return obj->Kind == kKindKnoten && static_cast<TKnoten*>(obj)->LinkCount() == 0;
  };
  if (ws.doc.Bauteile.removeIf(loose)) RenumberBauteile(ws);
}

void ClearDocument(Workspace& ws) {
  ws.doc.Bauteile.clear();
  ws.analysis.ByteVarList.clear();
  ws.analysis.BitVarList.clear();
  ws.analysis.ByteVarCount = 0;
}

void RefreshAllPages(Workspace& ws) { ws.seams.documentViews().refreshAllPages(); }

void FitAllToText(Workspace& ws) {
  for (TBauteil* obj : ws.doc.Bauteile) obj->FitToText();
}

void SetDrawFont(Workspace& ws, const std::string& name, int height) {
  DisplaySettings& d = ws.display;
  if (d.DrawFontName == name && d.DrawFontHeight == height) return;
  d.DrawFontName = name;
  d.DrawFontHeight = height;
  FitAllToText(ws);
}

bool CopySelection(Workspace& ws) {
  const std::string path = ClipboardFilePath(ws);
  if (path.empty()) return false;
  Document& doc = ws.doc;
  RenumberBauteile(ws, /*pasteMode=*/true);

  ByteWriter f;
  WriteBauteilList(ws, f, [](const TBauteil& obj) { return obj.Selected != 0; });
  // Only wires whose both ends are copied: a link to an object left behind
  // would carry that object's document number into the clipboard.
  RecordIO io(f);
  for (TBauteil* obj : doc.Bauteile) {
    if (!IsSelectedNode(obj)) continue;
    auto* node = static_cast<TKnoten*>(obj);
    for (TBauteil* linked : node->Links()) {
      if (!linked || !TravelsWithSelection(linked)) continue;
      std::int16_t a = node->Number;
      std::int16_t b = linked->Number;
      io.i16(a);
      io.i16(b);
    }
  }
  std::uint16_t end = 0;
  io.u16(end);

  RenumberBauteile(ws);
  std::string error;
  return WriteFileAtomic(path, f.data(), error);
}

bool PasteClipboard(Workspace& ws, int page) {
  const std::string path = ClipboardFilePath(ws);
  std::string bytes;
  if (path.empty()) return false;
  if (ReadPlanFile(ws, path, bytes) != ReadStatus::Ok || bytes.size() <= kEmptyClipboardSize)
    return false;

  Document& doc = ws.doc;
  DeselectAll(ws);
  const std::size_t before = doc.Bauteile.size();
  // All pasted objects go in one sweep, as clearing the document does: a
  // damaged clipboard may link a node to one read after it, one-sidedly, and
  // freeing them one at a time would leave that node pointing at freed memory.
  auto dropPasted = [&doc, before] {
    std::unordered_set<const TBauteil*> pasted;
    for (std::size_t i = before; i < doc.Bauteile.size(); ++i) pasted.insert(doc.Bauteile.at(i));
    doc.Bauteile.removeIf([&pasted](TBauteil* obj) { return pasted.count(obj) != 0; });
  };
  std::string problem;
  // The clipboard's links name the clipboard's own numbers, which may equal
  // numbers of the document: they resolve among the objects read here only.
  AnschlussIndex read;
  try {
    ByteReader f(bytes);
    problem = ReadBauteilList(ws, f, &read, page);
    if (problem.empty()) problem = ReadLinkList(ws, f, &read);
  } catch (const FileIoError&) {
    problem = "the file ends too early";
  } catch (const std::bad_alloc&) {
    problem = ReadProblem(ReadStatus::NoMemory, 0);
  } catch (const std::length_error&) {
    problem = ReadProblem(ReadStatus::NoMemory, 0);
  }
  if (!problem.empty()) {
    dropPasted();
    RenumberBauteile(ws);
    ShowError(ws, msg::NotVorlixFile, kMsgError, path, problem);
    RefreshAllPages(ws);
    return false;
  }
  // A document the file cannot number would save but never read back; the
  // clipboard keeps its content.
  const long needed = NumbersInUse(ws);
  if (needed > kMaxObjectNumbers) {
    dropPasted();
    RenumberBauteile(ws);
    ShowNoNumbersLeft(ws, needed);
    RefreshAllPages(ws);
    return false;
  }

  // A clipboard content is pasted once.
  std::string error;
  WriteFileAtomic(path, std::string(), error);

  RenumberBauteile(ws);
  NameSignals(ws);
  AfterChange(ws);
  RecalculateProject(ws, false);
  RefreshAllPages(ws);
  doc.ProjectSaved = false;
  return true;
}

EditOutcome CutSelection(Workspace& ws) {
  EditOutcome r;
  r.backupWritten = WriteBackup(ws);
  if (!CopySelection(ws)) {
    // Deleting what could not be copied would lose it.
    const std::string path = ClipboardFilePath(ws);
    ShowError(ws, msg::CannotSave, kMsgError, path.empty() ? kClipboardFileName : path);
    r.backupWritten = false;
    return r;
  }
  DeleteSelected(ws);
  NameSignals(ws);
  AfterChange(ws);
  RecalculateProject(ws, false);
  RefreshAllPages(ws);
  ws.doc.ProjectSaved = false;
  r.done = true;
  return r;
}

EditOutcome DeleteSelection(Workspace& ws) {
  EditOutcome r;
  r.backupWritten = WriteBackup(ws);
  DeleteSelected(ws);
  NameSignals(ws);
  AfterChange(ws);
  DeleteLooseKnoten(ws);
  RecalculateProject(ws, false);
  RefreshAllPages(ws);
  ws.doc.ProjectSaved = false;
  r.done = true;
  return r;
}

bool UndoDelete(Workspace& ws) {
  const std::string path = BackupFilePath(ws);
  std::string bytes;
  const ReadStatus status = path.empty() ? ReadStatus::CannotRead : ReadPlanFile(ws, path, bytes);
  if (status == ReadStatus::CannotRead)
    ShowError(ws, msg::CannotOpen, kMsgError, path.empty() ? kBackupFileName : path);
  if (status != ReadStatus::Ok) return false;

  // A trial read on the side: reading replaces the document, and a backup
  // that does not read must not cost the user the document they have.
  PasswordOnce prompt(ws.seams.dialogs);
  {
    Workspace trial;
    trial.factory = ws.factory;
    trial.Language = ws.Language;
    trial.display = ws.display;
    trial.seams.clock = ws.seams.clock;
    HeldMessages held;
    trial.seams.messages = &held;
    trial.seams.dialogs = &prompt;
    if (ParseProject(trial, bytes, path, ws.doc.Settings.ProjectPassword) != OpenResult::Ok) {
      held.replay(ws.seams.messages);
      return false;
    }
  }

  Document& doc = ws.doc;
  const std::string projectFile = doc.ProjectFileName;
  const std::string asmFile = doc.AsmFileName;
  const std::string password = doc.Settings.ProjectPassword;
  DialogHost* dialogs = ws.seams.dialogs;
  ws.seams.dialogs = &prompt;
  NewDocument(ws);
  const OpenResult read = ParseProject(ws, bytes, path, password);
  ws.seams.dialogs = dialogs;
  doc.ProjectFileName = projectFile;
  doc.AsmFileName = asmFile;
  doc.Settings.ProjectPassword = password;
  // The restored plan differs from what was last saved.
  doc.ProjectSaved = false;
  if (read != OpenResult::Ok) return false;

  NameSignals(ws);
  AfterChange(ws);
  RecalculateProject(ws, false);
  return true;
}

}  // namespace vx
