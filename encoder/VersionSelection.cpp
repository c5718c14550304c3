// Data analysis and version selection: the mode of the byte text, the bits
// it takes, and the smallest version that holds them at the level.
#include "QRPattern.h"


namespace {

// Data bits of n characters in mode, mode indicator included, character
// count indicator not.
int DataBits(int mode, int n) {
  switch (mode) {
    case 1: return 4 + 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
    case 2: return 4 + 11 * (n / 2) + 6 * (n % 2);
    default: return 4 + 8 * n;
  }
}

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
  const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  switch (mode) {
    case 2: return kCountBitsAlphanumeric[range];
    case 3: return kCountBitsByte[range];
    case 4: return kCountBitsKanji[range];
    default: return kCountBitsNumeric[range];
  }
}

void TQRPattern::RequiredQRDimension() {
  const int n = static_cast<int>(ByteText.size());
  Mode = n == 0 ? 1 : DetectMode(ByteText);
  const int bits = n == 0 ? 4 : DataBits(Mode, n);

  Version = 0;
  if (ECLevel < 1 || ECLevel > 4) return;  // no row of the tables to search
  for (int v = 1; v <= kMaxVersion; ++v) {
    GetQRDimension(v, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                   RemainderBits);
    const int needed = (bits + GetStrLenBits(Mode, v) + 7) / 8;
    const int available = Codewords - ECCodewords[v - 1][ECLevel - 1];
    if (available >= needed) {
      Version = v;
      return;
    }
  }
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
    // it, so that the symbol always holds the whole text.
    if (mode > Mode && mode <= 3) {
      const int detected = Mode;
      Mode = mode;
      const int bits = DataBits(Mode, static_cast<int>(ByteText.size()));
      int v = Version;
      for (; v <= kMaxVersion; ++v) {
        int n, f, i, d, codewords, r;
        GetQRDimension(v, n, f, i, d, codewords, r);
        if (codewords - ECCodewords[v - 1][ECLevel - 1] >= (bits + GetStrLenBits(Mode, v) + 7) / 8)
          break;
      }
      if (v > kMaxVersion) {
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
    if (Version > version) result += QRResultVersionTooSmall;
    Version = version;
  }
  GetQRDimension(Version, ModuleCount, FunctionModules, InfoModules, DataModules, Codewords,
                 RemainderBits);
  return result;
}
