#include "SymbolRaster.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "QRPattern.h"

namespace {

const char* const kNoMemory = "not enough memory for the image";

// Sets count bits from bit first on in a row (most significant bit of each
// byte first): whole bytes by memset, the two partial bytes at the ends by mask.
void SetRowBits(uint8_t* line, int first, int count) {
  if (count <= 0) return;
  const int last = first + count;  // exclusive
  const int firstByte = first >> 3, lastByte = (last - 1) >> 3;
  const uint8_t headMask = static_cast<uint8_t>(0xFFu >> (first & 7));
  const uint8_t tailMask = static_cast<uint8_t>(0xFFu << (7 - ((last - 1) & 7)));
  if (firstByte == lastByte) {
    line[firstByte] |= headMask & tailMask;
    return;
  }
  line[firstByte] |= headMask;
  if (lastByte - firstByte > 1) std::memset(line + firstByte + 1, 0xFF, lastByte - firstByte - 1);
  line[lastByte] |= tailMask;
}

// The pixel row of module row row (0 to n - 1) into line, after quiet pixels
// of quiet zone: the image rule for one row of modules, shared by every form
// of the image. Each of its M pixel rows is a copy of this one.
void DrawModuleRow(const TQRPattern& pattern, int n, int m, int quiet, int row, uint8_t* line,
                   size_t lineBytes) {
  std::memset(line, 0, lineBytes);
  ForEachDarkRun(pattern, row, 0, n,
                 [&](int begin, int end) { SetRowBits(line, quiet + begin * m, (end - begin) * m); });
}


void AppendBigEndian32(std::string& bytes, uint32_t value) {
  const char b[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 8), static_cast<char>(value)};
  bytes.append(b, 4);
}

void AppendLittleEndian(std::string& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i));
}

uint32_t Crc32(uint32_t crc, const char* data, size_t length) {
  return static_cast<uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
}

// Appends a PNG chunk of type (four letters) and data with its length and CRC.
void AppendPngChunk(std::string& png, const char* type, const std::string& data) {
  AppendBigEndian32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.append(type, 4);
  png += data;
  AppendBigEndian32(png, Crc32(0, png.data() + start, png.size() - start));
}

// Deflates PNG rows straight into the IDAT chunk being built at the end of
// png, so that no filtered copy of the whole image is ever held.
class TPngDeflater {
public:
  explicit TPngDeflater(std::string& png) : Png(png) {}
  ~TPngDeflater() {
    if (Started) deflateEnd(&Stream);
  }
  // Level 6 is zlib's default: the symbol's repeated rows compress nearly as
  // well as at 9 (long matches end the search early) at a fraction of the time.
  // Each row repeats the one before it or one a module further up, so a
  // window of a few rows finds every match: the smallest window that holds
  // two rows, and a small hash, keep zlib's memory to a few kilobytes
  // instead of a quarter of a megabyte.
  bool Start(size_t rowBytes) {
    int windowBits = 9;
    while (windowBits < 15 && (size_t{1} << windowBits) < 2 * (rowBytes + 1)) ++windowBits;
    Started = deflateInit2(&Stream, 6, Z_DEFLATED, windowBits, 4, Z_DEFAULT_STRATEGY) == Z_OK;
    return Started;
  }
  // Feeds one row (filter byte included); flush Z_FINISH after the last row.
  bool Feed(const uint8_t* data, size_t length, int flush) {
    Stream.next_in = const_cast<Bytef*>(data);
    Stream.avail_in = static_cast<uInt>(length);
    int result = Z_OK;
    do {
      Stream.next_out = reinterpret_cast<Bytef*>(Output);
      Stream.avail_out = sizeof Output;
      result = deflate(&Stream, flush);
      if (result == Z_STREAM_ERROR) return false;
      Png.append(Output, sizeof Output - Stream.avail_out);
    } while (Stream.avail_out == 0);
    return flush != Z_FINISH || result == Z_STREAM_END;
  }

private:
  std::string& Png;
  z_stream Stream{};
  bool Started = false;
  char Output[16 * 1024];
};

uint8_t Alpha(uint32_t rgba) { return static_cast<uint8_t>(rgba); }

