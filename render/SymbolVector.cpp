/*
 * Writes a QR pattern as a one-page PDF or a level 2 EPS by building each format's text around one
 * path made of the rows' dark runs. Both writers size the page with CheckedSidePoints, which
 * bounds SymbolSidePoints, and return false with reason set if that fails. They then map module
 * units onto points, paint the background square and fill the dark runs in the foreground colour.
 * Every fractional number goes through Decimal, so the same input gives the same bytes. The PDF
 * writer deflates its content stream with zlib and records each object's byte offset for the
 * cross-reference table.
 */
#include "SymbolVector.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "QRPattern.h"

namespace {

// value with at most four decimals and no trailing zeros, '.' as the point
// whatever the locale (the desktop runs in the user's): "56.6929", "29".
std::string Decimal(double value) {
  // Works in whole ten-thousandths: 56.69291 becomes 566929, printed as "56" then ".6929"; 0.5
  // becomes 5000, printed ".5000" and trimmed to ".5".
  const long long tenThousandths = RoundHalfAway(value * 10000);
  const unsigned long long magnitude =
      static_cast<unsigned long long>(tenThousandths < 0 ? -tenThousandths : tenThousandths);
  std::string text(tenThousandths < 0 ? 1 : 0, '-');
  text += std::to_string(magnitude / 10000);
  // A nonzero fraction always has a nonzero digit, so trimming stops inside the four digits: 500
  // gives ".0500", trimmed to ".05".
  if (unsigned long long fraction = magnitude % 10000; fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%04llu", fraction);
    text += digits;
    while (text.back() == '0') text.pop_back();
  }
  return text;
}

// "r g b" of 0xRRGGBBAA, each channel from 0 to 1.
std::string Rgb(uint32_t rgba) {
  // Red is the top byte; a channel of 0x80 gives 128/255 = 0.50196, printed "0.502".
  return Decimal((rgba >> 24) / 255.0) + ' ' + Decimal(((rgba >> 16) & 0xFF) / 255.0) + ' ' +
         Decimal(((rgba >> 8) & 0xFF) / 255.0);
}

// Alpha is the low byte of 0xRRGGBBAA.
bool Opaque(uint32_t rgba) { return (rgba & 0xFF) == 0xFF; }

// The dark runs of every row as path pieces, in module units with row 0 at
// the top and the quiet zone included: piece(x, y, width) once a run.
template <class Piece>
void ForEachRunRectangle(const TQRPattern& pattern, int n, int margin, Piece&& piece) {
  // Each run's width is end minus begin, and the quiet zone shifts both coordinates by margin.
  for (int row = 0; row < n; ++row)
    ForEachDarkRun(pattern, row, 0, n,
                   [&](int begin, int end) { piece(margin + begin, margin + row, end - begin); });
}

}  // namespace

double SymbolSidePoints(int moduleCount, int multiplier, const SSymbolImageStyle& style) {
  // A negative margin gives 0 before any other rule applies; a fixed SidePoints takes precedence
  // over ModulePoints, which takes precedence over pixels.
  if (style.Margin < 0) return 0;
  const double modules = static_cast<double>(std::max(moduleCount, 0)) + 2.0 * style.Margin;
  if (style.SidePoints > 0) return style.SidePoints;
  if (style.ModulePoints > 0) return modules * style.ModulePoints;
  const double pixels = static_cast<double>(SymbolSide64(std::max(moduleCount, 0), multiplier, style.Margin));
  // Pixels to points: a 200-pixel side at 96 pixels an inch gives 150 points.
  return pixels * 72.0 / (style.PixelsPerInch > 0 ? style.PixelsPerInch : 96.0);
}

double CheckedSidePoints(int moduleCount, int multiplier, const SSymbolImageStyle& style,
                         std::string& reason) {
  if (style.Margin < 0) {
    reason = "the quiet zone cannot be negative (margin " + std::to_string(style.Margin) + ")";
    return 0;
  }
  const double side = SymbolSidePoints(moduleCount, multiplier, style);
  // A side of 0 can never pass, because kMinSidePoints is 3, so callers can treat 0 as failure.
  if (side >= kMinSidePoints && side <= kMaxSidePoints) return side;
  reason = "the page would be " + Decimal(side) + " points a side; it must be " + Decimal(kMinSidePoints) +
           " to " + Decimal(kMaxSidePoints) + " points (1.06 mm to 5.08 m)";
  return 0;
}

