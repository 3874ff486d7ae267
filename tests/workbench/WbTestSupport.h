// Helpers shared by the workbench tests: private settings folders, a plain
// test element, scripted answers for modal windows.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Bauteil.h"
#include "model/Canvas.h"
#include "model/Seams.h"

namespace vx::wbtest {

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at fresh empty folders for as long
// as it lives.
class TempHome {
public:
  TempHome();
  QString configDir() const { return dir_.path() + "/config"; }
  QString dataDir() const { return dir_.path() + "/data"; }
  // The settings file's path and text.
  QString iniPath() const { return configDir() + "/vorlix/ZORURER.INI"; }
  std::string iniText() const;
  void writeIni(const std::string& text) const;

private:
  QTemporaryDir dir_;
};

// A block in the usual element look: body from x + 10 to x + width - 10,
// name above it, a symbol inside, `inputs` connectors on the left and one
// output on the right.
class DemoBlock : public TBauteil {
public:
  DemoBlock(Workspace& ws, int x, int y, const std::string& name, const std::string& symbol,
            int inputs, int bits = 1);
  TBauteil* Done() override;
  void Draw(Canvas& c, int dx, int dy) override;
  TAnschluss* FindAnschluss(int x, int y) override;
  int ConnectorCount() const override { return static_cast<int>(conns.size()); }
  TAnschluss* ConnectorAt(int i) override { return conns[static_cast<std::size_t>(i)].get(); }

  std::vector<std::unique_ptr<TAnschluss>> conns;
  std::string symbol;
  int draws = 0;
};

// Answers questions from a queue (Cancel when it runs dry) and records
// every message.
class ScriptedSink : public MessageSink {
public:
  int showMessage(const std::string& caption, const std::string& text, int kind) override {
    shown.push_back(text);
    if (kind != 3) return 0;
    if (answers.empty()) return kAnswerCancel;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<int> answers;
  std::vector<std::string> shown;
};

// Handles modal windows as they appear: each step gets the next new modal
// widget. Steps run from the event loop, so a test starts the script and
// then calls the code that opens the windows.
class ModalScript : public QObject {
public:
  using Step = std::function<void(QWidget*)>;
  explicit ModalScript(std::vector<Step> steps);
  bool done() const { return steps_.empty(); }
  int handled() const { return handled_; }

private:
  void poll();
  std::deque<Step> steps_;
  QTimer timer_;
  int handled_ = 0;
};

// The widget of type T with that object name below `root`.
template <typename T>
T* Find(QWidget* root, const char* name) {
  return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A whole file's bytes ("" when it cannot be read), and a file written with
// exactly these bytes (the calling test fails when it cannot be).
std::string ReadAll(const QString& path);
void WriteAll(const QString& path, const std::string& bytes);

}  // namespace vx::wbtest
