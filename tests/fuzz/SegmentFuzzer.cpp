// Fuzzes the optimal segmentation, Kanji mode and ECI: random texts, code
// pages, levels, version requests and ECI settings. The optimal symbol never
// takes more bits or a larger version than the single-mode one, and its data
// bit stream, parsed back here, gives exactly the text's bytes in the code
// page, with the ECI designator the settings call for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "CodePage.h"
#include "QRPattern.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "segment fuzzer: %s\n", what.c_str());
  std::abort();
}

// Characters beyond ASCII that exercise every mode and code page: kanji and
// kana of JIS X 0208, half-width katakana, vendor rows, Latin-1, Cyrillic,
// Greek, Hangul, Thai, the euro sign, an emoji's halves, and a lone surrogate.
constexpr char16_t kPalette[] = u"日本語漢字点茗あアｱ①髙éüß€Жд한국ภ中文Ω\xD83D\xDE00\xDC00";

std::u16string MakeText(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] < 0x80) {
      text += static_cast<char16_t>(data[i]);
    } else {
      text += kPalette[(data[i] - 0x80) % (sizeof kPalette / sizeof kPalette[0] - 1)];
    }
  }
  return text;
}

// Reads count bits from position at of bits, most significant first.
int Read(const SBitData& bits, int& at, int count) {
  int value = 0;
  for (int k = 0; k < count; ++k, ++at) value = value << 1 | ((bits.Bytes[at / 8] >> (7 - at % 8)) & 1);
  return value;
}

// Parses the data stream back into bytes; returns the ECI designator (-1
// none) through eci.
std::string ParseStream(const SBitData& bits, int dataBits, int version, int& eci) {
  static const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  std::string bytes;
  int at = 0;
  eci = -1;
  while (at < dataBits) {
    const int indicator = Read(bits, at, 4);
    if (indicator == 0b0111) {
      if (at != 4) Fail("ECI header not at the start");
      eci = Read(bits, at, 8);
      continue;
    }
    const int mode = indicator == 1 ? 1 : indicator == 2 ? 2 : indicator == 4 ? 3 : indicator == 8 ? 4 : 0;
    if (mode == 0) Fail("unknown mode indicator " + std::to_string(indicator));
    static const int kWidths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
    const int count = Read(bits, at, kWidths[mode - 1][group]);
    for (int i = 0; i < count;) {
      switch (mode) {
        case 1: {
          const int digits = count - i >= 3 ? 3 : count - i;
          const int value = Read(bits, at, digits == 3 ? 10 : digits == 2 ? 7 : 4);
          const std::string number = std::to_string(value);
          if (static_cast<int>(number.size()) > digits) Fail("numeric group too large");
          bytes += std::string(digits - number.size(), '0') + number;
          i += digits;
          break;
        }
        case 2:
          if (count - i >= 2) {
            const int value = Read(bits, at, 11);
            if (value >= 45 * 45) Fail("alphanumeric pair too large");
            bytes += kAlphanumeric[value / 45];
            bytes += kAlphanumeric[value % 45];
            i += 2;
          } else {
            const int value = Read(bits, at, 6);
            if (value >= 45) Fail("alphanumeric character too large");
            bytes += kAlphanumeric[value];
            ++i;
          }
          break;
        case 3:
          bytes += static_cast<char>(Read(bits, at, 8));
          ++i;
          break;
        default: {
          const int value = Read(bits, at, 13);
          int code = (value / 0xC0) << 8 | (value % 0xC0);
          code += code < 0x1F00 ? 0x8140 : 0xC140;
          bytes += static_cast<char>(code >> 8);
          bytes += static_cast<char>(code & 0xFF);
          ++i;
          break;
        }
      }
    }
  }
  if (at != dataBits) Fail("the segments end past the data bits");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t count = 0;
  const int* codePages = SupportedCodePages(count);
  const int codePage = codePages[data[0] % count];
  const int level = 1 + data[1] % 4;
  const int version = data[2] % 45 < 41 ? data[2] % 45 : 0;
  const EEciMode eciMode = data[3] % 3 == 0 ? EEciMode::Off : data[3] % 3 == 1 ? EEciMode::Auto : EEciMode::On;
  const std::u16string text = MakeText(data + 4, size - 4);

  static TQRPattern single, optimal;
  single.SetCodePage(codePage);
  optimal.SetCodePage(codePage);
  single.SetEciMode(eciMode);
  optimal.SetEciMode(eciMode);
  optimal.SetSegmentation(ESegmentation::Optimal);
  const int singleResult = single.CreateQRPattern(text, 0, version, level);
  const int optimalResult = optimal.CreateQRPattern(text, 0, version, level);

  if (eciMode == EEciMode::On && CodePageEciDesignator(codePage) < 0) {
    if (optimalResult != QRResultNoEciDesignator || singleResult != QRResultNoEciDesignator)
      Fail("ECI on without a designator was not refused");
    return 0;
  }
  if (singleResult == QRResultConversionFailed) return 0;
  if (singleResult == QRResultOK && optimalResult != QRResultOK)
    Fail("the optimal segmentation refused what one mode holds: " + std::to_string(optimalResult));
  if (optimalResult != QRResultOK) return 0;
  if (singleResult == QRResultOK) {
    if (optimal.GetDataBits() > single.GetDataBits()) Fail("optimal takes more bits than one mode");
    if (optimal.Version > single.Version) Fail("optimal takes a larger version than one mode");
  }

  std::string bytes;
  ConvertToCodePage(text, codePage, bytes);
  auto bits = std::make_unique<SBitData>();
  optimal.AssembleDataCode(bits.get());
  int eci = -1;
  if (ParseStream(*bits, optimal.GetDataBits(), optimal.Version, eci) != bytes)
    Fail("the bit stream does not give the text's bytes back");
  const int expectedEci = eciMode == EEciMode::On || (eciMode == EEciMode::Auto && !BytesReadAsLatin1(text, bytes))
                              ? CodePageEciDesignator(codePage)
                              : -1;
  if (eci != expectedEci) Fail("ECI " + std::to_string(eci) + ", expected " + std::to_string(expectedEci));
  return 0;
}
