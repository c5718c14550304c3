// The encoding pipeline and the queries of a finished symbol.
#include "QRPattern.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "CodePage.h"
#include "ConsistencyMessage.h"
#include "FiniteFields.h"

TQRPattern::TQRPattern() : CodePage(SystemCodePage()) {
  for (int v = 0; v < kMaxVersion; ++v) {
    for (int l = 0; l < 4; ++l) {
      ECCodewords[v][l] = kECTable[v].Codewords[l];
      ECBlocks[v][l] = kECTable[v].Blocks[l];
    }
  }
}

SBitData* TQRPattern::FreshBits(int bytes) {
  if (!Bits) Bits = std::make_unique<SBitData>();
  Bits->Length = Bits->BitMask = 0;
  std::fill_n(Bits->Bytes, bytes, 0);
  return Bits.get();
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
  // codewords, the last r take q + 1 (q = D div B, r = D mod B).
  const int ecTotal = ECCodewords[Version - 1][ECLevel - 1];
  const int blockCount = ECBlocks[Version - 1][ECLevel - 1];
  const int dataTotal = Codewords - ecTotal;
  const int shortLength = dataTotal / blockCount;
  const int shortBlocks = blockCount - dataTotal % blockCount;
  std::vector<RFFPolynomials> dataBlocks(blockCount), ecBlocks(blockCount);
  {
    // A stream never touches more than D + 1 bytes (the cut of the
    // terminator).
    SBitData* stream = FreshBits(dataTotal + 1);
    AssembleDataCode(stream);
    const uint8_t* next = stream->Bytes;
    for (int j = 0; j < blockCount; ++j) {
      const int length = shortLength + (j < shortBlocks ? 0 : 1);
      // The block's first codeword is the coefficient of the highest power.
      dataBlocks[j].Degree = length - 1;
      dataBlocks[j].Coefficients.assign(std::make_reverse_iterator(next + length),
                                        std::make_reverse_iterator(next));
      next += length;
    }
  }

  const int ecLength = ecTotal / blockCount;
  for (int j = 0; j < blockCount; ++j)
    ReedSolomon.CreateCode(ecLength, &dataBlocks[j], &ecBlocks[j]);

  // Interleaved placement: codeword k of every block in block order, the
  // long blocks alone in the last pass; then the same for the error
  // correction codewords, on their own chain from ECStart.
  const int dataEnd = 8 * dataTotal;
  int place = 0;
  for (int k = 0; k <= shortLength; ++k) {
    for (int j = 0; j < blockCount; ++j) {
      const RFFPolynomials& block = dataBlocks[j];
      if (k > block.Degree) continue;
      if (PutChainCode(place, dataEnd, block.Coefficients[block.Degree - k]) != 0)
        ShowConsistencyMessage(j < shortBlocks ? "Huh?3" : "Huh?4");
    }
  }
  place = dataEnd;
  for (int k = 0; k < ecLength; ++k) {
    for (int j = 0; j < blockCount; ++j) {
      if (PutChainCode(place, dataEnd + 8 * ecTotal, ecBlocks[j].Coefficients[ecLength - 1 - k]) != 0)
        ShowConsistencyMessage("Huh?5");
    }
  }

  if (Version >= 7) {
    SBitData* versionBits = FreshBits(3);
    CreateVersionInfo(versionBits);
    ArrangeVersionPattern(versionBits);
  }

  BuildBitLines();
  for (int m = 0; m < 8; ++m) {
    SBitData* formatBits = FreshBits(2);
    CreateFormatInfo(m, formatBits);
    ArrangeFormatPattern(formatBits);
    GenerateApplyMaskPattern(m);
    const int penalty = EvaluatePenalty(m);
    if (m == 0 || penalty < Penalty[BestMaskID]) BestMaskID = m;
  }
  StoreFormatVariants();

  Ready = true;
  return QRResultOK;
}

void TQRPattern::GetQRModeSize(int& mode, int& version, int& moduleCount) const {
  mode = Mode;
  version = Version;
  moduleCount = ModuleCount;
}

bool TQRPattern::GetPixelData(int row, int col, int& info) const {
  info = 0;
  if (!Ready || row < 0 || col < 0 || row >= ModuleCount || col >= ModuleCount) return false;
  const SPixelData& cell = Pixel(row, col);
  info = cell.Kind == SPixelData::KindFunction ? -1 : cell.BitNumber;
  return cell.Masked[BestMaskID] != 0;
}

int TQRPattern::GetPenalty(int mask) const { return mask >= 0 && mask <= 7 ? Penalty[mask] : -1; }
