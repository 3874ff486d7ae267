// Edit > Search and Edit > Object order, and the editor window of the
// commands that open a file.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vx {
class TBauteil;
struct Workspace;
}  // namespace vx

namespace vx::wb {

class Frame;

// ---- search ----

// Clears every selection, then selects and returns, in list order, the
// elements whose identifier is `text`, or begins with it when the text holds
// a "*" (the first "*" removed: "TR*" and "*TR" both mean "begins with TR").
std::vector<TBauteil*> SelectByName(Workspace& ws, const std::string& text);

class SearchDialog : public QDialog {
  Q_OBJECT
public:
  SearchDialog(Frame& main, QWidget* parent = nullptr);
  void ApplyLanguage(int language);
  // Search: select the matches, bring each one's page forward with it in the
  // middle. The dialog stays open.
  std::vector<TBauteil*> BitBtn1Click();

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

private:
  Frame& main_;
};

// ---- element order ----

// The elements whose place in the code matters, in list order: all but
// junction nodes, comments, pulse inputs, labels and data elements named
// ADC...
std::vector<TBauteil*> OrderedElements(const Workspace& ws);
// The line the order dialog shows for an element: its identifier, or an
// include element's file name.
std::string OrderLineText(const TBauteil& obj);
// Exchanges the list places of two elements; everything between stays.
void SwapListPlaces(Workspace& ws, TBauteil* a, TBauteil* b);

class ObjectOrderDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 43;
  ObjectOrderDialog(Workspace& ws, QWidget* parent = nullptr);
  void ApplyLanguage(int language);
  void Fill();
  // Earlier / later: the selected line and the one before / after swap,
  // in the element list and on the screen.
  bool Button1Click();
  bool Button2Click();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

private:
  bool swapLines(int i, int j);
  Workspace& ws_;
};

class TextEditor;
// The editor window, made (normal state, in the main window) when none is
// open, and brought to the front.
TextEditor* EditorWindowFor(Frame& main);

}  // namespace vx::wb
