// The Windows side of CodePage.h: the system's active ANSI code page and its
// own conversion, WideCharToMultiByte. Only the Windows build compiles it.
#pragma once

#include <string>

#include "CodePage.h"

// The active ANSI code page (GetACP()) when it is one of the supported code
// pages (every ANSI code page Windows sets is), else 1252.
int WindowsActiveCodePage();

// Converts text to codePage with WideCharToMultiByte as this program calls
// it: WC_NO_BEST_FIT_CHARS and "?" as the default character, so that a
// character the code page lacks becomes "?" and is counted (see the README
// for why best-fit look-alikes are not used). NoConverter when the system
// has no table for the code page (IsValidCodePage is false).
ECodePageConversion ConvertWithWindows(const std::u16string& text, int codePage, std::string& bytes,
                                       SCodePageReplacements* replacements);

// The flags and default character of every conversion above; the tests also
// call the system with flags 0 to record the best-fit bytes a plain call gives.
constexpr unsigned long kWindowsConversionFlags = 0x400;  // WC_NO_BEST_FIT_CHARS
