// Bit lines: one row or column of a symbol, one bit per module, module 0 in
// bit 0 of word 0. Three 64-bit words hold the 177 modules of version 40;
// the penalty rules also run on one or two words for smaller symbols, and on
// four lines side by side (one per vector lane) where the processor has
// vector instructions. The rules work on whole lines with these operations.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

// Everything here is inlined into its caller: the scoring code is compiled
// once per processor kind, and a vector must not cross into code compiled
// for another.
#define SQUAREWISE_INLINE [[gnu::always_inline]] inline

// Vectors never cross a call here (everything that takes or returns one is
// inlined): the note about their calling convention does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Four 64-bit lanes: word w of four lines at once.
typedef uint64_t TLanes4 __attribute__((vector_size(32)));
// Eight 32-bit lanes: eight lines of a symbol of at most 32 modules a side.
typedef uint32_t TLanes8 __attribute__((vector_size(32)));

// Not where uint64_t is itself unsigned long long (Windows), since the two
// vector types must differ.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32)
#define SQUAREWISE_WIDE_LANES
// The same four lanes as a type of its own, for the scoring code compiled
// for processors with a vector popcount (AVX-512 VPOPCNTDQ and VL): its
// counts take one instruction. Only code compiled for those processors may
// use this type: the instruction is written out as such, since the
// compiler offers it only to code compiled for them as a whole.
typedef unsigned long long TLanes4Wide __attribute__((vector_size(32)));
SQUAREWISE_INLINE TLanes4Wide LaneCounts(TLanes4Wide lanes) {
  TLanes4Wide counts;
  asm("vpopcntq %t1, %t0" : "=v"(counts) : "v"(lanes));
  return counts;
}
[[gnu::always_inline]] inline uint64_t AnyBits(TLanes4Wide lanes) {
  return lanes[0] | lanes[1] | lanes[2] | lanes[3];
}
// Eight 32-bit lanes likewise (char32_t: a 32-bit unsigned type of its own).
typedef char32_t TLanes8Wide __attribute__((vector_size(32)));
SQUAREWISE_INLINE TLanes8Wide LaneCounts(TLanes8Wide lanes) {
  TLanes8Wide counts;
  asm("vpopcntd %t1, %t0" : "=v"(counts) : "v"(lanes));
  return counts;
}
[[gnu::always_inline]] inline uint64_t AnyBits(TLanes8Wide lanes) {
  const TLanes8Wide half = lanes | __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7, 0, 1, 2, 3);
  return half[0] | half[1] | half[2] | half[3];
}
#endif

SQUAREWISE_INLINE int PopCount(uint64_t word) { return std::popcount(word); }
SQUAREWISE_INLINE int PopCount(TLanes4 lanes) {
  return std::popcount(lanes[0]) + std::popcount(lanes[1]) + std::popcount(lanes[2]) +
         std::popcount(lanes[3]);
}
// The count of each lane on its own: for four lines, a vector that the
// scoring loop adds up as it goes and sums once at the end (a processor with
// a vector popcount counts all four lanes in one instruction).
SQUAREWISE_INLINE int LaneCounts(uint64_t word) { return std::popcount(word); }
SQUAREWISE_INLINE TLanes4 LaneCounts(TLanes4 lanes) {
  TLanes4 counts;
  for (int l = 0; l < 4; ++l) counts[l] = static_cast<uint64_t>(std::popcount(lanes[l]));
  return counts;
}
// Eight 32-bit counts by halves, nibbles and bytes, then the bytes added up
// by one multiplication: fewer steps than eight popcounts and moves.
SQUAREWISE_INLINE TLanes8 LaneCounts(TLanes8 x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return (x * 0x01010101u) >> 24;
}
SQUAREWISE_INLINE uint64_t AnyBits(TLanes8 lanes) {
  const TLanes8 half = lanes | __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7, 0, 1, 2, 3);
  return half[0] | half[1] | half[2] | half[3];
}
SQUAREWISE_INLINE uint64_t AnyBits(uint64_t word) { return word; }
SQUAREWISE_INLINE uint64_t AnyBits(TLanes4 lanes) { return lanes[0] | lanes[1] | lanes[2] | lanes[3]; }

// Plain data without a constructor, so that the encoder's arrays of lines
// cost nothing to create: write TBitLine{} for an all-light line.
template <int Words, typename Word = uint64_t>
struct TBitLine {
  Word W[Words];

  [[gnu::always_inline]] bool Get(int i) const { return (W[i >> 6] >> (i & 63)) & 1; }
  [[gnu::always_inline]] constexpr void Set(int i) { W[i >> 6] |= uint64_t{1} << (i & 63); }

