// Conversion of UTF-16 text to an 8-bit Windows code page, as the symbol's
// bytes are made on Windows: 932 Shift JIS, 936, 949, 950, 874 and 1250 to
// 1258. A character the code page cannot represent, and an unpaired
// surrogate, becomes "?" (0x3F).
#pragma once

#include <string>

// The code page a Windows system of this machine's locale would use: from
// LC_ALL, else LC_CTYPE, else LANG; 1252 for the C and POSIX locales and
// every language without a code page of its own.
int SystemCodePage();
// The code page for one locale name such as "ja_JP.UTF-8".
int CodePageForLocale(const std::string& locale);
// True for the code pages listed above.
bool CodePageSupported(int codePage);
// Converts text to codePage into bytes. False only for a code page that is
// not supported (bytes is then empty).
bool ConvertToCodePage(const std::u16string& text, int codePage, std::string& bytes);
