// Codeword placement: eight modules along a placement chain per codeword.
#include "QRPattern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "ConsistencyMessage.h"
#include "SymbolLayout.h"

namespace {

// Value and Masked of eight cells as 16-bit pairs (Value the low byte).
typedef uint16_t TCellPairs8 __attribute__((vector_size(16)));

// For each codeword, its bits in the right and the left column of a 2 x 4
// block (low and high nibble), from the block's first row down: [0] for a
// block walked downwards (the first sent bit in the first row), [1] for one
// walked upwards (the first sent bit in the last row).
constexpr auto kColumnNibbles = [] {
  std::array<std::array<uint8_t, 256>, 2> nibbles{};
  for (int codeword = 0; codeword < 256; ++codeword) {
    for (int i = 0; i < 4; ++i) {
      const int down = 3 - i, up = i;  // the block row (of 4) that bit pair 3 - i lands in
      const int right = (codeword >> (2 * i + 1)) & 1, left = (codeword >> (2 * i)) & 1;
      nibbles[0][codeword] |= static_cast<uint8_t>(right << down | left << (down + 4));
      nibbles[1][codeword] |= static_cast<uint8_t>(right << up | left << (up + 4));
    }
  }
  return nibbles;
}();

// For each codeword, what its eight bits do to the pairs of their cells,
// the first sent first: 0 where light, 0xFF01 where dark (Value 1, all
// eight masked variants inverted).
constexpr auto kDarkCells = [] {
  std::array<std::array<uint16_t, 8>, 256> rows{};
  for (int codeword = 0; codeword < 256; ++codeword)
    for (int b = 0; b < 8; ++b) rows[codeword][b] = (codeword >> (7 - b)) & 1 ? 0xFF01 : 0;
  return rows;
}();

}  // namespace

int TQRPattern::PutCode(int& row, int& col, unsigned char codeword) {
  if (row < 0 || col < 0) return 1;
  for (int b = 7; b >= 0; --b) {
    SPixelData& cell = Pixel(row, col);
    cell.Value = (codeword >> b) & 1;
    row = cell.NextRow;
    col = cell.NextCol;
    if (b > 0 && (row < 0 || col < 0)) return 1;
  }
  return 0;
}

int TQRPattern::PutChainCode(int& place, int end, unsigned char codeword) {
  HeldLayout = nullptr;
  for (int b = 7; b >= 0; --b) {
    if (place >= end) return 1;
    Pixels[ChainCells[place++]].Value = (codeword >> b) & 1;
  }
  return 0;
}

void TQRPattern::PlaceCodewords(const uint8_t* codewords, int count) {
  const int end = 8 * count;
  if (!Layout) {
    int place = 0;
    for (int k = 0; k < count; ++k)
      if (PutChainCode(place, end, codewords[k]) != 0) ShowConsistencyMessage("Huh?5");
    return;
  }
  // From a shared layout: each chain cell takes its module and its eight
  // masked variants (inverted where dark), and each module goes into the
  // value rows, so that no later pass over the matrix is needed. Every
  // chain cell is written: the matrix may hold an earlier symbol.
  if (static_cast<size_t>(end) > ChainCells.size()) {
    ShowConsistencyMessage("Huh?5");
    return;
  }
  if (!Workspace) Workspace.reset(new SMaskWorkspace);
  SBitLine* rows = Workspace->ValueRows.data();
  std::copy(Layout->ValueRows.begin(), Layout->ValueRows.end(), rows);
  uint64_t* words = &rows[0].W[0];
  const bool placeColumns = ModuleCount <= SSymbolLayout::kPlacedColumnsModules;
  SBitLine* columns = Workspace->ValueCols.data();
  if (placeColumns) std::copy(Layout->ValueCols.begin(), Layout->ValueCols.end(), columns);
  uint64_t* columnWords = &columns[0].W[0];
  const uint32_t* columnBlocks = Layout->CodewordColumns.data();
  const uint16_t* columnBits = Layout->ChainColumnBits.data();
  const uint32_t* places = Layout->ChainPlaces.data();
  SPixelData* pixels = Pixels.data();
  // Value and Masked of a codeword's eight cells at once: the layout's
  // light pairs XOR the codeword's row of kDarkCells, then a 16-bit store
  // each.
  static_assert(std::endian::native == std::endian::little);
  const uint32_t* offsets = Layout->ChainOffsets.data();
  const uint16_t* lights = Layout->ChainLights.data();
  const uint32_t* blocks = Layout->CodewordBlocks.data();
  auto* bytes = reinterpret_cast<unsigned char*>(pixels);
  auto place = [&]<bool PlaceColumns>() {
    for (int k = 0; k < count; ++k, offsets += 8, lights += 8, places += 8, columnBits += 8) {
      const unsigned codeword = codewords[k];
      TCellPairs8 cells, dark;
      std::memcpy(&cells, lights, sizeof cells);
      std::memcpy(&dark, kDarkCells[codeword].data(), sizeof dark);
      cells ^= dark;
      for (int b = 0; b < 8; ++b) {
        const uint16_t pair = cells[b];  // a vector lane has no address
        std::memcpy(bytes + offsets[b], &pair, 2);
      }
      // The value columns: a 2 x 4 block within one word of each column
      // takes a nibble in each, any other codeword a bit a place.
      if constexpr (PlaceColumns) {
        const uint32_t columnBlock = columnBlocks[k];
        if (columnBlock & SSymbolLayout::kCodewordBlock) {
          const uint8_t nibbles = kColumnNibbles[columnBlock & SSymbolLayout::kCodewordUpward ? 1 : 0][codeword];
          const int shift = (columnBlock >> 16) & 63;
          uint64_t* right = columnWords + (columnBlock & 0xFFFF);
          right[0] |= uint64_t{nibbles & 0xFu} << shift;
          right[-3] |= static_cast<uint64_t>(nibbles >> 4) << shift;
        } else {
          for (int b = 0; b < 8; ++b)
            columnWords[columnBits[b] >> 6] |= uint64_t{(codeword >> (7 - b)) & 1} << (columnBits[b] & 63);
        }
      }
      // The value rows: a 2 x 4 block takes two bits a row (the right
      // column's the higher), any other codeword a bit a place.
      const uint32_t block = blocks[k];
      if (block & SSymbolLayout::kCodewordBlock) {
        uint64_t* word = words + (block & 0xFFFF);
        const ptrdiff_t step = block & SSymbolLayout::kCodewordUpward ? -3 : 3;
        const int shift = (block >> 16) & 63;
        for (int i = 0; i < 4; ++i, word += step) *word |= uint64_t{(codeword >> (6 - 2 * i)) & 3} << shift;
        continue;
      }
      for (int b = 0; b < 8; ++b)
        words[places[b] >> 22] |= uint64_t{(codeword >> (7 - b)) & 1} << ((places[b] >> 16) & 63);
    }
  };
  if (placeColumns) place.template operator()<true>();
  else place.template operator()<false>();
}
