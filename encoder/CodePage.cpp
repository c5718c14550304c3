#include "CodePage.h"
#include "Segmentation.h"  // CharacterLength

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#ifdef _WIN32
#include "CodePageWindows.h"
#else
#include <iconv.h>
#endif

namespace {

// One row per code page: everything the program knows of it. The names
// are those the web's encoding labels and the C library give it (each
// stands for the Windows code page, a superset where they differ); the
// numbers are taken bare or after "cp", "windows-" or "ms" besides. The
// ECI designator is the code page's character set in the AIM ECI register
// (-1 where the register has none).
struct SCodePageRow {
  int Number;
  const char* Converter;    // the iconv name; nullptr for 65001, converted here
  const char* Description;
  const char* Names[5];     // names besides the number forms, nullptr after the last
  int EciDesignator;
};

constexpr SCodePageRow kCodePages[] = {
    {874, "CP874", "Thai", {"tis-620"}, 13},
    {932, "CP932", "Japanese, Shift JIS", {"shift_jis", "shift-jis", "sjis", "windows-31j", "ms_kanji"}, 20},
    {936, "CP936", "Simplified Chinese, GBK", {"gbk", "gb2312"}, 31},
    {949, "CP949", "Korean", {"euc-kr", "uhc", "ks_c_5601-1987"}, 30},
    {950, "CP950", "Traditional Chinese, Big5", {"big5"}, 28},
    {1250, "CP1250", "Central European", {}, 21},
    {1251, "CP1251", "Cyrillic", {}, 22},
    {1252, "CP1252", "Western European", {}, 23},
    {1253, "CP1253", "Greek", {}, -1},
    {1254, "CP1254", "Turkish", {}, -1},
    {1255, "CP1255", "Hebrew", {}, -1},
    {1256, "CP1256", "Arabic", {}, 24},
    {1257, "CP1257", "Baltic", {}, -1},
    {1258, "CP1258", "Vietnamese", {}, -1},
    {kCodePageUtf8, nullptr, "UTF-8", {"utf-8", "utf8"}, 26},
};

// The code pages in the order of kCodePages, for SupportedCodePages.
constexpr auto kSupportedCodePages = [] {
  std::array<int, std::size(kCodePages)> numbers{};
  for (size_t k = 0; k < numbers.size(); ++k) numbers[k] = kCodePages[k].Number;
  return numbers;
}();

const SCodePageRow* CodePageRow(int codePage) {
  for (const SCodePageRow& row : kCodePages)
    if (row.Number == codePage) return &row;
  return nullptr;
}

// The iconv name of each supported Windows code page.
const char* IconvName(int codePage) {
  const SCodePageRow* row = CodePageRow(codePage);
  return row ? row->Converter : nullptr;
}

#ifndef _WIN32
// Opening a converter loads a module and costs far more than converting a
// short text, so each thread keeps one per code page for its lifetime.
class TConverterCache {
public:
  ~TConverterCache() {
    for (auto& [codePage, cd] : Converters) iconv_close(cd);
  }
  iconv_t Get(int codePage) {
    auto it = Converters.find(codePage);
    if (it != Converters.end()) return it->second;
    const char* name = IconvName(codePage);
    if (!name) return reinterpret_cast<iconv_t>(-1);
    iconv_t cd = iconv_open(name, "UTF-16LE");
    if (cd != reinterpret_cast<iconv_t>(-1)) Converters.emplace(codePage, cd);
    return cd;
  }

private:
  std::map<int, iconv_t> Converters;
};
#endif

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 units of the character that starts at text[i]: 2 for a surrogate
// pair, else 1 (an unpaired surrogate counts as one character).
size_t CharacterUnits(const std::u16string& text, size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

}  // namespace

int CodePageForLocale(const std::string& locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
    return 1252;
  // Language and territory, as in "zh_TW.UTF-8@euro" -> "zh", "TW".
  const std::string language = locale.substr(0, locale.find_first_of("_.@"));
  std::string territory;
  if (const size_t underscore = locale.find('_'); underscore != std::string::npos)
    territory = locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1);

  if (language == "ja") return 932;
  if (language == "zh")
    return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
  if (language == "ko") return 949;
  if (language == "th") return 874;
  if (language == "vi") return 1258;
  if (language == "el") return 1253;
  if (language == "tr" || language == "az") return 1254;
  if (language == "he" || language == "yi") return 1255;
  if (language == "ar" || language == "fa" || language == "ur") return 1256;
  if (language == "lt" || language == "lv" || language == "et") return 1257;
  static const char* const kCentralEuropean[] = {"cs", "hu", "pl", "ro", "sk", "sl", "hr",
                                                 "bs", "sq", "sr"};
  static const char* const kCyrillic[] = {"ru", "uk", "be", "bg", "mk", "kk", "ky",
                                          "mn", "tt", "tg"};
  for (const char* l : kCentralEuropean)
    if (language == l) return language == "sr" && locale.find("@latin") == std::string::npos ? 1251 : 1250;
  for (const char* l : kCyrillic)
    if (language == l) return 1251;
  return 1252;
}

int SystemCodePage() {
#ifdef _WIN32
  return WindowsActiveCodePage();
#endif
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return CodePageForLocale(value);
  }
  return 1252;
}

bool CodePageSupported(int codePage) { return CodePageRow(codePage) != nullptr; }

const int* SupportedCodePages(size_t& count) {
  count = kSupportedCodePages.size();
  return kSupportedCodePages.data();
}

int CodePageFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A number, bare or after "cp", "windows-" or "ms".
  for (std::string_view prefix : {"", "cp", "windows-", "ms"}) {
    if (lower.size() <= prefix.size() || lower.size() > prefix.size() + 5 ||
        lower.compare(0, prefix.size(), prefix) != 0)
      continue;
    int number = 0;
    bool digits = true;
    for (size_t i = prefix.size(); i < lower.size(); ++i) {
      digits = digits && lower[i] >= '0' && lower[i] <= '9';
      number = 10 * number + (lower[i] - '0');
    }
    if (digits) return CodePageSupported(number) ? number : 0;
  }
  for (const SCodePageRow& row : kCodePages)
    for (const char* alias : row.Names)
      if (alias && lower == alias) return row.Number;
  return 0;
}

const char* CodePageDescription(int codePage) {
  const SCodePageRow* row = CodePageRow(codePage);
  return row ? row->Description : "";
}

int CodePageEciDesignator(int codePage) {
  const SCodePageRow* row = CodePageRow(codePage);
  return row ? row->EciDesignator : -1;
}

std::string CodePageList(bool withDesignator, bool withoutDesignator, const char* range, const char* last) {
  std::vector<std::string> items;
  for (size_t k = 0; k < std::size(kCodePages); ++k) {
    const SCodePageRow& row = kCodePages[k];
    if (!(row.EciDesignator >= 0 ? withDesignator : withoutDesignator)) continue;
    // Three or more numbers in a row read as one range.
    size_t end = k;
    while (end + 1 < std::size(kCodePages) && kCodePages[end + 1].Number == kCodePages[end].Number + 1 &&
           (kCodePages[end + 1].EciDesignator >= 0 ? withDesignator : withoutDesignator))
      ++end;
    if (end >= k + 2) {
      items.push_back(std::to_string(row.Number) + range + std::to_string(kCodePages[end].Number));
      k = end;
    } else {
      // A code page converted here rather than by the system is named too.
      items.push_back(std::to_string(row.Number) +
                      (row.Converter ? std::string() : std::string(" (") + row.Description + ")"));
    }
  }
  std::string text;
  for (size_t k = 0; k < items.size(); ++k)
    text += (k == 0 ? "" : k + 1 == items.size() ? std::string(" ") + last + ' ' : std::string(", ")) + items[k];
  return text;
}

const char* CodePageNameExamples() { return "cp932, shift_jis, windows-1252, utf-8"; }

bool BytesReadAsLatin1(const std::u16string& text, std::string_view bytes) {
  if (text.size() != bytes.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] > 0xFF || static_cast<uint8_t>(bytes[i]) != text[i]) return false;
  return true;
}

namespace {

// Notes one character replaced by "?" at UTF-16 unit index unit.
void CountReplacement(const std::u16string& text, size_t unit, SCodePageReplacements* replacements) {
  if (!replacements) return;
  if (replacements->Count++ > 0) return;
  // The character index: units less the second halves of the pairs before it.
  size_t index = 0;
  for (size_t i = 0; i < unit; i += CharacterUnits(text, i)) ++index;
  replacements->FirstIndex = index;
  replacements->FirstCharacter =
      CharacterUnits(text, unit) == 2
          ? 0x10000 + ((static_cast<char32_t>(text[unit]) - 0xD800) << 10) + (text[unit + 1] - 0xDC00)
          : text[unit];
}

// UTF-16 to UTF-8; an unpaired surrogate becomes "?".
void ConvertToUtf8(const std::u16string& text, std::string& bytes, SCodePageReplacements* replacements) {
  bytes.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    const size_t units = CharacterUnits(text, i);
    if (units == 2) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      CountReplacement(text, i, replacements);
      bytes += '?';
      ++i;
      continue;
    }
    AppendUtf8(bytes, c);
    i += units;
  }
}

}  // namespace

ECodePageConversion ConvertText(const std::u16string& text, int codePage, std::string& bytes,
                                SCodePageReplacements* replacements) {
  bytes.clear();
  if (replacements) *replacements = {};
  if (!CodePageSupported(codePage)) return ECodePageConversion::Unsupported;

  // Every supported code page keeps ASCII as it is.
  bool ascii = true;
  for (char16_t c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    bytes.assign(text.begin(), text.end());
    return ECodePageConversion::Converted;
  }
  if (codePage == kCodePageUtf8) {
    ConvertToUtf8(text, bytes, replacements);
    return ECodePageConversion::Converted;
  }

#ifdef _WIN32
  return ConvertWithWindows(text, codePage, bytes, replacements);
#else
  static thread_local TConverterCache cache;
  iconv_t cd = cache.Get(codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return ECodePageConversion::NoConverter;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  // iconv reads bytes: lay the text out as UTF-16LE.
  std::string input(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    input[2 * i] = static_cast<char>(text[i] & 0xFF);
    input[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  std::string output(text.size() * 2 + 16, '\0');
  char* in = input.data();
  size_t inLeft = input.size();
  size_t written = 0;
  auto convert = [&](char** from, size_t* fromLeft) {
    for (;;) {
      char* out = output.data() + written;
      size_t outLeft = output.size() - written;
      const size_t result = iconv(cd, from, fromLeft, &out, &outLeft);
      written = static_cast<size_t>(out - output.data());
      if (result != static_cast<size_t>(-1) || errno != E2BIG) return result;
      output.resize(output.size() * 2);
    }
  };
  while (inLeft > 0) {
    if (convert(&in, &inLeft) != static_cast<size_t>(-1)) break;
    // Not representable, or an unpaired surrogate: one "?" for the character.
    const size_t unit = (input.size() - inLeft) / 2;
    CountReplacement(text, unit, replacements);
    const size_t skip = 2 * CharacterUnits(text, unit);
    in += skip;
    inLeft -= skip;
    if (written == output.size()) output.resize(output.size() * 2);
    output[written++] = '?';
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  convert(nullptr, nullptr);  // flushes any pending state
  bytes.assign(output.data(), written);
  return ECodePageConversion::Converted;
#endif
}

bool ConvertToCodePage(const std::u16string& text, int codePage, std::string& bytes) {
  return ConvertText(text, codePage, bytes) == ECodePageConversion::Converted;
}

namespace {

// Characters of code page 932 whose bytes Shift JIS readers decode as
// another character (zxing-cpp and zbarimg read each of these otherwise):
// the yen sign and overline (0x5C and 0x7E, read as backslash and tilde),
// characters that share a code of JIS X 0208 with another (the em dash
// 0x815C read as the horizontal bar, the fullwidth tilde 0x8160 as the wave
// dash, the parallel sign 0x8161 as the double vertical line, the
// fullwidth cent, pound and not signs 0x8191, 0x8192 and 0x81CA as their
// ISO-8859-1 forms), and both the minus sign and the fullwidth
// hyphen-minus (0x817C), which readers disagree on.
constexpr char16_t kMisreadIn932[] = {0x00A5, 0x203E, 0x2014, 0xFF5E, 0x2225, 0xFFE0,
                                      0xFFE1, 0xFFE2, 0x2212, 0xFF0D};

// True when the bytes of one character lie outside the character set that
// codePage's designator registers.
bool BytesBeyondRegisteredSet(int codePage, std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (bytes.size() == 1) return (codePage == 874 && lead >= 0x80 && lead <= 0x9F) || (codePage == 936 && lead == 0x80);
  const auto trail = static_cast<uint8_t>(bytes[1]);
  const int code = lead << 8 | trail;
  switch (codePage) {
    case 932: return (lead >= 0x85 && lead <= 0x87) || lead >= 0xEB;
    case 949: return lead < 0xA1 || trail < 0xA1;
    case 950: return code == 0xA3E1 || (code >= 0xF9D6 && code <= 0xF9FE);
    default: return false;
  }
}

}  // namespace

SCodePageReplacements ReplaceMisreadCharacters(const std::u16string& text, int codePage,
                                               std::u16string& safe) {
  SCodePageReplacements misread;
  safe = text;
  if (codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950 && codePage != 874)
    return misread;
  // Each character's bytes: from one conversion of the whole text, walked
  // character by character, where every character has bytes of its own (no
  // "?"); else from converting each character alone.
  std::string all;
  SCodePageReplacements replaced;
  const bool whole = ConvertText(text, codePage, all, &replaced) == ECodePageConversion::Converted &&
                     replaced.Count == 0;
  size_t at = 0;
  safe.clear();
  std::string alone;
  for (size_t i = 0; i < text.size();) {
    const size_t units = CharacterUnits(text, i);
    std::string_view bytes;
    if (whole && at < all.size()) {
      const size_t length = CharacterLength(codePage, reinterpret_cast<const uint8_t*>(all.data()) + at,
                                            all.size() - at);
      bytes = std::string_view(all).substr(at, length);
      at += length;
    } else if (text[i] >= 0x80) {
      SCodePageReplacements one;
      if (ConvertText(text.substr(i, units), codePage, alone, &one) == ECodePageConversion::Converted &&
          one.Count == 0)
        bytes = alone;
    }
    // ASCII reads as itself.
    const bool misreads =
        text[i] >= 0x80 &&
        ((codePage == 932 && std::find(std::begin(kMisreadIn932), std::end(kMisreadIn932), text[i]) !=
                                 std::end(kMisreadIn932)) ||
         (!bytes.empty() && BytesBeyondRegisteredSet(codePage, bytes)));
    if (misreads) {
      CountReplacement(text, i, &misread);
      safe += u'?';
    } else {
      safe.append(text, i, units);
    }
    i += units;
  }
  return misread;
}

void AppendUtf8(std::string& bytes, char32_t c) {
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (c >> 18));
    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
}
