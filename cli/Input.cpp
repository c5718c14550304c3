#include "Input.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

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
  tooLong = filled > kMaxInputBytes;
  bytes.resize(filled);
  return true;
}

std::string_view InputText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return WithoutFinalLineBreak(bytes);
}

int OpenForReading(const std::string& path) {
#ifdef _WIN32
  // The name is UTF-8; the C runtime's open takes the ANSI code page.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                       static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) {
    errno = ENOENT;
    return -1;
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                      wide.data(), size);
  return _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
#else
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}
