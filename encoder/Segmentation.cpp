// The modes' bit costs and the optimal segmentation of a byte text.
#include "Segmentation.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "CodePage.h"
#include "ConsistencyMessage.h"
#include "SymbolTables.h"

namespace {

// Cost of one character in sixths of a bit: a numeric group of three
// digits is 10 bits (3 x 20 / 6), an alphanumeric pair 11 (2 x 33 / 6).
// Rounded up, a run of k characters costs exactly its bits: 1 or 2 digits
// 4 or 7 bits, 1 alphanumeric character 6.
constexpr int kSixths[5] = {0, 20, 33, 48, 78};

constexpr int64_t WholeBits(int64_t sixths) { return (sixths + 5) / 6 * 6; }

constexpr uint8_t ModeBit(int mode) { return static_cast<uint8_t>(1u << (mode - 1)); }

}  // namespace

int CountFieldBits(int mode, int group) {
  switch (mode) {
    case QRModeAlphanumeric: return kCountBitsAlphanumeric[group];
    case QRModeByte: return kCountBitsByte[group];
    case QRModeKanji: return kCountBitsKanji[group];
    default: return kCountBitsNumeric[group];
  }
}

int CharacterBits(int mode, int count) {
  switch (mode) {
    case QRModeNumeric: return 10 * (count / 3) + (count % 3 == 1 ? 4 : count % 3 == 2 ? 7 : 0);
    case QRModeAlphanumeric: return 11 * (count / 2) + 6 * (count % 2);
    case QRModeKanji: return 13 * count;
    default: return 8 * count;
  }
}

int KanjiValue(uint8_t lead, uint8_t trail) {
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
  int value = lead << 8 | trail;
  if (value >= 0x8140 && value <= 0x9FFC) {
    value -= 0x8140;
  } else if (value >= 0xE040 && value <= 0xEBBF) {
    value -= 0xC140;
  } else {
    return -1;
  }
  // The two bytes left after the subtraction, the first times 0xC0 plus
  // the second: 0x935F gives 0x121F, 0x12 x 0xC0 + 0x1F = 0xD9F.
  return (value >> 8) * 0xC0 + (value & 0xFF);
}

int CharacterLength(int codePage, const uint8_t* bytes, size_t left) {
  const uint8_t lead = bytes[0];
  int length = 1;
  switch (codePage) {
    case 932:
      length = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
      break;
    case 936:
    case 949:
    case 950:
      length = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
      break;
    case kCodePageUtf8:
      length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      break;
    default:
      break;
  }
  return static_cast<int>(std::min<size_t>(length, left));
}

bool AllKanji(int codePage, std::string_view bytes) {
  if (codePage != 932) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t i = 0; i < bytes.size(); i += 2)
    if (CharacterLength(codePage, data + i, bytes.size() - i) != 2 || KanjiValue(data[i], data[i + 1]) < 0)
      return false;
  return true;
}

void TSegmenter::Reset(std::string_view bytes, int codePage) {
  Bytes = bytes;
  CodePage = codePage;
  Bits.fill(-1);
  Classify();
}

namespace {

// The modes that can hold a single byte: every byte is a byte-mode
// character, digits and the other alphanumeric characters more.
constexpr std::array<uint8_t, 256> kSingleByteModes = [] {
  std::array<uint8_t, 256> modes{};
  for (int b = 0; b < 256; ++b) {
    modes[b] = ModeBit(QRModeByte);
    if (kByteModes[b] <= QRModeAlphanumeric) modes[b] |= ModeBit(QRModeAlphanumeric);
    if (kByteModes[b] == QRModeNumeric) modes[b] |= ModeBit(QRModeNumeric);
  }
  return modes;
}();

// The same for the code pages whose bytes from 0x80 are lead bytes of
// longer characters: those bytes have no modes here (0, which no run of
// single bytes has), so that one look-up both ends a run of single bytes
// and tells the longer characters apart.
constexpr std::array<uint8_t, 256> kSingleByteModesMultiByte = [] {
  std::array<uint8_t, 256> modes = kSingleByteModes;
  for (int b = 0x80; b < 256; ++b) modes[b] = 0;
  return modes;
}();

// The cheapest sixths of a character that modes can hold, bytes long.
int CheapestSixthsOf(uint8_t modes, int bytes) {
  if (modes & ModeBit(QRModeNumeric)) return kSixths[QRModeNumeric];
  if (modes & ModeBit(QRModeAlphanumeric)) return kSixths[QRModeAlphanumeric];
  if (modes & ModeBit(QRModeKanji)) return kSixths[QRModeKanji];
  return kSixths[QRModeByte] * bytes;
}

}  // namespace

