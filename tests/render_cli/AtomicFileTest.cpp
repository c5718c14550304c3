// WriteFileAtomically against the file system: what is left in the folder
// after a success and after each kind of failure, modes, links and devices.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "AtomicFile.h"

namespace {

// Every entry of the folder, hidden ones (a leftover temporary) included.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

std::string Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

mode_t Mode(const QString& path) {
  struct stat info {};
  EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
  return info.st_mode & 07777;
}

class AtomicFile : public testing::Test {
protected:
  QTemporaryDir Dir;
  std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }
};

TEST_F(AtomicFile, FailuresNameTheReasonAndLeaveNothingBehind) {
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.png"));
  struct SCase {
    const char* Name;
    const char* Reason;
  } cases[] = {
      {"missing/x.png", "No such file or directory"},  // before any temporary
      {"folder.png", "Is a directory"},                // after the temporary is written
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string reason;
    EXPECT_FALSE(WriteFileAtomically(Path(c.Name), "data", reason));
    EXPECT_EQ(reason, c.Reason);
    EXPECT_EQ(Entries(Dir.path()), QStringList{"folder.png"});
    EXPECT_TRUE(Entries(Dir.filePath("folder.png")).isEmpty());
  }
  std::string reason;
  EXPECT_FALSE(WriteFileAtomically("", "data", reason));
  EXPECT_EQ(reason, "No such file or directory");
}

TEST_F(AtomicFile, ADeviceIsWrittenInPlaceNeverReplaced) {
  // Renaming over /dev/full would replace the device for the whole machine;
  // writing to it fails as a full disk does.
  std::string reason;
  EXPECT_FALSE(WriteFileAtomically("/dev/full", "data", reason));
  EXPECT_EQ(reason, "No space left on device");
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  for (const QString& entry : Entries("/dev")) EXPECT_FALSE(entry.startsWith(".full.")) << entry.toStdString();
  EXPECT_TRUE(WriteFileAtomically("/dev/null", "data", reason)) << reason;
}

TEST_F(AtomicFile, NewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
  const mode_t saved = umask(027);
  std::string reason;
  const bool written = WriteFileAtomically(Path("new.png"), "new", reason);
  umask(saved);
  ASSERT_TRUE(written) << reason;
  EXPECT_EQ(Contents(Dir.filePath("new.png")), "new");
  EXPECT_EQ(Mode(Dir.filePath("new.png")), 0640u);

  ASSERT_EQ(chmod(Path("new.png").c_str(), 0604), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("new.png"), "replaced", reason)) << reason;
  EXPECT_EQ(Contents(Dir.filePath("new.png")), "replaced");
  EXPECT_EQ(Mode(Dir.filePath("new.png")), 0604u);
  EXPECT_EQ(Entries(Dir.path()), QStringList{"new.png"});
}

TEST_F(AtomicFile, ASymbolicLinkIsWrittenThrough) {
  std::string reason;
  ASSERT_TRUE(WriteFileAtomically(Path("real.png"), "old", reason)) << reason;
  ASSERT_EQ(symlink("real.png", Path("link.png").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("link.png"), "new", reason)) << reason;
  struct stat info {};
  ASSERT_EQ(lstat(Path("link.png").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(Contents(Dir.filePath("real.png")), "new");
  EXPECT_EQ(Entries(Dir.path()), (QStringList{"link.png", "real.png"}));
}

}  // namespace
