// The encoding pipeline and the queries of a finished symbol.
#include "QRPattern.h"

#include <algorithm>
#include <memory>

#include "CodePage.h"
#include "ConsistencyMessage.h"
#include "ReedSolomon.h"

namespace {

// Codewords of the largest symbol (version 40).
constexpr int kMaxCodewords = 3706;

}  // namespace

TQRPattern::TQRPattern() : CodePage(SystemCodePage()) {
  for (int v = 0; v < kMaxVersion; ++v) {
    for (int l = 0; l < 4; ++l) {
      ECCodewords[v][l] = kECTable[v].Codewords[l];
      ECBlocks[v][l] = kECTable[v].Blocks[l];
    }
  }
}

bool TQRPattern::SetCodePage(int codePage) {
  if (!CodePageSupported(codePage)) return false;
  CodePage = codePage;
  return true;
}

int TQRPattern::CreateQRPattern(const std::u16string& text, int mode, int version, int level) {
  Ready = false;
  Text = text;
  ECLevel = level;
  // Without a converter there are no bytes to send: an empty text in their
  // place would be a symbol that holds none of the text.
  if (ConvertText(Text, CodePage, ByteText, &Replacements) != ECodePageConversion::Converted) {
    Mode = Version = 0;
    GetQRDimension(0, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                   RemainderBits);
    return QRResultConversionFailed;
  }

  UseOptimal = Segmentation == ESegmentation::Optimal && mode == 0;
  EciDesignator = -1;
  const int designator = CodePageEciDesignator(CodePage);
  if (EciMode == EEciMode::On || (EciMode == EEciMode::Auto && !BytesReadAsLatin1(Text, ByteText)))
    EciDesignator = designator;

  // A level outside L, M, Q, H has no row in the tables, a mode request
  // outside 0 to 4 names no mode, Kanji mode holds only Kanji characters of
  // Shift JIS, and an ECI that is asked for needs a designator: refuse
  // them, leaving the state of a text that fits no version (the mode
  // detected, version 0).
  const bool badLevel = level < 1 || level > 4;
  const int refusal = badLevel                                       ? QRResultBadLevel
                      : mode < 0 || mode > QRModeKanji               ? QRResultBadModeRequest
                      : mode == QRModeKanji && !AllKanji(CodePage, ByteText) ? QRResultNotKanji
                      : EciMode == EEciMode::On && designator < 0    ? QRResultNoEciDesignator
                                                                     : QRResultOK;
  if (refusal != QRResultOK) {
    UseOptimal = false;
    RequiredQRDimension();
    Version = 0;
    DataBits = 0;
    GetQRDimension(0, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                   RemainderBits);
    return refusal;
  }
  if (UseOptimal) Segmenter.Reset(ByteText, CodePage);

  const int result = SetQRDimension(mode, version >= 0 && version <= kMaxVersion ? version : 0);
  if (result != QRResultOK) return result;

  int moduleCount, functionModules, infoModules, dataModules, codewords, remainderBits;
  AllocatePixelData(Version, ECLevel, moduleCount, functionModules, infoModules, dataModules,
                    codewords, remainderBits);

  // The data codewords, cut into blocks: the first B - r blocks take q
  // codewords, the last r take q + 1 (q = D div B, r = D mod B). Each
  // block's error correction codewords follow all the data in the order
  // sent: codeword k of every block in block order, the long blocks alone in
  // the last pass of the data; then the same for the error correction
  // codewords, on their own chain from ECStart.
  const int ecTotal = ECCodewords[Version - 1][ECLevel - 1];
  const int blockCount = ECBlocks[Version - 1][ECLevel - 1];
  const int dataTotal = Codewords - ecTotal;
  const int shortLength = dataTotal / blockCount;
  const int shortBlocks = blockCount - dataTotal % blockCount;
  const int ecLength = ecTotal / blockCount;
  uint8_t data[kMaxCodewords + 8];  // 8 bytes of room for the bit writer
  WriteDataCodewords(data);
  uint8_t sent[kMaxCodewords];
  uint8_t ec[kMaxCodewords];
  auto blockStart = [&](int j) { return j * shortLength + std::max(0, j - shortBlocks); };
  auto blockLength = [&](int j) { return shortLength + (j < shortBlocks ? 0 : 1); };
  for (int j = 0; j < blockCount; ++j) {
    const uint8_t* block = data + blockStart(j);
    uint8_t* out = sent + j;
    for (int k = 0; k < shortLength; ++k, out += blockCount) *out = block[k];
    if (blockLength(j) > shortLength) sent[shortLength * blockCount + (j - shortBlocks)] = block[shortLength];
  }
  // Four blocks at a time (then two, then one), whose divisions overlap.
  for (int j = 0; j < blockCount;) {
    const int group = blockCount - j >= 4 ? 4 : blockCount - j >= 2 ? 2 : 1;
    const uint8_t* blocks[4];
    int lengths[4];
    uint8_t* out[4];
    for (int b = 0; b < group; ++b) {
      blocks[b] = data + blockStart(j + b);
      lengths[b] = blockLength(j + b);
      out[b] = ec + (j + b) * ecLength;
    }
    ReedSolomonBlocks(blocks, lengths, group, ecLength, out);
    j += group;
  }
  for (int j = 0; j < blockCount; ++j)
    for (int k = 0; k < ecLength; ++k) sent[dataTotal + k * blockCount + j] = ec[j * ecLength + k];
  PlaceCodewords(sent, dataTotal + ecTotal);

  if (Version >= 7) ArrangeVersionWord();

  // Each variant takes its own format information in the bit lines; the
  // matrix keeps the last one's, and each cell its own eight variants.
  BuildBitLines();
  for (int m = 0; m < 8; ++m) {
    GenerateApplyMaskPattern(m);
    const int penalty = EvaluatePenalty(m);
    if (m == 0 || penalty < Penalty[BestMaskID]) BestMaskID = m;
  }
  ArrangeFormatWord(7);
  StoreFormatVariants();

  HeldLayout = Layout;
  Ready = true;
  return QRResultOK;
}

void TQRPattern::GetQRModeSize(int& mode, int& version, int& moduleCount) const {
  mode = Mode;
  version = Version;
  moduleCount = ModuleCount;
}

int TQRPattern::GetPenalty(int mask) const { return mask >= 0 && mask <= 7 ? Penalty[mask] : -1; }
