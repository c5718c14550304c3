// The Windows side of the command line's start: the arguments as UTF-8 and
// the standard streams as bytes. Only the Windows build compiles it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The program's arguments (without its own name) as UTF-8, split from the
// UTF-16 command line (GetCommandLineW) as the C runtime splits it: main's
// argv holds them in the ANSI code page, where a character that the code
// page lacks is already lost.
std::vector<std::string> WindowsArguments();

// Standard input, output and error in binary mode: an image's bytes go out
// as they are (no LF turned into CR LF) and standard input is read to its
// end as bytes (no CR LF turned into LF, no stop at a Ctrl-Z byte).
void UseBinaryStandardStreams();

// True when stream is a console window. A character device that is no
// console (NUL, a serial port) is not one, though the C runtime's isatty
// says it is.
bool IsConsole(std::FILE* stream);

// Writes UTF-8 text to stream as UTF-16 with WriteConsoleW when stream is a
// console (which shows every character whatever its code page) and returns
// true; false, writing nothing, when it is no console.
bool WriteConsoleUtf8(std::FILE* stream, const std::string& text);
