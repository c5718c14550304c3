// A finished symbol as a 1-bit raster and as BMP and PNG files, without Qt:
// the command line links this alone, and the Qt image of SymbolRender.h is
// drawn by the same code.
//
// Image rule: a white quiet zone of four modules on every side, then each
// module an M x M square (M = multiplier, pixels per module), black when
// dark, white when light; the side is (moduleCount + 8) x M pixels. Pixel
// (x, y) is the module at (y / M - 4, x / M - 4). While the encoder holds no
// complete symbol every module reads light. An image style (below) may give
// the quiet zone another width and the modules other colours; the default
// style is this rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TQRPattern;

// Modules of quiet zone on each side of the symbol: what readers need, and
// the width of every image unless a style asks for another.
constexpr int kQuietZoneModules = 4;

// How an image of the symbol is drawn besides its modules, and what physical
// size its file records. The default is the image rule: a white quiet zone of
// four modules, black modules, no recorded size (BMP then says 96 dpi).
struct SSymbolImageStyle {
  int Margin = kQuietZoneModules;    // modules of quiet zone on each side, 0 or more
  double PixelsPerInch = 0;          // resolution recorded in the file; 0: none
  uint32_t Foreground = 0x000000FF;  // dark modules, 0xRRGGBBAA
  uint32_t Background = 0xFFFFFFFF;  // light modules and quiet zone, 0xRRGGBBAA
  // An exact physical size for the vector types (SVG, PDF, EPS), in points
  // (1/72 inch): the whole side with the quiet zone, or one module; 0 none.
  // The side wins over the module; either wins over PixelsPerInch.
  double SidePoints = 0;
  double ModulePoints = 0;
};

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

// (moduleCount + 2 x margin) x multiplier without overflow; 0 for a
// multiplier of 0 or less or a negative margin.
constexpr int64_t SymbolSide64(int moduleCount, int multiplier, int margin = kQuietZoneModules) {
  return multiplier <= 0 || margin < 0
             ? 0
             : (int64_t{moduleCount} + 2 * int64_t{margin}) * multiplier;
}

// True when the image of a symbol of moduleCount at multiplier with a quiet
// zone of margin modules stays within kMaxSymbolSide (an empty image,
// multiplier 0 or less, counts as drawable).
constexpr bool SymbolSideDrawable(int moduleCount, int multiplier,
                                  int margin = kQuietZoneModules) {
  return SymbolSide64(moduleCount, multiplier, margin) <= kMaxSymbolSide;
}

// The largest multiplier whose image a symbol of moduleCount with a quiet
// zone of margin modules can have; 0 when not even 1 fits, kMaxSymbolSide
// for an image of no modules at all.
constexpr int MaxMultiplier(int moduleCount, int margin = kQuietZoneModules) {
  const int64_t modules = int64_t{moduleCount} + 2 * int64_t{margin < 0 ? 0 : margin};
  return modules <= 0 ? kMaxSymbolSide : static_cast<int>(kMaxSymbolSide / modules);
}

// ---- Raster ----------------------------------------------------------------

// Pixels a side of the image: (moduleCount + 2 x margin) x multiplier; 0 when
// the multiplier is 0 or less, the margin negative or the side would be
// larger than kMaxSymbolSide.
int SymbolImageSide(int moduleCount, int multiplier, int margin = kQuietZoneModules);

// SymbolImageSide, or 0 with reason set to why there is no image: an empty
// one (multiplier 0 or less), a negative margin, or one beyond
// kMaxSymbolSide. Every file writer refuses with these words.
int CheckedSymbolSide(int moduleCount, int multiplier, int margin, std::string& reason);

// Bytes a raster row takes: the side's bits rounded up to whole 32-bit
// words, as BMP rows and Qt's 1-bit images lay them out.
size_t SymbolRasterBytesPerLine(int side);

// Draws the image into bits: side rows top down, bytesPerLine bytes apart
// (at least (side + 7) / 8), one bit a pixel, the most significant bit of a
// byte first, 1 dark and 0 light (quiet zone included), with a quiet zone of
// margin modules. Bits past the side in a row are 0.
void DrawSymbolRaster(const TQRPattern& pattern, int multiplier, uint8_t* bits,
                      size_t bytesPerLine, int margin = kQuietZoneModules);

// The image as a raster of its own.
struct SSymbolRaster {
  int Side = 0;              // pixels a side; 0 for no image
  size_t BytesPerLine = 0;   // SymbolRasterBytesPerLine(Side)
  std::vector<uint8_t> Bits; // Side rows of BytesPerLine bytes, as DrawSymbolRaster
};

// False, with reason set and the raster empty, when there is no image (the
// multiplier is 0 or less, the margin negative) or the memory for it cannot
// be had.
bool RenderSymbolRaster(const TQRPattern& pattern, int multiplier, SSymbolRaster& raster,
                        std::string& reason, int margin = kQuietZoneModules);

// ---- Image files -----------------------------------------------------------

// The image as a 1-bit BMP file or a 1-bit PNG file (deflated by zlib), whole
// in bytes, drawn and sized as style says. False, with reason set and bytes
// empty, as RenderSymbolRaster, and for BMP when a colour is not opaque.
// Neither keeps more than one module row of pixels beside the file itself.
//
// BMP: palette background, foreground; rows bottom up, each padded to 4
// bytes; pixels per metre from style.PixelsPerInch, else 3780 (96 dpi).
// PNG: black modules on opaque white give a greyscale image (0 black,
// 1 white); other colours a palette image (background, foreground) with a
// tRNS chunk when either is not opaque. A pHYs chunk (pixels per metre)
// records style.PixelsPerInch when it is above 0.
bool SymbolBmpFile(const TQRPattern& pattern, int multiplier, std::string& bytes,
                   std::string& reason, const SSymbolImageStyle& style = {});
bool SymbolPngFile(const TQRPattern& pattern, int multiplier, std::string& bytes,
                   std::string& reason, const SSymbolImageStyle& style = {});

// Pixels per metre for a resolution in pixels per inch, as BMP and PNG record
// it: rounded, at least 1, at most 2^31 - 1.
uint32_t PixelsPerMetre(double pixelsPerInch);

// value rounded to the nearest whole number, halves away from zero, as
// std::llround does for |value| below 2^62, without the maths library (the
// command line links none). NaN gives 0.
long long RoundHalfAway(double value);
