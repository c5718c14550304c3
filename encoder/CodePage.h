// Conversion of UTF-16 text to the 8-bit code page whose bytes the symbol
// carries, as the bytes are made on Windows: 932 Shift JIS, 936, 949, 950,
// 874 and 1250 to 1258 through the system's converters (iconv), and 65001,
// UTF-8, whose bytes are made here. A character the code page cannot
// represent, and an unpaired surrogate, becomes "?" (0x3F); the conversion
// counts such replacements so that callers can refuse or report them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page 65001: the text's UTF-8 bytes, as Windows sends them when its
// ANSI code page is set to UTF-8.
constexpr int kCodePageUtf8 = 65001;

// The code page a Windows system of this machine's locale would use: from
// LC_ALL, else LC_CTYPE, else LANG; 1252 for the C and POSIX locales and
// every language without a code page of its own.
int SystemCodePage();
// The code page for one locale name such as "ja_JP.UTF-8".
int CodePageForLocale(const std::string& locale);
// True for the code pages listed above.
bool CodePageSupported(int codePage);
// The supported code pages in ascending order, 65001 last.
const int* SupportedCodePages(size_t& count);
// The code page for a number ("932") or a name as the web and the C
// library spell them, in any case: "cp932", "windows-1252", "shift_jis",
// "utf-8", ...; 0 for anything else, and for an unsupported number.
int CodePageFromName(std::string_view name);
// A short description of a supported code page ("Japanese, Shift JIS");
// empty for any other.
const char* CodePageDescription(int codePage);

// The designator of the code page's character set in the AIM ECI register,
// which an ECI header names so that readers decode the bytes with it: 20
// Shift JIS (932), 21 to 24 Windows 1250, 1251, 1252 and 1256, 26 UTF-8,
// 28 Big5 (950), 30 EUC-KR (949), 31 GBK (936), 13 ISO-8859-11 (874). -1
// for 1253, 1254, 1255, 1257 and 1258, which the register does not have.
int CodePageEciDesignator(int codePage);

// The supported code pages as a list for a sentence, in ascending order
// with 65001 last: those with an ECI designator, those without, or both;
// three or more consecutive numbers as one range ("1250" + range +
// "1252"), 65001 as "65001 (UTF-8)", and last between the last two items:
// "874, 932, 936, 949, 950, 1250 to 1258 or 65001 (UTF-8)".
std::string CodePageList(bool withDesignator, bool withoutDesignator, const char* range, const char* last);
// Names of code pages as examples for messages and help:
// "cp932, shift_jis, windows-1252, utf-8".
const char* CodePageNameExamples();

// True when bytes are the text's ISO-8859-1 bytes, which a reader assumes
// where no ECI header says otherwise: every character below U+0100 and
// sent as that one byte.
bool BytesReadAsLatin1(const std::u16string& text, std::string_view bytes);

// What a conversion replaced by "?".
struct SCodePageReplacements {
  size_t Count = 0;            // characters replaced (a surrogate pair is one character)
  size_t FirstIndex = 0;       // 0-based character index of the first one, when Count > 0
  char32_t FirstCharacter = 0; // its code point, or the unpaired surrogate
};

enum class ECodePageConversion {
  Converted,    // bytes hold the text, with any replacements counted
  Unsupported,  // not one of the code pages above
  NoConverter,  // the system has no converter for the code page (iconv_open failed)
};

// Converts text to codePage into bytes, counting the characters replaced
// by "?" into replacements when it is given. On anything but Converted,
// bytes is empty.
ECodePageConversion ConvertText(const std::u16string& text, int codePage, std::string& bytes,
                                SCodePageReplacements* replacements = nullptr);
// The same, true only for Converted.
bool ConvertToCodePage(const std::u16string& text, int codePage, std::string& bytes);

// Appends the UTF-8 bytes of code point c (at most U+10FFFF; a surrogate is
// written as its three bytes).
void AppendUtf8(std::string& bytes, char32_t c);

// Characters that readers decode as another character, or not at all:
// those the converter of codePage sends as bytes outside the character set
// that the code page's ECI designator registers, and those whose bytes the
// readers of that set read as a look-alike. In 932: the vendor rows beyond
// JIS X 0208 (lead bytes 0x85 to 0x87 and 0xEB to 0xFC: NEC and IBM
// extensions, user-defined rows), and characters such as the yen sign (sent
// as 0x5C, which readers take for a backslash), the em dash and the
// fullwidth tilde (0x815C and 0x8160, read as the horizontal bar and the wave
// dash) and the minus sign (0x817C, read as a fullwidth
// hyphen-minus by some readers, as a minus sign by others). In 949 the extra
// Hangul of the unified code (a lead or trail byte below 0xA1) beyond
// EUC-KR; in 950 the euro sign and the ETEN rows (0xA3E1, 0xF9D6 to 0xF9FE)
// beyond Big5; in 936 the euro sign (0x80) beyond GBK; in 874 the bytes 0x80
// to 0x9F beyond ISO-8859-11. The rules live here alone (kMisreadIn932 and
// BytesBeyondRegisteredSet in CodePage.cpp). Every other code page: none.
//
// Returns them counted as SCodePageReplacements does, and writes text with
// "?" in place of each into safe.
SCodePageReplacements ReplaceMisreadCharacters(const std::u16string& text, int codePage,
                                               std::u16string& safe);
