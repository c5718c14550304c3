// The printed size read from the print layout, and the density for a size
// typed in millimetres.
#include <cmath>

#include <gtest/gtest.h>

#include "PrintLayout.h"
#include "PrintedSize.h"

namespace {

SPrintRequest Request(int resolution, int moduleCount, double density, int position = 4,
                      double offsetX = 0.0, double offsetY = 0.0) {
  SPrintRequest request;
  request.ResolutionX = request.ResolutionY = resolution;
  request.PageWidth = int(8.27 * resolution);
  request.PageHeight = int(11.69 * resolution);
  request.ModuleCount = moduleCount;
  request.Density = density;
  request.Position = position;
  request.OffsetX = offsetX;
  request.OffsetY = offsetY;
  return request;
}

}  // namespace

// The figure is the dots the layout fills: the worked example of 600 dots
// per inch, 72 modules per inch and 21 modules puts module column 0 at dot
// 33 and ends column 20 at dot 208 (175 dots), in a footprint of 241 dots,
// wherever on the page the anchor and the offset put it. (Off the page's
// top or left edge, the truncation toward zero of the layout's coordinates
// may take one dot more or less, and the figure follows it.)
TEST(PrintedSize, IsTheDotsTheLayoutFills) {
  for (int position : {0, 4, 8}) {
    for (double offset : {0.0, 10.0, 2.5}) {
      const SPrintRequest request = Request(600, 21, 72.0, position, offset, offset);
      SPrintLayout layout;
      ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
      const SPrintedSize size = PrintedSizeOf(request, layout);
      EXPECT_DOUBLE_EQ(size.SymbolWidth, 175 / 600.0 * 25.4);
      EXPECT_DOUBLE_EQ(size.SymbolHeight, 175 / 600.0 * 25.4);
      EXPECT_DOUBLE_EQ(size.FootprintWidth, 241 / 600.0 * 25.4);
      EXPECT_EQ(PrintedSizeText(size).toStdString(), "7.41 mm square, quiet zone included: 10.2 mm");
    }
  }
}

// A printer whose dots are not square: each axis told.
TEST(PrintedSize, AxesOfDifferentResolutions) {
  SPrintRequest request = Request(600, 21, 72.0);
  request.ResolutionY = 300;
  SPrintLayout layout;
  ASSERT_EQ(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
  // Down: 4.17 dots a module, dots 16 to 104 (88), footprint 120.
  EXPECT_EQ(PrintedSizeText(PrintedSizeOf(request, layout)).toStdString(),
            "7.41 x 7.45 mm, quiet zone included: 10.2 x 10.2 mm");
}

// A size typed in millimetres prints within one dot of that size, for
// every version, a spread of sizes and the usual resolutions; what cannot
// be a size gives no density.
TEST(PrintedSize, TypedSizePrintsWithinOneDot) {
  for (int resolution : {300, 360, 600, 1200}) {
    for (int version = 1; version <= 40; version += 3) {
      const int n = 17 + 4 * version;
      for (double millimetres : {8.0, 12.7, 29.99, 45.5, 100.0, 180.0}) {
        const double density = DensityForSymbolSize(millimetres, n);
        const SPrintRequest request = Request(resolution, n, density);
        SPrintLayout layout;
        if (ComputePrintLayout(request, layout) != TPrintLayoutResult::Ok) {
          // Only a module below one dot is refused.
          EXPECT_LT(millimetres / n / 25.4 * resolution, 1.0);
          continue;
        }
        const SPrintedSize size = PrintedSizeOf(request, layout);
        const double dot = 25.4 / resolution;
        EXPECT_LE(std::abs(size.SymbolWidth - millimetres), dot)
            << resolution << " dpi, version " << version << ", " << millimetres << " mm";
      }
    }
  }
  for (double bad : {0.0, -5.0, double(NAN), double(INFINITY)}) EXPECT_EQ(DensityForSymbolSize(bad, 21), 0.0);
  EXPECT_EQ(DensityForSymbolSize(30.0, 0), 0.0);
}
