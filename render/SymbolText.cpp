#include "SymbolText.h"

#include <cstdio>

#include "QRPattern.h"
#include "SymbolRaster.h"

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

}  // namespace

std::string SymbolSvgText(const TQRPattern& pattern, int multiplier) {
  const int n = SymbolModuleCount(pattern);
  const std::string modules = std::to_string(n + 2 * kQuietZoneModules);
  const std::string side = std::to_string(SymbolImageSide(n, multiplier));
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + side +
         "\" height=\"" + side + "\" viewBox=\"0 0 " + modules + ' ' + modules +
         "\" shape-rendering=\"crispEdges\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + modules + "\" height=\"" + modules +
         "\" fill=\"#ffffff\"/>\n";
  svg += "<path fill=\"#000000\" d=\"";
  bool first = true;
  for (int row = 0; row < n; ++row) {
    ForEachDarkRun(pattern, row, 0, n, [&](int begin, int end) {
      const std::string length = std::to_string(end - begin);
      if (!first) svg += ' ';
      first = false;
      svg += 'M' + std::to_string(kQuietZoneModules + begin) + ',' +
             std::to_string(kQuietZoneModules + row) + 'h' + length + "v1h-" + length + 'z';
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

std::string SymbolTerminalText(const TQRPattern& pattern) {
  const int n = SymbolModuleCount(pattern);
  const int sideModules = n + 2 * kQuietZoneModules;
  // True when the module at (row, col) of the symbol with its quiet zone is
  // light; rows below the last one belong to no module and show background.
  auto light = [&](int row, int col) {
    if (row >= sideModules) return false;
    const int r = row - kQuietZoneModules, c = col - kQuietZoneModules;
    if (r < 0 || c < 0 || r >= n || c >= n) return true;
    return !IsDark(pattern, r, c);
  };
  static const char* const kCells[4] = {
      " ",             // both dark: background
      "\u2584",        // lower half light
      "\u2580",        // upper half light
      "\u2588",        // both light: full block
  };
  std::string text;
  for (int row = 0; row < sideModules; row += 2) {
    for (int col = 0; col < sideModules; ++col)
      text += kCells[(light(row, col) ? 2 : 0) | (light(row + 1, col) ? 1 : 0)];
    text += '\n';
  }
  return text;
}

std::string SymbolModeName(int mode) {
  switch (mode) {
    case 1: return "Numeric mode";
    case 2: return "Alpha-Numeric mode";
    case 3: return "8bit-Byte mode";
    default: return {};
  }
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
