// TQRPattern: one QR Code symbol (model 2, versions 1 to 40, levels L, M, Q,
// H) built from a text, with all eight masked variants and their penalty
// scores. The methods are split by pipeline stage over several .cpp files;
// this header declares them in pipeline order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "ReedSolomon.h"
#include "Segmentation.h"
#include "SymbolTables.h"

struct SSymbolLayout;

// Result codes of CreateQRPattern. Positive codes add up: 3 is 1 and 2 at once.
// With any code but 0 nothing is built. After a negative code the version
// is 0 and the module count 17; the mode is the one detected in the text (0
// after QRResultConversionFailed, which leaves no text to look at).
enum : int {
  QRResultOK = 0,                 // the symbol is complete
  QRResultTooLong = -1,           // no version 1 to 40 holds the text at this level
  QRResultBadLevel = -2,          // the level is not 1 to 4 (L, M, Q, H)
  QRResultConversionFailed = -3,  // the system has no converter for the code page
  QRResultBadModeRequest = -4,    // the mode request is not 0 to 4
  QRResultNotKanji = -5,          // mode request 4 (Kanji) for a text that is not all Kanji-mode
                                  // characters of code page 932
  QRResultNoEciDesignator = -6,   // ECI on for a code page that the ECI register does not have
  QRResultModeTooLow = 1,         // the mode request cannot represent the text
  QRResultVersionTooSmall = 2,    // the version request is below the version needed
  QRResultModeAndVersion = 3,     // both of the above
};

// Bit buffer of the data stream and of the format and version information.
// Bit i is bit 7 - (i mod 8) of Bytes[i / 8]: bytes fill from the top down.
struct SBitData {
  int32_t Length = 0;              // bits appended so far; index of the next bit
  uint8_t Bytes[10000] = {};       // room for 80000 bits; unused bytes stay zero
  int32_t BitMask = 0;             // mask of the last bit in its byte; < 2 before a new byte
};

// A row or column of a placement chain link in one byte: 0 to 176, or -1
// (kept as 255) where there is no next or previous cell.
class TChainCoord {
public:
  constexpr TChainCoord(int coord = -1) : Stored(coord < 0 ? kNone : static_cast<uint8_t>(coord)) {}
  constexpr operator int() const { return Stored == kNone ? -1 : Stored; }

private:
  static constexpr uint8_t kNone = 255;
  uint8_t Stored;
};

// The module under each of the eight mask patterns, one bit each: [k] is 1
// where it is dark under mask k.
class TMaskedModules {
public:
  constexpr int operator[](int k) const { return (Bits >> k) & 1; }
  void Set(int k, int dark) { Bits = static_cast<uint8_t>((Bits & ~(1u << k)) | ((dark & 1u) << k)); }
  void SetAll(uint8_t bits) { Bits = bits; }  // bit k for mask k
  constexpr uint8_t All() const { return Bits; }

private:
  uint8_t Bits = 0;
};

// One module of the matrix. Each field holds exactly the values it needs
// (rows and columns 0 to 176, places in a chain up to 8 x 2956), so that
// the matrix of a version 40 symbol takes 12 bytes a module.
struct SPixelData {
  // Values of Kind.
  static constexpr uint8_t KindFree = 0;        // data, error correction or remainder cell
  static constexpr uint8_t KindFunction = 100;  // finder, separator, timing, alignment, format
                                                // or version module, and the dark module
  uint8_t Kind = KindFree;
  TChainCoord NextRow;     // next cell of the same placement chain; -1 at its end and outside
  TChainCoord NextCol;
  TChainCoord PrevRow;     // previous cell of the chain; -1 at its start and outside
  TChainCoord PrevCol;
  int16_t BitNumber = 0;   // 1-based place in its chain; 0 for function and remainder modules
  uint8_t Upward = 0;      // 1 if the placement walk met the cell moving up
  uint8_t Value = 0;       // unmasked module, 1 dark
  TMaskedModules Masked;   // the module under mask pattern 0 to 7
};
static_assert(sizeof(SPixelData) == 12);

