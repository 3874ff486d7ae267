/*
 * Starts the Qt application under its name and hands its arguments to ProgramMain.
 */
#include <QApplication>

#include "workbench/frame/Program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("vorlix");
  QApplication::setOrganizationName("vorlix");
  // mid(1) drops the program path, leaving only the user's arguments.
  return vx::wb::ProgramMain(QApplication::arguments().mid(1));
}
