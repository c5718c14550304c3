// The module matrix: function patterns, reserved information areas and the
// two placement chains (data, then error correction) threaded through the
// free cells in the standard's order.
#include "QRPattern.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "ConsistencyMessage.h"
#include "SymbolLayout.h"

namespace {

constexpr uint8_t kFunction = SPixelData::KindFunction;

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
    const int spacing = version == 32 ? 26 : 2 * ((n - 13 + gaps * 2 - 1) / (gaps * 2));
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
      if (cell->Kind != SPixelData::KindFree) continue;  // under an alignment pattern
      cell->Kind = kFunction;
      cell->Value = p % 2 == 0;
      ++set;
    }
  }
  return set;
}

void TQRPattern::ClearPattern() {
  HeldLayout = nullptr;
  Pixels.clear();
  Pixels.shrink_to_fit();
}

const SSymbolLayout* TQRPattern::SharedLayout(int version, int level) {
  static std::atomic<bool> requested[kMaxVersion][4];
  static std::once_flag built[kMaxVersion][4];
  static std::unique_ptr<const SSymbolLayout> layouts[kMaxVersion][4];
  const int v = version - 1, l = level - 1;
  if (!requested[v][l].exchange(true, std::memory_order_relaxed)) return nullptr;
  std::call_once(built[v][l], [version, level, v, l] {
    auto layout = std::make_unique<SSymbolLayout>();
    BuildSharedLayout(version, level, *layout);
    layouts[v][l] = std::move(layout);
  });
  return layouts[v][l].get();
}

void TQRPattern::AllocatePixelData(int version, int level, int& moduleCount,
                                   int& functionModules, int& infoModules, int& dataModules,
                                   int& codewords, int& remainderBits) {
  Layout = nullptr;
  if (version < 1 || version > kMaxVersion) {
    HeldLayout = nullptr;
    moduleCount = functionModules = infoModules = dataModules = codewords = remainderBits = 0;
    return;
  }
  if (level >= 1 && level <= 4) Layout = SharedLayout(version, level);
  if (!Layout) {
    BuildPixelData(version, level, moduleCount, functionModules, infoModules, dataModules,
                   codewords, remainderBits);
    return;
  }
  // Copied whole (one block move) into the block the matrix already has,
  // unless the matrix holds it already: writing its chain cells over is
  // faster than the copy at every version.
  const SSymbolLayout& layout = *Layout;
  ModuleCount = PixelRows = moduleCount = layout.ModuleCount;
  if (HeldLayout != Layout) {
    HeldLayout = nullptr;
    Pixels.assign(layout.Pixels.begin(), layout.Pixels.end());
    ChainCells.assign(layout.ChainCells.begin(), layout.ChainCells.end());
  }
  DataStart = layout.DataStart;
  ECStart = layout.ECStart;
  functionModules = layout.FunctionModules;
  infoModules = layout.InfoModules;
  dataModules = layout.DataModules;
  codewords = layout.Codewords;
  remainderBits = layout.RemainderBits;
}

void TQRPattern::BuildPixelData(int version, int level, int& moduleCount,
                                int& functionModules, int& infoModules, int& dataModules,
                                int& codewords, int& remainderBits) {
  const int n = 4 * version + 17;
  moduleCount = n;
  ModuleCount = n;
  HeldLayout = nullptr;

  PixelRows = n;
  Pixels.clear();  // keeps the block: a symbol of the same size or smaller reuses it
  Pixels.resize(static_cast<size_t>(n) * n);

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

  // The placement walk: column pairs from the right (the vertical timing
  // column 6 never a right column), each pair zigzag up or down, right cell
  // before left; at a turn the edge row is met again in the new pair. Free
  // cells go to the data chain (8 x D), then to the error correction chain
  // (8 x E); the rest are remainder cells.
  const int dataCells = 8 * dataTotal;
  const int chainCells = dataCells + 8 * ecTotal;
  ChainCells.resize(static_cast<size_t>(chainCells));
  int taken = 0;                 // free cells met
  SPixelData* previous = nullptr;  // the chain's last cell so far
  int previousRow = -1, previousCol = -1;
  auto visit = [&](SPixelData& cell, int row, int col, int upward) {
    if (cell.Kind != SPixelData::KindFree) return;
    if (taken == dataCells) {
      ECStart = row * 1000 + col;
      previous = nullptr;
      previousRow = previousCol = -1;
    }
    if (taken < chainCells) {
      cell.BitNumber = static_cast<int16_t>(taken < dataCells ? taken + 1 : taken - dataCells + 1);
      cell.Upward = static_cast<uint8_t>(upward);
      cell.PrevRow = previousRow;
      cell.PrevCol = previousCol;
      if (previous) {
        previous->NextRow = row;
        previous->NextCol = col;
      }
      ChainCells[taken] = static_cast<uint16_t>(&cell - Pixels.data());
      previous = &cell;
      previousRow = row;
      previousCol = col;
    }
    ++taken;
  };
  int upward = 1;
  for (int right = n - 1; right >= 1; right -= 2, upward ^= 1) {
    if (right == 6) right = 5;
    const int rowStep = upward ? -1 : 1;
    int row = upward ? n - 1 : 0;
    SPixelData* cell = &Pixel(row, right);
    for (int k = 0; k < n; ++k, row += rowStep, cell += rowStep * n) {
      visit(cell[0], row, right, upward);
      visit(cell[-1], row, right - 1, upward);
    }
  }
  DataStart = (n - 1) * 1001;
  const int remainder = taken - chainCells;
  if (remainder != remainderBits) ShowConsistencyMessage("Huh?1");
}
