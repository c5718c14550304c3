#include "PrintLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "QRPattern.h"
#include "SymbolRaster.h"  // kQuietZoneModules

namespace {

// True when v truncates to an int without overflow (NaN never does).
bool FitsInt(double v) { return v > double(INT_MIN) - 1.0 && v < double(INT_MAX) + 1.0; }

// The anchor along one axis: 1 centres (halving the difference, truncated
// toward zero), 2 puts the footprint flush with the far edge, anything else
// with the near edge.
int64_t Anchor(int place, int page, int footprint) {
  const int64_t free = int64_t(page) - footprint;
  return place == 1 ? free / 2 : place == 2 ? free : 0;
}

}  // namespace

TPrintLayoutResult ComputePrintLayout(const SPrintRequest& request, SPrintLayout& layout) {
  if (request.ResolutionX <= 0 || request.ResolutionY <= 0) return TPrintLayoutResult::NoResolution;
  const double d = request.Density;
  if (!(d > 0.0)) return TPrintLayoutResult::DensityNotPositive;
  const double mx = request.ResolutionX / d;
  const double my = request.ResolutionY / d;
  if (mx < 1.0 || my < 1.0) return TPrintLayoutResult::ModuleBelowOneDot;

  const int n = std::max(0, request.ModuleCount);
  const int quiet = kQuietZoneModules;
  const double width = mx * (n + 2 * quiet);
  const double height = my * (n + 2 * quiet);
  const double offX = request.OffsetX / kMillimetresPerInch * request.ResolutionX;
  const double offY = request.OffsetY / kMillimetresPerInch * request.ResolutionY;
  if (!FitsInt(width) || !FitsInt(height) || !FitsInt(offX) || !FitsInt(offY))
    return TPrintLayoutResult::BeyondCoordinates;

  SPrintLayout result;
  result.ModuleWidth = mx;
  result.ModuleHeight = my;
  result.Width = int(width);
  result.Height = int(height);
  result.OffsetX = int(offX);
  result.OffsetY = int(offY);
  result.ModuleCount = n;
  // C++ division and remainder truncate toward zero, so a position outside
  // 0..8 (say 9, or -1) falls to the top and left edges.
  const int64_t left = Anchor(request.Position % 3, request.PageWidth, result.Width);
  const int64_t top = Anchor(request.Position / 3, request.PageHeight, result.Height);
  if (!FitsInt(double(left)) || !FitsInt(double(top))) return TPrintLayoutResult::BeyondCoordinates;
  result.Left = int(left);
  result.Top = int(top);

  // Every module edge, from the first module's start to the last one's end,
  // must be an int dot.
  const double firstX = quiet * mx + double(left) + result.OffsetX;
  const double firstY = quiet * my + double(top) + result.OffsetY;
  const double lastX = (n + quiet) * mx + double(left) + result.OffsetX + mx;
  const double lastY = (n + quiet) * my + double(top) + result.OffsetY + my;
  if (!FitsInt(firstX) || !FitsInt(firstY) || !FitsInt(lastX) || !FitsInt(lastY))
    return TPrintLayoutResult::BeyondCoordinates;

  layout = result;
  return TPrintLayoutResult::Ok;
}

namespace {

// The first dot of module column (or row) index, counted from the page's
// edge: the quiet zone, the anchor and the offset, truncated.
int ModuleStart(int index, double moduleSize, int anchor, int offset) {
  return int((index + kQuietZoneModules) * moduleSize + anchor + offset);
}

}  // namespace

SDotRect ModuleDotRect(const SPrintLayout& layout, int row, int column) {
  // A module ends where the next one starts, by the same expression, so that
  // modules tile without gaps or overlaps whatever fraction of a dot a
  // module is; the last one ends where the quiet zone after it starts.
  SDotRect rect;
  rect.X0 = ModuleStart(column, layout.ModuleWidth, layout.Left, layout.OffsetX);
  rect.Y0 = ModuleStart(row, layout.ModuleHeight, layout.Top, layout.OffsetY);
  rect.X1 = ModuleStart(column + 1, layout.ModuleWidth, layout.Left, layout.OffsetX);
  rect.Y1 = ModuleStart(row + 1, layout.ModuleHeight, layout.Top, layout.OffsetY);
  return rect;
}

std::vector<SDotRect> DarkModuleDotRects(const SPrintLayout& layout, const TQRPattern& pattern) {
  std::vector<SDotRect> rects;
  for (int row = 0; row < layout.ModuleCount; ++row) {
    for (int column = 0; column < layout.ModuleCount; ++column) {
      int info = 0;
      if (pattern.GetPixelData(row, column, info)) rects.push_back(ModuleDotRect(layout, row, column));
    }
  }
  return rects;
}

SPageOverhang PrintOverhang(const SPrintRequest& request, const SPrintLayout& layout) {
  SPageOverhang overhang;
  if (request.ResolutionX <= 0 || request.ResolutionY <= 0) return overhang;
  const double x0 = double(layout.Left) + layout.OffsetX;
  const double y0 = double(layout.Top) + layout.OffsetY;
  const double x1 = x0 + layout.Width;
  const double y1 = y0 + layout.Height;
  auto mm = [](double dots, int resolution) {
    return dots > 0.0 ? dots / resolution * kMillimetresPerInch : 0.0;
  };
  overhang.Left = mm(-x0, request.ResolutionX);
  overhang.Top = mm(-y0, request.ResolutionY);
  overhang.Right = mm(x1 - request.PageWidth, request.ResolutionX);
  overhang.Bottom = mm(y1 - request.PageHeight, request.ResolutionY);
  return overhang;
}

double MaxPrintDensity(int resolutionX, int resolutionY) {
  return double(std::min(resolutionX, resolutionY));
}
