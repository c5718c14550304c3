// The Windows side of AtomicFile.h: names are UTF-8 and become UTF-16 for the
// system's wide calls, so any file name works whatever the ANSI code page; a
// file is replaced with ReplaceFileW (which keeps the replaced file's
// attributes and security) or, when there is none yet, MoveFileExW.
#include "AtomicFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

namespace {

std::wstring Wide(const std::string& utf8, bool& ok) {
  ok = true;
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) {
    ok = false;
    return {};
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

// The system's words for error, lower case and without the full stop, in
// the words the Linux build uses where the two mean the same.
std::string Words(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return "no such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT
                 ? "permission denied"
                 : "the file is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "no space left on device";
    case ERROR_DIRECTORY:
      return "is a folder";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return "the file name is not valid";
    case ERROR_FILENAME_EXCED_RANGE:
      return "file name too long";
    case ERROR_NO_UNICODE_TRANSLATION:
      return "the file name is not valid UTF-8";
    default:
      break;
  }
  wchar_t* text = nullptr;
  std::string words;
  if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                     reinterpret_cast<wchar_t*>(&text), 0, nullptr) != 0 && text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
      words.resize(static_cast<size_t>(size - 1));
      WideCharToMultiByte(CP_UTF8, 0, text, -1, words.data(), size, nullptr, nullptr);
    }
    LocalFree(text);
  }
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.'))
    words.pop_back();
  if (words.empty()) return "system error " + std::to_string(error);
  words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

bool Fail(std::string& reason, DWORD error) {
  reason = Words(error);
  return false;
}

bool WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) return false;
    data.remove_prefix(written);
  }
  return true;
}

// The folder part of a wide path (both separators count), with its
// separator, or empty for a bare name.
std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}
std::wstring NameOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Writes data into an object that is not replaced: a device (NUL, CON, a
// serial port) or a pipe, opened as it stands.
bool WriteInPlace(const std::wstring& path, std::string_view data, std::string& reason) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(reason, GetLastError());
  DWORD error = WriteAll(file, data) ? 0 : GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  return error == 0 || Fail(reason, error);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& reason,
                         bool syncToDisk) {
  if (path.empty()) return Fail(reason, ERROR_FILE_NOT_FOUND);
  bool valid = true;
  std::wstring target = Wide(path, valid);
  if (!valid) return Fail(reason, ERROR_NO_UNICODE_TRANSLATION);
  // The full name: ReplaceFileW wants the folder of both files, and the
  // temporary goes beside the target. A DOS device name (NUL, CON, COM1)
  // becomes \\.\NAME here.
  if (const DWORD size = GetFullPathNameW(target.c_str(), 0, nullptr, nullptr); size > 0) {
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(target.c_str(), size, full.data(), nullptr);
    if (length > 0 && length < size) target.assign(full.data(), length);
  }

  // What is there now: a folder is refused, a device or pipe written in
  // place, a file replaced; a link (symbolic link or junction) is followed to
  // the object it leads to, which is then written, and the link stays.
  bool exists = false;
  DWORD keptAttributes = 0;
  HANDLE probe = CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    exists = true;
    const DWORD type = GetFileType(probe);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = type == FILE_TYPE_DISK && GetFileInformationByHandle(probe, &information);
    std::wstring final(32768, L'\0');
    DWORD length = 0;
    if (known && (GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT))
      length = GetFinalPathNameByHandleW(probe, final.data(), static_cast<DWORD>(final.size()),
                                         FILE_NAME_NORMALIZED);
    CloseHandle(probe);
    if (type != FILE_TYPE_DISK) return WriteInPlace(target, data, reason);
    if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(reason, ERROR_DIRECTORY);
    if (length > 0 && length < final.size()) target.assign(final.data(), length);
    // A read-only file is not replaced behind its back.
    if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return Fail(reason, ERROR_ACCESS_DENIED);
    if (known)
      keptAttributes = information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  } else {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Fail(reason, error);
    // A device namespace name (\\.\pipe\name, \\.\COM1) that does not
    // answer is never created as a file.
    if (target.rfind(L"\\\\.\\", 0) == 0) return Fail(reason, error);
  }

  // The temporary sits beside the target (a file is moved within one volume
  // only), named after it so that a leftover is recognised.
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".%08lx%02x.tmp", static_cast<unsigned long>(GetTickCount() ^ GetCurrentProcessId()),
                  attempt);
    temporary = FolderOf(target) + L"." + NameOf(target).substr(0, 200) + suffix;
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (error != 0 && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Fail(reason, error);
  if (!WriteAll(file, data) || (syncToDisk && !FlushFileBuffers(file))) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();

  if (error == 0) {
    // ReplaceFileW keeps the replaced file's attributes, owner and access
    // list, as the Linux build keeps mode and owner. A file that went away
    // in the meantime, or a volume that cannot replace (some network
    // shares), is moved over instead.
    bool moved = false;
    if (exists) {
      moved = ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr) != FALSE;
    }
    if (!moved) {
      if (!MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | (syncToDisk ? MOVEFILE_WRITE_THROUGH : 0)))
        error = GetLastError();
    }
  }
  if (error == 0) {
    // Attributes that a move, or a ReplaceFileW that does not merge them
    // (Wine's), would drop.
    if (keptAttributes != 0) {
      const DWORD now = GetFileAttributesW(target.c_str());
      if (now != INVALID_FILE_ATTRIBUTES && (now & keptAttributes) != keptAttributes)
        SetFileAttributesW(target.c_str(), (now & ~FILE_ATTRIBUTE_NORMAL) | keptAttributes);
    }
    return true;
  }
  DeleteFileW(temporary.c_str());
  return Fail(reason, error);
}

int OpenForReading(const std::string& path) {
  // The C runtime's open takes the ANSI code page; the wide one takes any name.
  bool valid = false;
  const std::wstring wide = Wide(path, valid);
  if (!valid) {
    errno = ENOENT;
    return -1;
  }
  return _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
}
