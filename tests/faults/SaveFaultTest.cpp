// Saving under faults. The settings file, driven through the real writer in
// a process of its own (squarewise_save_helper): killed at random points
// while it saves, and made to fail in the middle of a write. The output
// files of squarewise-cli, made to fail in the middle of a write.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SaveGenerations.h"

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::string& stderrPath = {}) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stderrPath.empty())
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files other than config.txt in the folder: temporaries of writes that
// never finished.
QStringList Leftovers(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.removeAll(QStringLiteral("config.txt"));
  return names;
}

}  // namespace

TEST(SettingsSaveFaults, KilledWhileSavingLeavesTheOldOrANewFileWhole) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString folder = home.filePath(QStringLiteral("Documents/Squarewise"));
  const QString path = folder + QStringLiteral("/config.txt");
  QString error;
  ASSERT_TRUE(WriteSettingsFile(path, SettingsOfGeneration(0), kSaveHelperVersionInfo, &error));

  std::mt19937 random(6061);
  std::set<int> generationsSeen;
  int last = 0, kills = 0;
  for (int round = 0; round < 100; ++round) {
    // Each round starts far from the last generation written, so a file
    // from this round can be told from the one before it.
    const int first = (round + 1) * 100000;
    const pid_t saver = Spawn({SQUAREWISE_SAVE_HELPER, "loop", path.toStdString(), std::to_string(first)});
    ASSERT_GT(saver, 0);
    // Where the kill falls must not depend on how busy the machine is: a
    // third of the kills come at once (before the first write can end), a
    // third at a random time from the start, and a third at a random time
    // after the helper's first whole write of this round.
    if (round % 3 == 1) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 100000));
    } else if (round % 3 == 2) {
      bool written = false;
      for (int waited = 0; waited < 30000 && !written; ++waited) {
        SSettings now;
        ParseSettingsFile(ReadAll(path), now);
        written = GenerationOf(now) >= first;
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!written) {
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
      }
      ASSERT_TRUE(written) << "round " << round << ": the save helper wrote nothing within 30 s";
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    }
    ASSERT_EQ(kill(saver, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save helper ended by itself, status " << status;
    ++kills;

    // The file is one whole generation: the previous one or one of this round.
    const QByteArray bytes = ReadAll(path);
    SSettings read;
    ParseSettingsFile(bytes, read);
    const int generation = GenerationOf(read);
    ASSERT_TRUE(generation == last || generation >= first)
        << "round " << round << ": the file holds generation " << generation << ", before "
        << last << ", this round from " << first << "\n" << bytes.left(200).toStdString();
    ASSERT_EQ(bytes, FormatSettingsFile(SettingsOfGeneration(generation), kSaveHelperVersionInfo))
        << "round " << round << ": generation " << generation << " is not whole";
    generationsSeen.insert(generation == last ? -1 : generation - first);
    last = generation;
  }
  // The kills fell both before any write was finished and after some.
  EXPECT_TRUE(generationsSeen.count(-1)) << "no kill left the old file";
  EXPECT_GT(generationsSeen.size(), 3u) << "the kills did not fall at different points";
  // A temporary of a killed write may stay behind next to the file; it is
  // never taken for the settings. Shown for the report.
  RecordProperty("kills", kills);
  RecordProperty("leftover_temporaries", static_cast<int>(Leftovers(folder).size()));
  std::printf("%d kills; %d different outcomes; %lld temporaries of killed writes left in the folder\n",
              kills, static_cast<int>(generationsSeen.size()),
              static_cast<long long>(Leftovers(folder).size()));
}

TEST(SettingsSaveFaults, WriteThatFailsMidwayKeepsTheOldFileAndSaysSo) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString folder = home.filePath(QStringLiteral("Squarewise"));
  const QString path = folder + QStringLiteral("/config.txt");
  QString error;
  ASSERT_TRUE(WriteSettingsFile(path, SettingsOfGeneration(1), kSaveHelperVersionInfo, &error));
  const QByteArray old = ReadAll(path);

  // Generation 7 is some 2800 bytes: a limit of 1000 bytes stops its write
  // part way, as a full disk would.
  const std::string log = home.filePath(QStringLiteral("stderr.txt")).toStdString();
  const pid_t saver = Spawn({SQUAREWISE_SAVE_HELPER, "once", path.toStdString(), "7", "1000"}, log);
  ASSERT_GT(saver, 0);
  int status = 0;
  ASSERT_EQ(waitpid(saver, &status, 0), saver);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the write was reported done";
  const QString message = QString::fromLocal8Bit(ReadAll(QString::fromStdString(log)));
  EXPECT_TRUE(message.contains(QStringLiteral("cannot be written")) &&
              message.contains(QDir::toNativeSeparators(path)))
      << message.toStdString();
  EXPECT_EQ(ReadAll(path), old) << "the old settings were lost";
  EXPECT_EQ(Leftovers(folder), QStringList()) << "a failed write left its temporary behind";
}

// A file size limit makes every write of squarewise-cli fail part way, as a
// full disk would: the program must say so with status 74 and leave the
// file that was there before as it was.
class CommandLineOutputCutShort : public ::testing::TestWithParam<const char*> {};

TEST_P(CommandLineOutputCutShort, IsReportedAndKeepsTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString output = dir.filePath(QStringLiteral("symbol.") + GetParam());
  {
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the file from before\n");
  }
  // A version 40 symbol (at 8 pixels a module for images): every type is
  // well over the limit of 4 blocks of 512 bytes.
  const std::string scale = std::string(GetParam()) == "matrix" ? "" : "-s 8 ";
  const std::string script =
      "trap '' XFSZ; ulimit -f 4; exec \"$0\" -l H -v 40 " + scale + "-t \"$1\" -o \"$2\" Squarewise";
  const std::string log = dir.filePath(QStringLiteral("stderr.txt")).toStdString();
  const pid_t cli = Spawn({"/bin/sh", "-c", script, SQUAREWISE_CLI, GetParam(), output.toStdString()}, log);
  ASSERT_GT(cli, 0);
  int status = 0;
  ASSERT_EQ(waitpid(cli, &status, 0), cli);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 74) << "an output cut short was reported written";
  EXPECT_FALSE(ReadAll(QString::fromStdString(log)).isEmpty()) << "no message";
  EXPECT_EQ(ReadAll(output), QByteArray("the file from before\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, CommandLineOutputCutShort,
                         ::testing::Values("png", "bmp", "svg", "matrix"),
                         [](const auto& info) { return std::string(info.param); });