  // Bit i of the result is bit i + n of this line (n in 1..63): "the module
  // n places further on".
  [[gnu::always_inline]] TBitLine Next(int n) const {
    TBitLine r;
    for (int w = 0; w < Words; ++w)
      r.W[w] = (W[w] >> n) | (w + 1 < Words ? W[w + 1] << (64 - n) : Word{});
    return r;
  }
  // Bit i of the result is bit i - n of this line (n in 1..63).
  [[gnu::always_inline]] TBitLine Prev(int n) const {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = (W[w] << n) | (w > 0 ? W[w - 1] >> (64 - n) : Word{});
    return r;
  }
  [[gnu::always_inline]] int Count() const {
    int count = 0;
    for (int w = 0; w < Words; ++w) count += PopCount(W[w]);
    return count;
  }
  // Bits set in each lane: an int for one line, a vector for four.
  [[gnu::always_inline]] auto CountLanes() const {
    auto count = LaneCounts(W[0]);
    for (int w = 1; w < Words; ++w) count += LaneCounts(W[w]);
    return count;
  }
  [[gnu::always_inline]] bool Any() const {
    Word any{};
    for (int w = 0; w < Words; ++w) any |= W[w];
    return AnyBits(any) != 0;
  }

  [[gnu::always_inline]] friend TBitLine operator&(const TBitLine& a, const TBitLine& b) {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = a.W[w] & b.W[w];
    return r;
  }
  [[gnu::always_inline]] friend TBitLine operator^(const TBitLine& a, const TBitLine& b) {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = a.W[w] ^ b.W[w];
    return r;
  }
  [[gnu::always_inline]] TBitLine operator~() const {
    TBitLine r;
    for (int w = 0; w < Words; ++w) r.W[w] = ~W[w];
    return r;
  }
};

// A line of any symbol.
using SBitLine = TBitLine<3>;
// Four lines side by side.
template <int Words, typename Lanes = TLanes4>
using TBitLines4 = TBitLine<Words, Lanes>;

// The type of one lane of Word (Word itself for a single 64-bit word).
template <typename Word>
struct TLaneOf {
  using Type = std::remove_cvref_t<decltype(Word{}[0])>;
};
template <>
struct TLaneOf<uint64_t> {
  using Type = uint64_t;
};
// Lanes side by side in Word.
template <typename Word>
inline constexpr int kLanes = sizeof(Word) / sizeof(typename TLaneOf<Word>::Type);

// The first n bits set (n in 0..64 x Words, and at most the lane's width),
// in every lane.
template <int Words = 3, typename Word = uint64_t>
SQUAREWISE_INLINE TBitLine<Words, Word> FirstBits(int n) {
  TBitLine<Words, Word> line;
  for (int w = 0; w < Words; ++w) {
    const int bits = n - 64 * w;
    const uint64_t word = bits >= 64 ? ~uint64_t{0} : bits <= 0 ? 0 : (uint64_t{1} << bits) - 1;
    line.W[w] = Word{} + static_cast<typename TLaneOf<Word>::Type>(word);
  }
  return line;
}

// The first Words words of a line, for a symbol of at most 64 x Words modules.
template <int Words>
SQUAREWISE_INLINE TBitLine<Words> Narrow(const SBitLine& line) {
  TBitLine<Words> narrow;
  for (int w = 0; w < Words; ++w) narrow.W[w] = line.W[w];
  return narrow;
}

// Lines lines[0..3], side by side.
template <int Words, typename Lanes = TLanes4>
SQUAREWISE_INLINE TBitLines4<Words, Lanes> Gather4(const SBitLine* lines) {
  TBitLines4<Words, Lanes> four;
  for (int w = 0; w < Words; ++w)
    four.W[w] = Lanes{lines[0].W[w], lines[1].W[w], lines[2].W[w], lines[3].W[w]};
  return four;
}

// Lines lines[0..7] of at most 32 modules, side by side.
template <typename Lanes = TLanes8>
SQUAREWISE_INLINE TBitLine<1, Lanes> Gather8(const SBitLine* lines) {
  using Lane = typename TLaneOf<Lanes>::Type;
  TBitLine<1, Lanes> eight;
  eight.W[0] = Lanes{static_cast<Lane>(lines[0].W[0]), static_cast<Lane>(lines[1].W[0]),
                     static_cast<Lane>(lines[2].W[0]), static_cast<Lane>(lines[3].W[0]),
                     static_cast<Lane>(lines[4].W[0]), static_cast<Lane>(lines[5].W[0]),
                     static_cast<Lane>(lines[6].W[0]), static_cast<Lane>(lines[7].W[0])};
  return eight;
}

// Lane l of four lines.
template <int Words, typename Lanes>
SQUAREWISE_INLINE TBitLine<Words> Lane(const TBitLine<Words, Lanes>& four, int l) {
  TBitLine<Words> line;
  for (int w = 0; w < Words; ++w) line.W[w] = four.W[w][l];
  return line;
}

#pragma GCC diagnostic pop
