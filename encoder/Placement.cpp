// Codeword placement: eight modules along a placement chain per codeword.
#include "QRPattern.h"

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
  for (int b = 7; b >= 0; --b) {
    if (place >= end) return 1;
    Pixels[ChainCells[place++]].Value = (codeword >> b) & 1;
  }
  return 0;
}
