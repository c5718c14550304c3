// Masking and penalty evaluation. The matrix is mirrored as bit lines (one
// bit per module, rows and columns), so that a mask is three word operations
// per line and the penalty rules look at 64 modules at a time.
#include "QRPattern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "BitLine.h"
#include "PenaltyRules.h"
#include "SymbolLayout.h"

void TQRPattern::SMaskWorkspaceDelete::operator()(SMaskWorkspace* workspace) const {
  delete workspace;
}

// The scoring loops count bits and shift whole lines all the time: they are
// compiled for processors with 256-bit vectors (four lines at a time), with
// a popcount instruction, and for any x86-64, and the best is chosen at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(SQUAREWISE_NO_CPU_CLONES)
#define SQUAREWISE_POPCOUNT_CLONES __attribute__((target_clones("avx2", "popcnt", "default")))
#ifdef SQUAREWISE_WIDE_LANES
#define SQUAREWISE_WIDE_SCORING
#endif
#else
#define SQUAREWISE_POPCOUNT_CLONES
#endif

namespace {

// The mask pattern conditions of ISO/IEC 18004 (table 10), i the row and j
// the column; true where the module is inverted.
constexpr bool MaskCondition(int k, int i, int j) {
  switch (k) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

// Every condition repeats after 12 rows and after 12 columns, so the lines
// of mask k are those of rows (and columns) 0 to 11 over and over.
struct SMaskLines {
  SBitLine Rows[8][12];     // bit j of Rows[k][i % 12]: condition at (i, j)
  SBitLine Cols[8][12];     // bit i of Cols[k][j % 12]: condition at (i, j)
  uint8_t Bits[12][kMaxModules];  // bit k of Bits[i % 12][j]: condition k at (i, j)
};

// Built at compile time: nothing to compute when a process starts.
constexpr SMaskLines kMaskLines = [] {
  SMaskLines l{};
  for (int k = 0; k < 8; ++k) {
    for (int a = 0; a < 12; ++a) {
      for (int b = 0; b < kMaxModules; ++b) {
        if (MaskCondition(k, a, b)) l.Rows[k][a].Set(b);
        if (MaskCondition(k, b, a)) l.Cols[k][a].Set(b);
        if (MaskCondition(k, a, b)) l.Bits[a][b] |= static_cast<uint8_t>(1 << k);
      }
    }
  }
  return l;
}();

const SMaskLines& MaskLines() { return kMaskLines; }

// Transposes the n x n bit matrix rows into cols: bit i of cols[j] is bit j
// of rows[i]. Works on Bits x Bits blocks of Word (64, or 32 for symbols of
// at most 32 modules a side).
template <typename Word, int Bits>
void TransposeBlocks(const SBitLine* rows, SBitLine* cols, int n) {
  for (int c = 0; c < n; ++c) cols[c] = SBitLine{};
  const int blocks = (n + Bits - 1) / Bits;
  for (int bi = 0; bi < blocks; ++bi) {
    for (int bj = 0; bj < blocks; ++bj) {
      Word block[Bits];
      for (int r = 0; r < Bits; ++r)
        block[r] = Bits * bi + r < n ? static_cast<Word>(rows[Bits * bi + r].W[bj]) : 0;
      // Swap ever smaller sub-blocks across the diagonal: Bits / 2, ..., 1.
      Word mask = static_cast<Word>(~Word{0}) >> (Bits / 2);
      for (int width = Bits / 2; width > 0; width >>= 1, mask ^= mask << width) {
        for (int r = 0; r < Bits; r = (r + width + 1) & ~width) {
          const Word t = ((block[r] >> width) ^ block[r + width]) & mask;
          block[r] ^= t << width;
          block[r + width] ^= t;
        }
      }
      for (int c = 0; c < Bits && Bits * bj + c < n; ++c) cols[Bits * bj + c].W[bi] = block[c];
    }
  }
}

void Transpose(const SBitLine* rows, SBitLine* cols, int n) {
  if (n <= 32) TransposeBlocks<uint32_t, 32>(rows, cols, n);
  else TransposeBlocks<uint64_t, 64>(rows, cols, n);
}

}  // namespace

void TQRPattern::BuildSharedLayout(int version, int level, SSymbolLayout& layout) {
  // The matrix built as a lone object builds it, before any codeword: its
  // free cells and the format and version areas light, so that the masked
  // variants that BuildBitLines gives every cell are those of an empty
  // matrix.
  TQRPattern scratch;
  scratch.BuildPixelData(version, level, layout.ModuleCount, layout.FunctionModules,
                         layout.InfoModules, layout.DataModules, layout.Codewords,
                         layout.RemainderBits);
  scratch.BuildBitLines();
  const int n = layout.ModuleCount;
  const SMaskWorkspace& ws = *scratch.Workspace;
  layout.ValueRows.assign(ws.ValueRows.begin(), ws.ValueRows.begin() + n);
  layout.ValueCols.assign(ws.ValueCols.begin(), ws.ValueCols.begin() + n);
  layout.FreeRows.assign(ws.FreeRows.begin(), ws.FreeRows.begin() + n);
  layout.FreeCols.assign(ws.FreeCols.begin(), ws.FreeCols.begin() + n);
  layout.DataStart = scratch.DataStart;
  layout.ECStart = scratch.ECStart;
  layout.ChainCells = std::move(scratch.ChainCells);
  layout.ChainPlaces.resize(layout.ChainCells.size());
  layout.ChainOffsets.resize(layout.ChainCells.size());
  layout.ChainColumnBits.resize(layout.ChainCells.size());
  layout.ChainLights.resize(layout.ChainCells.size());
  for (size_t p = 0; p < layout.ChainCells.size(); ++p) {
    const int cell = layout.ChainCells[p], row = cell / n, col = cell % n;
    layout.ChainPlaces[p] = static_cast<uint32_t>(((row * 3 + col / 64) * 64 + col % 64) << 16 | cell);
    layout.ChainColumnBits[p] = static_cast<uint16_t>((col * 3 + row / 64) * 64 + row % 64);
    const uint32_t offset = static_cast<uint32_t>(cell * sizeof(SPixelData) + offsetof(SPixelData, Value));
    layout.ChainOffsets[p] = offset;
    layout.ChainLights[p] = static_cast<uint16_t>(scratch.Pixels[cell].Masked.All() << 8);
  }
  layout.CodewordBlocks.assign(layout.ChainCells.size() / 8, 0);
  layout.CodewordColumns.assign(layout.ChainCells.size() / 8, 0);
  for (size_t k = 0; k < layout.CodewordBlocks.size(); ++k) {
    const uint16_t* cells = &layout.ChainCells[8 * k];
    const int row = cells[0] / n, col = cells[0] % n;
    const int step = cells[2] / n - row;  // +1 down, -1 up
    bool block = col % 64 != 0 && (step == 1 || step == -1);
    for (int i = 0; i < 4 && block; ++i)
      block = cells[2 * i] == (row + i * step) * n + col && cells[2 * i + 1] == cells[2 * i] - 1;
    if (!block) continue;
    layout.CodewordBlocks[k] = SSymbolLayout::kCodewordBlock |
                               (step < 0 ? SSymbolLayout::kCodewordUpward : 0) |
                               static_cast<uint32_t>((col - 1) % 64) << 16 |
                               static_cast<uint32_t>(row * 3 + col / 64);
    const int top = step < 0 ? row - 3 : row;  // the block's first row
    if (top / 64 == (top + 3) / 64)
      layout.CodewordColumns[k] = SSymbolLayout::kCodewordBlock |
                                  (step < 0 ? SSymbolLayout::kCodewordUpward : 0) |
                                  static_cast<uint32_t>(top % 64) << 16 |
                                  static_cast<uint32_t>(col * 3 + top / 64);
  }
  layout.Pixels = std::move(scratch.Pixels);
}

void TQRPattern::BuildBitLines() {
  if (!Workspace) Workspace.reset(new SMaskWorkspace);
  SMaskWorkspace& ws = *Workspace;
  const int n = ModuleCount;
  ws.Format = -1;
  if (Layout) {
    // PlaceCodewords has set the value rows (and in a small symbol the
    // columns) and Masked of every chain cell; the version information (the
    // only other module written since the layout was built) goes in the
    // same way, then a large symbol's columns follow from its rows.
    if (Version >= 7) {
      for (int a = 0; a < 6; ++a) {
        for (int b = n - 11; b <= n - 9; ++b) {
          for (const auto& [r, c] : {std::pair(a, b), std::pair(b, a)}) {
            SPixelData& cell = Pixel(r, c);
            cell.Masked.SetAll(static_cast<uint8_t>(0 - cell.Value));
            ws.ValueRows[r].W[c >> 6] |= uint64_t{cell.Value} << (c & 63);
            if (n <= SSymbolLayout::kPlacedColumnsModules)
              ws.ValueCols[c].W[r >> 6] |= uint64_t{cell.Value} << (r & 63);
          }
        }
      }
    }
    std::copy(Layout->FreeRows.begin(), Layout->FreeRows.end(), ws.FreeRows.begin());
    std::copy(Layout->FreeCols.begin(), Layout->FreeCols.end(), ws.FreeCols.begin());
    if (n > SSymbolLayout::kPlacedColumnsModules) Transpose(ws.ValueRows.data(), ws.ValueCols.data(), n);
    return;
  }
  const SMaskLines& mask = MaskLines();
  for (int i = 0; i < n; ++i) {
    SPixelData* row = &Pixel(i, 0);
    const uint8_t* conditions = mask.Bits[i % 12];
    SBitLine value{}, free{};
    for (int w = 0; 64 * w < n; ++w) {
      const int end = n < 64 * w + 64 ? n : 64 * w + 64;
      uint64_t valueBits = 0, freeBits = 0;
      for (int j = 64 * w; j < end; ++j) {
        const uint64_t dark = row[j].Value;
        const uint64_t isFree = row[j].Kind == SPixelData::KindFree;
        valueBits |= dark << (j & 63);
        freeBits |= isFree << (j & 63);
        // The eight masked variants of the module, one bit each: function
        // modules as they are, free cells inverted where the condition holds.
        row[j].Masked.SetAll(static_cast<uint8_t>((0 - dark) ^ (conditions[j] & (0 - isFree))));
      }
      value.W[w] = valueBits;
      free.W[w] = freeBits;
    }
    ws.ValueRows[i] = value;
    ws.FreeRows[i] = free;
  }
  Transpose(ws.ValueRows.data(), ws.ValueCols.data(), n);
  Transpose(ws.FreeRows.data(), ws.FreeCols.data(), n);
}

namespace {

// Masked lines of mask k for the lines that fit in Words words; returns the
// dark modules.
// (value, free and masked lines by rows, then the same by columns).
template <int Words>
[[gnu::always_inline]] inline int MaskLinesOf(const SBitLine* value, const SBitLine* free,
                                              SBitLine* masked, const SBitLine* valueCols,
                                              const SBitLine* freeCols, SBitLine* maskedCols,
                                              int k, int n) {
  const SMaskLines& mask = MaskLines();
  int dark = 0;
  // period: i mod 12, counted along rather than divided out.
  for (int i = 0, period = 0; i < n; ++i, period = period == 11 ? 0 : period + 1) {
    const SBitLine& rowMask = mask.Rows[k][period];
    const SBitLine& colMask = mask.Cols[k][period];
    for (int w = 0; w < Words; ++w) {
      masked[i].W[w] = value[i].W[w] ^ (rowMask.W[w] & free[i].W[w]);
      maskedCols[i].W[w] = valueCols[i].W[w] ^ (colMask.W[w] & freeCols[i].W[w]);
      dark += PopCount(masked[i].W[w]);
    }
  }
  return dark;
}

// Transposes the 8 x 8 bit matrix of byte r, bit c to byte c, bit r.
uint64_t Transpose8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

}  // namespace

SQUAREWISE_POPCOUNT_CLONES
void TQRPattern::GenerateApplyMaskPattern(int k) {
  SMaskWorkspace& ws = *Workspace;
  const int n = ModuleCount;
  // Only the format information differs from variant to variant: the
  // modules where it differs from the one in the lines are flipped, and the
  // dark module set the first time.
  auto flip = [&ws](int r, int c) {
    ws.ValueRows[r].W[c >> 6] ^= uint64_t{1} << (c & 63);
    ws.ValueCols[c].W[r >> 6] ^= uint64_t{1} << (r & 63);
  };
  if (ws.Format < 0) {
    flip(n - 8, 8);
    ws.Format = 0;
  }
  const int format = FormatInformation(ECLevel, k);
  auto place = [n](int e) { return e < 0 ? n + e : e; };
  for (unsigned changed = format ^ ws.Format; changed != 0; changed &= changed - 1) {
    const int i = 14 - std::countr_zero(changed);
    flip(place(kFormatFirstRow[i]), place(kFormatFirstCol[i]));
    flip(kFormatSecondRow[i], kFormatSecondCol[i]);
  }
  ws.Format = format;

  // Function modules pass unchanged; free cells are inverted where the
  // condition holds.
  const SBitLine* lines[4] = {ws.ValueRows.data(), ws.FreeRows.data(), ws.ValueCols.data(),
                             ws.FreeCols.data()};
  SBitLine* rows = ws.MaskedRows.data();
  SBitLine* cols = ws.MaskedCols.data();
  DarkCount[k] = n <= 64    ? MaskLinesOf<1>(lines[0], lines[1], rows, lines[2], lines[3], cols, k, n)
                 : n <= 128 ? MaskLinesOf<2>(lines[0], lines[1], rows, lines[2], lines[3], cols, k, n)
                            : MaskLinesOf<3>(lines[0], lines[1], rows, lines[2], lines[3], cols, k, n);
  ws.FormatRows[k] = ws.MaskedRows[8];
  ws.FormatCols[k] = ws.MaskedCols[8];
}

void TQRPattern::StoreFormatVariants() {
  const SMaskWorkspace& ws = *Workspace;
  const int n = ModuleCount;
  // Eight modules at a time: byte k of the gathered word is mask k's, and
  // after the transpose byte j is module j's eight variants.
  for (int p = 0; p < n; p += 8) {
    uint64_t rows = 0, cols = 0;
    for (int k = 0; k < 8; ++k) {
      rows |= ((ws.FormatRows[k].W[p >> 6] >> (p & 63)) & 0xFF) << (8 * k);
      cols |= ((ws.FormatCols[k].W[p >> 6] >> (p & 63)) & 0xFF) << (8 * k);
    }
    rows = Transpose8(rows);
    cols = Transpose8(cols);
    for (int j = 0; j < 8 && p + j < n; ++j) {
      Pixel(8, p + j).Masked.SetAll(static_cast<uint8_t>(rows >> (8 * j)));
      Pixel(p + j, 8).Masked.SetAll(static_cast<uint8_t>(cols >> (8 * j)));
    }
  }
}

namespace {

// The four rules over all rows and columns of a variant whose lines fit in
// Words words: in a symbol of at most 32 modules a side eight rows and
// eight columns at a time, then four at a time, the last few alone.
template <int Words, typename Lanes, typename Lanes8>
[[gnu::always_inline]] inline int ScoreLines(const SBitLine* rows, const SBitLine* cols, int n) {
  int i = 0;
  int score = 0;
  if (Words == 1 && n <= 32) {
    Lanes8 lanes{};
    for (; i + 8 < n; i += 8) {
      const TBitLine<1, Lanes8> row = Gather8<Lanes8>(rows + i);
      const TBitLine<1, Lanes8> col = Gather8<Lanes8>(cols + i);
      lanes += RunPenalty(row, n) + RunPenalty(col, n);
      lanes += FinderPenalty(row, n) + FinderPenalty(col, n);
      lanes += BlockPenalty(row, Gather8<Lanes8>(rows + i + 1), n);
    }
    const Lanes8 half = lanes + __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7, 0, 1, 2, 3);
    score = static_cast<int>(half[0] + half[1] + half[2] + half[3]);
  }
  Lanes lanes{};  // the scores of the four lines at a time, lane by lane
  for (; i + 4 < n; i += 4) {
    const TBitLines4<Words, Lanes> row = Gather4<Words, Lanes>(rows + i);
    const TBitLines4<Words, Lanes> col = Gather4<Words, Lanes>(cols + i);
    lanes += RunPenalty(row, n) + RunPenalty(col, n);
    lanes += FinderPenalty(row, n) + FinderPenalty(col, n);
    lanes += BlockPenalty(row, Gather4<Words, Lanes>(rows + i + 1), n);
  }
  score += static_cast<int>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
  for (; i < n; ++i) {
    const TBitLine<Words> row = Narrow<Words>(rows[i]);
    const TBitLine<Words> col = Narrow<Words>(cols[i]);
    score += RunPenalty(row, n) + RunPenalty(col, n);
    score += FinderPenalty(row, n) + FinderPenalty(col, n);
    if (i + 1 < n) score += BlockPenalty(row, Narrow<Words>(rows[i + 1]), n);
  }
  return score;
}


// The three rules over every row and column of a variant.
template <typename Lanes, typename Lanes8>
[[gnu::always_inline]] inline int ScoreAllLines(const SBitLine* rows, const SBitLine* cols, int n) {
  if (n <= 64) return ScoreLines<1, Lanes, Lanes8>(rows, cols, n);
  if (n <= 128) return ScoreLines<2, Lanes, Lanes8>(rows, cols, n);
  return ScoreLines<3, Lanes, Lanes8>(rows, cols, n);
}

SQUAREWISE_POPCOUNT_CLONES
int ScoreVariant(const SBitLine* rows, const SBitLine* cols, int n) {
  return ScoreAllLines<TLanes4, TLanes8>(rows, cols, n);
}

#ifdef SQUAREWISE_WIDE_SCORING
// For processors with 512-bit vector instructions on 256-bit vectors and a
// vector popcount: the four lanes' counts in one instruction, and three-way
// logic in one. Chosen at run time (the load-time choice of the compiler
// cannot name these features).
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,avx512vpopcntdq,avx2,bmi,bmi2,popcnt,lzcnt")))
int ScoreVariantWide(const SBitLine* rows, const SBitLine* cols, int n) {
  return ScoreAllLines<TLanes4Wide, TLanes8Wide>(rows, cols, n);
}

bool HasWideScoring() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("bmi2");
}
#endif

}  // namespace

int TQRPattern::EvaluatePenalty(int k) {
  const int n = ModuleCount;
  const SBitLine* rows = Workspace->MaskedRows.data();
  const SBitLine* cols = Workspace->MaskedCols.data();
  int score = BalancePenalty(DarkCount[k], n);
#ifdef SQUAREWISE_WIDE_SCORING
  static const bool wide = HasWideScoring();
  score += wide ? ScoreVariantWide(rows, cols, n) : ScoreVariant(rows, cols, n);
#else
  score += ScoreVariant(rows, cols, n);
#endif
  Penalty[k] = score;
  return score;
}
