// Bit lines: one row or column of a symbol, one bit per module, module 0 in
// bit 0 of word 0. Three 64-bit words hold the 177 modules of version 40;
// the penalty rules also run on one or two words for smaller symbols. The
// rules work on whole lines at a time with these word operations.
#pragma once

#include <bit>
#include <cstdint>

// Plain data without a constructor, so that the encoder's arrays of lines
// cost nothing to create: write TBitLine{} for an all-light line.
template <int Words>
struct TBitLine {
  uint64_t W[Words];

  bool Get(int i) const { return (W[i >> 6] >> (i & 63)) & 1; }
  void Set(int i) { W[i >> 6] |= uint64_t{1} << (i & 63); }

  // Bit i of the result is bit i + n of this line (n in 1..63): "the module
  // n places further on".
  TBitLine Next(int n) const {
    TBitLine r;
    for (int w = 0; w < Words; ++w)
      r.W[w] = (W[w] >> n) | (w + 1 < Words ? W[w + 1] << (64 - n) : 0);
    return r;
  }
  // Bit i of the result is bit i - n of this line (n in 1..63).
  TBitLine Prev(int n) const {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = (W[w] << n) | (w > 0 ? W[w - 1] >> (64 - n) : 0);
    return r;
  }
  int Count() const {
    int count = 0;
    for (int w = 0; w < Words; ++w) count += std::popcount(W[w]);
    return count;
  }
  bool Any() const {
    uint64_t any = 0;
    for (int w = 0; w < Words; ++w) any |= W[w];
    return any != 0;
  }

  friend TBitLine operator&(const TBitLine& a, const TBitLine& b) {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = a.W[w] & b.W[w];
    return r;
  }
  friend TBitLine operator|(const TBitLine& a, const TBitLine& b) {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = a.W[w] | b.W[w];
    return r;
  }
  friend TBitLine operator^(const TBitLine& a, const TBitLine& b) {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = a.W[w] ^ b.W[w];
    return r;
  }
  TBitLine operator~() const {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = ~W[w];
    return r;
  }
};

// A line of any symbol.
using SBitLine = TBitLine<3>;

// The first n bits set (n in 0..64 x Words).
template <int Words = 3>
TBitLine<Words> FirstBits(int n) {
  TBitLine<Words> line;
  for (int w = 0; w < Words; ++w) {
    const int bits = n - 64 * w;
    line.W[w] = bits >= 64 ? ~uint64_t{0} : bits <= 0 ? 0 : (uint64_t{1} << bits) - 1;
  }
  return line;
}

// The first Words words of a line, for a symbol of at most 64 x Words modules.
template <int Words>
TBitLine<Words> Narrow(const SBitLine& line) {
  TBitLine<Words> narrow;
  for (int w = 0; w < Words; ++w) narrow.W[w] = line.W[w];
  return narrow;
}