void TSegmenter::Classify() {
  Runs.clear();
  CharacterTotal = 0;
  CheapestSixths = 0;
  const auto* data = reinterpret_cast<const uint8_t*>(Bytes.data());
  const size_t size = Bytes.size();
  // Code pages whose bytes from 0x80 are lead bytes of longer characters.
  const bool multiByte = CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950 ||
                         CodePage == kCodePageUtf8;
  const uint8_t* singleModes = multiByte ? kSingleByteModesMultiByte.data() : kSingleByteModes.data();
  for (size_t i = 0; i < size;) {
    SRun run{static_cast<int>(i), 0, static_cast<int>(CharacterTotal), 1, singleModes[data[i]]};
    if (run.Modes != 0) {
      // Single bytes of one kind, a byte at a time.
      ++i;
      while (i < size && singleModes[data[i]] == run.Modes) ++i;
      run.Count = static_cast<int>(i - run.Start);
    } else {
      auto kindAt = [&](size_t at, int& length) {
        length = CharacterLength(CodePage, data + at, size - at);
        uint8_t modes = length == 1 ? kSingleByteModes[data[at]] : ModeBit(QRModeByte);
        if (CodePage == 932 && length == 2 && KanjiValue(data[at], data[at + 1]) >= 0) modes |= ModeBit(QRModeKanji);
        return modes;
      };
      int length = 0;
      run.Modes = kindAt(i, length);
      run.Length = static_cast<uint8_t>(length);
      for (;;) {
        i += length;
        ++run.Count;
        if (i >= size || data[i] < 0x80) break;
        int nextLength = 0;
        if (kindAt(i, nextLength) != run.Modes || nextLength != run.Length) break;
      }
    }
    CharacterTotal += run.Count;
    CheapestSixths += static_cast<int64_t>(run.Count) * CheapestSixthsOf(run.Modes, run.Length);
    Runs.push_back(run);
  }
}

int TSegmenter::LowerBoundBits(int group) {
  if (Runs.empty()) return OptimalBits(group);
  int header = 4 + CountFieldBits(QRModeNumeric, group);
  for (int mode = QRModeAlphanumeric; mode <= QRModeKanji; ++mode)
    header = std::min(header, 4 + CountFieldBits(mode, group));
  return header + static_cast<int>(WholeBits(CheapestSixths) / 6);
}

int TSegmenter::OptimalBits(int group) {
  if (Bits[group] < 0) Run(group);
  return Bits[group];
}

