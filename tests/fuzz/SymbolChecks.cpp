#include "SymbolChecks.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "QRPattern.h"

namespace {

bool Dark(const TQRPattern& p, int row, int col) {
  int info = 0;
  return p.GetPixelData(row, col, info);
}

// Remainder of value x^shift divided by the generator (degree width) over
// GF(2): the BCH check bits of the format (generator 10100110111) and the
// version information (generator 1111100100101).
int BchRemainder(int value, int generator, int width) {
  int r = value << width;
  for (int bit = 31; bit >= width; --bit)
    if (r & (1 << bit)) r ^= generator << (bit - width);
  return r;
}

std::string Where(const char* what, int row, int col) {
  return std::string(what) + " at (" + std::to_string(row) + ", " + std::to_string(col) + ")";
}

}  // namespace

int SegmentBits(int mode, int n) {
  switch (mode) {
    case 1: return 4 + 10 * (n / 3) + (n % 3 == 2 ? 7 : n % 3 == 1 ? 4 : 0);
    case 2: return 4 + 11 * (n / 2) + 6 * (n % 2);
    default: return 4 + 8 * n;
  }
}

int ModeOfBytes(const std::string& bytes) {
  static const std::string kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  int mode = 1;
  for (char c : bytes) {
    if (c >= '0' && c <= '9') continue;
    if (kAlphanumeric.find(c) == std::string::npos) return 3;
    mode = 2;
  }
  return mode;
}

int NeededVersion(const TQRPattern& p, int mode, int dataBits, int level) {
  for (int v = 1; v <= 40; ++v) {
    // Modules left for codewords: the whole square less finders with
    // separators and format areas (225), timing (2n - 16 less what
    // alignment patterns cover), alignment patterns and version areas.
    const int n = 4 * v + 17;
    int raw = n * n - 3 * 64 - 31 - 2 * (n - 16);
    if (v >= 2) {
      const int a = v / 7 + 2;  // alignment coordinates per axis
      raw -= 25 * (a * a - 3) - 10 * (a - 2);
    }
    if (v >= 7) raw -= 36;
    const int countBits = mode == 1   ? (v <= 9 ? 10 : v <= 26 ? 12 : 14)
                          : mode == 2 ? (v <= 9 ? 9 : v <= 26 ? 11 : 13)
                          : mode == 4 ? (v <= 9 ? 8 : v <= 26 ? 10 : 12)
                                      : (v <= 9 ? 8 : 16);
    const int data = raw / 8 - p.ECCodewords[v - 1][level - 1];
    if (8 * data >= dataBits + countBits) return v;
  }
  return 0;
}

std::string CheckSymbol(const TQRPattern& p, int version, int level) {
  int mode = 0, reportedVersion = 0, n = 0;
  p.GetQRModeSize(mode, reportedVersion, n);
  if (reportedVersion != version)
    return "version " + std::to_string(reportedVersion) + ", expected " + std::to_string(version);
  if (n != 4 * version + 17) return "module count " + std::to_string(n);

  // Finder patterns with their separators at three corners.
  const int corners[3][2] = {{0, 0}, {0, n - 7}, {n - 7, 0}};
  for (const auto& corner : corners) {
    for (int r = -1; r <= 7; ++r) {
      for (int c = -1; c <= 7; ++c) {
        const int row = corner[0] + r, col = corner[1] + c;
        if (row < 0 || col < 0 || row >= n || col >= n) continue;
        const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
        const bool dark = ring != 2 && ring != 4;
        if (Dark(p, row, col) != dark) return Where("finder pattern", row, col);
      }
    }
  }
  // Timing patterns: dark on even positions.
  for (int k = 8; k < n - 8; ++k) {
    if (Dark(p, 6, k) != (k % 2 == 0)) return Where("timing pattern", 6, k);
    if (Dark(p, k, 6) != (k % 2 == 0)) return Where("timing pattern", k, 6);
  }
  if (!Dark(p, n - 8, 8)) return Where("light dark module", n - 8, 8);

  // Format information, bit i counted from the least significant: the copy
  // around the top-left finder, and the copy split between the other two.
  int first = 0, second = 0;
  for (int i = 0; i < 15; ++i) {
    int row, col;
    if (i < 6) row = i, col = 8;
    else if (i < 8) row = i + 1, col = 8;
    else if (i == 8) row = 8, col = 7;
    else row = 8, col = 14 - i;
    first |= Dark(p, row, col) << i;
    if (i < 8) row = 8, col = n - 1 - i;
    else row = n - 15 + i, col = 8;
    second |= Dark(p, row, col) << i;
  }
  if (first != second) return "the two copies of the format information differ";
  const int format = first ^ 0x5412;
  if (BchRemainder(format >> 10, 0x537, 10) != (format & 0x3FF))
    return "format information fails its BCH check";
  static const int kLevelBits[4] = {1, 0, 3, 2};  // L, M, Q, H
  if ((format >> 13) != kLevelBits[level - 1]) return "format information names another level";
  if (((format >> 10) & 7) != p.GetBestMaskID()) return "format information names another mask";

  // Version information, 18 bits, from version 7.
  if (version >= 7) {
    int bottomLeft = 0, topRight = 0;
    for (int i = 0; i < 18; ++i) {
      bottomLeft |= Dark(p, n - 11 + i % 3, i / 3) << i;
      topRight |= Dark(p, i / 3, n - 11 + i % 3) << i;
    }
    if (bottomLeft != topRight) return "the two copies of the version information differ";
    if ((bottomLeft >> 12) != version ||
        BchRemainder(version, 0x1F25, 12) != (bottomLeft & 0xFFF))
      return "version information does not read version " + std::to_string(version);
  }

  // The chosen mask has the lowest penalty, the lower mask on a tie.
  int best = 0;
  for (int m = 0; m < 8; ++m) {
    if (p.GetPenalty(m) < 0) return "negative penalty";
    if (p.GetPenalty(m) < p.GetPenalty(best)) best = m;
  }
  if (best != p.GetBestMaskID()) return "the chosen mask is not the first of the lowest penalty";
  if (p.GetPenalty(-1) != -1 || p.GetPenalty(8) != -1) return "penalty of a mask outside 0 to 7";

  // Outside the symbol: light, info 0.
  const int outside[][2] = {{-1, 0}, {0, -1}, {n, 0}, {0, n}, {n, n}, {-1000000, 5},
                            {5, 1 << 30}, {177, 177}};
  for (const auto& cell : outside) {
    int info = 7;
    if (p.GetPixelData(cell[0], cell[1], info) || info != 0)
      return Where("dark or info outside the symbol", cell[0], cell[1]);
  }
  return {};
}

std::string CheckNoSymbol(const TQRPattern& p) {
  for (int row = -1; row <= 177; ++row) {
    for (int col = -1; col <= 177; col += 11) {
      int info = 7;
      if (p.GetPixelData(row, col, info) || info != 0)
        return Where("dark or info after a refusal", row, col);
    }
  }
  return {};
}