// How the text is split into segments: one mode for the whole text, chosen
// from the bytes it holds, or the optimal segmentation, the fewest bits.
enum class ESegmentation { Single, Optimal };
// Whether the data stream starts with an ECI header naming the code page:
// never; when a reader assuming ISO-8859-1 would misread the bytes (or the
// text has characters ISO-8859-1 lacks); always.
enum class EEciMode { Off, Auto, On };

class TQRPattern {
public:
  TQRPattern();

  // ---- Interface ----------------------------------------------------------

  // Builds the symbol of text (UTF-16) with mode request mode (0 automatic,
  // 1 numeric, 2 alphanumeric, 3 8-bit byte, 4 Kanji; any other is refused;
  // a request sends the whole text in that mode), version request
  // version (0 automatic, 1 to 40 fixed, anything else automatic) and level
  // 1 to 4 (L, M, Q, H). Returns one of the QRResult codes; never throws.
  int CreateQRPattern(const std::u16string& text, int mode, int version, int level);
  // Mode (1 to 4), version (0 to 40) and modules per side as they stand.
  void GetQRModeSize(int& mode, int& version, int& moduleCount) const;
  // The module at (row, col) of the chosen masked variant, true for dark.
  // info: -1 for a function module, else the cell's BitNumber. False with
  // info 0 outside the symbol or while no complete symbol is held. Defined
  // below the class: the image writers call it for every module.
  bool GetPixelData(int row, int col, int& info) const;
  // Penalty score of mask 0 to 7; -1 for any other mask.
  int GetPenalty(int mask) const;
  int GetBestMaskID() const { return BestMaskID; }

  // The 8-bit code page that texts are converted to (see CodePage.h), 65001
  // for UTF-8. Starts as the system's; returns false, changing nothing, for
  // one not supported.
  bool SetCodePage(int codePage);
  int GetCodePage() const { return CodePage; }
  // The characters of the last CreateQRPattern's text that the code page
  // could not represent and that went into the symbol as "?".
  const SCodePageReplacements& GetReplacements() const { return Replacements; }

  // Segmentation and ECI of the next CreateQRPattern calls; Single and Off
  // to begin with, the symbol of one mode that carries no ECI.
  void SetSegmentation(ESegmentation segmentation) { Segmentation = segmentation; }
  ESegmentation GetSegmentation() const { return Segmentation; }
  void SetEciMode(EEciMode eciMode) { EciMode = eciMode; }
  EEciMode GetEciMode() const { return EciMode; }
  // The segments of the last complete symbol, in order.
  const std::vector<SSegment>& GetSegments() const { return Segments; }
  // The ECI designator that the last symbol's data stream starts with, -1
  // for none.
  int GetEciDesignator() const { return EciDesignator; }
  // Bits of the last symbol's data stream before the terminator: the ECI
  // header and every segment. After QRResultTooLong or
  // QRResultVersionTooSmall, the bits the text needs in the largest
  // version tried (the requested one, or version 40), or 0 where the text is
  // so long that they were not counted.
  int GetDataBits() const { return DataBits; }

  // ---- Version selection (VersionSelection.cpp) ---------------------------

  // Detects the mode, finds the version and applies the two requests; returns
  // the result code. version is 0 to 40.
  int SetQRDimension(int mode, int version);
  // Mode of the byte text and smallest version that holds it at ECLevel
  // (0 if none, and for a level outside 1 to 4).
  void RequiredQRDimension();
  // Geometry of version v (1 to 40) by formula: modules per side, function
  // modules (finders, separators, alignment, timing), format and version
  // modules with the dark module, data modules, codewords, remainder bits.
  static void GetQRDimension(int version, int& moduleCount, int& functionModules,
                             int& infoModules, int& dataModules, int& codewords,
                             int& remainderBits);
  // Width in bits of the character count indicator of mode in version.
  static int GetStrLenBits(int mode, int version);

  // ---- Bit buffer ---------------------------------------------------------

