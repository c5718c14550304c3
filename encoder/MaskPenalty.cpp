// Masking and penalty evaluation. The matrix is mirrored as bit lines (one
// bit per module, rows and columns), so that a mask is three word operations
// per line and the penalty rules look at 64 modules at a time.
#include "QRPattern.h"
#include "PenaltyRules.h"

#include <bit>
#include <cstdlib>
#include <utility>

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
  SBitLine Rows[8][12];  // bit j of Rows[k][i % 12]: condition at (i, j)
  SBitLine Cols[8][12];  // bit i of Cols[k][j % 12]: condition at (i, j)
};

const SMaskLines& MaskLines() {
  static const SMaskLines lines = [] {
    SMaskLines l;
    for (int k = 0; k < 8; ++k)
      for (int a = 0; a < 12; ++a)
        for (int b = 0; b < kMaxModules; ++b) {
          if (MaskCondition(k, a, b)) l.Rows[k][a].Set(b);
          if (MaskCondition(k, b, a)) l.Cols[k][a].Set(b);
        }
    return l;
  }();
  return lines;
}

}  // namespace

// Runs of five or more modules of one colour: a run of L adds L - 2, that
// is one for each five-module window in it and two more for the run.
int RunPenalty(const SBitLine& line, int n) {
  const SBitLine pairs = FirstBits(n - 1);  // modules that have a next one
  const SBitLine same = ~(line ^ line.Next(1)) & pairs;  // module s equals module s + 1
  const SBitLine five = same & same.Next(1) & same.Next(2) & same.Next(3);
  return five.Count() + 2 * (five & ~five.Prev(1)).Count();
}

// The finder-like rule's own scan of one line, as a match counter over the
// reference dark, light, dark, dark, dark, light, dark that drops back to 0
// on a mismatch without trying that module again. Tells whether the counter
// stands at 0 when it reaches module s. Two light modules in a row always
// bring it back to 0, so the scan starts after the last such pair.
static bool FinderScanIdleAt(const SBitLine& line, int s) {
  static constexpr bool kReference[7] = {true, false, true, true, true, false, true};
  int start = 0;
  for (int p = s - 1; p >= 1; --p) {
    if (!line.Get(p) && !line.Get(p - 1)) {
      start = p + 1;
      break;
    }
  }
  int c = 0;
  for (int x = start; x < s; ++x) {
    if (line.Get(x) == kReference[c]) {
      if (++c == 7) c = 0;
    } else {
      c = 0;
    }
  }
  return c == 0;
}

// Finder-like sequences 1:1:3:1:1 with four light modules before (40) and
// after (40). A sequence with four light modules before it is always met by
// the scan at counter 0; one with light only after it is checked by FinderScanIdleAt.
int FinderPenalty(const SBitLine& line, int n) {
  const SBitLine sequence = line & ~line.Next(1) & line.Next(2) & line.Next(3) &
                            line.Next(4) & ~line.Next(5) & line.Next(6);
  if (!sequence.Any()) return 0;
  const SBitLine light = ~line & FirstBits(n);
  const SBitLine light4 = light & light.Next(1) & light.Next(2) & light.Next(3);
  int score = 40 * (sequence & light4.Prev(4)).Count();
  SBitLine after = sequence & light4.Next(7);
  for (int w = 0; w < 3; ++w) {
    for (uint64_t bits = after.W[w]; bits != 0; bits &= bits - 1) {
      const int s = 64 * w + std::countr_zero(bits);
      if (FinderScanIdleAt(line, s)) score += 40;
    }
  }
  return score;
}

// Both rows agree at j and at j + 1, and the upper row agrees with itself
// from j to j + 1.
int BlockPenalty(const SBitLine& upper, const SBitLine& lower, int n) {
  const SBitLine same = ~(upper ^ lower) & FirstBits(n);
  const SBitLine level = ~(upper ^ upper.Next(1));
  return 3 * (same & same.Next(1) & level).Count();
}

int BalancePenalty(int darkModules, int n) {
  const int share = darkModules * 1000 / (n * n);
  return 10 * (std::abs(share - 500) / 50);
}

void TQRPattern::BuildBitLines() {
  const int n = ModuleCount;
  for (int i = 0; i < n; ++i) ValueRows[i] = ValueCols[i] = FreeRows[i] = FreeCols[i] = SBitLine{};
  for (int i = 0; i < n; ++i) {
    const SPixelData* row = &Pixel(i, 0);
    for (int j = 0; j < n; ++j) {
      if (row[j].Value) {
        ValueRows[i].Set(j);
        ValueCols[j].Set(i);
      }
      if (row[j].Kind == 0) {
        FreeRows[i].Set(j);
        FreeCols[j].Set(i);
      }
    }
  }
}

void TQRPattern::GenerateApplyMaskPattern(int k) {
  const int n = ModuleCount;
  // Only the format information changed since the lines were built: copy
  // row 8 and column 8 again, where all of it stands.
  for (int p = 0; p < n; ++p) {
    for (auto [r, c] : {std::pair{8, p}, std::pair{p, 8}}) {
      const bool dark = Pixel(r, c).Value;
      SBitLine& row = ValueRows[r];
      SBitLine& col = ValueCols[c];
      if (dark != row.Get(c)) row.W[c >> 6] ^= uint64_t{1} << (c & 63);
      if (dark != col.Get(r)) col.W[r >> 6] ^= uint64_t{1} << (r & 63);
    }
  }

  const SMaskLines& mask = MaskLines();
  int dark = 0;
  for (int i = 0; i < n; ++i) {
    MaskedRows[k][i] = ValueRows[i] ^ (mask.Rows[k][i % 12] & FreeRows[i]);
    MaskedCols[k][i] = ValueCols[i] ^ (mask.Cols[k][i % 12] & FreeCols[i]);
    dark += MaskedRows[k][i].Count();
  }
  DarkCount[k] = dark;

  for (int i = 0; i < n; ++i) {
    SPixelData* row = &Pixel(i, 0);
    const SBitLine& bits = MaskedRows[k][i];
    for (int j = 0; j < n; ++j) row[j].Masked[k] = bits.Get(j);
  }
}

int TQRPattern::EvaluatePenalty(int k) {
  const int n = ModuleCount;
  const auto& rows = MaskedRows[k];
  const auto& cols = MaskedCols[k];
  int score = BalancePenalty(DarkCount[k], n);
  for (int i = 0; i < n; ++i) {
    score += RunPenalty(rows[i], n) + RunPenalty(cols[i], n);
    score += FinderPenalty(rows[i], n) + FinderPenalty(cols[i], n);
    if (i + 1 < n) score += BlockPenalty(rows[i], rows[i + 1], n);
  }
  Penalty[k] = score;
  return score;
}
