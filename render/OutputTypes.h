// The kinds of file a finished symbol is written as, one row each: its name,
// file extension, whether it is binary, which options of the image style
// it takes, and its writer. The command line's parsing, messages, help and
// writing, and the desktop's export filters are all read from this table.
// Qt-free, in the render core.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "SymbolRaster.h"  // SSymbolImageStyle

class TQRPattern;

// One value per row of kOutputTypes, in its order (a static_assert in
// OutputTypes.cpp holds the two together). utf8 draws dark modules as the
// terminal's background (light text on a dark terminal), utf8i as blocks
// (dark text on a light terminal), ansi as black and white backgrounds.
enum class EOutputType { Bmp, Png, Svg, Pdf, Eps, Matrix, Utf8, Utf8Inverted, Ansi, Info };
constexpr size_t kOutputTypeCount = 10;

// The options of the image style, as bits of SOutputTypeRow::Options.
enum EStyleOption : unsigned {
  kStyleScale = 1,         // --scale: pixels per module
  kStyleMargin = 2,        // --margin: the quiet zone in modules
  kStyleDpi = 4,           // --dpi: the resolution recorded in the file
  kStyleColours = 8,       // --foreground, --background
  kStylePhysicalSize = 16, // --size, --module-size: an exact physical size
};

// What a writer is asked for besides the symbol.
struct SOutputRequest {
  int Multiplier = 4;           // pixels per module, for the types that take kStyleScale
  SSymbolImageStyle Style;      // margin, resolution, colours, physical size
  bool SegmentLines = false;    // info: the segment lines even for one segment without ECI
  size_t Replaced = 0;          // info: characters sent as "?", said in a last line when above 0
};

// Writes the symbol as bytes of the type; false with reason set (and bytes
// empty) when it cannot: an image beyond the size limits, a colour the type
// cannot hold, no memory.
using TOutputWriter = bool (*)(const TQRPattern& pattern, const SOutputRequest& request,
                               std::string& bytes, std::string& reason);

struct SOutputTypeRow {
  EOutputType Type;
  const char* Name;          // as -t takes it: "bmp"
  const char* Extension;     // ".bmp", matched in any case; nullptr: only by name
  bool Binary;               // bytes no terminal shows
  unsigned Options;          // EStyleOption bits
  // nullptr when a colour may be transparent; else the types to write
  // instead of a transparent colour, as messages name them ("PNG or SVG").
  const char* OpaqueOnlyInstead;
  const char* ExportFilter;  // the desktop save dialog's filter; nullptr: not offered there
  TOutputWriter Write;
};

// Every row, in the order of EOutputType; lists in messages and help follow it.
std::span<const SOutputTypeRow> OutputTypeRows();
const SOutputTypeRow& OutputTypeRow(EOutputType type);
// The row of a name as -t takes it, in any case; nullptr for none.
const SOutputTypeRow* OutputTypeRowOfName(std::string_view name);
// The row whose extension (".png", with its dot) this is, in any case;
// nullptr for none.
const SOutputTypeRow* OutputTypeRowOfExtension(std::string_view extension);

// The names (or the extensions) of the rows that have every bit of options,
// as a list for a sentence: "bmp, png and svg", or with last "or" "bmp, png
// or svg", with last "," only commas. upper writes the names in capitals ("BMP, PNG and SVG").
std::string OutputTypeList(unsigned options, const char* last, bool extensions = false,
                           bool upper = false);
// The same over the rows the desktop offers in its save dialog.
std::string ExportTypeList(const char* last);

// Writes the symbol as type (OutputTypeRow(type).Write).
bool WriteOutput(const TQRPattern& pattern, EOutputType type, const SOutputRequest& request,
                 std::string& bytes, std::string& reason);
