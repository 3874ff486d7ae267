/*
 * Runs an external assembler and waits for it while keeping the window responsive. The first
 * argument is the program and the rest are its arguments, all decoded as file names. A short wait
 * that takes no user input covers quick runs. A run still going after that gets an
 * application-modal dialog with a Cancel button, and an event loop runs until the process finishes
 * or is killed. The outcome records whether the process started, any start error, whether it was
 * cancelled, and its exit code.
 */
#include "workbench/commands/AssemblerRun.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include "workbench/Texts.h"

namespace vx::wb {

ProcessOutcome RunAssemblerResponsive(const std::vector<std::string>& argv, QWidget* parent,
                                      int language, int quietMs) {
  ProcessOutcome out;
  // An empty argument list returns the outcome untouched, without starting anything.
  if (argv.empty()) return out;
  QProcess process;
  process.setProgram(QFile::decodeName(argv.front().c_str()));
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << QFile::decodeName(argv[i].c_str());
  process.setArguments(arguments);
  // Its files say what it found; nothing is read from its console.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  // If the start fails or takes longer than ten seconds, the error string is recorded, and the
  // process is killed and given one second to end.
  if (!process.waitForStarted(10000)) {
    out.error = process.errorString().toStdString();
    process.kill();
    process.waitForFinished(1000);
    return out;
  }
  out.started = true;

  QEventLoop loop;
  // Connected before either wait, so whichever wait is running ends as soon as the process
  // finishes.
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  if (process.state() != QProcess::NotRunning) {
    // Most runs end at once: wait a moment without taking any input.
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(quietMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (process.state() != QProcess::NotRunning) {
    // Started through env (gpasm by way of the adapter): the program after
    // the variables is the assembler.
    QString name = QFileInfo(process.program()).fileName();
    if (name == QLatin1String("env"))
      for (const QString& a : arguments)
        if (!a.contains(u'=')) {
          name = QFileInfo(a).fileName();
          break;
        }
    // A range of 0 to 0 shows a busy indicator with no progress value. With autoClose and
    // autoReset off, only hide() takes the dialog away.
    QProgressDialog dialog(Tr3(language, QStringLiteral(u"Assembler %1 l\u00E4uft ..."),
                               "Assembler %1 is running ...", "Assembler %1 in esecuzione ...")
                               .arg(name),
                           Tr3(language, "&Abbruch", "&Cancel", "&Annulla"), 0, 0, parent);
    dialog.setObjectName("AssemblerRunning");
    dialog.setWindowTitle(QStringLiteral("Build"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Cancel only marks the outcome and kills the process. The loop then ends through the finished
    // signal.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
      out.cancelled = true;
      process.kill();
    });
    dialog.show();
    // Skips the loop if the process ended while the dialog was being set up, because its finished
    // signal would not come again.
    if (process.state() != QProcess::NotRunning) loop.exec();
    dialog.hide();
  }
  process.waitForFinished(5000);
  // A crash, a kill or a cancel gives -1. Only a normal exit reports the program's own exit code.
  out.exitCode = process.exitStatus() == QProcess::NormalExit && !out.cancelled ? process.exitCode()
                                                                                : -1;
  return out;
}

}  // namespace vx::wb
