/*
 * Connects the program to Windows. It converts the UTF-16 command line into UTF-8 arguments and
 * tells consoles apart by GetConsoleMode. It sends console text back out as UTF-16 through
 * WriteConsoleW and switches the standard streams to binary.
 */
#include "WindowsConsole.h"

#include <windows.h>
// After windows.h, whose declarations it uses.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

std::vector<std::string> WindowsArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  // Starting at 1 skips the program's own name.
  for (int i = 1; i < count; ++i) {
    // Each UTF-16 argument as UTF-8; an unpaired surrogate becomes U+FFFD,
    // which the code pages then refuse or replace like any other character.
    std::string utf8;
    // With length -1 the size counts the terminating null, so 1 means an empty argument.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    // Any size of 1 or less still pushes an empty string, keeping the arguments' count and order.
    if (size > 1) {
      utf8.resize(static_cast<size_t>(size - 1));
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
    }
    arguments.push_back(std::move(utf8));
  }
  // The array from CommandLineToArgvW is freed with LocalFree.
  LocalFree(wide);
  return arguments;
}

namespace {

HANDLE ConsoleOf(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

bool IsConsole(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

bool WriteConsoleUtf8(std::FILE* stream, const std::string& text) {
  HANDLE console = ConsoleOf(stream);
  if (!console) return false;
  // Flushing first puts bytes already buffered in the stream before this text.
  std::fflush(stream);
  std::wstring wide(text.size(), L'\0');
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                       static_cast<int>(wide.size()));
  DWORD written = 0;
  // WriteConsoleW may write fewer units than asked, so the loop resumes after those written until
  // all are out, a call fails or none are written.
  for (int done = 0; done < size; done += static_cast<int>(written))
    if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(size - done), &written, nullptr) ||
        written == 0)
      break;
  return true;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}
