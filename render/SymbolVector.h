// A finished symbol as a page of its own, without Qt: a one-page PDF and a
// level 2 EPS, each the size of the symbol with its quiet zone, the dark
// modules one filled path of the rows' dark runs, no fonts. Both are
// written here rather than through a library: a few hundred bytes of
// fixed structure around the path that the dark runs give, which keeps the
// command line free of Qt and of any library beyond zlib.
#pragma once

#include <string>

#include "SymbolRaster.h"  // SSymbolImageStyle

class TQRPattern;

// Bounds of the side of a page, in points (1/72 inch): the smallest and the
// largest page PDF readers take (3 and 14400 units of 1/72 inch).
constexpr double kMinSidePoints = 3;
constexpr double kMaxSidePoints = 14400;

// The physical side of the symbol with its quiet zone, in points: style's
// SidePoints when above 0, else its ModulePoints times the modules a side,
// else the side in pixels at multiplier recorded at style.PixelsPerInch,
// else at 96 pixels an inch (the pixel of SVG and CSS, so that a page is as
// large as the SVG of the same options). 0 for a negative margin or a
// multiplier of 0 or less where the side comes from pixels.
double SymbolSidePoints(int moduleCount, int multiplier, const SSymbolImageStyle& style);

// SymbolSidePoints within kMinSidePoints to kMaxSidePoints, or 0 with
// reason set to why not.
double CheckedSidePoints(int moduleCount, int multiplier, const SSymbolImageStyle& style,
                         std::string& reason);

// The symbol as a PDF file of one page, SymbolSidePoints a side: the
// background a filled square (left out when fully transparent), the dark
// modules one path filled in the foreground colour, opacity through an
// ExtGState where a colour is not opaque; the content stream deflated. No
// fonts, no dates: the same symbol and style give the same bytes. False,
// with reason set and bytes empty, as CheckedSidePoints.
bool SymbolPdfFile(const TQRPattern& pattern, int multiplier, std::string& bytes, std::string& reason,
                   const SSymbolImageStyle& style = {});

// The symbol as an encapsulated PostScript file (EPSF 3.0, language level
// 2), SymbolSidePoints a side, with %%BoundingBox (whole points, rounded
// out) and %%HiResBoundingBox (exact); the dark modules one path. False,
// with reason set and bytes empty, as CheckedSidePoints, and when a colour
// is not opaque (PostScript has no transparency).
bool SymbolEpsFile(const TQRPattern& pattern, int multiplier, std::string& bytes, std::string& reason,
                   const SSymbolImageStyle& style = {});
