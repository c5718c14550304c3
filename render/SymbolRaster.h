// A finished symbol as a 1-bit raster and as BMP and PNG files, without Qt:
// the command line links this alone, and the Qt image of SymbolRender.h is
// drawn by the same code.
//
// Image rule: a white quiet zone of four modules on every side, then each
// module an M x M square (M = multiplier, pixels per module), black when
// dark, white when light; the side is (moduleCount + 8) x M pixels. Pixel
// (x, y) is the module at (y / M - 4, x / M - 4). While the encoder holds no
// complete symbol every module reads light.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TQRPattern;

// Modules of quiet zone on each side of the symbol.
constexpr int kQuietZoneModules = 4;

// ---- Modules ---------------------------------------------------------------

// Modules a side of the symbol as the encoder reports it; never negative.
int SymbolModuleCount(const TQRPattern& pattern);

// End (exclusive, at most end) of the run of dark modules of row that starts
// at col; col itself when that module is light.
int DarkRunEnd(const TQRPattern& pattern, int row, int col, int end);

// Calls visit(begin, end) for each run of dark modules [begin, end) of row
// between the columns first and end (exclusive), left to right: every form
// of the image draws a row this way.
template <class Visit>
void ForEachDarkRun(const TQRPattern& pattern, int row, int first, int end, Visit&& visit) {
  for (int col = first; col < end;) {
    const int runEnd = DarkRunEnd(pattern, row, col, end);
    if (runEnd > col) {
      visit(col, runEnd);
      col = runEnd;
    } else {
      ++col;
    }
  }
}

// ---- Image size ------------------------------------------------------------

// The largest side, in pixels, of any image of a symbol that the programs
// draw, copy or write: Qt's raster paint engine works in 16-bit device
// coordinates for much of its clipping, and every image format here holds it.
constexpr int kMaxSymbolSide = 32767;

// (moduleCount + 8) x multiplier without overflow; 0 for a multiplier of 0
// or less.
constexpr int64_t SymbolSide64(int moduleCount, int multiplier) {
  return multiplier <= 0 ? 0 : (int64_t{moduleCount} + 2 * kQuietZoneModules) * multiplier;
}

// True when the image of a symbol of moduleCount at multiplier stays within
// kMaxSymbolSide (an empty image, multiplier 0 or less, counts as drawable).
constexpr bool SymbolSideDrawable(int moduleCount, int multiplier) {
  return SymbolSide64(moduleCount, multiplier) <= kMaxSymbolSide;
}

// The largest multiplier whose image a symbol of moduleCount can have.
constexpr int MaxMultiplier(int moduleCount) {
  return kMaxSymbolSide / (moduleCount + 2 * kQuietZoneModules);
}

// ---- Raster ----------------------------------------------------------------

// Pixels a side of the image: (moduleCount + 8) x multiplier; 0 when the
// multiplier is 0 or less or the side would be larger than kMaxSymbolSide.
int SymbolImageSide(int moduleCount, int multiplier);

// Bytes a raster row takes: the side's bits rounded up to whole 32-bit
// words, as BMP rows and Qt's 1-bit images lay them out.
size_t SymbolRasterBytesPerLine(int side);

// Draws the image into bits: side rows top down, bytesPerLine bytes apart
// (at least (side + 7) / 8), one bit a pixel, the most significant bit of a
// byte first, 1 black and 0 white. Bits past the side in a row are 0.
void DrawSymbolRaster(const TQRPattern& pattern, int multiplier, uint8_t* bits,
                      size_t bytesPerLine);

// The image as a raster of its own.
struct SSymbolRaster {
  int Side = 0;              // pixels a side; 0 for no image
  size_t BytesPerLine = 0;   // SymbolRasterBytesPerLine(Side)
  std::vector<uint8_t> Bits; // Side rows of BytesPerLine bytes, as DrawSymbolRaster
};

// False, with reason set and the raster empty, when there is no image (the
// multiplier is 0 or less) or the memory for it cannot be had.
bool RenderSymbolRaster(const TQRPattern& pattern, int multiplier, SSymbolRaster& raster,
                        std::string& reason);

// ---- Image files -----------------------------------------------------------

// The image as a 1-bit BMP file (palette white, black; rows bottom up, each
// padded to 4 bytes) or a 1-bit greyscale PNG file (deflated by zlib), whole
// in bytes. False, with reason set and bytes empty, as RenderSymbolRaster.
// Neither keeps more than one module row of pixels beside the file itself.
bool SymbolBmpFile(const TQRPattern& pattern, int multiplier, std::string& bytes,
                   std::string& reason);
bool SymbolPngFile(const TQRPattern& pattern, int multiplier, std::string& bytes,
                   std::string& reason);
