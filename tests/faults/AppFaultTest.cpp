// The desktop program under faults: the real squarewise binary killed with
// SIGKILL and started several times at once (its single-instance guard), and
// the main window closing when its settings folder cannot be made.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "MainForm.h"

namespace {

// A private home, Documents, configuration and runtime folder for one test.
struct SPrivateHome {
  QTemporaryDir Dir;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();

  SPrivateHome() {
    QDir().mkpath(Dir.filePath("runtime"));
    QFile::setPermissions(Dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(Dir.filePath("config"));
    Environment.insert("HOME", Dir.path());
    Environment.insert("XDG_DOCUMENTS_DIR", Dir.filePath("Documents"));
    Environment.insert("XDG_CONFIG_HOME", Dir.filePath("config"));
    Environment.insert("XDG_RUNTIME_DIR", Dir.filePath("runtime"));
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    Environment.insert("LC_ALL", "C.UTF-8");
    Environment.remove("SESSION_MANAGER");
  }

  std::unique_ptr<QProcess> Start() const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(SQUAREWISE_PROGRAM), {});
    return process;
  }

  // Several starts released at the same instant: each waits in a shell,
  // reading one line from a FIFO, then becomes the program. The FIFO is held
  // open for reading and writing here, so no shell blocks in opening it, and
  // the lines are written only once every shell is seen blocked in its read
  // (a fixed pause would release a shell that is late on a busy machine
  // never, or after the others).
  std::vector<std::unique_ptr<QProcess>> StartTogether(int count) const {
    const QByteArray fifo = QFile::encodeName(Dir.filePath("barrier"));
    ::unlink(fifo.constData());
    EXPECT_EQ(mkfifo(fifo.constData(), 0600), 0) << "no FIFO for the barrier";
    const int barrier = ::open(fifo.constData(), O_RDWR);
    EXPECT_GE(barrier, 0) << "the barrier FIFO cannot be opened";
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int k = 0; k < count; ++k) {
      auto process = std::make_unique<QProcess>();
      process->setProcessEnvironment(Environment);
      process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      process->start(QStringLiteral("/bin/sh"), {"-c", "read go < \"$0\"; exec \"$1\"",
                                                 QFile::decodeName(fifo),
                                                 QStringLiteral(SQUAREWISE_PROGRAM)});
      processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
      EXPECT_TRUE(process->waitForStarted(30000)) << "a shell of the barrier did not start";
      EXPECT_TRUE(BlockedInPipeRead(process->processId(), 30000))
          << "a shell of the barrier did not reach its read within 30 s";
    }
    const QByteArray lines = QByteArray("go\n").repeated(count);
    EXPECT_EQ(::write(barrier, lines.constData(), size_t(lines.size())), lines.size());
    ::close(barrier);
    return processes;
  }

  // Waits up to timeoutMs for process pid to sleep in a read from a pipe.
  static bool BlockedInPipeRead(qint64 pid, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
      QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
      if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("pipe_read")) return true;
      QThread::msleep(10);
    }
    return false;
  }
};

// Waits up to timeoutMs for the process to end by itself; true when it did.
bool Ends(QProcess& process, int timeoutMs) { return process.waitForFinished(timeoutMs); }

void Kill(QProcess& process) {
  if (process.state() != QProcess::NotRunning) {
    process.kill();  // SIGKILL
    process.waitForFinished(5000);
  }
}

// The instance that runs answers a later start, which then ends with 0.
void ExpectRunningInstanceAnswers(const SPrivateHome& home) {
  auto later = home.Start();
  ASSERT_TRUE(Ends(*later, 15000)) << "a later start did not end";
  EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later->exitCode(), 0) << "a later start could not reach the running instance";
}

}  // namespace

TEST(SingleInstanceFaults, KilledInstanceLeavesNoLockThatStopsTheNextStart) {
  SPrivateHome home;
  std::mt19937 random(4242);
  auto running = home.Start();
  for (int round = 0; round < 6; ++round) {
    // Kill the instance at a random point of its start-up or run.
    QThread::msleep(random() % 800);
    Kill(*running);
    running = home.Start();
    // The new start becomes the instance: it stays and answers later starts.
    ASSERT_FALSE(Ends(*running, 2000))
        << "round " << round << ": the start after a killed instance ended with "
        << running->exitCode();
    ExpectRunningInstanceAnswers(home);
    ASSERT_EQ(running->state(), QProcess::Running);
  }
  Kill(*running);
}

class SimultaneousStarts : public ::testing::TestWithParam<bool> {};

