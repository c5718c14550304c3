// A finished symbol as text, without Qt: SVG, module matrix, terminal half
// blocks and the information lines. The Qt forms in SymbolRender.h wrap these.
#pragma once

#include <string>
#include <vector>

class TQRPattern;

// SVG document of the image: one path of the dark modules, quiet zone
// included; coordinates in modules, width and height in pixels at multiplier.
std::string SymbolSvgText(const TQRPattern& pattern, int multiplier);

// ModuleCount lines of ModuleCount characters, '1' dark and '0' light, no
// quiet zone, each ended by LF.
std::string SymbolMatrixText(const TQRPattern& pattern);

// The symbol with its quiet zone in Unicode half blocks (two module rows a
// text line), UTF-8, lines ended by LF; dark modules print as the terminal's
// background and light ones as full or half blocks.
std::string SymbolTerminalText(const TQRPattern& pattern);

// "Numeric mode", "Alpha-Numeric mode", "8bit-Byte mode" for modes 1 to 3;
// empty for any other.
std::string SymbolModeName(int mode);

// The six lines of the information window: "Version : %d", the mode name,
// "Module size : %d x %d", "Mask score;", the eight scores each "%7d" on one
// line, "Best mask ID : %d".
std::vector<std::string> SymbolInformationLines(const TQRPattern& pattern);