namespace {

constexpr int32_t kNone = 1 << 29;  // the cost of a state that cannot be reached

// The state after a character: Cost[k], the fewest sixths for the
// characters so far with the last segment in mode k + 1, that segment not
// yet rounded up to whole bits; Best, the cheapest of them in whole bits
// (as sixths), and its mode.
struct SState {
  int32_t Cost[4];
  int32_t Best;
  int32_t BestMode;
};

// One character that the modes of Modes (bit k for mode k + 1) can hold:
// each state continues its segment or starts a new one after the best
// state. Returns the step: bit k set where mode k + 1 started, the best
// mode before in bits 4 to 6. A template on the modes, so that a mode
// that cannot hold the character costs nothing.
template <unsigned Modes>
[[gnu::always_inline]] inline uint8_t Advance(SState& state, const int32_t (&sixths)[4],
                                              const int32_t (&header)[4]) {
  uint8_t bits = static_cast<uint8_t>(state.BestMode << 4);
  int32_t best = kNone, bestMode = 0;
  for (int k = 0; k < 4; ++k) {
    if (!(Modes & (1u << k))) {
      state.Cost[k] = kNone;
      continue;
    }
    const int32_t continued = state.Cost[k] + sixths[k];
    const int32_t started = state.Best + header[k] + sixths[k];
    // Ties continue: one segment fewer for the same bits.
    const bool starts = started < continued;
    bits |= static_cast<uint8_t>(starts << k);
    // No clamp to kNone: started is always reached (Best is, from the
    // first character on), so the cheaper of the two is too.
    state.Cost[k] = starts ? started : continued;
    // Byte and Kanji characters cost whole bits, and so does every segment
    // start, so their costs are whole already; numeric and alphanumeric
    // ones round up. Costs are never negative: the unsigned division is a
    // multiply and a shift.
    const int32_t whole = k >= QRModeByte - 1
                              ? state.Cost[k]
                              : static_cast<int32_t>((static_cast<uint32_t>(state.Cost[k]) + 5) / 6 * 6);
    if (whole < best) {
      best = whole;
      bestMode = k + 1;
    }
  }
  state.Best = best;
  state.BestMode = bestMode;
  return bits;
}

// The steps of a run of count characters that the modes of Modes hold,
// written from step on. Every character of the run applies the same step
// to the state, and a step commutes with adding whole bits. Once the state
// after six of them is the state six before plus whole bits, every further
// six add the same: the rest of the run is taken in periods of six, its
// steps repeating. A run shorter than 20 characters is taken character by
// character: the tests for a period cost about as much as its jump saves
// (a run of 16 digits in a URL, say, checks four times to skip six).
template <unsigned Modes>
[[gnu::always_inline]] inline uint8_t* StepsOf(SState& state, const int32_t (&sixths)[4], const int32_t (&header)[4],
                                               int count, uint8_t* step) {
  // Characters that byte mode alone holds: after the first, the byte state
  // is the cheapest (its costs are whole bits) and a new byte segment never
  // pays, so each further character only adds its bytes.
  if constexpr (Modes == (1u << (QRModeByte - 1))) {
    *step++ = Advance<Modes>(state, sixths, header);
    const int32_t add = (count - 1) * sixths[QRModeByte - 1];
    state.Cost[QRModeByte - 1] = std::min(state.Cost[QRModeByte - 1] + add, kNone);
    state.Best = state.Cost[QRModeByte - 1];
    std::fill_n(step, count - 1, static_cast<uint8_t>(QRModeByte << 4));
    return step + (count - 1);
  }
  if (count < 20) {
    for (int c = 0; c < count; ++c) *step++ = Advance<Modes>(state, sixths, header);
    return step;
  }
  SState recent[6];
  for (int c = 0; c < count; ++c) {
    *step++ = Advance<Modes>(state, sixths, header);
    if (c >= 6) {
      const SState& sixBack = recent[c % 6];
      const int32_t delta = state.Best - sixBack.Best;
      bool periodic = delta % 6 == 0 && state.BestMode == sixBack.BestMode;
      for (int k = 0; k < 4 && periodic; ++k)
        periodic = state.Cost[k] >= kNone ? sixBack.Cost[k] >= kNone : state.Cost[k] - sixBack.Cost[k] == delta;
      const int periods = (count - 1 - c) / 6;
      if (periodic && periods > 0) {
        // The steps repeat the last six: copied from the six on, in
        // doubling blocks, as a byte-at-a-time copy six back would wait
        // for each of its own stores.
        uint8_t* const period = step - 6;
        for (int filled = 6, total = 6 + 6 * periods; filled < total;) {
          const int block = std::min(filled, total - filled);
          std::memcpy(period + filled, period, block);
          filled += block;
        }
        step += 6 * periods;
        const int32_t add = periods * delta;
        for (int32_t& cost : state.Cost)
          if (cost < kNone) cost += add;
        state.Best += add;
        c += 6 * periods;
        // The states of the last six characters, shifted alike.
        for (SState& s : recent) {
          for (int32_t& cost : s.Cost)
            if (cost < kNone) cost += add;
          s.Best += add;
        }
      }
    }
    recent[c % 6] = state;
  }
  return step;
}

template <unsigned Modes>
uint8_t* RunSteps(SState& state, const int32_t (&sixths)[4], const int32_t (&header)[4], int count,
                  uint8_t* step) {
  return StepsOf<Modes>(state, sixths, header, count, step);
}

using TRunSteps = uint8_t* (*)(SState&, const int32_t (&)[4], const int32_t (&)[4], int, uint8_t*);

// The steps for each set of modes that a character can have: byte always,
// alphanumeric and numeric for single bytes, Kanji for Shift JIS.
constexpr TRunSteps kRunSteps[16] = {
    RunSteps<0>,  RunSteps<1>,  RunSteps<2>,  RunSteps<3>,  RunSteps<4>,  RunSteps<5>,
    RunSteps<6>,  RunSteps<7>,  RunSteps<8>,  RunSteps<9>,  RunSteps<10>, RunSteps<11>,
    RunSteps<12>, RunSteps<13>, RunSteps<14>, RunSteps<15>,
};

}  // namespace

