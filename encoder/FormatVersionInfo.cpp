// Format information (level and mask, BCH (15, 5)) and version information
// (version, BCH (18, 6)), and their two copies in the symbol.
#include "QRPattern.h"

#include "BCH.h"

namespace {

// Where bit i of the format information goes; a negative entry e stands for
// n + e in a symbol of n modules. The first copy runs up column 8 from the
// bottom, then along row 8 to the right edge; the second around the top-left
// finder, skipping the timing cells (6, 8) and (8, 6).
constexpr int kFirstRow[15] = {-1, -2, -3, -4, -5, -6, -7, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr int kFirstCol[15] = {8, 8, 8, 8, 8, 8, 8, -8, -7, -6, -5, -4, -3, -2, -1};
constexpr int kSecondRow[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};
constexpr int kSecondCol[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};

// Level indicator bits: L 01, M 00, Q 11, H 10 for ECLevel 1 to 4.
constexpr int kLevelIndicator[4] = {0b01, 0b00, 0b11, 0b10};

// The mask that keeps the format information from being all light.
constexpr int kFormatMask = 0b101010000010010;

int BitAt(const SBitData* bits, int i) { return (bits->Bytes[i / 8] >> (7 - i % 8)) & 1; }

}  // namespace

void TQRPattern::CreateFormatInfo(int mask, SBitData* bits) {
  const int indicator = kLevelIndicator[ECLevel - 1];
  static const RBCH bch;
  int check = 0;
  bch.CreateCode(indicator * 8 + mask, check);
  const int format = ((indicator << 13) | (mask << 10) | check) ^ kFormatMask;
  CatData(bits, format, 15);
}

void TQRPattern::CreateVersionInfo(SBitData* bits) {
  static const RBCH bch;
  int check = 0;
  bch.CreateExCode(Version, check);
  CatData(bits, Version, 6);
  CatData(bits, check, 12);
}

void TQRPattern::ArrangeFormatPattern(const SBitData* bits) {
  const int n = ModuleCount;
  auto place = [n](int e) { return e < 0 ? n + e : e; };
  for (int i = 0; i < 15; ++i) {
    const uint8_t bit = static_cast<uint8_t>(BitAt(bits, i));
    Pixel(place(kFirstRow[i]), place(kFirstCol[i])).Value = bit;
    Pixel(kSecondRow[i], kSecondCol[i]).Value = bit;
  }
  Pixel(n - 8, 8).Value = 1;  // the dark module
}

void TQRPattern::ArrangeVersionPattern(const SBitData* bits) {
  if (Version < 7) return;
  const int n = ModuleCount;
  for (int i = 0; i < 18; ++i) {
    const uint8_t bit = static_cast<uint8_t>(BitAt(bits, i));
    const int a = 5 - i / 3;
    const int b = n - 9 - i % 3;
    Pixel(a, b).Value = bit;  // top right, 6 x 3
    Pixel(b, a).Value = bit;  // bottom left, its transpose
  }
}
