/*
 * Reads standard input up to one byte past kMaxInputBytes, then strips a byte order mark and one
 * final line break from what was read.
 */
#include "Input.h"

#include <unistd.h>

#include <cerrno>

#include "Utf8.h"

bool ReadInput(int fd, std::string& bytes, bool& tooLong, int& error) {
  tooLong = false;
  error = 0;
  bytes.clear();
  // One read more than the bound tells a longer input from one that ends there.
  bytes.resize(kMaxInputBytes + 1);
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  // Only a fill of exactly kMaxInputBytes + 1 bytes marks more input; reading stops there and the
  // rest is left unread.
  tooLong = filled > kMaxInputBytes;
  bytes.resize(filled);
  return true;
}

std::string_view InputText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return WithoutFinalLineBreak(bytes);
}