void TSegmenter::Run(int group) {
  // An empty text keeps the one empty numeric segment of single mode; a
  // text of millions of characters fits no symbol, and its sixths would
  // not fit the counters.
  if (Runs.empty() || CharacterTotal > (1u << 20)) {
    Bits[group] = Runs.empty() ? 4 + CountFieldBits(QRModeNumeric, group) : INT32_MAX / 2;
    LastMode[group] = QRModeNumeric;
    return;
  }
  int32_t header[4];
  for (int k = 0; k < 4; ++k) header[k] = 6 * (4 + CountFieldBits(k + 1, group));

  SState state = {{kNone, kNone, kNone, kNone}, 0, 0};
  std::vector<uint8_t>& steps = Steps[group];
  steps.resize(CharacterTotal);
  uint8_t* step = steps.data();
  int32_t sixths[4] = {kSixths[QRModeNumeric], kSixths[QRModeAlphanumeric], 0, kSixths[QRModeKanji]};
  for (const SRun& run : Runs) {
    sixths[QRModeByte - 1] = kSixths[QRModeByte] * run.Length;
    // Texts change kind every few characters: the kinds that occur (digits,
    // other alphanumeric characters, other bytes, Shift JIS Kanji) are
    // taken here without a call, so that the state stays in registers.
    switch (run.Modes) {
      case 7: step = StepsOf<7>(state, sixths, header, run.Count, step); break;
      case 6: step = StepsOf<6>(state, sixths, header, run.Count, step); break;
      case 4: step = StepsOf<4>(state, sixths, header, run.Count, step); break;
      case 12: step = StepsOf<12>(state, sixths, header, run.Count, step); break;
      default: {
        // Copies, so that state and costs themselves never leave the
        // registers (a step is a byte, and a byte store may write any
        // object whose address has been passed on).
        SState other = state;
        int32_t otherSixths[4], otherHeader[4];
        std::copy_n(sixths, 4, otherSixths);
        std::copy_n(header, 4, otherHeader);
        step = kRunSteps[run.Modes & 15](other, otherSixths, otherHeader, run.Count, step);
        state = other;
        break;
      }
    }
  }
  Bits[group] = state.Best / 6;
  LastMode[group] = state.BestMode;
}

namespace {

// The last character before end whose step has bit set (a segment in that
// mode started there). Segments run for thousands of characters: eight
// steps are tested at a time, as one word, where bytes sit in memory order.
int PreviousStart(const uint8_t* steps, int end, uint8_t bit) {
  int i = end;
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t mask = bit * 0x0101010101010101ull;
    for (; i >= 8; i -= 8) {
      uint64_t word;
      std::memcpy(&word, steps + i - 8, 8);
      word &= mask;
      // The highest set bit lies in the byte of the last such step.
      if (word) return i - 8 + (63 - std::countl_zero(word)) / 8;
    }
  }
  while (--i > 0 && !(steps[i] & bit)) {
  }
  return std::max(i, 0);
}

}  // namespace

void TSegmenter::OptimalSegments(int group, std::vector<SSegment>& segments) {
  OptimalBits(group);
  segments.clear();
  if (Runs.empty()) {
    segments.push_back({QRModeNumeric, 0, 0, 0});
    return;
  }
  // Back from the last character: a segment runs back to the character
  // that started it, and the state before that one gives the mode before.
  // The first character starts a segment in every mode that holds it.
  const uint8_t* steps = Steps[group].data();
  int mode = LastMode[group];
  int endByte = static_cast<int>(Bytes.size());
  int endIndex = static_cast<int>(CharacterTotal);
  auto run = Runs.end() - 1;
  while (endIndex > 0) {
    const int i = PreviousStart(steps, endIndex, ModeBit(mode));
    while (run->FirstIndex > i) --run;
    const int start = run->Start + (i - run->FirstIndex) * run->Length;
    const int bytes = endByte - start;
    segments.push_back({mode, start, bytes, mode == QRModeByte ? bytes : endIndex - i});
    endByte = start;
    endIndex = i;
    mode = steps[i] >> 4;
  }
  std::reverse(segments.begin(), segments.end());
  int total = 0;
  for (const SSegment& segment : segments) total += SegmentBits(segment, group);
  if (total != Bits[group]) ShowConsistencyMessage("Huh?6");
}