// Red, green and blue of 0xRRGGBBAA in that order.
std::string Rgb(uint32_t rgba) {
  return {static_cast<char>(rgba >> 24), static_cast<char>(rgba >> 16), static_cast<char>(rgba >> 8)};
}

bool BuildPng(const TQRPattern& pattern, int n, int m, int side, const SSymbolImageStyle& style,
              std::string& png) {
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  // Black on opaque white is greyscale (0 black, 1 white), the smallest
  // form; any other pair of colours is a palette of background (index 0)
  // and foreground (index 1). Either way 1 bit per pixel.
  const bool greyscale = style.Foreground == 0x000000FF && style.Background == 0xFFFFFFFF;
  png.assign(kSignature, 8);
  std::string header;
  AppendBigEndian32(header, static_cast<uint32_t>(side));  // width
  AppendBigEndian32(header, static_cast<uint32_t>(side));  // height
  // Bit depth 1, colour type 0 (greyscale) or 3 (palette), deflate,
  // adaptive filtering (every row uses filter 0, none), no interlace.
  header += std::string{'\x01', greyscale ? '\x00' : '\x03', '\x00', '\x00', '\x00'};
  AppendPngChunk(png, "IHDR", header);
  if (!greyscale) {
    AppendPngChunk(png, "PLTE", Rgb(style.Background) + Rgb(style.Foreground));
    if (Alpha(style.Background) != 0xFF || Alpha(style.Foreground) != 0xFF)
      AppendPngChunk(png, "tRNS", {static_cast<char>(Alpha(style.Background)),
                                   static_cast<char>(Alpha(style.Foreground))});
  }
  if (style.PixelsPerInch > 0) {
    std::string physical;
    const uint32_t perMetre = PixelsPerMetre(style.PixelsPerInch);
    AppendBigEndian32(physical, perMetre);  // x
    AppendBigEndian32(physical, perMetre);  // y
    physical += '\x01';                     // unit: the metre
    AppendPngChunk(png, "pHYs", physical);
  }

  const size_t idat = png.size();
  png.append(4, '\0');  // the length, set below
  png.append("IDAT", 4);
  TPngDeflater deflater(png);
  if (!deflater.Start((static_cast<size_t>(side) + 7) / 8)) throw std::bad_alloc();
  // Each row: filter byte 0, then the pixels; greyscale turns the raster's
  // bits over (PNG greyscale 1 is white), the palette takes them as they are.
  const uint8_t flip = greyscale ? 0xFF : 0x00;
  const size_t rowBytes = (static_cast<size_t>(side) + 7) / 8;
  std::vector<uint8_t> raster(rowBytes), row(1 + rowBytes, flip);
  row[0] = 0;
  const int quiet = style.Margin * m;
  auto feedRows = [&](int count, int flush) {
    for (int k = 0; k < count; ++k)
      if (!deflater.Feed(row.data(), row.size(), k + 1 == count ? flush : Z_NO_FLUSH)) return false;
    return true;
  };
  if (!feedRows(quiet, Z_NO_FLUSH)) return false;
  for (int r = 0; r < n; ++r) {
    DrawModuleRow(pattern, n, m, quiet, r, raster.data(), rowBytes);
    for (size_t i = 0; i < rowBytes; ++i) row[1 + i] = static_cast<uint8_t>(raster[i] ^ flip);
    if (!feedRows(m, Z_NO_FLUSH)) return false;
  }
  std::fill(row.begin() + 1, row.end(), flip);
  if (quiet > 0) {
    if (!feedRows(quiet, Z_FINISH)) return false;
  } else if (!deflater.Feed(nullptr, 0, Z_FINISH)) {
    return false;
  }

  const size_t dataLength = png.size() - idat - 8;
  if (dataLength > 0x7FFFFFFFu) throw std::bad_alloc();  // beyond a PNG chunk
  for (int i = 0; i < 4; ++i) png[idat + i] = static_cast<char>(dataLength >> (24 - 8 * i));
  AppendBigEndian32(png, Crc32(0, png.data() + idat + 4, dataLength + 4));
  AppendPngChunk(png, "IEND", {});
  return true;
}

}  // namespace

