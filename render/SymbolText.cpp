#include "SymbolText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "QRPattern.h"
#include "SymbolRaster.h"
#include "SymbolVector.h"  // SymbolSidePoints

namespace {

bool IsDark(const TQRPattern& pattern, int row, int col) {
  int info = 0;
  return pattern.GetPixelData(row, col, info);
}

template <typename... TArgs>
std::string Format(const char* format, TArgs... args) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

// value with three decimals, '.' as the point whatever the locale (SVG
// numbers): "41.910".
std::string Thousandths(double value) {
  const long long thousandths = RoundHalfAway(value * 1000);
  return Format("%lld.%03lld", thousandths / 1000, thousandths % 1000);
}

// fill="#rrggbb", with fill-opacity="0.502" when the colour 0xRRGGBBAA is
// not opaque.
std::string SvgFill(uint32_t rgba) {
  std::string fill = Format(" fill=\"#%06x\"", static_cast<unsigned>(rgba >> 8));
  if (const unsigned alpha = rgba & 0xFF; alpha != 0xFF)
    fill += " fill-opacity=\"" + Thousandths(alpha / 255.0) + '"';
  return fill;
}

}  // namespace

std::string SymbolSvgText(const TQRPattern& pattern, int multiplier,
                          const SSymbolImageStyle& style) {
  const int n = SymbolModuleCount(pattern);
  const int margin = std::max(style.Margin, 0);
  const std::string modules = std::to_string(n + 2 * margin);
  const int pixels = SymbolImageSide(n, multiplier, margin);
  const std::string side =
      style.SidePoints > 0 || style.ModulePoints > 0
          ? Thousandths(SymbolSidePoints(n, multiplier, style) * 25.4 / 72) + "mm"
      : style.PixelsPerInch > 0 ? Thousandths(pixels * 25.4 / style.PixelsPerInch) + "mm"
                                : std::to_string(pixels);
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + side +
         "\" height=\"" + side + "\" viewBox=\"0 0 " + modules + ' ' + modules +
         "\" shape-rendering=\"crispEdges\">\n";
  if (static_cast<uint8_t>(style.Background) != 0)
    svg += "<rect x=\"0\" y=\"0\" width=\"" + modules + "\" height=\"" + modules + "\"" +
           SvgFill(style.Background) + "/>\n";
  svg += "<path" + SvgFill(style.Foreground) + " d=\"";
  bool first = true;
  for (int row = 0; row < n; ++row) {
    ForEachDarkRun(pattern, row, 0, n, [&](int begin, int end) {
      const std::string length = std::to_string(end - begin);
      if (!first) svg += ' ';
      first = false;
      svg += 'M' + std::to_string(margin + begin) + ',' + std::to_string(margin + row) + 'h' +
             length + "v1h-" + length + 'z';
    });
  }
  svg += "\"/>\n</svg>\n";
  return svg;
}

std::string SymbolMatrixText(const TQRPattern& pattern) {
  const int n = SymbolModuleCount(pattern);
  std::string text;
  text.reserve(static_cast<size_t>(n) * (n + 1));
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) text += IsDark(pattern, row, col) ? '1' : '0';
    text += '\n';
  }
  return text;
}

std::string SymbolTerminalText(const TQRPattern& pattern, int margin, bool inverted) {
  const int n = SymbolModuleCount(pattern);
  margin = std::max(margin, 0);
  const int sideModules = n + 2 * margin;
  // True when the module at (row, col) of the symbol with its quiet zone
  // prints as a block: the light ones, or the dark ones when inverted. Rows
  // below the last one belong to no module and show the terminal's background.
  auto block = [&](int row, int col) {
    if (row >= sideModules) return false;
    const int r = row - margin, c = col - margin;
    const bool light = r < 0 || c < 0 || r >= n || c >= n || !IsDark(pattern, r, c);
    return light != inverted;
  };
  static const char* const kCells[4] = {
      " ",             // neither half a block: background
      "\u2584",        // lower half
      "\u2580",        // upper half
      "\u2588",        // both: full block
  };
  std::string text;
  for (int row = 0; row < sideModules; row += 2) {
    for (int col = 0; col < sideModules; ++col)
      text += kCells[(block(row, col) ? 2 : 0) | (block(row + 1, col) ? 1 : 0)];
    text += '\n';
  }
  return text;
}

std::string SymbolAnsiText(const TQRPattern& pattern, int margin) {
  const int n = SymbolModuleCount(pattern);
  margin = std::max(margin, 0);
  const int side = n + 2 * margin;
  // Black (40) and white (47) backgrounds, each module two columns wide, so
  // that it reads whatever the terminal's own colours; a colour is written
  // only where it changes, and reset at the end of each line.
  std::string text;
  for (int row = 0; row < side; ++row) {
    int colour = -1;
    for (int col = 0; col < side; ++col) {
      const int r = row - margin, c = col - margin;
      const int dark = r >= 0 && c >= 0 && r < n && c < n && IsDark(pattern, r, c) ? 1 : 0;
      if (dark != colour) text += dark ? "\x1b[40m" : "\x1b[47m";
      colour = dark;
      text += "  ";
    }
    text += "\x1b[0m\n";
  }
  return text;
}

std::string SymbolModeName(int mode) {
  switch (mode) {
    case 1: return "Numeric mode";
    case 2: return "Alpha-Numeric mode";
    case 3: return "8bit-Byte mode";
    case 4: return "Kanji mode";
    case 5: return "Mixed mode";
    default: return {};
  }
}

bool SymbolUsesSegmentsOrEci(const TQRPattern& pattern) {
  return pattern.Ready && (pattern.GetSegments().size() > 1 || pattern.GetEciDesignator() >= 0);
}

std::vector<std::string> SymbolSegmentLines(const TQRPattern& pattern) {
  std::string segments = "Segments :";
  for (const SSegment& segment : pattern.GetSegments())
    segments += Format(" %c%d", "NABK"[segment.Mode - 1], segment.Count);
  const int eci = pattern.GetEciDesignator();
  return {
      segments,
      eci >= 0 ? Format("ECI : %d", eci) : std::string("ECI : none"),
      Format("Data bits : %d", pattern.GetDataBits()),
  };
}

std::vector<std::string> SymbolInformationLines(const TQRPattern& pattern) {
  // Read as the encoder stands, Ready or not: after a refused encoding the
  // lines show the refused attempt's size with the last complete symbol's scores.
  int mode = 0, version = 0, moduleCount = 0;
  pattern.GetQRModeSize(mode, version, moduleCount);
  std::string scores;
  for (int mask = 0; mask < 8; ++mask) scores += Format("%7d", pattern.GetPenalty(mask));
  return {
      Format("Version : %d", version),
      SymbolModeName(mode),
      Format("Module size : %d x %d", moduleCount, moduleCount),
      "Mask score;",
      scores,
      Format("Best mask ID : %d", pattern.GetBestMaskID()),
  };
}

std::string SymbolInformationText(const TQRPattern& pattern, bool segmentLines, size_t replaced) {
  std::string text;
  for (const std::string& line : SymbolInformationLines(pattern)) text += line + '\n';
  if (SymbolUsesSegmentsOrEci(pattern) || segmentLines)
    for (const std::string& line : SymbolSegmentLines(pattern)) text += line + '\n';
  if (replaced > 0)
    text += "Replaced by ? : " + std::to_string(replaced) + " character" + (replaced == 1 ? "" : "s") +
            " not in code page " + std::to_string(pattern.GetCodePage()) + "\n";
  return text;
}
