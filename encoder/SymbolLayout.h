// What the encoder keeps of a version and level once it has built it, and
// the bit-line workspace of the masking code. Internal to the encoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BitLine.h"
#include "QRPattern.h"

// A chain cell's Value and Masked are neighbours, written as one 16-bit
// word (Value the low byte on a little-endian processor).
static_assert(offsetof(SPixelData, Masked) == offsetof(SPixelData, Value) + 1);

// The matrix of a version and level before any codeword is placed: built
// once per process (on the second request, so that a process that makes one
// symbol holds a single matrix), read-only after that and shared by every
// object and thread, so that a new symbol copies it instead of laying out
// the function patterns and walking the chains again.
struct SSymbolLayout {
  int32_t ModuleCount = 0, FunctionModules = 0, InfoModules = 0, DataModules = 0;
  int32_t Codewords = 0, RemainderBits = 0, DataStart = 0, ECStart = 0;
  // The cells as AllocatePixelData leaves them, Masked already holding the
  // eight variants of the matrix as it stands: function modules as they are
  // (the format and version areas light), free cells light, that is the
  // eight mask conditions. Placing a dark module inverts its eight bits.
  std::vector<SPixelData> Pixels;
  std::vector<uint16_t> ChainCells;
  // Each chain place as its cell (an index into Pixels, the low 16 bits)
  // and its bit in the value rows' words (the high 16 bits: (row x 3 +
  // column / 64) x 64 + column mod 64).
  std::vector<uint32_t> ChainPlaces;
  // Each chain place as the byte offset in Pixels of its cell's Value, and
  // the cell's Value and Masked light (Masked the eight mask conditions, the
  // high byte): a symbol that finds the matrix still holding an earlier
  // symbol writes every chain cell from these, in one 16-bit store each.
  std::vector<uint32_t> ChainOffsets;
  std::vector<uint16_t> ChainLights;
  // Each codeword (by its first place) whose eight places make a 2 x 4
  // block, the pattern of most of them: right cell, left cell, then the
  // next row up or down, four rows, both columns in one 64-bit word. Then
  // kCodewordBlock, kCodewordUpward where the rows go up, the left
  // column's bit in that word (bits 16 to 21), and the word index of the
  // first row (the low 16 bits); 0 for any other codeword.
  std::vector<uint32_t> CodewordBlocks;
  // The same blocks for the value columns, where the four rows lie in one
  // word of each column: flags as above, the first row's bit in that word
  // (bits 16 to 21) and the right column's word index (the low 16 bits;
  // the left column's is 3 less); 0 for any other codeword.
  std::vector<uint32_t> CodewordColumns;
  // Each chain place's bit in the value columns' words: (column x 3 +
  // row / 64) x 64 + row mod 64.
  std::vector<uint16_t> ChainColumnBits;
  // Up to this many modules a side the value columns are placed like the
  // rows; a larger symbol's are transposed from the rows, which is faster
  // there (measured at 21, 57 and 177 modules).
  static constexpr int kPlacedColumnsModules = 32;
  static constexpr uint32_t kCodewordBlock = 1u << 31, kCodewordUpward = 1u << 30;
  // Function modules dark (format and version areas light) and free cells,
  // as bit lines by rows and by columns.
  std::vector<SBitLine> ValueRows, ValueCols, FreeRows, FreeCols;
};

// Bit-line views of the matrix, rebuilt per symbol: unmasked modules and
// free cells, by rows and by columns; the masked variant being scored, by
// rows and by columns; and row 8 and column 8 of every variant (where each
// keeps its own format information).
struct TQRPattern::SMaskWorkspace {
  std::array<SBitLine, kMaxModules> ValueRows, ValueCols, FreeRows, FreeCols;
  std::array<SBitLine, kMaxModules> MaskedRows, MaskedCols;
  std::array<SBitLine, 8> FormatRows, FormatCols;
  // The format information that the value lines hold; -1 while they hold
  // the format modules and the dark module light, as BuildBitLines leaves them.
  int Format = -1;
};

// Where bit i of the format information (bit 14 - i of its word, the first
// sent first) goes; a negative entry e stands for n + e in a symbol of n
// modules. The first copy runs up column 8 from the bottom, then along row 8
// to the right edge; the second around the top-left finder, skipping the
// timing cells (6, 8) and (8, 6).
inline constexpr int kFormatFirstRow[15] = {-1, -2, -3, -4, -5, -6, -7, 8, 8, 8, 8, 8, 8, 8, 8};
inline constexpr int kFormatFirstCol[15] = {8, 8, 8, 8, 8, 8, 8, -8, -7, -6, -5, -4, -3, -2, -1};
inline constexpr int kFormatSecondRow[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};
inline constexpr int kFormatSecondCol[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};

// The 15 bits of format information of level 1 to 4 (L, M, Q, H) and mask 0
// to 7, masked, the first sent in bit 14: from a table.
int FormatInformation(int level, int mask);
