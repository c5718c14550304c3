// The module matrix: function patterns, reserved information areas and the
// two placement chains (data, then error correction) threaded through the
// free cells in the standard's order.
#include "QRPattern.h"

#include <cmath>

#include "ConsistencyMessage.h"

namespace {

constexpr int kFunction = 100;

// Top-left coordinates of the alignment patterns of a version 2 to 40
// symbol of n modules a side, centre - 2, from 4 up to n - 9. Returns how
// many there are on each axis.
int AlignmentCorners(int version, int n, int corners[7]) {
  const int gaps = (n - 13 + 27) / 28;  // ceil((n - 13) / 28)
  corners[0] = 4;
  corners[gaps] = n - 9;
  if (gaps >= 2) {
    // Even spacing rounded up to an even number; version 32 is the
    // standard's one exception (26 where the rule gives 28).
    const int spacing = version == 32 ? 26 : 2 * static_cast<int>(std::ceil((n - 13) / (gaps * 2.0)));
    for (int k = gaps - 1; k >= 1; --k) corners[k] = corners[gaps] - (gaps - k) * spacing;
  }
  return gaps + 1;
}

}  // namespace

void TQRPattern::ArrangeDetectPattern(int row, int col) {
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) {
      SPixelData& cell = Pixel(row + r, col + c);
      cell.Kind = kFunction;
      // Dark: the outer ring and the 3 x 3 centre.
      const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
      const bool centre = r >= 2 && r <= 4 && c >= 2 && c <= 4;
      cell.Value = ring || centre;
    }
  }
}

void TQRPattern::ArrangeAlignPattern(int row, int col) {
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) {
      SPixelData& cell = Pixel(row + r, col + c);
      cell.Kind = kFunction;
      cell.Value = r == 0 || r == 4 || c == 0 || c == 4 || (r == 2 && c == 2);
    }
  }
}

int TQRPattern::ArrangeTimingPattern() {
  int set = 0;
  for (int p = 8; p <= ModuleCount - 9; ++p) {
    for (SPixelData* cell : {&Pixel(6, p), &Pixel(p, 6)}) {
      if (cell->Kind != 0) continue;  // under an alignment pattern
      cell->Kind = kFunction;
      cell->Value = p % 2 == 0;
      ++set;
    }
  }
  return set;
}

void TQRPattern::ClearPattern() {
  Pixels.clear();
  Pixels.shrink_to_fit();
}

void TQRPattern::AllocatePixelData(int version, int level, int& moduleCount,
                                   int& functionModules, int& infoModules, int& dataModules,
                                   int& codewords, int& remainderBits) {
  if (version < 1 || version > kMaxVersion) {
    moduleCount = functionModules = infoModules = dataModules = codewords = remainderBits = 0;
    return;
  }
  const int n = 4 * version + 17;
  moduleCount = n;
  ModuleCount = n;

  PixelRows = n;
  Pixels.assign(static_cast<size_t>(n) * n, SPixelData{});

  // Finder patterns and their light separators.
  ArrangeDetectPattern(0, 0);
  ArrangeDetectPattern(0, n - 7);
  ArrangeDetectPattern(n - 7, 0);
  for (int k = 0; k < 8; ++k) {
    for (SPixelData* cell : {&Pixel(7, k), &Pixel(k, 7), &Pixel(7, n - 1 - k),
                             &Pixel(k, n - 8), &Pixel(n - 8, k), &Pixel(n - 1 - k, 7)}) {
      cell->Kind = kFunction;
      cell->Value = 0;
    }
  }
  functionModules = 192;

  if (version >= 2) {
    int corners[7];
    const int count = AlignmentCorners(version, n, corners);
    const int last = count - 1;
    for (int i = 0; i <= last; ++i) {
      for (int j = 0; j <= last; ++j) {
        if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0)) continue;
        ArrangeAlignPattern(corners[i], corners[j]);
        functionModules += 25;
      }
    }
  }
  functionModules += ArrangeTimingPattern();

  // Format areas (the dark module (n - 8, 8) among them) and version areas.
  for (int k = 0; k <= 8; ++k) {
    Pixel(8, k).Kind = kFunction;
    Pixel(k, 8).Kind = kFunction;
  }
  for (int k = 0; k < 8; ++k) {
    Pixel(8, n - 1 - k).Kind = kFunction;
    Pixel(n - 1 - k, 8).Kind = kFunction;
  }
  infoModules = 31;
  if (version >= 7) {
    for (int a = 0; a < 6; ++a) {
      for (int b = n - 11; b <= n - 9; ++b) {
        Pixel(a, b).Kind = kFunction;
        Pixel(b, a).Kind = kFunction;
      }
    }
    infoModules = 67;
  }

  dataModules = n * n - functionModules - infoModules;
  codewords = dataModules / 8;
  remainderBits = dataModules % 8;
  const int ecTotal = ECCodewords[version - 1][level - 1];
  const int dataTotal = codewords - ecTotal;

  // The placement walk: column pairs from the right, zigzag up and down,
  // right cell before left, the vertical timing column skipped.
  int row = n - 1, right = n - 1, side = 0, upward = 1;
  bool walking = true;
  auto step = [&]() {
    if (side == 1) {
      row += upward ? -1 : 1;
      if (row < 0 || row >= n) {
        right -= 2;
        if (right == 6) right = 5;
        upward = row < 0 ? 0 : 1;
        row = row < 0 ? 0 : n - 1;
        if (right < 0) walking = false;
      }
    }
    side ^= 1;
  };
  // Takes the next 'cells' free cells of the walk into one chain; returns
  // the position of its first cell, -1 when none was taken.
  auto thread = [&](int cells) {
    int first = -1, prevRow = -1, prevCol = -1;
    for (int k = 1; k <= cells && walking; step()) {
      const int col = right - side;
      SPixelData& cell = Pixel(row, col);
      if (cell.Kind != 0) continue;
      cell.BitNumber = k++;
      cell.Upward = upward;
      cell.PrevRow = prevRow;
      cell.PrevCol = prevCol;
      if (prevRow < 0) {
        first = row * 1000 + col;
      } else {
        Pixel(prevRow, prevCol).NextRow = row;
        Pixel(prevRow, prevCol).NextCol = col;
      }
      prevRow = row;
      prevCol = col;
    }
    return first;
  };
  DataStart = (n - 1) * 1001;
  thread(8 * dataTotal);
  ECStart = thread(8 * ecTotal);

  int remainder = 0;
  for (; walking; step())
    if (Pixel(row, right - side).Kind == 0) ++remainder;
  if (remainder != remainderBits) ShowConsistencyMessage("Huh?1");
}
