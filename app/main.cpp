// The desktop program: one instance per user, the main window in the
// user's language, and the encoder's consistency messages shown in a
// message box.
#include <csignal>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>

#include "ConsistencyMessage.h"
#include "MainForm.h"
#include "SingleInstance.h"
#include "Translation.h"

namespace {

// The self-pipe of the ending signals: the handler only writes the signal's
// number to it; the event loop reads it and ends the program as a close
// does, outside the handler.
int EndSignalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal) {
  const int saved = errno;
  const char number = char(signal);
  [[maybe_unused]] const ssize_t written = ::write(EndSignalPipe[1], &number, 1);
  errno = saved;
}

// SIGTERM (a logout, a shutdown, kill), SIGHUP (the terminal or the session
// gone) and SIGINT (Ctrl+C) save the settings as a close does and end the
// program with status 0. SIGKILL cannot be caught and may lose the last
// changes.
void SaveOnEndSignals(QApplication& app) {
  if (::pipe2(EndSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("squarewise: no pipe for the ending signals, which end the program unsaved");
    return;
  }
  auto* notifier = new QSocketNotifier(EndSignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
    char numbers[16];
    while (::read(EndSignalPipe[0], numbers, sizeof numbers) > 0) {
    }
    if (Form1) Form1->EndSession();
    app.quit();  // every event loop, a modal dialog's included
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Squarewise"));
  QApplication::setApplicationVersion(QStringLiteral(SQUAREWISE_VERSION_STRING));
  // Matches squarewise.desktop, so that desktops group the window with it.
  QGuiApplication::setDesktopFileName(QStringLiteral("squarewise"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/squarewise/squarewise-128.png")));
  // The texts in the user's language, as the locale says (LANGUAGE,
  // LC_ALL, LC_MESSAGES, LANG): Japanese or English.
  UseLanguage(LanguageFor(QLocale::system().uiLanguages()));

  SetConsistencyHandler([](const std::string& message) {
    // The data entry dialog's preview encodes on a worker thread: a message
    // from there is shown by the window thread, as the window library
    // requires.
    const QString text = QString::fromStdString(message);
    auto show = [text] { QMessageBox::warning(Form1, QStringLiteral("Squarewise"), text); };
    if (QThread::currentThread() == qApp->thread())
      show();
    else
      QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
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
  SaveOnEndSignals(app);
  // The desktop session ends (a logout): the settings are saved as at a
  // close, without a question, since the session may end without a user to
  // answer it. Should the logout be cancelled, the program runs on.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, Form1,
                   [](QSessionManager&) { Form1->SaveSettingsQuietly(); });
  QObject::connect(&guard, &TSingleInstanceGuard::ActivationRequested, Form1,
                   &TForm1::BringToFront);
  Form1->show();
  const int status = app.exec();
  delete Form1;
  return status;
}