  static void CatBit(SBitData* bits, int bit);
  // Appends the count low bits of value, most significant first.
  static void CatData(SBitData* bits, int value, int count);

  // ---- Data codewords (DataCodewords.cpp) ---------------------------------

  // ECI header, segments, terminator, byte boundary and pad codewords:
  // exactly 8 x D bits.
  void AssembleDataCode(SBitData* bits);
  // Appends one segment of the byte text: indicator, count field in
  // version group group (0 to 2), characters.
  void AppendSegment(SBitData* bits, const SSegment& segment, int group) const;
  // The same D data codewords as AssembleDataCode, written straight to
  // codewords (room for D + 8 bytes) 64 bits at a time; returns D.
  int WriteDataCodewords(uint8_t* codewords) const;

  // ---- Matrix and function patterns (MatrixPatterns.cpp) ------------------

  // Fresh matrix of version (1 to 40) with its function patterns, reserved
  // information areas and both placement chains; reports the version's
  // geometry as counted. A version outside 1 to 40 sets all outputs to 0.
  void AllocatePixelData(int version, int level, int& moduleCount, int& functionModules,
                         int& infoModules, int& dataModules, int& codewords,
                         int& remainderBits);
  void ArrangeDetectPattern(int row, int col);  // 7 x 7 finder, top left (row, col)
  void ArrangeAlignPattern(int row, int col);   // 5 x 5 alignment, top left (row, col)
  int ArrangeTimingPattern();                   // cells set on still free cells
  void ClearPattern();                          // frees the matrix

  // A cell to write: the matrix may then differ from its layout anywhere,
  // so the next symbol copies the layout whole.
  SPixelData& Pixel(int row, int col) {
    HeldLayout = nullptr;
    return Pixels[row * PixelRows + col];
  }
  const SPixelData& Pixel(int row, int col) const { return Pixels[row * PixelRows + col]; }

  // ---- Codeword placement (Placement.cpp) ---------------------------------

  // Writes the eight bits of codeword along a chain from (row, col) and moves
  // the cursor on; 1 when the chain ended before or during the codeword.
  // For inspection and tests: it follows the links cell by cell, as the
  // chains define placement; the pipeline places with PutChainCode.
  int PutCode(int& row, int& col, unsigned char codeword);
  // The same along the chains as recorded in walk order (ChainCells): from
  // place up to end, without chasing the links cell by cell, so that the
  // writes do not wait for one another. The pipeline places with this.
  int PutChainCode(int& place, int end, unsigned char codeword);

  // ---- Format and version information (FormatVersionInfo.cpp) -------------

  void CreateFormatInfo(int mask, SBitData* bits);   // 15 bits for ECLevel and mask
  void CreateVersionInfo(SBitData* bits);            // 18 bits for Version (7 to 40)
  void ArrangeFormatPattern(const SBitData* bits);   // both copies and the dark module
  void ArrangeVersionPattern(const SBitData* bits);  // both copies; nothing below version 7
  // The same from the words themselves: format information of ECLevel and
  // mask, version information of Version.
  void ArrangeFormatWord(int mask);
  void ArrangeVersionWord();

  // ---- Masking and penalty (MaskPenalty.cpp) ------------------------------

  // Builds masked variant k (as bit lines) and DarkCount[k]. Function
  // modules pass unchanged, the format information of mask k included.
  void GenerateApplyMaskPattern(int k);
  // Scores masked variant k, the one GenerateApplyMaskPattern built last,
  // with the four penalty rules; stores Penalty[k].
  int EvaluatePenalty(int k);

  // ---- State --------------------------------------------------------------

