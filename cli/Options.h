// Command line of squarewise-cli: the options as a plain record and a pure
// parser that reports bad usage as a message instead of exiting, so tests and
// fuzzers can call it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OutputTypes.h"   // EOutputType, the table of output types
#include "QRPattern.h"     // ESegmentation, EEciMode
#include "SymbolRaster.h"  // MaxMultiplier
#include "SymbolTables.h"  // kMaxModules

// Largest pixels per module that any symbol allows with the default quiet
// zone: the largest multiplier of a version 1 image (21 + 8 modules a side).
// A larger symbol allows less, MaxMultiplier(its module count, margin),
// checked once it is built.
constexpr int kMaxScale = MaxMultiplier(4 * 1 + 17);

// Largest quiet zone, in modules: a version 40 image at one pixel per module
// stays within kMaxSymbolSide ((32767 - 177) / 2).
constexpr int kMaxMargin = (kMaxSymbolSide - kMaxModules) / 2;

// Largest resolution --dpi takes, in pixels per inch.
constexpr int kMaxDpi = 100000;

struct SCliOptions {
  bool Help = false;         // -h: print the usage and stop
  bool ShowVersion = false;  // -V: print the program version and stop
  int Level = 2;             // 1 to 4 for L, M, Q, H
  int Version = 0;           // 0 smallest that fits, 1 to 40 fixed
  int Scale = 4;             // pixels per module, 1 to MaxMultiplier(21, Margin) here;
                             // at most MaxMultiplier(module count, Margin) for the symbol
  bool ScaleGiven = false;   // -s was given (the refusal names it)
  bool AllowEmpty = false;   // --allow-empty: an empty text gives a symbol of nothing
  bool NoWarnings = false;   // --no-warnings: no warning about colours
  std::string Output = "-";  // file name; "-" standard output
  std::optional<EOutputType> Type;  // as given by -t; see ResolvedOutputType
  int CodePage = kCodePageUtf8;  // --codepage: as CodePageFromName gives it; 0 the system's ("system")
  bool CodePageGiven = false;
  ESegmentation Segmentation = ESegmentation::Optimal;  // --segments
  bool SegmentationGiven = false;
  EEciMode Eci = EEciMode::Auto;  // --eci
  bool EciGiven = false;
  int Mode = 0;              // --mode: 0 auto (from --segments), 1 to 4 the whole text in that mode
  bool Replace = false;      // --replace: characters the code page lacks go in as "?"
  bool Batch = false;        // --batch: one text a line of BatchInput, Output a pattern
  std::string BatchInput;    // the batch file's name; "-" standard input
  int Margin = kQuietZoneModules;  // --margin: quiet zone in modules, 0 to kMaxMargin
  int Dpi = 0;                     // --dpi: pixels per inch for the file, 1 to kMaxDpi; 0 none
  uint32_t Foreground = 0x000000FF;  // --foreground: dark modules, 0xRRGGBBAA
  uint32_t Background = 0xFFFFFFFF;  // --background: light modules and quiet zone, 0xRRGGBBAA
  double SidePoints = 0;     // --size: the whole symbol with its quiet zone, in points; 0 none
  double ModulePoints = 0;   // --module-size: one module, in points; 0 none
  std::string PhysicalSizeGiven;  // the one of them given, as messages quote it: "'--size 20mm'"
  bool TextGiven = false;    // a text argument, or "-" before "--", was given
  bool TextIsStandardInput = false;  // that argument was "-" before "--"
  std::string Text;          // the text argument, bytes as given (UTF-8 expected)
};

// Parses the arguments after the program name. Returns an empty string on
// success, else a message naming the problem (exit status 64). Short options
// group as with getopt ("-hV", "-lH", "-ofile"); "--" ends the options, and
// an argument "-" before it stands for standard input. Stops at the first
// -h or -V. An output name whose extension names no type (".jpg") is
// refused unless -t gives the type, and so is an option that does not apply
// to the output type (--dpi for utf8) or a transparent colour for a type
// that holds none (bmp, eps), and options that contradict each other
// (--size with --module-size, --dpi or --scale; --mode with --segments optimal,
// --mode kanji without code page 932, --eci on for a code page without an
// ECI designator). With
// --batch there is no text, and the output is a good pattern
// (CheckOutputPattern).
std::string ParseCliOptions(const std::vector<std::string>& args, SCliOptions& options);

// True when the text comes from standard input: no text argument, or "-"
// before "--".
bool ReadsStandardInput(const SCliOptions& options);

// The output type: the one given, else from the output file's extension
// (the table's, in any case), else utf8 (for standard output, devices
// and pipes; the parser refuses any other extension, and a file name
// without one).
EOutputType ResolvedOutputType(const SCliOptions& options);

// How images and terminal drawings look, from --margin, --dpi, --foreground,
// --background, --size and --module-size.
SSymbolImageStyle ImageStyle(const SCliOptions& options);

// "bmp", "png", ... for a type; the type for such a name (lower or upper case).
const char* OutputTypeName(EOutputType type);
std::optional<EOutputType> OutputTypeFromName(std::string_view name);

// A warning about colours that readers cannot read, or an empty string:
// dark modules lighter than the light ones, or a contrast ratio (WCAG
// relative luminance) below 3:1. Nothing for a background that is not opaque.
std::string ColourWarning(const SCliOptions& options);
// The linear light of the 8-bit sRGB channel value 0 to 255 that the
// contrast of ColourWarning is taken from.
double LinearChannel(int value);

// The usage text printed by -h, ended by LF.
std::string UsageText();
