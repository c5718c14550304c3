// The data bit stream: the ECI header where one is written, the segments
// (mode indicator, character count, the characters), the terminator, the
// byte boundary and the pad codewords, up to the data capacity D of the
// version and level.
#include "QRPattern.h"

#include <cstring>

#include "ConsistencyMessage.h"

namespace {

int AlphanumericValue(char c) { return kAlphanumericValues[static_cast<uint8_t>(c)]; }

}  // namespace

void TQRPattern::CatBit(SBitData* bits, int bit) {
  bits->BitMask = bits->BitMask < 2 ? 128 : bits->BitMask / 2;
  if (bit != 0) bits->Bytes[bits->Length / 8] |= static_cast<uint8_t>(bits->BitMask);
  ++bits->Length;
}

void TQRPattern::CatData(SBitData* bits, int value, int count) {
  if (count > 24) {  // wider than any field of a symbol: bit by bit
    for (int k = count - 1; k >= 0; --k) CatBit(bits, k < 31 ? (value >> k) & 1 : value < 0);
    return;
  }
  if (count <= 0) return;
  // The same bits as count calls of CatBit: the field placed in a 32-bit
  // window that starts at the current byte (at most 7 + 24 bits), and the
  // window's bytes that it reaches ORed in.
  const uint32_t field = static_cast<uint32_t>(value) & ((1u << count) - 1);
  const unsigned length = static_cast<unsigned>(bits->Length);
  const unsigned used = length % 8;  // bits already taken in the current byte
  const uint32_t window = field << (32 - used - count);
  uint8_t* byte = bits->Bytes + length / 8;
  byte[0] |= static_cast<uint8_t>(window >> 24);
  if (used + count > 8) byte[1] |= static_cast<uint8_t>(window >> 16);
  if (used + count > 16) byte[2] |= static_cast<uint8_t>(window >> 8);
  if (used + count > 24) byte[3] |= static_cast<uint8_t>(window);
  bits->Length = static_cast<int32_t>(length + count);
  bits->BitMask = 1 << (7 - (length + count - 1) % 8);
}

namespace {

// The bits of a segment of the byte text: indicator, count field in version
// group group (0 to 2), characters; appended with sink(value, count), the
// count low bits of value, most significant first.
template <typename Sink>
void WriteSegment(const std::string& byteText, const SSegment& segment, int group, Sink&& sink) {
  const char* text = byteText.data() + segment.Start;
  const int n = segment.Count;
  sink(kModeIndicator[segment.Mode - 1], 4);
  sink(n, CountFieldBits(segment.Mode, group));
  switch (segment.Mode) {
    case QRModeNumeric:  // digits in groups of three, 10 bits; a last pair 7 bits, a last digit 4
      for (int i = 0; i < n; i += 3) {
        const int digits = n - i < 3 ? n - i : 3;
        int value = 0;
        for (int k = 0; k < digits; ++k) value = 10 * value + (text[i + k] - '0');
        sink(value, digits == 3 ? 10 : digits == 2 ? 7 : 4);
      }
      break;
    case QRModeAlphanumeric:  // pairs as 45 x first + second in 11 bits; a last single one in 6
      for (int i = 0; i + 1 < n; i += 2)
        sink(45 * AlphanumericValue(text[i]) + AlphanumericValue(text[i + 1]), 11);
      if (n % 2 == 1) sink(AlphanumericValue(text[n - 1]), 6);
      break;
    case QRModeByte:
      for (int i = 0; i < n; ++i) sink(static_cast<unsigned char>(text[i]), 8);
      break;
    case QRModeKanji:  // each Shift JIS double byte in 13 bits
      for (int i = 0; i < n; ++i) {
        const int value = KanjiValue(static_cast<uint8_t>(text[2 * i]), static_cast<uint8_t>(text[2 * i + 1]));
        if (value < 0) ShowConsistencyMessage("Huh?7");
        sink(value, 13);
      }
      break;
    default:
      ShowConsistencyMessage("No support yet");
      break;
  }
}

// Appends fields to a byte buffer through a 64-bit register, eight bytes
// stored at a time: the pipeline's writer of the data stream, with the same
// bits as CatData. The buffer needs 8 bytes of room past the stream.
class TBitWriter {
public:
  explicit TBitWriter(uint8_t* bytes) : Out(bytes), Start(bytes) {}
  // The count (0 to 32) low bits of value.
  void Append(uint32_t value, int count) {
    if (Used + count > 64) Store();
    const uint64_t field = count == 0 ? 0 : uint64_t{value} & (~uint64_t{0} >> (64 - count));
    Register = Register << count | field;
    Used += count;
  }
  int Length() const { return static_cast<int>(8 * (Out - Start)) + Used; }
  // Stores what is held, the last byte filled up with 0 bits.
  void Finish() {
    Store();
    if (Used > 0) *Out++ = static_cast<uint8_t>(Register << (8 - Used));
    Used = 0;
    Register = 0;
  }

private:
  // Stores the whole bytes held (the register left-aligned, most
  // significant byte first), keeping the last few bits.
  void Store() {
    if (Used < 8) return;
    uint64_t aligned = Register << (64 - Used);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(aligned >> (56 - 8 * i));
    std::memcpy(Out, bytes, 8);
    const int whole = Used / 8;
    Out += whole;
    Used -= 8 * whole;
  }

