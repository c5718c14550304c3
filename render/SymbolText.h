// A finished symbol as text, without Qt: SVG, module matrix, terminal half
// blocks and the information lines. The Qt forms in SymbolRender.h wrap these.
#pragma once

#include <string>
#include <vector>

#include "SymbolRaster.h"  // SSymbolImageStyle, kQuietZoneModules

class TQRPattern;

// SVG document of the image: a background rectangle (left out when the
// background is fully transparent) and one path of the dark modules, quiet
// zone of style.Margin modules included; coordinates in modules. Width and
// height in pixels at multiplier, or in millimetres at style.PixelsPerInch
// when it is above 0 (the side in pixels x 25.4 / ppi), or in millimetres
// at style.SidePoints or style.ModulePoints when either is above 0 (as
// SymbolSidePoints gives the side). Colours as
// fill="#rrggbb", with fill-opacity when not opaque.
std::string SymbolSvgText(const TQRPattern& pattern, int multiplier,
                          const SSymbolImageStyle& style = {});

// ModuleCount lines of ModuleCount characters, '1' dark and '0' light, no
// quiet zone, each ended by LF.
std::string SymbolMatrixText(const TQRPattern& pattern);

// The symbol with a quiet zone of margin modules in Unicode half blocks (two
// module rows a text line), UTF-8, lines ended by LF. By default dark modules
// print as the terminal's background and light ones as full or half blocks:
// it reads where the terminal shows light text on a dark background.
// Inverted, dark modules print as blocks and light ones as background: it
// reads on dark text on a light background.
std::string SymbolTerminalText(const TQRPattern& pattern, int margin = kQuietZoneModules,
                               bool inverted = false);

// The symbol with a quiet zone of margin modules for terminals that take
// ANSI colours: every module two spaces on a black (dark) or white (light)
// background, so that it reads on light and dark themes alike; lines end
// with a reset and LF.
std::string SymbolAnsiText(const TQRPattern& pattern, int margin = kQuietZoneModules);

// "Numeric mode", "Alpha-Numeric mode", "8bit-Byte mode", "Kanji mode" and
// "Mixed mode" (several segments) for modes 1 to 5; empty for any other.
std::string SymbolModeName(int mode);

// The six lines of the information window: "Version : %d", the mode name,
// "Module size : %d x %d", "Mask score;", the eight scores each "%7d" on one
// line, "Best mask ID : %d".
std::vector<std::string> SymbolInformationLines(const TQRPattern& pattern);

// True when the finished symbol has several segments or an ECI header, so
// that the segment lines below say more than the mode line.
bool SymbolUsesSegmentsOrEci(const TQRPattern& pattern);

// Three lines on the data stream of the finished symbol: "Segments : N12 A5
// B7 K3" (each segment's mode letter and count field: characters in N, A and
// K, bytes in B), "ECI : 26" or "ECI : none", and "Data bits : 305", the
// bits before the terminator, ECI header included.
std::vector<std::string> SymbolSegmentLines(const TQRPattern& pattern);

// The information text as squarewise-cli -t info prints it: the six lines
// of SymbolInformationLines; the segment lines where the symbol has several
// segments or an ECI header, or always with segmentLines; and, when replaced
// is above 0, a line counting the characters sent as "?". Lines end with LF.
std::string SymbolInformationText(const TQRPattern& pattern, bool segmentLines, size_t replaced);
