// Masking and penalty evaluation. The matrix is mirrored as bit lines (one
// bit per module, rows and columns), so that a mask is three word operations
// per line and the penalty rules look at 64 modules at a time.
#include "QRPattern.h"

#include <array>

#include "BitLine.h"
#include "PenaltyRules.h"

// Bit-line views of the matrix, rebuilt per symbol: unmasked modules and
// free cells, by rows and by columns; the masked variant being scored, by
// rows and by columns; and row 8 and column 8 of every variant (where each
// keeps its own format information).
struct TQRPattern::SMaskWorkspace {
  std::array<SBitLine, kMaxModules> ValueRows, ValueCols, FreeRows, FreeCols;
  std::array<SBitLine, kMaxModules> MaskedRows, MaskedCols;
  std::array<SBitLine, 8> FormatRows, FormatCols;
};

void TQRPattern::SMaskWorkspaceDelete::operator()(SMaskWorkspace* workspace) const {
  delete workspace;
}

// The scoring loops count bits and shift whole lines all the time: they are
// compiled for processors with 256-bit vectors (four lines at a time), with
// a popcount instruction, and for any x86-64, and the best is chosen at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(SQUAREWISE_NO_CPU_CLONES)
#define SQUAREWISE_POPCOUNT_CLONES __attribute__((target_clones("avx2", "popcnt", "default")))
#else
#define SQUAREWISE_POPCOUNT_CLONES
#endif

namespace {

// The mask pattern conditions of ISO/IEC 18004 (table 10), i the row and j
// the column; true where the module is inverted.
bool MaskCondition(int k, int i, int j) {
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

const SMaskLines& MaskLines() {
  static const SMaskLines lines = [] {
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
  return lines;
}

// Transposes the n x n bit matrix rows into cols: bit i of cols[j] is bit j
// of rows[i]. Works on 64 x 64 blocks.
void Transpose(const SBitLine* rows, SBitLine* cols, int n) {
  for (int c = 0; c < n; ++c) cols[c] = SBitLine{};
  const int words = (n + 63) / 64;
  for (int bi = 0; bi < words; ++bi) {
    for (int bj = 0; bj < words; ++bj) {
      uint64_t block[64];
      for (int r = 0; r < 64; ++r) block[r] = 64 * bi + r < n ? rows[64 * bi + r].W[bj] : 0;
      // Swap ever smaller sub-blocks across the diagonal: 32, 16, ..., 1.
      uint64_t mask = 0x00000000FFFFFFFFull;
      for (int width = 32; width > 0; width >>= 1, mask ^= mask << width) {
        for (int r = 0; r < 64; r = (r + width + 1) & ~width) {
          const uint64_t t = ((block[r] >> width) ^ block[r + width]) & mask;
          block[r] ^= t << width;
          block[r + width] ^= t;
        }
      }
      for (int c = 0; c < 64 && 64 * bj + c < n; ++c) cols[64 * bj + c].W[bi] = block[c];
    }
  }
}

}  // namespace

void TQRPattern::BuildBitLines() {
  if (!Workspace) Workspace.reset(new SMaskWorkspace);
  SMaskWorkspace& ws = *Workspace;
  const int n = ModuleCount;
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

SQUAREWISE_POPCOUNT_CLONES
void TQRPattern::GenerateApplyMaskPattern(int k) {
  SMaskWorkspace& ws = *Workspace;
  const int n = ModuleCount;
  // Only the format information has changed since the lines were built:
  // copy its cells again, in row 8 and column 8 near the three finders.
  auto refresh = [this, &ws](int r, int c) {
    const uint64_t dark = Pixel(r, c).Value;
    uint64_t& rowWord = ws.ValueRows[r].W[c >> 6];
    uint64_t& colWord = ws.ValueCols[c].W[r >> 6];
    rowWord = (rowWord & ~(uint64_t{1} << (c & 63))) | dark << (c & 63);
    colWord = (colWord & ~(uint64_t{1} << (r & 63))) | dark << (r & 63);
  };
  for (int p = 0; p <= 8; ++p) {
    refresh(8, p);
    refresh(p, 8);
    refresh(8, n - 1 - p);
    refresh(n - 1 - p, 8);
  }

  // Function modules pass unchanged; free cells are inverted where the
  // condition holds.
  const SMaskLines& mask = MaskLines();
  int dark = 0;
  for (int i = 0; i < n; ++i) {
    ws.MaskedRows[i] = ws.ValueRows[i] ^ (mask.Rows[k][i % 12] & ws.FreeRows[i]);
    ws.MaskedCols[i] = ws.ValueCols[i] ^ (mask.Cols[k][i % 12] & ws.FreeCols[i]);
    dark += ws.MaskedRows[i].Count();
  }
  DarkCount[k] = dark;
  ws.FormatRows[k] = ws.MaskedRows[8];
  ws.FormatCols[k] = ws.MaskedCols[8];
}

void TQRPattern::StoreFormatVariants() {
  const SMaskWorkspace& ws = *Workspace;
  const int n = ModuleCount;
  for (int p = 0; p < n; ++p) {
    for (int k = 0; k < 8; ++k) {
      Pixel(8, p).Masked.Set(k, ws.FormatRows[k].Get(p));
      Pixel(p, 8).Masked.Set(k, ws.FormatCols[k].Get(p));
    }
  }
}

namespace {

// The four rules over all rows and columns of a variant whose lines fit in
// Words words: four rows and four columns at a time, the last few alone.
template <int Words>
[[gnu::always_inline]] inline int ScoreLines(const SBitLine* rows, const SBitLine* cols, int n) {
  int score = 0;
  int i = 0;
  for (; i + 4 < n; i += 4) {
    const TBitLines4<Words> row = Gather4<Words>(rows + i);
    const TBitLines4<Words> col = Gather4<Words>(cols + i);
    score += RunPenalty(row, n) + RunPenalty(col, n);
    score += FinderPenalty(row, n) + FinderPenalty(col, n);
    score += BlockPenalty(row, Gather4<Words>(rows + i + 1), n);
  }
  for (; i < n; ++i) {
    const TBitLine<Words> row = Narrow<Words>(rows[i]);
    const TBitLine<Words> col = Narrow<Words>(cols[i]);
    score += RunPenalty(row, n) + RunPenalty(col, n);
    score += FinderPenalty(row, n) + FinderPenalty(col, n);
    if (i + 1 < n) score += BlockPenalty(row, Narrow<Words>(rows[i + 1]), n);
  }
  return score;
}

}  // namespace

SQUAREWISE_POPCOUNT_CLONES
int TQRPattern::EvaluatePenalty(int k) {
  const int n = ModuleCount;
  const SBitLine* rows = Workspace->MaskedRows.data();
  const SBitLine* cols = Workspace->MaskedCols.data();
  int score = BalancePenalty(DarkCount[k], n);
  if (n <= 64) score += ScoreLines<1>(rows, cols, n);
  else if (n <= 128) score += ScoreLines<2>(rows, cols, n);
  else score += ScoreLines<3>(rows, cols, n);
  Penalty[k] = score;
  return score;
}
