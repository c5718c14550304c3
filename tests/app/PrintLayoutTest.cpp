// Where the printed symbol lands, in printer dots, without a printer: module
// size, footprint, the nine anchors, offsets and the module rectangles that
// tile the symbol, and the densities and offsets that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "PrintLayout.h"
#include "QRPattern.h"

void PrintTo(const SDotRect& r, std::ostream* os) {
  *os << "{" << r.X0 << ".." << r.X1 - 1 << " x " << r.Y0 << ".." << r.Y1 - 1 << "}";
}

namespace {

// 600 dpi, density 72 (8.33 dots a module), version 1, on a page of 8 x 11
// inches without margins.
SPrintRequest Version1At72() {
  SPrintRequest request;
  request.ResolutionX = 600;
  request.ResolutionY = 600;
  request.PageWidth = 4800;
  request.PageHeight = 6600;
  request.ModuleCount = 21;
  request.Density = 72.0;
  return request;
}

struct SPlacementCase {
  const char* Name;
  int Position;
  double OffsetX, OffsetY;  // millimetres
  int Left, Top;            // footprint's anchor
  int OffsetDotsX, OffsetDotsY;
  int Column0X0;            // first dot of module column 0
  int Row0Y0;               // first dot of module row 0
};

class PrintPlacement : public testing::TestWithParam<SPlacementCase> {};

TEST_P(PrintPlacement, AnchorAndOffset) {
  const SPlacementCase& c = GetParam();
  SPrintRequest request = Version1At72();
  request.Position = c.Position;
  request.OffsetX = c.OffsetX;
  request.OffsetY = c.OffsetY;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  EXPECT_EQ(layout.Width, 241);
  EXPECT_EQ(layout.Height, 241);
  EXPECT_EQ(layout.Left, c.Left);
  EXPECT_EQ(layout.Top, c.Top);
  EXPECT_EQ(layout.OffsetX, c.OffsetDotsX);
  EXPECT_EQ(layout.OffsetY, c.OffsetDotsY);
  const SDotRect first = ModuleDotRect(layout, 0, 0);
  EXPECT_EQ(first.X0, c.Column0X0);
  EXPECT_EQ(first.Y0, c.Row0Y0);
}

INSTANTIATE_TEST_SUITE_P(
    Version1At600Dpi, PrintPlacement,
    testing::Values(
        // 4 modules of quiet zone: trunc(4 x 8.33) = 33.
        SPlacementCase{"TopLeft", 0, 0, 0, 0, 0, 0, 0, 33, 33},
        SPlacementCase{"TopCentre", 1, 0, 0, 2279, 0, 0, 0, 2312, 33},
        SPlacementCase{"TopRight", 2, 0, 0, 4559, 0, 0, 0, 4592, 33},
        SPlacementCase{"MiddleLeft", 3, 0, 0, 0, 3179, 0, 0, 33, 3212},
        // (4800 - 241) / 2 and (6600 - 241) / 2, truncated.
        SPlacementCase{"Centre", 4, 0, 0, 2279, 3179, 0, 0, 2312, 3212},
        SPlacementCase{"MiddleRight", 5, 0, 0, 4559, 3179, 0, 0, 4592, 3212},
        SPlacementCase{"BottomLeft", 6, 0, 0, 0, 6359, 0, 0, 33, 6392},
        SPlacementCase{"BottomCentre", 7, 0, 0, 2279, 6359, 0, 0, 2312, 6392},
        SPlacementCase{"BottomRight", 8, 0, 0, 4559, 6359, 0, 0, 4592, 6392},
        // 10 mm = 236.2 dots, 5 mm = 118.1 dots.
        SPlacementCase{"OffsetRightAndDown", 0, 10, 5, 0, 0, 236, 118, 269, 151},
        // Truncation toward zero: -236.2 gives -236.
        SPlacementCase{"NegativeOffsetsMoveLeftAndUp", 4, -10, -5, 2279, 3179, -236, -118, 2076,
                       3094},
        SPlacementCase{"BottomRightPushedPastTheEdges", 8, 10, 10, 4559, 6359, 236, 236, 4828,
                       6628},
        // Row 9 / 3 = 3 and column 9 % 3 = 0 fall to the top and left edges,
        // as do -1 / 3 = 0 and -1 % 3 = -1.
        SPlacementCase{"StoredPosition9", 9, 0, 0, 0, 0, 0, 0, 33, 33},
        SPlacementCase{"PositionMinus1", -1, 0, 0, 0, 0, 0, 0, 33, 33}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PrintLayout, BottomRightIsFlushWithThePrintableArea) {
  SPrintRequest request = Version1At72();
  request.Position = 8;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  EXPECT_EQ(layout.Left + layout.Width, request.PageWidth);
  EXPECT_EQ(layout.Top + layout.Height, request.PageHeight);
  // The last module ends inside the footprint, its quiet zone reaching the edge.
  const SDotRect last = ModuleDotRect(layout, 20, 20);
  EXPECT_EQ(last, (SDotRect{4759, 6559, 4767, 6567}));
}

TEST(PrintLayout, EachModuleEndsWhereTheNextStarts) {
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(Version1At72(), layout), TPrintLayoutResult::Ok);
  EXPECT_DOUBLE_EQ(layout.ModuleWidth, 600.0 / 72.0);
  // Columns 0, 1, 2 start at dots 33, 41 and 50 (8.33 dots a module):
  // column 1 is 9 dots wide, so no blank dot stays between it and column 2.
  EXPECT_EQ(ModuleDotRect(layout, 0, 0), (SDotRect{33, 33, 41, 41}));
  EXPECT_EQ(ModuleDotRect(layout, 0, 1), (SDotRect{41, 33, 50, 41}));
  EXPECT_EQ(ModuleDotRect(layout, 0, 2), (SDotRect{50, 33, 58, 41}));
  EXPECT_EQ(ModuleDotRect(layout, 2, 1), (SDotRect{41, 50, 50, 58}));
}

// Modules tile the symbol on every axis, at resolutions and densities where
// a module is not a whole number of dots, with fractional offsets and every
// anchor: each module ends at the next one's start, the last one at the
// quiet zone's start, and no module is empty.
struct STilingCase {
  const char* Name;
  int ResolutionX, ResolutionY;
  double Density;
  int Position;
  double OffsetX, OffsetY;
};

class PrintTiling : public testing::TestWithParam<STilingCase> {};

TEST_P(PrintTiling, NoGapsNoOverlaps) {
  const STilingCase& c = GetParam();
  SPrintRequest request;
  request.ResolutionX = c.ResolutionX;
  request.ResolutionY = c.ResolutionY;
  request.PageWidth = 8 * c.ResolutionX;
  request.PageHeight = 11 * c.ResolutionY;
  request.ModuleCount = 57;  // version 10
  request.Density = c.Density;
  request.Position = c.Position;
  request.OffsetX = c.OffsetX;
  request.OffsetY = c.OffsetY;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  const int n = request.ModuleCount;
  for (int i = 0; i < n; ++i) {
    const SDotRect along = ModuleDotRect(layout, 0, i);
    const SDotRect down = ModuleDotRect(layout, i, 0);
    ASSERT_GT(along.X1, along.X0) << "column " << i;
    ASSERT_GT(down.Y1, down.Y0) << "row " << i;
    if (i + 1 < n) {
      ASSERT_EQ(along.X1, ModuleDotRect(layout, 0, i + 1).X0) << "column " << i;
      ASSERT_EQ(down.Y1, ModuleDotRect(layout, i + 1, 0).Y0) << "row " << i;
    }
  }
  // The module starts, footprint and anchor are those of the truncated
  // geometry: the symbol spans trunc((n + 4) x module) - trunc(4 x module)
  // dots after the anchor and offset.
  const SDotRect first = ModuleDotRect(layout, 0, 0);
  const SDotRect last = ModuleDotRect(layout, n - 1, n - 1);
  const double mx = layout.ModuleWidth, my = layout.ModuleHeight;
  EXPECT_EQ(first.X0, int(4 * mx + layout.Left + layout.OffsetX));
  EXPECT_EQ(first.Y0, int(4 * my + layout.Top + layout.OffsetY));
  EXPECT_EQ(last.X1, int((n + 4) * mx + layout.Left + layout.OffsetX));
  EXPECT_EQ(last.Y1, int((n + 4) * my + layout.Top + layout.OffsetY));
  EXPECT_EQ(layout.Width, int(mx * (n + 8)));
  EXPECT_EQ(layout.Height, int(my * (n + 8)));
}

INSTANTIATE_TEST_SUITE_P(
    Densities, PrintTiling,
    testing::Values(STilingCase{"Dots8_33At600", 600, 600, 72.0, 0, 0, 0},
                    STilingCase{"Dots7_5At300", 300, 300, 40.0, 4, 0, 0},
                    STilingCase{"Dots4_17At300", 300, 300, 72.0, 8, 0, 0},
                    STilingCase{"Dots16_67At1200", 1200, 1200, 72.0, 4, 0, 0},
                    STilingCase{"WholeDots6At600", 600, 600, 100.0, 2, 0, 0},
                    STilingCase{"FractionalOffsets", 600, 600, 71.3, 4, -3.7, 12.9},
                    STilingCase{"AxesOfDifferentResolution", 600, 300, 72.0, 6, 1.1, -2.3}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PrintLayout, AxesOfDifferentResolution) {
  SPrintRequest request = Version1At72();
  request.ResolutionX = 300;
  request.PageWidth = 2400;
  request.Position = 4;
  request.OffsetX = 25.4;
  request.OffsetY = 25.4;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  EXPECT_EQ(layout.Width, 120);  // trunc(4.17 x 29)
  EXPECT_EQ(layout.Height, 241);
  EXPECT_EQ(layout.Left, (2400 - 120) / 2);
  EXPECT_EQ(layout.OffsetX, 300);
  EXPECT_EQ(layout.OffsetY, 600);
}

TEST(PrintLayout, CentringOnAPageSmallerThanTheSymbolTruncatesTowardZero) {
  SPrintRequest request = Version1At72();
  request.PageWidth = 100;
  request.PageHeight = 101;
  request.Position = 4;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  EXPECT_EQ(layout.Left, -70);  // -141 / 2
  EXPECT_EQ(layout.Top, -70);   // -140 / 2
}

TEST(PrintLayout, DarkModulesOfAFinishedSymbol) {
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  ASSERT_EQ(pattern.CreateQRPattern(u"01234567", 0, 1, 2), QRResultOK);
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(Version1At72(), layout), TPrintLayoutResult::Ok);
  const std::vector<SDotRect> rects = DarkModuleDotRects(layout, pattern);
  int dark = 0;
  for (int row = 0; row < 21; ++row)
    for (int column = 0; column < 21; ++column) {
      int info = 0;
      dark += pattern.GetPixelData(row, column, info);
    }
  ASSERT_EQ(int(rects.size()), dark);
  // The top-left finder pattern's first row: seven dark modules.
  for (int column = 0; column < 7; ++column) EXPECT_EQ(rects[column], ModuleDotRect(layout, 0, column));

  // No complete symbol: a blank page.
  EXPECT_NE(pattern.CreateQRPattern(std::u16string(3000, u'x'), 0, 0, 4), QRResultOK);
  EXPECT_TRUE(DarkModuleDotRects(layout, pattern).empty());
}

struct SRefusalCase {
  const char* Name;
  int ResolutionX, ResolutionY;
  double Density, OffsetX;
  TPrintLayoutResult Result;
};

class PrintRefusal : public testing::TestWithParam<SRefusalCase> {};

TEST_P(PrintRefusal, LayoutStaysAsItWas) {
  const SRefusalCase& c = GetParam();
  SPrintRequest request = Version1At72();
  request.ResolutionX = c.ResolutionX;
  request.ResolutionY = c.ResolutionY;
  request.Density = c.Density;
  request.OffsetX = c.OffsetX;
  SPrintLayout layout;
  layout.Left = 12345;
  EXPECT_EQ(ComputePrintLayout(request, layout), c.Result);
  if (c.Result != TPrintLayoutResult::Ok) {
    EXPECT_EQ(layout.Left, 12345);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Densities, PrintRefusal,
    testing::Values(
        SRefusalCase{"Zero", 600, 600, 0.0, 0, TPrintLayoutResult::DensityNotPositive},
        SRefusalCase{"Negative", 600, 600, -72.0, 0, TPrintLayoutResult::DensityNotPositive},
        SRefusalCase{"NotANumber", 600, 600, std::nan(""), 0,
                     TPrintLayoutResult::DensityNotPositive},
        SRefusalCase{"OneDotAModule", 600, 600, 600.0, 0, TPrintLayoutResult::Ok},
        SRefusalCase{"BelowOneDot", 600, 600, 600.5, 0, TPrintLayoutResult::ModuleBelowOneDot},
        SRefusalCase{"BelowOneDotDownOnly", 600, 300, 400.0, 0,
                     TPrintLayoutResult::ModuleBelowOneDot},
        SRefusalCase{"NoResolution", 0, 600, 72.0, 0, TPrintLayoutResult::NoResolution},
        SRefusalCase{"FootprintBeyondInt", 600, 600, 1e-300, 0,
                     TPrintLayoutResult::BeyondCoordinates},
        SRefusalCase{"OffsetBeyondInt", 600, 600, 72.0, 1e300,
                     TPrintLayoutResult::BeyondCoordinates},
        SRefusalCase{"InfiniteOffset", 600, 600, 72.0, INFINITY,
                     TPrintLayoutResult::BeyondCoordinates},
        // Far off the page but addressable: printed, and clipped by the printer.
        SRefusalCase{"FarOffThePage", 600, 600, 72.0, 1e6, TPrintLayoutResult::Ok}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PrintLayout, LargestDensityIsOneDotAModuleOnTheCoarserAxis) {
  EXPECT_EQ(MaxPrintDensity(600, 300), 300.0);
  SPrintRequest request = Version1At72();
  request.ResolutionY = 300;
  request.Density = MaxPrintDensity(600, 300);
  SPrintLayout layout;
  EXPECT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
}

}  // namespace

// How far the symbol with its quiet zone falls outside
// the printable page, per edge in millimetres, for (density, position,
// offsets, paper); and the words for it.
struct SOverhangCase {
  const char* Name;
  double Density;
  int Position;
  double OffsetX, OffsetY;
  int PageWidth, PageHeight;  // printable page at 600 dpi
  int ModuleCount;
  SPageOverhang Expected;
};

class PrintOverhangs : public testing::TestWithParam<SOverhangCase> {};

TEST_P(PrintOverhangs, PerEdge) {
  const SOverhangCase& c = GetParam();
  SPrintRequest request;
  request.ResolutionX = request.ResolutionY = 600;
  request.PageWidth = c.PageWidth;
  request.PageHeight = c.PageHeight;
  request.ModuleCount = c.ModuleCount;
  request.Density = c.Density;
  request.Position = c.Position;
  request.OffsetX = c.OffsetX;
  request.OffsetY = c.OffsetY;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  const SPageOverhang o = PrintOverhang(request, layout);
  EXPECT_NEAR(o.Left, c.Expected.Left, 0.05);
  EXPECT_NEAR(o.Top, c.Expected.Top, 0.05);
  EXPECT_NEAR(o.Right, c.Expected.Right, 0.05);
  EXPECT_NEAR(o.Bottom, c.Expected.Bottom, 0.05);
  EXPECT_EQ(o.Any(), c.Expected.Any());
}

// A4 printable at 600 dpi with 4 mm margins: 202 x 289 mm, 4771 x 6826 dots.
constexpr int kA4W = 4771, kA4H = 6826;
// Letter without margins at 600 dpi.
constexpr int kLetterW = 5100, kLetterH = 6600;

INSTANTIATE_TEST_SUITE_P(
    Requests, PrintOverhangs,
    testing::Values(
        SOverhangCase{"FitsCentred", 72.0, 4, 0, 0, kA4W, kA4H, 21, {}},
        SOverhangCase{"FitsFlushBottomRight", 72.0, 8, 0, 0, kA4W, kA4H, 21, {}},
        // 150 modules/inch at the bottom right, +10/+10 mm: 10 mm (236
        // dots, truncated) beyond the right and bottom edges.
        SOverhangCase{"BottomRightPlusTen", 150.0, 8, 10, 10, kA4W, kA4H, 21,
                      {0, 0, 236 / 600.0 * 25.4, 236 / 600.0 * 25.4}},
        // Version 17 (85 modules, 93 with the quiet zone) at 10 modules/inch
        // is 236.2 mm a side: centred on A4 it is cut left, right, and (at
        // 289 mm printable) not at the top or bottom.
        SOverhangCase{"Version17At10OnA4", 10.0, 4, 0, 0, kA4W, kA4H, 85,
                      {(5580 - kA4W) / 2 / 600.0 * 25.4, 0, (5580 - kA4W - (5580 - kA4W) / 2) / 600.0 * 25.4, 0}},
        SOverhangCase{"TopLeftMinusOne", 72.0, 0, -1, -1, kLetterW, kLetterH, 21,
                      {23 / 600.0 * 25.4, 23 / 600.0 * 25.4, 0, 0}},
        // 0.001 modules/inch: a module of 1000 inches; centred, every edge
        // is cut by far.
        SOverhangCase{"Density0001", 0.001, 4, 0, 0, kLetterW, kLetterH, 21,
                      {(17400000 - kLetterW) / 2 / 600.0 * 25.4, (17400000 - kLetterH) / 2 / 600.0 * 25.4,
                       (17400000 - kLetterW - (17400000 - kLetterW) / 2) / 600.0 * 25.4,
                       (17400000 - kLetterH - (17400000 - kLetterH) / 2) / 600.0 * 25.4}}),
    [](const testing::TestParamInfo<SOverhangCase>& info) { return info.param.Name; });
