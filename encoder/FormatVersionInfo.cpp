// Format information (level and mask, BCH (15, 5)) and version information
// (version, BCH (18, 6)), and their two copies in the symbol.
#include "QRPattern.h"

#include <array>

#include "SymbolLayout.h"

namespace {

// Level indicator bits: L 01, M 00, Q 11, H 10 for ECLevel 1 to 4.
constexpr int kLevelIndicator[4] = {0b01, 0b00, 0b11, 0b10};

// The mask that keeps the format information from being all light.
constexpr int kFormatMask = 0b101010000010010;

// data x x^degree modulo the generator over GF(2) (bit k the coefficient of
// x^k), for the tables below: the same check bits as RBCH's division.
constexpr int CheckBits(int data, int generator, int degree) {
  int remainder = data << degree;
  for (int bit = 30; bit >= degree; --bit)
    if ((remainder >> bit) & 1) remainder ^= generator << (bit - degree);
  return remainder;
}

// g(x) = x^10 + x^8 + x^5 + x^4 + x^2 + x + 1 and
// g(x) = x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1.
constexpr int kFormatGenerator = 0b10100110111;
constexpr int kVersionGenerator = 0b1111100100101;

// The 15 bits of format information of level ECLevel - 1 and mask k, masked.
constexpr std::array<std::array<int, 8>, 4> kFormatWords = [] {
  std::array<std::array<int, 8>, 4> words{};
  for (int level = 0; level < 4; ++level) {
    for (int mask = 0; mask < 8; ++mask) {
      const int data = kLevelIndicator[level] << 3 | mask;
      words[level][mask] = (data << 10 | CheckBits(data, kFormatGenerator, 10)) ^ kFormatMask;
    }
  }
  return words;
}();

// The 18 bits of version information of version v, v 0 to 40.
constexpr int VersionWord(int version) {
  return (version & 63) << 12 | CheckBits(version, kVersionGenerator, 12);
}
constexpr std::array<int, kMaxVersion + 1> kVersionWords = [] {
  std::array<int, kMaxVersion + 1> words{};
  for (int v = 0; v <= kMaxVersion; ++v) words[v] = VersionWord(v);
  return words;
}();

int BitAt(const SBitData* bits, int i) { return (bits->Bytes[i / 8] >> (7 - i % 8)) & 1; }

}  // namespace

int FormatInformation(int level, int mask) { return kFormatWords[level - 1][mask & 7]; }

void TQRPattern::CreateFormatInfo(int mask, SBitData* bits) {
  CatData(bits, FormatInformation(ECLevel, mask), 15);
}

void TQRPattern::CreateVersionInfo(SBitData* bits) {
  CatData(bits, Version >= 0 && Version <= kMaxVersion ? kVersionWords[Version] : VersionWord(Version), 18);
}

namespace {

// Both copies of the format information, bit(i) giving bit i (the first
// sent first), and the dark module.
template <typename Bit>
void PlaceFormatBits(TQRPattern& pattern, Bit&& bit) {
  const int n = pattern.ModuleCount;
  auto place = [n](int e) { return e < 0 ? n + e : e; };
  for (int i = 0; i < 15; ++i) {
    const uint8_t value = static_cast<uint8_t>(bit(i));
    pattern.Pixel(place(kFormatFirstRow[i]), place(kFormatFirstCol[i])).Value = value;
    pattern.Pixel(kFormatSecondRow[i], kFormatSecondCol[i]).Value = value;
  }
  pattern.Pixel(n - 8, 8).Value = 1;  // the dark module
}

// Both copies of the version information, bit(i) giving bit i.
template <typename Bit>
void PlaceVersionBits(TQRPattern& pattern, Bit&& bit) {
  if (pattern.Version < 7) return;
  const int n = pattern.ModuleCount;
  for (int i = 0; i < 18; ++i) {
    const uint8_t value = static_cast<uint8_t>(bit(i));
    const int a = 5 - i / 3;
    const int b = n - 9 - i % 3;
    pattern.Pixel(a, b).Value = value;  // top right, 6 x 3
    pattern.Pixel(b, a).Value = value;  // bottom left, its transpose
  }
}

}  // namespace

void TQRPattern::ArrangeFormatPattern(const SBitData* bits) {
  PlaceFormatBits(*this, [bits](int i) { return BitAt(bits, i); });
}

void TQRPattern::ArrangeVersionPattern(const SBitData* bits) {
  PlaceVersionBits(*this, [bits](int i) { return BitAt(bits, i); });
}

void TQRPattern::ArrangeFormatWord(int mask) {
  const int word = FormatInformation(ECLevel, mask);
  PlaceFormatBits(*this, [word](int i) { return (word >> (14 - i)) & 1; });
}

void TQRPattern::ArrangeVersionWord() {
  const int word = Version >= 0 && Version <= kMaxVersion ? kVersionWords[Version] : VersionWord(Version);
  PlaceVersionBits(*this, [word](int i) { return (word >> (17 - i)) & 1; });
}