bool SymbolPdfFile(const TQRPattern& pattern, int multiplier, std::string& bytes, std::string& reason,
                   const SSymbolImageStyle& style) {
  bytes.clear();
  const int n = SymbolModuleCount(pattern);
  const double side = CheckedSidePoints(n, multiplier, style, reason);
  if (side == 0) return false;
  const int modules = n + 2 * style.Margin;
  // With 25 modules on a 72-point page the matrix is 2.88 0 0 -2.88 0 72, which puts module (0,0)
  // at the top left and (25,25) at the bottom right. A bad_alloc in any step below returns false.
  try {
    // Module units, row 0 at the top: the page's y axis points up.
    std::string content = "q " + Decimal(side / modules) + " 0 0 " + Decimal(-side / modules) + " 0 " +
                          Decimal(side) + " cm\n";
    std::string states;
    // Sets the fill colour. A colour that is not opaque also gets a named ExtGState with its fill
    // alpha /ca, collected in states for the page's resources.
    auto paint = [&](uint32_t colour, const char* state) {
      content += Rgb(colour) + " rg";
      if (!Opaque(colour)) {
        content += std::string(" /") + state + " gs";
        states += std::string(" /") + state + " << /ca " + Decimal((colour & 0xFF) / 255.0) + " >>";
      }
      content += '\n';
    };
    // A background with alpha 0 is left out entirely.
    if ((style.Background & 0xFF) != 0) {
      paint(style.Background, "Light");
      content += "0 0 " + std::to_string(modules) + ' ' + std::to_string(modules) + " re f\n";
    }
    paint(style.Foreground, "Dark");
    ForEachRunRectangle(pattern, n, style.Margin, [&](int x, int y, int width) {
      content += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(width) + " 1 re\n";
    });
    // All the runs are filled at once; Q restores the state saved by q.
    content += "f\nQ\n";

    // compressBound gives room for the worst case at level 6; the buffer is then cut to the size
    // actually written.
    uLongf packedSize = compressBound(static_cast<uLong>(content.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()),
                  6) != Z_OK) {
      reason = "cannot compress the page";
      return false;
    }
    packed.resize(packedSize);

    const std::string sideText = Decimal(side);
    // The page gets /Resources only when paint made an ExtGState.
    const std::string resources = states.empty() ? std::string() : " /Resources << /ExtGState <<" + states + " >> >>";
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + sideText + ' ' + sideText + "]" + resources +
            " /Contents 4 0 R >>",
        "<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed +
            "\nendstream",
    };
    // A comment of bytes above 127 after the header marks the file as binary.
    bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // Object k is numbered k + 1, matching the 1 to 4 used in the references. Each offset is taken
    // just before the object's header.
    for (size_t k = 0; k < std::size(objects); ++k) {
      offsets.push_back(bytes.size());
      bytes += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const size_t xref = bytes.size();
    // Entry 0 is the free head, so the count is the four objects plus one.
    bytes += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry 20 bytes: the offset in ten digits.
    for (size_t offset : offsets) {
      const std::string digits = std::to_string(offset);
      // The offset is padded to ten digits, so each entry such as "0000000123 00000 n \n" is 20
      // bytes.
      bytes += std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits + " 00000 n \n";
    }
    bytes += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
  } catch (const std::bad_alloc&) {
    // Swapping with an empty string frees the buffer and leaves bytes empty, as failure requires.
    std::string().swap(bytes);
    reason = "not enough memory for the page";
    return false;
  }
  return true;
}

bool SymbolEpsFile(const TQRPattern& pattern, int multiplier, std::string& bytes, std::string& reason,
                   const SSymbolImageStyle& style) {
  bytes.clear();
  // This check comes before sizing, so its reason wins over a size problem.
  if (!Opaque(style.Foreground) || !Opaque(style.Background)) {
    reason = "an EPS file has no transparency; use PDF or SVG";
    return false;
  }
  const int n = SymbolModuleCount(pattern);
  const double side = CheckedSidePoints(n, multiplier, style, reason);
  if (side == 0) return false;
  const int modules = n + 2 * style.Margin;
  // The bounding box in whole points, rounded out.
  const long long whole = RoundHalfAway(side);
  // Rounded out: 56.6929 rounds to 57 and stays 57; 56.3 rounds to 56, which is below the side, so
  // the box becomes 57.
  const std::string box = std::to_string(whole < side ? whole + 1 : whole);
  try {
    // For "x y w R", 3 1 roll leaves w under x y, and moveto consumes x y. The three relative
    // lines then trace the run one module high.
    bytes = "%!PS-Adobe-3.0 EPSF-3.0\n"
            "%%BoundingBox: 0 0 " + box + ' ' + box + "\n"
            "%%HiResBoundingBox: 0 0 " + Decimal(side) + ' ' + Decimal(side) + "\n"
            "%%Creator: Squarewise\n"
            "%%LanguageLevel: 2\n"
            "%%Pages: 1\n"
            "%%EndComments\n"
            "save 4 dict begin\n"
            // x y width R: a run of dark modules, one module high.
            "/R { 3 1 roll moveto dup 0 rlineto 0 1 rlineto neg 0 rlineto closepath } bind def\n"
            "[" + Decimal(side / modules) + " 0 0 " + Decimal(-side / modules) + " 0 " + Decimal(side) +
            "] concat\n";
    // Both colours are opaque here, so the background square is always painted.
    bytes += Rgb(style.Background) + " setrgbcolor 0 0 " + std::to_string(modules) + ' ' +
             std::to_string(modules) + " rectfill\n";
    bytes += Rgb(style.Foreground) + " setrgbcolor newpath\n";
    ForEachRunRectangle(pattern, n, style.Margin, [&](int x, int y, int width) {
      bytes += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(width) + " R\n";
    });
    // end pops the 4-entry dictionary and restore undoes the save made at the top.
    bytes += "fill\nend restore\nshowpage\n%%EOF\n";
  } catch (const std::bad_alloc&) {
    std::string().swap(bytes);
    reason = "not enough memory for the page";
    return false;
  }
  return true;
}
