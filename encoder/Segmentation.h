// Segments of the data bit stream: the modes, the bits each segment takes,
// and the optimal segmentation, the split of a byte text into numeric,
// alphanumeric, 8-bit byte and Kanji segments with the fewest bits
// (ISO/IEC 18004, data encodation; its annex on optimising the bit stream
// gives the same costs).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The modes as this program numbers them: 1 to 4 are the standard's, and
// a symbol of several segments reports QRModeMixed.
enum : int {
  QRModeNumeric = 1,
  QRModeAlphanumeric = 2,
  QRModeByte = 3,
  QRModeKanji = 4,
  QRModeMixed = 5,
};

// Bits of the ECI header: the mode indicator 0111 and one designator byte
// (designators 0 to 127 take one byte).
constexpr int kEciHeaderBits = 12;
constexpr int kEciModeIndicator = 0b0111;

// One run of characters sent in one mode.
struct SSegment {
  int Mode = QRModeNumeric;  // 1 to 4
  int Start = 0;             // first byte of the byte text it covers
  int Bytes = 0;             // bytes of the byte text it covers
  int Count = 0;             // its character count field: characters in N, A and K, bytes in B

  bool operator==(const SSegment&) const = default;
};

// The group of versions that share the character count widths: 0 for
// versions 1 to 9, 1 for 10 to 26, 2 for 27 to 40.
constexpr int VersionGroup(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }
// The largest version of group 0 to 2.
constexpr int kGroupLastVersion[3] = {9, 26, 40};

// Width in bits of the character count field of mode (1 to 4) in group.
int CountFieldBits(int mode, int group);
// Bits of count characters in mode, without indicator and count field:
// numeric 10 a group of three digits (4 and 7 for the last one or two),
// alphanumeric 11 a pair (6 for a last one), byte 8 a byte, Kanji 13.
int CharacterBits(int mode, int count);
// Bits of a whole segment in group: indicator, count field and characters.
inline int SegmentBits(const SSegment& segment, int group) {
  return 4 + CountFieldBits(segment.Mode, group) + CharacterBits(segment.Mode, segment.Count);
}

// The 13-bit Kanji-mode value of the Shift JIS double byte (lead, trail),
// or -1 when it is not a Kanji-mode character (0x8140 to 0x9FFC or 0xE040
// to 0xEBBF, a trail byte of 0x40 to 0xFC other than 0x7F).
int KanjiValue(uint8_t lead, uint8_t trail);

// Bytes of the character that starts at bytes[0] in code page codePage
// (1 for single-byte code pages; 2 for a lead byte of 932, 936, 949 or 950;
// 1 to 4 by the lead byte in UTF-8), never more than left.
int CharacterLength(int codePage, const uint8_t* bytes, size_t left);

// True when every character of bytes is a Kanji-mode character of code page
// 932 (an empty text is).
bool AllKanji(int codePage, std::string_view bytes);

// The optimal segmentation of one byte text, computed for the version
// groups as they are asked for, and kept for the next calls. It is exact:
// a dynamic programme over the characters with one state per mode, the
// cost of the segment being built kept in sixths of a bit (a digit is 20,
// an alphanumeric character 33, a byte 48, a Kanji character 78), rounded
// up to whole bits when a new segment starts, which gives every segment's
// exact length. Segments are cut only between characters. The text is
// kept as runs of like characters, and a long run costs a few of its
// characters: its steps become periodic (see Run).
class TSegmenter {
public:
  // Starts over with a new text in codePage.
  void Reset(std::string_view bytes, int codePage);
  // Fewest data bits of the text in group (segment headers included, ECI
  // not); computed on the first call for the group.
  int OptimalBits(int group);
  // A lower bound of OptimalBits(group) that costs one pass over the
  // classes, for skipping groups whose versions cannot hold the text.
  int LowerBoundBits(int group);
  // Characters of the text.
  size_t CharacterCount() const { return CharacterTotal; }
  // The segments of the optimum of group.
  void OptimalSegments(int group, std::vector<SSegment>& segments);

private:
  // A run of characters of one kind: the same byte length and the same
  // modes that can hold them (bit m - 1 for mode m).
  struct SRun {
    int Start;       // first byte
    int Count;       // characters
    int FirstIndex;  // index of its first character in the whole text
    uint8_t Length;  // bytes a character
    uint8_t Modes;
  };
  std::string_view Bytes;
  int CodePage = 0;
  std::vector<SRun> Runs;
  size_t CharacterTotal = 0;
  int64_t CheapestSixths = 0;  // the sum of each character's cheapest cost
  std::array<int, 3> Bits{};   // -1 until computed
  // Per group and character: bits 0 to 3 set when the state of mode m
  // after the character started a new segment at it; bits 4 to 6 the
  // mode (1 to 4) of the cheapest state before it.
  std::array<std::vector<uint8_t>, 3> Steps;
  std::array<int, 3> LastMode{};  // mode of the cheapest final state

  void Classify();
  void Run(int group);
};
