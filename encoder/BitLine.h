// SBitLine: one row or column of a symbol, one bit per module, module 0 in
// bit 0 of word 0. Three 64-bit words hold the 177 modules of version 40.
// The penalty rules run on whole lines at a time with these word operations.
#pragma once

#include <bit>
#include <cstdint>

struct SBitLine {
  uint64_t W[3] = {0, 0, 0};

  bool Get(int i) const { return (W[i >> 6] >> (i & 63)) & 1; }
  void Set(int i) { W[i >> 6] |= uint64_t{1} << (i & 63); }

  // Bit i of the result is bit i + n of this line (n in 1..63): "the module
  // n places further on".
  SBitLine Next(int n) const {
    return {{(W[0] >> n) | (W[1] << (64 - n)), (W[1] >> n) | (W[2] << (64 - n)), W[2] >> n}};
  }
  // Bit i of the result is bit i - n of this line (n in 1..63).
  SBitLine Prev(int n) const {
    return {{W[0] << n, (W[1] << n) | (W[0] >> (64 - n)), (W[2] << n) | (W[1] >> (64 - n))}};
  }
  int Count() const { return std::popcount(W[0]) + std::popcount(W[1]) + std::popcount(W[2]); }

  friend SBitLine operator&(const SBitLine& a, const SBitLine& b) {
    return {{a.W[0] & b.W[0], a.W[1] & b.W[1], a.W[2] & b.W[2]}};
  }
  friend SBitLine operator|(const SBitLine& a, const SBitLine& b) {
    return {{a.W[0] | b.W[0], a.W[1] | b.W[1], a.W[2] | b.W[2]}};
  }
  friend SBitLine operator^(const SBitLine& a, const SBitLine& b) {
    return {{a.W[0] ^ b.W[0], a.W[1] ^ b.W[1], a.W[2] ^ b.W[2]}};
  }
  SBitLine operator~() const { return {{~W[0], ~W[1], ~W[2]}}; }
  bool Any() const { return (W[0] | W[1] | W[2]) != 0; }
};

// The first n bits set (n in 0..192).
inline SBitLine FirstBits(int n) {
  SBitLine line;
  for (int w = 0; w < 3; ++w) {
    int bits = n - 64 * w;
    line.W[w] = bits >= 64 ? ~uint64_t{0} : bits <= 0 ? 0 : (uint64_t{1} << bits) - 1;
  }
  return line;
}
