// A private temporary folder for the Windows tests, and UTF-8/UTF-16 names.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring WideName(const std::string& utf8) {
  // Each UTF-8 byte yields at most one UTF-16 unit, so the byte count plus one is enough room for
  // any input.
  std::wstring wide(utf8.size() + 1, L'\0');
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                       static_cast<int>(wide.size()));
  // A failed conversion returns 0, which leaves an empty string; for example "é" (2 bytes) gets a
  // 3-unit buffer and shrinks to 1 unit.
  wide.resize(static_cast<size_t>(size > 0 ? size : 0));
  return wide;
}

inline std::string Utf8Name(const std::wstring& wide) {
  // Each UTF-16 unit becomes at most three UTF-8 bytes, and a surrogate pair (two units) becomes
  // four bytes, so this buffer always fits.
  std::string utf8(wide.size() * 3 + 1, '\0');
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<size_t>(size > 0 ? size : 0));
  return utf8;
}

// A new folder under the system's temporary folder (inside the private Wine
// prefix when run under Wine), removed with what it holds at the end.
class TTemporaryFolder {
public:
  TTemporaryFolder() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    // Tries suffixes 0 to 999 until CreateDirectoryW succeeds; if every attempt fails, Path stays
    // empty and the destructor does nothing.
    for (unsigned n = 0; n < 1000 && Path.empty(); ++n) {
      std::wstring candidate = std::wstring(base) + L"squarewise-test-" +
                               std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
      if (CreateDirectoryW(candidate.c_str(), nullptr)) Path = candidate + L"\\";
    }
  }
  ~TTemporaryFolder() {
    if (Path.empty()) return;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Path + L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = Path + name;
        // Clears attributes such as read-only first, so DeleteFileW can remove files a test marked
        // read-only.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveDirectoryW(full.c_str());
        else
          DeleteFileW(full.c_str());
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
    // The folder goes last, because RemoveDirectoryW only removes an empty folder.
    RemoveDirectoryW(Path.c_str());
  }
  // The folder's UTF-8 name, ending in a separator.
  std::string Utf8() const { return Utf8Name(Path); }

  // The names in the folder.
  std::wstring Names() const {
    // Names are joined by single spaces in FindFirstFileW order; the result is empty when the
    // folder has no entries or cannot be listed.
    std::wstring names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Path + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names += (names.empty() ? L"" : L" ") + name;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
  }

  // Empty if creation failed; otherwise it ends in a backslash, so Path + name is a full path.
  std::wstring Path;
};

// The whole content of a file, or "<missing>".
inline std::string FileContent(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
  CloseHandle(file);
  return content;
}

inline bool MakeFile(const std::wstring& path, const std::string& content) {
  // CREATE_ALWAYS replaces any existing file's content, and share mode 0 keeps others out while it
  // is written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Reports success only if the write call succeeded and every byte was written.
  const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                  written == content.size();
  CloseHandle(file);
  return ok;
}
