// The desktop program: one instance per user, the main window, and the
// encoder's consistency messages shown in a message box.
#include <cstdio>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include "ConsistencyMessage.h"
#include "MainForm.h"
#include "SingleInstance.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Squarewise"));
  QApplication::setApplicationVersion(QStringLiteral(SQUAREWISE_VERSION_STRING));
  // Matches squarewise.desktop, so that desktops group the window with it.
  QGuiApplication::setDesktopFileName(QStringLiteral("squarewise"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/squarewise/squarewise-128.png")));

  SetConsistencyHandler([](const std::string& message) {
    QMessageBox::warning(Form1, QStringLiteral("Squarewise"), QString::fromStdString(message));
  });

  TSingleInstanceGuard guard(QStringLiteral("MORVA_Squarewise"));
  switch (guard.Acquire()) {
    case TSingleInstanceGuard::TState::Running:
      // Another instance of this user runs: bring its window to the front
      // and end without a window of our own and without writing settings.
      if (guard.ActivateRunningInstance()) return 0;
      std::fprintf(stderr, "squarewise: already running, but the running instance cannot be "
                           "reached (%s)\n", qPrintable(guard.ErrorString()));
      return 1;
    case TSingleInstanceGuard::TState::Failed:
      std::fprintf(stderr, "squarewise: runs without the single-instance guard: %s\n",
                   qPrintable(guard.ErrorString()));
      break;
    case TSingleInstanceGuard::TState::First:
      break;
  }

  Form1 = new TForm1;
  QObject::connect(&guard, &TSingleInstanceGuard::ActivationRequested, Form1,
                   &TForm1::BringToFront);
  Form1->show();
  const int status = app.exec();
  delete Form1;
  return status;
}
