// Operations on the document as a whole: selecting, deleting, the clipboard
// file CUT.BIC and the undo backup KILL.BIC, both in ws.WindowsDir (a folder
// only the user can read, ending with '/'). The Edit menu's commands are
// CopySelection, PasteClipboard, CutSelection, DeleteSelection and UndoDelete;
// the workbench enables and disables the Undo delete item from their results.
#pragma once

#include <string>

namespace vx {

struct Workspace;
class TBauteil;

constexpr const char* kClipboardFileName = "CUT.BIC";
constexpr const char* kBackupFileName = "KILL.BIC";
// A clipboard file this short holds no object.
constexpr std::size_t kEmptyClipboardSize = 9;

// WindowsDir + the file name; empty while WindowsDir is not set.
std::string ClipboardFilePath(const Workspace& ws);
std::string BackupFilePath(const Workspace& ws);

// Selected := 0 for every object of the list (embedded connectors keep theirs).
void DeselectAll(Workspace& ws);
// Done and release of a listed object; then, listed or not, the document is
// renumbered.
void DeleteBauteil(Workspace& ws, TBauteil* obj);
void DeleteSelected(Workspace& ws);
// Deletes junction nodes without links until none is left.
void DeleteLooseKnoten(Workspace& ws);
// Every object and both variable lists (the New command).
void ClearDocument(Workspace& ws);
// Asks the open page windows to redraw.
void RefreshAllPages(Workspace& ws);
// Every element sized by a text measure measures again (FitToText), for a
// new drawing font or a new measure hook.
void FitAllToText(Workspace& ws);
// Sets the drawing font; the elements sized by it are measured again when it
// changed.
void SetDrawFont(Workspace& ws, const std::string& name, int height);

// Writes the selection (numbered from 30000) and the wires between selected
// objects to CUT.BIC. False, showing nothing, when the file cannot be
// written. The document keeps its own numbering.
bool CopySelection(Workspace& ws);
// Appends the clipboard's objects on `page` (the current page), selected
// and moved beside the originals, with everything else deselected, and
// empties the clipboard so it is pasted once. False when there was nothing
// to paste; a damaged clipboard leaves the document as it was (message 8).
bool PasteClipboard(Workspace& ws, int page);

struct EditOutcome {
  bool done = false;           // the document was changed
  bool backupWritten = false;  // KILL.BIC holds the state before: Undo delete may follow
};
// Backup, copy, then delete the selection. A clipboard that cannot be
// written stops the cut before anything is deleted (message 5).
EditOutcome CutSelection(Workspace& ws);
// Backup, delete the selection and the nodes left without links.
EditOutcome DeleteSelection(Workspace& ws);
// Replaces the document by the backup, keeping the project's and the
// source's names; afterwards the document counts as modified. A backup that
// cannot be read leaves the current document untouched. True when replaced.
bool UndoDelete(Workspace& ws);

}  // namespace vx
