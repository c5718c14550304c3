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
  for (int i = 1; i < count; ++i) {
    // Each UTF-16 argument as UTF-8; an unpaired surrogate becomes U+FFFD,
    // which the code pages then refuse or replace like any other character.
    std::string utf8;
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
      utf8.resize(static_cast<size_t>(size - 1));
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
    }
    arguments.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return arguments;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}
