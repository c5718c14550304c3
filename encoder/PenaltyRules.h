// The four penalty rules of a masked symbol, on bit lines of n modules
// (a row, or a column read from the top; n up to 177). EvaluatePenalty adds
// them over every row and column of a masked variant. Always inlined, so
// that the scoring loop is compiled as one piece (with the processor's
// popcount instruction where it has one).
#pragma once

#include <bit>
#include <cstdlib>

#include "BitLine.h"

// The finder-like rule's own scan of one line (the match counter over dark,
// light, dark, dark, dark, light, dark that drops back to 0 on a mismatch
// without trying that module again): true when the counter stands at 0 as
// it reaches module s.
template <int Words>
bool FinderScanIdleAt(const TBitLine<Words>& line, int s) {
  static constexpr bool kReference[7] = {true, false, true, true, true, false, true};
  // Two light modules in a row always bring the counter back to 0: start
  // the scan after the last such pair before s.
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

// Runs of one colour: a run of L >= 5 modules adds L - 2, that is one for
// each five-module window in it and two more for the run.
template <int Words>
[[gnu::always_inline]] inline int RunPenalty(const TBitLine<Words>& line, int n) {
  // Module s equals s + 1; s to s + 2 are equal; s to s + 4 are equal.
  const TBitLine<Words> same = ~(line ^ line.Next(1)) & FirstBits<Words>(n - 1);
  const TBitLine<Words> three = same & same.Next(1);
  const TBitLine<Words> five = three & three.Next(2);
  return five.Count() + 2 * (five & ~five.Prev(1)).Count();
}

// 2 x 2 blocks of one colour between two neighbouring rows, 3 each: both rows
// agree at j and at j + 1, and the upper row agrees with itself from j to j + 1.
template <int Words>
[[gnu::always_inline]] inline int BlockPenalty(const TBitLine<Words>& upper, const TBitLine<Words>& lower, int n) {
  const TBitLine<Words> same = ~(upper ^ lower) & FirstBits<Words>(n);
  const TBitLine<Words> level = ~(upper ^ upper.Next(1));
  return 3 * (same & same.Next(1) & level).Count();
}

// Sequences dark, light, dark, dark, dark, light, dark found by the line's
// match scan: 40 for four light modules directly before, 40 for four
// directly after, each inside the line. A sequence with four light modules
// before it always meets the scan at counter 0 (two light modules reset
// it); one with light only after it is checked with FinderScanIdleAt.
template <int Words>
[[gnu::always_inline]] inline int FinderPenalty(const TBitLine<Words>& line, int n) {
  const TBitLine<Words> sequence = line & ~line.Next(1) & line.Next(2) & line.Next(3) &
                                   line.Next(4) & ~line.Next(5) & line.Next(6);
  if (!sequence.Any()) return 0;
  const TBitLine<Words> light = ~line & FirstBits<Words>(n);
  const TBitLine<Words> light2 = light & light.Next(1);
  const TBitLine<Words> light4 = light2 & light2.Next(2);
  int score = 40 * (sequence & light4.Prev(4)).Count();
  const TBitLine<Words> after = sequence & light4.Next(7);
  for (int w = 0; w < Words; ++w) {
    for (uint64_t bits = after.W[w]; bits != 0; bits &= bits - 1)
      if (FinderScanIdleAt(line, 64 * w + std::countr_zero(bits))) score += 40;
  }
  return score;
}

// Dark share p in tenths of a per cent (truncated): 10 x (|p - 500| / 50).
inline int BalancePenalty(int darkModules, int n) {
  const int share = darkModules * 1000 / (n * n);
  return 10 * (std::abs(share - 500) / 50);
}
