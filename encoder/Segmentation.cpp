// The modes' bit costs and the optimal segmentation of a byte text.
#include "Segmentation.h"

#include <algorithm>

#include "CodePage.h"
#include "ConsistencyMessage.h"
#include "SymbolTables.h"

namespace {

// Cost of one character in sixths of a bit: a numeric group of three
// digits is 10 bits (3 x 20 / 6), an alphanumeric pair 11 (2 x 33 / 6).
// Rounded up, a run of k characters costs exactly its bits: 1 or 2 digits
// 4 or 7 bits, 1 alphanumeric character 6.
constexpr int kSixths[5] = {0, 20, 33, 48, 78};

constexpr int64_t kUnreachable = INT64_MAX / 4;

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

void TSegmenter::Classify() {
  Characters.clear();
  CheapestSixths = 0;
  const auto* data = reinterpret_cast<const uint8_t*>(Bytes.data());
  for (size_t i = 0; i < Bytes.size();) {
    const int length = CharacterLength(CodePage, data + i, Bytes.size() - i);
    uint8_t modes = ModeBit(QRModeByte);
    int cheapest = kSixths[QRModeByte] * length;
    if (length == 1) {
      // kByteModes: 1 for a digit, 2 for another alphanumeric character.
      const int smallest = kByteModes[data[i]];
      if (smallest <= QRModeAlphanumeric) modes |= ModeBit(QRModeAlphanumeric);
      if (smallest == QRModeNumeric) modes |= ModeBit(QRModeNumeric);
      cheapest = kSixths[smallest];
    } else if (CodePage == 932 && length == 2 && KanjiValue(data[i], data[i + 1]) >= 0) {
      modes |= ModeBit(QRModeKanji);
      cheapest = kSixths[QRModeKanji];
    }
    Characters.push_back({static_cast<int>(i), static_cast<uint8_t>(length), modes});
    CheapestSixths += cheapest;
    i += length;
  }
}

int TSegmenter::LowerBoundBits(int group) {
  if (Characters.empty()) return OptimalBits(group);
  int header = 4 + CountFieldBits(QRModeNumeric, group);
  for (int mode = QRModeAlphanumeric; mode <= QRModeKanji; ++mode)
    header = std::min(header, 4 + CountFieldBits(mode, group));
  return header + static_cast<int>(WholeBits(CheapestSixths) / 6);
}

int TSegmenter::OptimalBits(int group) {
  if (Bits[group] < 0) Run(group);
  return Bits[group];
}

void TSegmenter::Run(int group) {
  // An empty text keeps the one empty numeric segment of single mode.
  if (Characters.empty()) {
    Bits[group] = 4 + CountFieldBits(QRModeNumeric, group);
    LastMode[group] = QRModeNumeric;
    return;
  }
  int64_t header[5] = {};
  for (int mode = QRModeNumeric; mode <= QRModeKanji; ++mode)
    header[mode] = 6 * (4 + CountFieldBits(mode, group));

  // cost[m]: the fewest sixths for the characters so far with the last
  // segment in mode m, that segment not yet rounded up to whole bits.
  int64_t cost[5] = {kUnreachable, kUnreachable, kUnreachable, kUnreachable, kUnreachable};
  std::vector<uint8_t>& steps = Steps[group];
  steps.resize(Characters.size());
  int64_t best = 0;  // the cheapest state before the character, in whole bits
  int bestMode = 0;
  for (size_t i = 0; i < Characters.size(); ++i) {
    const SCharacter& character = Characters[i];
    uint8_t step = static_cast<uint8_t>(bestMode << 4);
    for (int mode = QRModeNumeric; mode <= QRModeKanji; ++mode) {
      if (!(character.Modes & ModeBit(mode))) {
        cost[mode] = kUnreachable;
        continue;
      }
      const int64_t sixths = mode == QRModeByte ? kSixths[mode] * character.Length : kSixths[mode];
      const int64_t continued = cost[mode] + sixths;
      const int64_t started = best + header[mode] + sixths;
      // Ties continue: one segment fewer for the same bits.
      if (started < continued) {
        cost[mode] = started;
        step |= ModeBit(mode);
      } else {
        cost[mode] = continued;
      }
    }
    steps[i] = step;
    best = kUnreachable;
    for (int mode = QRModeNumeric; mode <= QRModeKanji; ++mode) {
      const int64_t whole = cost[mode] >= kUnreachable ? kUnreachable : WholeBits(cost[mode]);
      if (whole < best) {
        best = whole;
        bestMode = mode;
      }
    }
  }
  Bits[group] = static_cast<int>(best / 6);
  LastMode[group] = bestMode;
}

void TSegmenter::OptimalSegments(int group, std::vector<SSegment>& segments) {
  OptimalBits(group);
  segments.clear();
  if (Characters.empty()) {
    segments.push_back({QRModeNumeric, 0, 0, 0});
    return;
  }
  // Back from the last character: a segment runs back to the character
  // that started it, and the state before that one gives the mode before.
  const std::vector<uint8_t>& steps = Steps[group];
  int mode = LastMode[group];
  int end = static_cast<int>(Characters.size());
  for (int i = end - 1; i >= 0; --i) {
    if (!(steps[i] & ModeBit(mode))) continue;
    const int start = Characters[i].Start;
    const int bytes = (end < static_cast<int>(Characters.size()) ? Characters[end].Start
                                                                  : static_cast<int>(Bytes.size())) -
                      start;
    segments.push_back({mode, start, bytes, mode == QRModeByte ? bytes : end - i});
    end = i;
    mode = steps[i] >> 4;
  }
  std::reverse(segments.begin(), segments.end());
  int total = 0;
  for (const SSegment& segment : segments) total += SegmentBits(segment, group);
  if (total != Bits[group]) ShowConsistencyMessage("Huh?6");
}
