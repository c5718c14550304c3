#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Writes all of data to fd, through interruptions and short writes.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The process's umask, read from /proc so that no other thread sees a
// changed umask; umask(2) itself only where /proc cannot be read.
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &value) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(value);
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// The system's words for error, lower case as the programs' messages run;
// a folder is called one.
std::string Words(int error) {
  if (error == EISDIR) return "is a folder";
  std::string words = std::strerror(error);
  if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

bool Fail(std::string& reason, int error) {
  reason = Words(error);
  return false;
}

// The folder part of path ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of path with every link in it resolved; empty when it does
// not exist.
std::string RealFolder(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(FolderOf(path).c_str(), nullptr),
                                                   &std::free);
  return real ? std::string(real.get()) : std::string();
}

// The descriptor N when name is N in this process's own descriptor folder
// (/proc/PID/fd, or /proc/PID/task/TID/fd, as /proc/self/fd, /dev/fd and
// /proc/thread-self/fd resolve); -1 for anything else.
int OwnDescriptor(const std::string& realFolder, const std::string& name) {
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const std::string process = "/proc/" + std::to_string(getpid());
  const bool own = realFolder == process + "/fd" ||
                   (realFolder.rfind(process + "/task/", 0) == 0 && realFolder.ends_with("/fd"));
  return own ? std::stoi(name) : -1;
}

// Writes data into the existing object at path without replacing it. A
// regular file is overwritten from its start and then cut to the data's
// length (it keeps its blocks while the new data fits in them).
bool WriteInPlace(const std::string& path, std::string_view data, std::string& reason) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(reason, errno);
  struct stat info {};
  int error = 0;
  if (fstat(fd, &info) != 0 || !WriteAll(fd, data) ||
      (S_ISREG(info.st_mode) && ftruncate(fd, static_cast<off_t>(data.size())) != 0))
    error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error == 0 || Fail(reason, error);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& reason,
                         bool syncToDisk) {
  if (path.empty()) return Fail(reason, ENOENT);

  // Follow the links to the name of the object itself (or of a missing file).
  std::string target = path;
  struct stat info {};
  bool exists = false;
  for (int links = 0;; ++links) {
    // Names in /proc are descriptors, processes' files and the kernel's:
    // nothing there can be replaced.
    const std::string folder = RealFolder(target);
    if (folder == "/proc" || folder.rfind("/proc/", 0) == 0) {
      if (const int fd = OwnDescriptor(folder, NameOf(target)); fd >= 0)
        return WriteAll(fd, data) || Fail(reason, errno);
      return WriteInPlace(target, data, reason);
    }
    if (lstat(target.c_str(), &info) != 0) {
      if (errno != ENOENT) return Fail(reason, errno);
      break;
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      break;
    }
    if (links == 40) return Fail(reason, ELOOP);
    std::string next(PATH_MAX, '\0');
    const ssize_t length = readlink(target.c_str(), next.data(), next.size());
    if (length < 0) return Fail(reason, errno);
    next.resize(static_cast<size_t>(length));
    target = next.starts_with('/') ? next : FolderOf(target) + "/" + next;
  }
  if (exists && S_ISDIR(info.st_mode)) return Fail(reason, EISDIR);
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, data, reason);
  // A file that this user may not write is not replaced behind its back.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return Fail(reason, errno);

  // The temporary sits beside the target (a rename works only within one
  // file system), hidden, and named after it so that a leftover is recognised.
  // At most 200 bytes of the name, so that the temporary's stays within a
  // file name's 255 bytes.
  std::string temporary = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A folder that may not be written, holding a file that may: the file
    // is written over, as other tools do.
    if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(target, data, reason);
    return Fail(reason, error);
  }
  // The replaced file's owner and group where this user may give them (the
  // owner only for root), before its mode, which a change of owner would clear
  // of its set-ID bits.
  if (exists && fchown(fd, info.st_uid, info.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
    // The new file stays this user's own.
  }
  const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
  int error = 0;
  if (!WriteAll(fd, data) || fchmod(fd, mode) != 0 || (syncToDisk && fsync(fd) != 0)) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return true;
  unlink(temporary.c_str());
  return Fail(reason, error);
}

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }
