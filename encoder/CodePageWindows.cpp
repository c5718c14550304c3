#include "CodePageWindows.h"

#include <windows.h>

static_assert(kWindowsConversionFlags == WC_NO_BEST_FIT_CHARS);

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One conversion call on units [0, count) of text; false when the system
// refuses the call (then bytes is empty).
bool SystemConversion(const char16_t* text, int count, UINT codePage, std::string& bytes,
                      bool& usedDefault) {
  bytes.clear();
  usedDefault = false;
  if (count == 0) return true;
  const auto* wide = reinterpret_cast<const wchar_t*>(text);
  BOOL used = FALSE;
  const int size = WideCharToMultiByte(codePage, kWindowsConversionFlags, wide, count, nullptr, 0, "?", &used);
  if (size <= 0) return false;
  bytes.resize(static_cast<size_t>(size));
  used = FALSE;
  if (WideCharToMultiByte(codePage, kWindowsConversionFlags, wide, count, bytes.data(), size, "?", &used) != size) {
    bytes.clear();
    return false;
  }
  usedDefault = used != FALSE;
  return true;
}

}  // namespace

int WindowsActiveCodePage() {
  const int codePage = static_cast<int>(GetACP());
  return CodePageSupported(codePage) ? codePage : 1252;
}

ECodePageConversion ConvertWithWindows(const std::u16string& text, int codePage, std::string& bytes,
                                       SCodePageReplacements* replacements) {
  bytes.clear();
  if (!IsValidCodePage(static_cast<UINT>(codePage))) return ECodePageConversion::NoConverter;
  // The most text the command line or the window hands over is far below
  // the int range of the call; a longer one is refused like a missing table.
  if (text.size() > 0x3FFFFFFF) return ECodePageConversion::NoConverter;
  bool usedDefault = false;
  if (!SystemConversion(text.data(), static_cast<int>(text.size()), static_cast<UINT>(codePage), bytes,
                        usedDefault))
    return ECodePageConversion::NoConverter;
  if (!usedDefault || !replacements) return ECodePageConversion::Converted;

  // The call says only that some character became "?": convert once more a
  // character at a time (these code pages keep no state between
  // characters) to count them. A surrogate pair is one character, as on the
  // Linux side, whatever number of "?" the system gives for it.
  std::string one;
  size_t index = 0;
  for (size_t i = 0; i < text.size(); ++index) {
    const size_t units =
        IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    bool replaced = false;
    SystemConversion(text.data() + i, static_cast<int>(units), static_cast<UINT>(codePage), one, replaced);
    if (replaced && replacements->Count++ == 0) {
      replacements->FirstIndex = index;
      replacements->FirstCharacter =
          units == 2 ? 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00)
                     : text[i];
    }
    i += units;
  }
  return ECodePageConversion::Converted;
}
