// WriteFileAtomically against the file system: what is left in the folder
// after a success and after each kind of failure, modes, links and devices.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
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

struct stat Lstat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Everything readable from fd until its writers close it.
std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(got));
  return bytes;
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
      {"missing/x.png", "no such file or directory"},  // before any temporary
      {"folder.png", "is a folder"},
      {"folder.png/", "is a folder"},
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
  EXPECT_EQ(reason, "no such file or directory");
  EXPECT_EQ(CannotWriteFileMessage("x.bmp", "is a folder"), "Cannot write the file \"x.bmp\": Is a folder.");
}

TEST_F(AtomicFile, ADeviceIsWrittenInPlaceNeverReplaced) {
  // Renaming over /dev/full would replace the device for the whole machine;
  // writing to it fails as a full disk does.
  std::string reason;
  EXPECT_FALSE(WriteFileAtomically("/dev/full", "data", reason));
  EXPECT_EQ(reason, "no space left on device");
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

TEST_F(AtomicFile, LinksAreFollowedToTheFileTheyNameWhichIsCreatedIfMissing) {
  ASSERT_TRUE(QDir(Dir.path()).mkpath("sub"));
  std::string reason;
  // A dangling link creates its target; the link stays a link.
  ASSERT_EQ(symlink("target.png", Path("dangling.png").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("dangling.png"), "one", reason)) << reason;
  EXPECT_TRUE(S_ISLNK(Lstat(Path("dangling.png")).st_mode));
  EXPECT_EQ(Contents(Dir.filePath("target.png")), "one");
  // A chain of relative links through another folder.
  ASSERT_EQ(symlink("../dangling.png", Path("sub/chain.png").c_str()), 0);
  ASSERT_EQ(symlink("sub/chain.png", Path("start.png").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("start.png"), "two", reason)) << reason;
  EXPECT_EQ(Contents(Dir.filePath("target.png")), "two");
  for (const char* link : {"dangling.png", "sub/chain.png", "start.png"})
    EXPECT_TRUE(S_ISLNK(Lstat(Path(link)).st_mode)) << link;
  EXPECT_EQ(Entries(Dir.path()), (QStringList{"dangling.png", "start.png", "sub", "target.png"}));
  // A loop is refused; a link to a folder is a folder.
  ASSERT_EQ(symlink("loop-b", Path("loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", Path("loop-b").c_str()), 0);
  EXPECT_FALSE(WriteFileAtomically(Path("loop-a"), "x", reason));
  EXPECT_EQ(reason, "too many levels of symbolic links");
  ASSERT_EQ(symlink("sub", Path("folder-link").c_str()), 0);
  EXPECT_FALSE(WriteFileAtomically(Path("folder-link"), "x", reason));
  EXPECT_EQ(reason, "is a folder");
  EXPECT_TRUE(Entries(Dir.filePath("sub")) == QStringList{"chain.png"});
}

TEST_F(AtomicFile, PipesAndSocketsAreWrittenInPlaceNeverReplaced) {
  // A named pipe with a reader: the data goes through it, and it stays a pipe.
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [this] {
    const int fd = open(Path("pipe.png").c_str(), O_RDONLY);
    std::string bytes = fd < 0 ? "<cannot open>" : ReadToEnd(fd);
    if (fd >= 0) close(fd);
    return bytes;
  });
  std::string reason;
  EXPECT_TRUE(WriteFileAtomically(Path("pipe.png"), "through the pipe", reason)) << reason;
  // Should the write have failed, a writer that comes and goes at once
  // releases a reader still waiting to open the pipe.
  if (const int release = open(Path("pipe.png").c_str(), O_WRONLY | O_NONBLOCK); release >= 0) close(release);
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the pipe's reader did not finish within 30 s";
  EXPECT_EQ(reader.get(), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(Lstat(Path("pipe.png")).st_mode));

  // A socket cannot be opened as a file: refused, and it stays a socket.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Path("socket.png");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(WriteFileAtomically(socketPath, "x", reason));
  EXPECT_EQ(reason, "no such device or address");
  EXPECT_TRUE(S_ISSOCK(Lstat(socketPath).st_mode));
  close(listener);
  EXPECT_EQ(Entries(Dir.path()), (QStringList{"pipe.png", "socket.png"}));
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N name this process's own
// descriptors: written as they stand, like standard output, whatever they are.
TEST_F(AtomicFile, OwnDescriptorsAreWrittenAsTheyStand) {
  for (const char* prefix : {"/proc/self/fd/", "/dev/fd/", "/proc/thread-self/fd/"}) {
    SCOPED_TRACE(prefix);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::string reason;
    EXPECT_TRUE(WriteFileAtomically(prefix + std::to_string(pipeEnds[1]), "into the pipe", reason)) << reason;
    close(pipeEnds[1]);
    EXPECT_EQ(ReadToEnd(pipeEnds[0]), "into the pipe");
    close(pipeEnds[0]);
  }
  // A regular file open for appending keeps what it held: nothing is
  // truncated or replaced.
  const std::string log = Path("log.txt");
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "before\n", 7), 7);
  const ino_t inode = Lstat(log).st_ino;
  std::string reason;
  EXPECT_TRUE(WriteFileAtomically("/dev/fd/" + std::to_string(fd), "after\n", reason)) << reason;
  close(fd);
  EXPECT_EQ(Contents(Dir.filePath("log.txt")), "before\nafter\n");
  EXPECT_EQ(Lstat(log).st_ino, inode);
  // A descriptor that is not open.
  EXPECT_FALSE(WriteFileAtomically("/proc/self/fd/999999", "x", reason));
  EXPECT_EQ(Entries(Dir.path()), QStringList{"log.txt"});
}

// Root replaces another user's file: the new file is still that user's,
// with the same mode.
TEST_F(AtomicFile, AReplacedFileKeepsItsOwner) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
  std::string reason;
  ASSERT_TRUE(WriteFileAtomically(Path("theirs.png"), "old", reason)) << reason;
  ASSERT_EQ(chown(Path("theirs.png").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(chmod(Path("theirs.png").c_str(), 0640), 0);
  const ino_t before = Lstat(Path("theirs.png")).st_ino;
  ASSERT_TRUE(WriteFileAtomically(Path("theirs.png"), "new", reason)) << reason;
  const struct stat after = Lstat(Path("theirs.png"));
  EXPECT_NE(after.st_ino, before);  // replaced, not written over
  EXPECT_EQ(after.st_uid, nobody->pw_uid);
  EXPECT_EQ(after.st_gid, nobody->pw_gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(Dir.filePath("theirs.png")), "new");
}

}  // namespace