  uint8_t* Out;
  uint8_t* const Start;
  uint64_t Register = 0;  // the last Used bits appended, right-aligned
  int Used = 0;
};

}  // namespace

void TQRPattern::AppendSegment(SBitData* bits, const SSegment& segment, int group) const {
  WriteSegment(ByteText, segment, group, [bits](int value, int count) { CatData(bits, value, count); });
}

void TQRPattern::AssembleDataCode(SBitData* bits) {
  const int dataCodewords = Codewords - ECCodewords[Version - 1][ECLevel - 1];
  if (EciDesignator >= 0) {
    CatData(bits, kEciModeIndicator, 4);
    CatData(bits, EciDesignator, 8);
  }
  const int group = VersionGroup(Version);
  for (const SSegment& segment : Segments) AppendSegment(bits, segment, group);
  if (bits->Length != DataBits) ShowConsistencyMessage("Huh?2");

  // Terminator, four 0 bits: appending them only moves the length on.
  for (int k = 0; k < 4; ++k) CatBit(bits, 0);
  // Where the terminator ran past the last data codeword, cut it there: it
  // keeps only the bits that fit, none when the data ends on the capacity.
  if (bits->Length % 8 >= 1 && bits->Length % 8 <= 4 &&
      (bits->Length + 7) / 8 == dataCodewords + 1) {
    bits->Bytes[dataCodewords] = 0;
    bits->Length = 8 * dataCodewords;
  }
  bits->BitMask = 0;
  bits->Length = (bits->Length + 7) / 8 * 8;

  for (int k = 0; bits->Length / 8 < dataCodewords; k ^= 1) CatData(bits, kPadCodewords[k], 8);

  if (bits->Length != 8 * dataCodewords) ShowConsistencyMessage("Huh?2");
}

int TQRPattern::WriteDataCodewords(uint8_t* codewords) const {
  const int dataCodewords = Codewords - ECCodewords[Version - 1][ECLevel - 1];
  TBitWriter writer(codewords);
  auto sink = [&writer](int value, int count) { writer.Append(static_cast<uint32_t>(value), count); };
  if (EciDesignator >= 0) {
    sink(kEciModeIndicator, 4);
    sink(EciDesignator, 8);
  }
  const int group = VersionGroup(Version);
  for (const SSegment& segment : Segments) WriteSegment(ByteText, segment, group, sink);
  const int length = writer.Length();
  if (length != DataBits) ShowConsistencyMessage("Huh?2");
  // The terminator's four 0 bits, as many as fit, and 0 bits up to the byte
  // boundary: the same as AssembleDataCode's cut at the capacity.
  writer.Finish();
  int bytes = (length + 7) / 8;
  // A terminator that runs into the next byte makes it a 0 byte where
  // there is room for one.
  if ((length % 8 == 0 || length % 8 >= 5) && bytes < dataCodewords) codewords[bytes++] = 0;
  if (bytes > dataCodewords) ShowConsistencyMessage("Huh?2");
  for (int k = 0; bytes < dataCodewords; k ^= 1) codewords[bytes++] = static_cast<uint8_t>(kPadCodewords[k]);
  return bytes;
}
