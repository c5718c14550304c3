// Data analysis and version selection: the mode of the byte text, the bits
// it takes, and the smallest version that holds them at the level.
#include "QRPattern.h"


namespace {

// Characters of a byte text of n bytes in mode: Kanji characters take two.
int ModeCount(int mode, int n) { return mode == QRModeKanji ? n / 2 : n; }

// Mode of the byte text: 1 numeric, 2 alphanumeric, 3 8-bit byte. The
// first byte that needs byte mode (0x80 or more, or any byte outside the
// alphanumeric set) settles it.
int DetectMode(const std::string& bytes) {
  int mode = 1;
  for (const char ch : bytes) {
    const int byteMode = kByteModes[static_cast<uint8_t>(ch)];
    if (byteMode == 3) return 3;
    mode = byteMode > mode ? byteMode : mode;
  }
  return mode;
}

}  // namespace

void TQRPattern::GetQRDimension(int version, int& moduleCount, int& functionModules,
                                int& infoModules, int& dataModules, int& codewords,
                                int& remainderBits) {
  const int n = 4 * version + 17;
  int finderAlign = 192;  // three finders with their separators
  int timing = 2 * n - 32;
  if (version >= 2) {
    const int gaps = (version + 7) / 7;  // ceil((v + 1) / 7): gaps between alignment rows
    const int positions = gaps + 1;      // alignment coordinates per axis
    finderAlign = 25 * positions * positions + 117;
    if (gaps >= 2) timing = 2 * n - 10 * positions - 12;  // less the alignment-covered cells
  }
  moduleCount = n;
  functionModules = finderAlign + timing;
  infoModules = version >= 7 ? 67 : 31;
  dataModules = n * n - functionModules - infoModules;
  codewords = dataModules / 8;
  remainderBits = dataModules % 8;
}

int TQRPattern::GetStrLenBits(int mode, int version) {
  return CountFieldBits(mode, VersionGroup(version));
}

int TQRPattern::StreamBits(int version) {
  const int group = VersionGroup(version);
  const int eci = EciDesignator >= 0 ? kEciHeaderBits : 0;
  if (UseOptimal) return eci + Segmenter.OptimalBits(group);
  const int n = static_cast<int>(ByteText.size());
  return eci + SegmentBits({Mode, 0, n, ModeCount(Mode, n)}, group);
}

void TQRPattern::RequiredQRDimension() {
  const int n = static_cast<int>(ByteText.size());
  Mode = n == 0 ? 1 : DetectMode(ByteText);
  DataBits = 0;

  Version = 0;
  if (ECLevel < 1 || ECLevel > 4) return;  // no row of the tables to search
  const int eci = EciDesignator >= 0 ? kEciHeaderBits : 0;
  for (int v = 1; v <= kMaxVersion; ++v) {
    // Entering a group of versions: one whose largest version cannot hold
    // even the cheapest characters is skipped without its optimum being
    // computed.
    if (UseOptimal && (v == 1 || VersionGroup(v - 1) != VersionGroup(v))) {
      const int last = kGroupLastVersion[VersionGroup(v)];
      int n, f, i, d, lastCodewords, r;
      GetQRDimension(last, n, f, i, d, lastCodewords, r);
      if (eci + Segmenter.LowerBoundBits(VersionGroup(v)) > 8 * (lastCodewords - ECCodewords[last - 1][ECLevel - 1])) {
        v = last;
        continue;
      }
    }
    GetQRDimension(v, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                   RemainderBits);
    const int bits = StreamBits(v);
    DataBits = bits;
    if (Codewords - ECCodewords[v - 1][ECLevel - 1] >= (bits + 7) / 8) {
      Version = v;
      return;
    }
  }
  // For the refusal's message: the optimum in version 40, unless the text
  // is so long that counting it would cost more than any symbol does.
  if (UseOptimal && DataBits == 0 && Segmenter.CharacterCount() <= 4 * 7089)
    DataBits = StreamBits(kMaxVersion);
}

int TQRPattern::SetQRDimension(int mode, int version) {
  RequiredQRDimension();
  if (Version <= 0) {
    GetQRDimension(0, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                   RemainderBits);
    return QRResultTooLong;
  }

  int result = QRResultOK;
  if (mode != 0) {
    if (Mode > mode) result += QRResultModeTooLow;
    // A higher mode than the text needs takes more bits: search again for
    // it, so that the symbol always holds the whole text. Kanji mode takes
    // fewer than the byte mode detected, so its search starts at version 1.
    if (mode > Mode && mode <= QRModeKanji) {
      const int detected = Mode;
      Mode = mode;
      int v = mode == QRModeKanji ? 1 : Version;
      for (; v <= kMaxVersion; ++v) {
        int n, f, i, d, codewords, r;
        GetQRDimension(v, n, f, i, d, codewords, r);
        if (codewords - ECCodewords[v - 1][ECLevel - 1] >= (StreamBits(v) + 7) / 8) break;
      }
      if (v > kMaxVersion) {
        DataBits = StreamBits(kMaxVersion);
        Mode = detected;
        Version = 0;
        GetQRDimension(0, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                       RemainderBits);
        return QRResultTooLong;
      }
      Version = v;
    }
    Mode = mode;
  }
  if (version > 0) {
    // The optimum of the requested version's group decides; in one mode a
    // larger version always holds what a smaller one does.
    if (UseOptimal) {
      int n, f, i, d, codewords, r;
      GetQRDimension(version, n, f, i, d, codewords, r);
      DataBits = StreamBits(version);
      if (codewords - ECCodewords[version - 1][ECLevel - 1] < (DataBits + 7) / 8)
        result += QRResultVersionTooSmall;
    } else if (Version > version) {
      DataBits = StreamBits(version);
      result += QRResultVersionTooSmall;
    }
    Version = version;
  }
  GetQRDimension(Version, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                 RemainderBits);
  if (result != QRResultOK) return result;

  DataBits = StreamBits(Version);
  if (UseOptimal) {
    Segmenter.OptimalSegments(VersionGroup(Version), Segments);
    if (Segments.size() > 1) Mode = QRModeMixed;
    else Mode = Segments[0].Mode;
  } else {
    const int n = static_cast<int>(ByteText.size());
    Segments.assign(1, {Mode, 0, n, ModeCount(Mode, n)});
  }
  return result;
}