int SymbolModuleCount(const TQRPattern& pattern) {
  int mode = 0, version = 0, moduleCount = 0;
  pattern.GetQRModeSize(mode, version, moduleCount);
  return std::max(moduleCount, 0);
}

int DarkRunEnd(const TQRPattern& pattern, int row, int col, int end) {
  int info = 0;
  while (col < end && pattern.GetPixelData(row, col, info)) ++col;
  return col;
}

int SymbolImageSide(int moduleCount, int multiplier, int margin) {
  const int n = std::max(moduleCount, 0);
  return SymbolSideDrawable(n, multiplier, margin)
             ? static_cast<int>(SymbolSide64(n, multiplier, margin))
             : 0;
}

int CheckedSymbolSide(int n, int multiplier, int margin, std::string& reason) {
  const int side = SymbolImageSide(n, multiplier, margin);
  if (side > 0) return side;
  reason = multiplier <= 0 ? "the image is empty (multiplier " + std::to_string(multiplier) + ")"
         : margin < 0 ? "the quiet zone cannot be negative (margin " + std::to_string(margin) + ")"
         : !SymbolSideDrawable(n, multiplier, margin)
             ? "the image would be larger than " + std::to_string(kMaxSymbolSide) +
                   " pixels a side (multiplier " + std::to_string(multiplier) + ")"
             : SymbolSide64(n, multiplier, margin) == 0 ? "the image is empty (no modules and no quiet zone)"
             : kNoMemory;
  return 0;
}

long long RoundHalfAway(double value) {
  if (!(value == value)) return 0;
  const double magnitude = value < 0 ? -value : value;
  if (magnitude >= 4611686018427387904.0) return value < 0 ? -4611686018427387904LL : 4611686018427387904LL;
  // The fraction of a value below 2^62 is exact.
  const long long whole = static_cast<long long>(magnitude);
  const long long rounded = magnitude - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
  return value < 0 ? -rounded : rounded;
}

uint32_t PixelsPerMetre(double pixelsPerInch) {
  const double perMetre = pixelsPerInch / 0.0254;
  if (!(perMetre >= 0.5)) return 1;  // NaN too
  return perMetre >= 2147483647.0 ? 2147483647u : static_cast<uint32_t>(RoundHalfAway(perMetre));
}

size_t SymbolRasterBytesPerLine(int side) {
  return side <= 0 ? 0 : (static_cast<size_t>(side) + 31) / 32 * 4;
}

void DrawSymbolRaster(const TQRPattern& pattern, int multiplier, uint8_t* bits,
                      size_t bytesPerLine, int margin) {
  const int n = SymbolModuleCount(pattern);
  const int side = SymbolImageSide(n, multiplier, margin);
  if (side <= 0) return;
  const int m = multiplier;
  const int quiet = margin * m;
  auto line = [&](int y) { return bits + static_cast<size_t>(y) * bytesPerLine; };
  for (int y = 0; y < quiet; ++y) {
    std::memset(line(y), 0, bytesPerLine);
    std::memset(line(side - 1 - y), 0, bytesPerLine);
  }
  for (int row = 0; row < n; ++row) {
    uint8_t* first = line(quiet + row * m);
    DrawModuleRow(pattern, n, m, quiet, row, first, bytesPerLine);
    for (int k = 1; k < m; ++k) std::memcpy(line(quiet + row * m + k), first, bytesPerLine);
  }
}

bool RenderSymbolRaster(const TQRPattern& pattern, int multiplier, SSymbolRaster& raster,
                        std::string& reason, int margin) {
  raster = {};
  const int side = CheckedSymbolSide(SymbolModuleCount(pattern), multiplier, margin, reason);
  if (side == 0) return false;
  const size_t bytesPerLine = SymbolRasterBytesPerLine(side);
  try {
    raster.Bits.resize(bytesPerLine * static_cast<size_t>(side));
  } catch (const std::bad_alloc&) {
    reason = kNoMemory;
    return false;
  } catch (const std::length_error&) {
    reason = kNoMemory;
    return false;
  }
  raster.Side = side;
  raster.BytesPerLine = bytesPerLine;
  DrawSymbolRaster(pattern, multiplier, raster.Bits.data(), bytesPerLine, margin);
  return true;
}

