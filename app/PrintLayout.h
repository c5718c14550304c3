// Where a symbol lands on the printed page, in printer dots: the module size
// from the printer's resolution and the module density, the footprint with
// its quiet zone, the anchor at one of nine positions of the printable page,
// the offset in millimetres, and each module's rectangle. No Qt, no printer:
// the print dialog feeds it the printer's numbers and fills what it returns.
#pragma once

#include <vector>

class TQRPattern;

// Anchor positions, row by row from the top left; the print dialog's radio
// button tags and the main window's PrPosition. Any other value anchors at
// the top and left edges.
//   0 1 2
//   3 4 5
//   6 7 8
constexpr int kPrintPositions = 9;

// Millimetres to the inch.
constexpr double kMillimetresPerInch = 25.4;

// What the printer reports and what the user asked for.
struct SPrintRequest {
  int ResolutionX = 0;   // printer dots per inch across
  int ResolutionY = 0;   // printer dots per inch down
  int PageWidth = 0;     // printable page in dots
  int PageHeight = 0;
  int ModuleCount = 0;   // modules a side of the symbol, without quiet zone
  double Density = 0.0;  // modules per inch
  int Position = 0;      // anchor, see above
  double OffsetX = 0.0;  // millimetres to the right
  double OffsetY = 0.0;  // millimetres downward
};

// The placement. Dots are counted from the printable page's top left.
struct SPrintLayout {
  double ModuleWidth = 0.0;   // dots a module across: ResolutionX / Density
  double ModuleHeight = 0.0;  // dots a module down: ResolutionY / Density
  int Width = 0;              // footprint with 4 modules of quiet zone a side, whole dots
  int Height = 0;
  int Left = 0;               // footprint's anchor before the offset
  int Top = 0;
  int OffsetX = 0;            // the offset in whole dots, truncated toward zero
  int OffsetY = 0;
  int ModuleCount = 0;
};

// A filled rectangle: dots X0..X1 - 1 across and Y0..Y1 - 1 down.
struct SDotRect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool operator==(const SDotRect&) const = default;
};

enum class TPrintLayoutResult {
  Ok,
  NoResolution,        // the printer reports no resolution (0 or less)
  DensityNotPositive,  // a density of 0 or less (or not a number)
  ModuleBelowOneDot,   // a module would be less than one dot on either axis
  BeyondCoordinates,   // some edge of the symbol would not fit the printer's int coordinates
};

// Places the symbol. Refuses, leaving layout as it was, what cannot be
// printed as asked; a symbol partly or wholly off the page is not refused
// (the printer clips it).
TPrintLayoutResult ComputePrintLayout(const SPrintRequest& request, SPrintLayout& layout);

// The rectangle of the module at (row, column), 0-based from the top left.
// Each edge is the truncated start of a module (or of the quiet zone after
// the last one): a module ends where its neighbour starts, so neighbouring
// dark modules share their boundary and print without a blank dot between.
SDotRect ModuleDotRect(const SPrintLayout& layout, int row, int column);

// The rectangles of the dark modules of pattern's finished symbol, row by
// row; none while the encoder holds no complete symbol.
std::vector<SDotRect> DarkModuleDotRects(const SPrintLayout& layout, const TQRPattern& pattern);

// How far the symbol with its quiet zone would fall outside the printable
// page, in millimetres at each edge; 0 where it lies inside.
struct SPageOverhang {
  double Left = 0.0, Top = 0.0, Right = 0.0, Bottom = 0.0;
  bool Any() const { return Left > 0.0 || Top > 0.0 || Right > 0.0 || Bottom > 0.0; }
  bool operator==(const SPageOverhang&) const = default;
};
SPageOverhang PrintOverhang(const SPrintRequest& request, const SPrintLayout& layout);

// The largest density whose modules are still one dot or more on both axes.
double MaxPrintDensity(int resolutionX, int resolutionY);
