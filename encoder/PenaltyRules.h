// The four penalty rules of a masked symbol, on bit lines of n modules
// (a row, or a column read from the top; n up to 177). EvaluatePenalty adds
// them over every row and column of a masked variant. Each rule takes one
// line and returns its score, or four side by side and returns a vector of
// their four scores (added up by the caller). Always inlined, so that the
// scoring loop is compiled as one piece for the processor at hand.
#pragma once

#include <bit>
#include <cstdlib>
#include <type_traits>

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
template <int Words, typename Word>
SQUAREWISE_INLINE auto RunPenalty(const TBitLine<Words, Word>& line, int n) {
  using Line = TBitLine<Words, Word>;
  // Module s equals s + 1; s to s + 2 are equal; s to s + 4 are equal.
  const Line same = ~(line ^ line.Next(1)) & FirstBits<Words, Word>(n - 1);
  const Line three = same & same.Next(1);
  const Line five = three & three.Next(2);
  return five.CountLanes() + 2 * (five & ~five.Prev(1)).CountLanes();
}

// 2 x 2 blocks of one colour between two neighbouring rows, 3 each: both rows
// agree at j and at j + 1, and the upper row agrees with itself from j to j + 1.
template <int Words, typename Word>
SQUAREWISE_INLINE auto BlockPenalty(const TBitLine<Words, Word>& upper,
                                               const TBitLine<Words, Word>& lower, int n) {
  using Line = TBitLine<Words, Word>;
  const Line same = ~(upper ^ lower) & FirstBits<Words, Word>(n);
  const Line level = ~(upper ^ upper.Next(1));
  return 3 * (same & same.Next(1) & level).CountLanes();
}

// Sequences dark, light, dark, dark, dark, light, dark found by the line's
// match scan: 40 for four light modules directly before, 40 for four
// directly after, each inside the line. A sequence with four light modules
// before it always meets the scan at counter 0 (two light modules reset
// it); one with light only after it is checked with FinderScanIdleAt.
template <int Words, typename Word>
SQUAREWISE_INLINE auto FinderPenalty(const TBitLine<Words, Word>& line, int n) {
  using Line = TBitLine<Words, Word>;
  const Line sequence = line & ~line.Next(1) & line.Next(2) & line.Next(3) & line.Next(4) &
                        ~line.Next(5) & line.Next(6);
  using Score = decltype(sequence.CountLanes());
  if (!sequence.Any()) return Score{};
  const Line light = ~line & FirstBits<Words, Word>(n);
  const Line light2 = light & light.Next(1);
  const Line light4 = light2 & light2.Next(2);
  Score score = 40 * (sequence & light4.Prev(4)).CountLanes();
  const Line after = sequence & light4.Next(7);
  if (!after.Any()) return score;
  if constexpr (std::is_same_v<Word, uint64_t>) {
    for (int w = 0; w < Words; ++w)
      for (uint64_t bits = after.W[w]; bits != 0; bits &= bits - 1)
        if (FinderScanIdleAt(line, 64 * w + std::countr_zero(bits))) score += 40;
  } else {
    for (int l = 0; l < kLanes<Word>; ++l) {
      const TBitLine<Words> one = Lane(line, l);
      for (int w = 0; w < Words; ++w)
        for (uint64_t bits = after.W[w][l]; bits != 0; bits &= bits - 1)
          if (FinderScanIdleAt(one, 64 * w + std::countr_zero(bits))) score[l] += 40;
    }
  }
  return score;
}

// Dark share p in tenths of a per cent (truncated): 10 x (|p - 500| / 50).
inline int BalancePenalty(int darkModules, int n) {
  const int share = darkModules * 1000 / (n * n);
  return 10 * (std::abs(share - 500) / 50);
}
