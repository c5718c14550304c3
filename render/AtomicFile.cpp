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

bool Fail(std::string& reason, int error) {
  reason = std::strerror(error);
  return false;
}

bool WriteDirectly(const std::string& path, std::string_view data, std::string& reason) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Fail(reason, errno);
  const bool written = WriteAll(fd, data);
  const int error = errno;
  if (close(fd) != 0 && written) return Fail(reason, errno);
  return written || Fail(reason, error);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& reason,
                         bool syncToDisk) {
  if (path.empty()) return Fail(reason, ENOENT);
  std::string target = path;
  struct stat info {};
  bool exists = lstat(path.c_str(), &info) == 0;
  if (exists && S_ISLNK(info.st_mode)) {
    // Write through the link; a link that names nothing yet is replaced.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (resolved) {
      target = resolved.get();
      exists = stat(target.c_str(), &info) == 0;
    } else {
      exists = false;
    }
  }
  if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    return WriteDirectly(target, data, reason);
  const mode_t mode = exists && S_ISREG(info.st_mode) ? (info.st_mode & 07777)
                                                      : (0666 & ~CurrentUmask());

  // The temporary sits beside the target (a rename works only within one
  // file system), hidden, and named after it so that a leftover is recognised.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  // At most 200 bytes of the name, so that the temporary's stays within a
  // file name's 255 bytes.
  const std::string name = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Fail(reason, errno);
  int error = 0;
  if (!WriteAll(fd, data) || fchmod(fd, mode) != 0 || (syncToDisk && fsync(fd) != 0)) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return true;
  unlink(temporary.c_str());
  return Fail(reason, error);
}

std::string CannotWriteFileMessage(const std::string& path, const std::string& reason) {
  return "Cannot write the file \"" + path + "\": " + reason + ".";
}