bool SymbolBmpFile(const TQRPattern& pattern, int multiplier, std::string& bytes,
                   std::string& reason, const SSymbolImageStyle& style) {
  bytes.clear();
  const int n = SymbolModuleCount(pattern);
  const int side = CheckedSymbolSide(n, multiplier, style.Margin, reason);
  if (side == 0) return false;
  if (Alpha(style.Foreground) != 0xFF || Alpha(style.Background) != 0xFF) {
    reason = "a BMP file has no transparency; use PNG or SVG";
    return false;
  }
  const size_t stride = SymbolRasterBytesPerLine(side);
  constexpr uint32_t kHeaderBytes = 14 + 40 + 8;  // file header, info header, two colours
  const uint64_t pixelBytes = uint64_t{stride} * static_cast<uint64_t>(side);
  if (kHeaderBytes + pixelBytes > UINT32_MAX) {
    reason = kNoMemory;
    return false;
  }
  try {
    bytes.reserve(kHeaderBytes + pixelBytes);
    bytes += "BM";
    AppendLittleEndian(bytes, static_cast<uint32_t>(kHeaderBytes + pixelBytes), 4);
    AppendLittleEndian(bytes, 0, 4);  // reserved
    AppendLittleEndian(bytes, kHeaderBytes, 4);  // offset of the pixels
    AppendLittleEndian(bytes, 40, 4);  // BITMAPINFOHEADER
    AppendLittleEndian(bytes, static_cast<uint32_t>(side), 4);  // width
    AppendLittleEndian(bytes, static_cast<uint32_t>(side), 4);  // height > 0: rows bottom up
    AppendLittleEndian(bytes, 1, 2);  // planes
    AppendLittleEndian(bytes, 1, 2);  // bits per pixel
    AppendLittleEndian(bytes, 0, 4);  // no compression
    AppendLittleEndian(bytes, static_cast<uint32_t>(pixelBytes), 4);
    // Without a resolution of its own the file says 96 pixels an inch (3780
    // a metre), what viewers assume anyway.
    const uint32_t perMetre = style.PixelsPerInch > 0 ? PixelsPerMetre(style.PixelsPerInch) : 3780;
    AppendLittleEndian(bytes, perMetre, 4);
    AppendLittleEndian(bytes, perMetre, 4);
    AppendLittleEndian(bytes, 2, 4);  // colours in the palette
    AppendLittleEndian(bytes, 0, 4);  // all of them important
    // 0 background, 1 foreground, each as blue, green, red, 0.
    for (uint32_t colour : {style.Background, style.Foreground}) {
      const std::string rgb = Rgb(colour);
      bytes += {rgb[2], rgb[1], rgb[0], '\0'};
    }

    const int m = multiplier;
    const int quiet = style.Margin * m;
    const size_t quietBytes = stride * static_cast<size_t>(quiet);
    std::vector<uint8_t> line(stride);
    bytes.append(quietBytes, '\0');
    for (int row = n - 1; row >= 0; --row) {
      DrawModuleRow(pattern, n, m, quiet, row, line.data(), stride);
      for (int k = 0; k < m; ++k) bytes.append(reinterpret_cast<const char*>(line.data()), stride);
    }
    bytes.append(quietBytes, '\0');
  } catch (const std::bad_alloc&) {
    std::string().swap(bytes);
    reason = kNoMemory;
    return false;
  }
  return true;
}

bool SymbolPngFile(const TQRPattern& pattern, int multiplier, std::string& bytes,
                   std::string& reason, const SSymbolImageStyle& style) {
  bytes.clear();
  const int n = SymbolModuleCount(pattern);
  const int side = CheckedSymbolSide(n, multiplier, style.Margin, reason);
  if (side == 0) return false;
  bool built = false;
  try {
    built = BuildPng(pattern, n, multiplier, side, style, bytes);
    if (!built) reason = "cannot compress the image";
  } catch (const std::bad_alloc&) {
    reason = kNoMemory;
  } catch (const std::length_error&) {
    reason = kNoMemory;
  }
  if (!built) std::string().swap(bytes);
  return built;
}