  bool Ready = false;
  std::u16string Text;
  int32_t Penalty[8] = {};
  int32_t DarkCount[8] = {};
  int32_t BestMaskID = 0;
  // First cells of the data chain and of the error correction chain, row x
  // 1000 + column. For inspection and tests (with PutCode): the pipeline
  // walks ChainCells.
  int32_t DataStart = 0;
  int32_t ECStart = 0;
  int32_t Mode = 0;
  int32_t Version = 0;
  int32_t ECLevel = 0;
  int32_t ModuleCount = 0;
  int32_t FunctionModules = 0;
  int32_t InfoModules = 0;
  int32_t DataModules = 0;
  int32_t Codewords = 0;
  int32_t RemainderBits = 0;
  int32_t ECCodewords[40][4];
  int32_t ECBlocks[40][4];
  // The matrix as one block of PixelRows x PixelRows cells, row by row;
  // empty before the first allocation and after ClearPattern. For reading:
  // the cells are written through Pixel() and the methods above, which
  // the next CreateQRPattern notices (see HeldLayout).
  std::vector<SPixelData> Pixels;
  int32_t PixelRows = 0;
  // Indices into Pixels of the data chain's cells, then the error correction
  // chain's, in walk order (written by AllocatePixelData; 177 x 177 < 65536).
  std::vector<uint16_t> ChainCells;

private:
  // The text in the code page; made once per CreateQRPattern.
  std::string ByteText;
  int CodePage;
  SCodePageReplacements Replacements;
  ESegmentation Segmentation = ESegmentation::Single;
  EEciMode EciMode = EEciMode::Off;
  // Of the call in progress: the optimal segmentation is used (Optimal, and
  // no mode request), and the ECI designator written (-1 none).
  bool UseOptimal = false;
  int32_t EciDesignator = -1;
  std::vector<SSegment> Segments;
  int32_t DataBits = 0;
  TSegmenter Segmenter;
  // Bits of the data stream in version (1 to 40) for the mode in Mode (the
  // optimum of its group where UseOptimal), ECI header included.
  int StreamBits(int version);

  // The matrix as bit lines for masking and scoring (about 26 KB), known to
  // the masking code only; made by the first BuildBitLines and kept from
  // symbol to symbol.
  struct SMaskWorkspace;
  struct SMaskWorkspaceDelete {
    void operator()(SMaskWorkspace* workspace) const;
  };
  std::unique_ptr<SMaskWorkspace, SMaskWorkspaceDelete> Workspace;

  // The shared layout (SymbolLayout.h) that AllocatePixelData copied the
  // matrix from; null when it built the matrix itself.
  const SSymbolLayout* Layout = nullptr;
  // The shared layout that Pixels and ChainCells hold, as the last complete
  // symbol left them: everything but the cells that every symbol writes
  // again (chain cells, format and version information, the Masked
  // variants of row 8 and column 8), so that the next symbol of the same
  // version and level copies nothing. Null after anything else wrote to
  // the matrix.
  const SSymbolLayout* HeldLayout = nullptr;
  // The shared layout of version and level 1 to 4, built on the second
  // request in the process; null on the first.
  static const SSymbolLayout* SharedLayout(int version, int level);
  static void BuildSharedLayout(int version, int level, SSymbolLayout& layout);
  // What AllocatePixelData does when no shared layout is to be had.
  void BuildPixelData(int version, int level, int& moduleCount, int& functionModules,
                      int& infoModules, int& dataModules, int& codewords, int& remainderBits);
  // Places count codewords (data, then error correction, in the order sent)
  // along the chains; from a shared layout also into Masked and the bit
  // lines, every chain cell written (the matrix may hold an earlier symbol).
  void PlaceCodewords(const uint8_t* codewords, int count);

  // Mirrors the finished matrix as bit lines, and fills Masked of every
  // cell for all eight masks, all in one pass before the mask loop (from a
  // shared layout, only what PlaceCodewords left).
  void BuildBitLines();
  // After the mask loop: the format information cells of row 8 and column 8
  // take each variant's own format bits.
  void StoreFormatVariants();
};

inline bool TQRPattern::GetPixelData(int row, int col, int& info) const {
  info = 0;
  if (!Ready || row < 0 || col < 0 || row >= ModuleCount || col >= ModuleCount) return false;
  const SPixelData& cell = Pixel(row, col);
  info = cell.Kind == SPixelData::KindFunction ? -1 : cell.BitNumber;
  return cell.Masked[BestMaskID] != 0;
}