TEST_P(SimultaneousStarts, GiveExactlyOneRunningInstance) {
  const bool staleLock = GetParam();
  SPrivateHome home;
  for (int round = 0; round < 3; ++round) {
    if (staleLock) {
      // The lock and socket of an instance killed while it ran.
      auto crashed = home.Start();
      ASSERT_FALSE(Ends(*crashed, 1500));
      Kill(*crashed);
    }
    auto starts = home.StartTogether(3);
    // All but one end, each having reached the one that runs.
    for (int waited = 0; waited < 150; ++waited) {
      int ended = 0;
      for (auto& p : starts) ended += p->state() == QProcess::NotRunning;
      if (ended >= 2) break;
      QThread::msleep(100);
      for (auto& p : starts) p->waitForFinished(0);
    }
    QThread::msleep(500);
    int runningCount = 0;
    for (auto& p : starts) {
      p->waitForFinished(0);
      if (p->state() != QProcess::NotRunning) {
        ++runningCount;
      } else {
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << "round " << round << ": a later start failed";
      }
    }
    EXPECT_EQ(runningCount, 1) << "round " << round;
    if (runningCount == 1) ExpectRunningInstanceAnswers(home);
    for (auto& p : starts) Kill(*p);
  }
}

INSTANTIATE_TEST_SUITE_P(SingleInstanceFaults, SimultaneousStarts, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterAKilledInstance" : "OnAFreshStart"; });

// The real program ended by SIGTERM (a logout), SIGHUP or
// SIGINT saves its settings as a close does and ends with status 0. The
// file it started from lacks keys that every written file has, so their
// presence shows that it was written.
class EndSignals : public ::testing::TestWithParam<int> {};

TEST_P(EndSignals, SaveTheSettings) {
  SPrivateHome home;
  const QString path = home.Dir.filePath("Documents/Squarewise/config.txt");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF$SQUAREWISE,1\r\n$MULTIPLIER,5\r\n$DATA\r\nEnded by a signal\r\n$END\r\n");
  }
  auto running = home.Start();
  ASSERT_TRUE(running->waitForStarted(30000));
  // The instance stays (it has taken the single-instance lock) ...
  ASSERT_FALSE(Ends(*running, 1500)) << "the program ended by itself";
  // ... and a later start is answered from the first one's event loop: by then its
  // window is shown and its settings read.
  ExpectRunningInstanceAnswers(home);
  ASSERT_EQ(::kill(pid_t(running->processId()), GetParam()), 0);
  ASSERT_TRUE(Ends(*running, 30000)) << "the program did not end on the signal";
  EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running->exitCode(), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.contains("\r\n$MULTIPLIER,5\r\n")) << written.toStdString();
  EXPECT_TRUE(written.contains("\r\nEnded by a signal\r\n")) << written.toStdString();
  EXPECT_TRUE(written.contains("\r\n$MPI, 7.20000000E+01\r\n")) << "not written at the signal: "
                                                                  << written.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SettingsSignalFaults, EndSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "Term" : info.param == SIGHUP ? "Hup" : "Int";
                         });

TEST(SettingsFolderFaults, FolderThatCannotBeMadeGivesTheMessageAndLosesNothingElse) {
  // A regular file where the Documents folder should be: the settings
  // folder inside it cannot be made, whoever runs the test (root too).
  SPrivateHome home;
  const QString documents = home.Dir.filePath("Documents");
  {
    QFile file(documents);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own file\n");
  }
  for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
    qputenv(name, home.Environment.value(name).toLocal8Bit());

  QStringList messages;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&messages] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box && box->isVisible() && !box->property("answered").toBool()) {
        box->setProperty("answered", true);
        messages.append(box->text());
        QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
      }
    }
  });
  watcher.start(10);

  {
    TForm1 form;
    Form1 = &form;
    form.CodePage = 1252;
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.QRPattern) << "the window did not start";
    EXPECT_TRUE(messages.isEmpty()) << "a message at start: " << messages.join(' ').toStdString();
    form.Settings.Data = QStringLiteral("entered by the user");
    form.close();
    Form1 = nullptr;
  }
  watcher.stop();

  const QString settingsPath = QDir::toNativeSeparators(documents + "/Squarewise/config.txt");
  ASSERT_EQ(messages.size(), 1) << "no message, or more than one, at close";
  EXPECT_TRUE(messages[0].contains(settingsPath) && messages[0].contains("cannot be written"))
      << messages[0].toStdString();
  QFile file(documents);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("the user's own file\n"));
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The window test's own private folders, before Qt reads any of them.
  static SPrivateHome home;
  for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
    qputenv(name, home.Environment.value(name).toLocal8Bit());
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
