// Reads a finished symbol back through the encoder's public queries and
// checks it against the QR Code layout rules, independently of how the
// encoder built it. Shared by the encoder fuzzer and the soak test.
#pragma once

#include <string>

class TQRPattern;

// Checks a symbol that CreateQRPattern reported complete: module count
// 4v + 17, finder and timing patterns, the dark module, both copies of the
// format information (BCH-valid, naming level and the chosen mask), both
// copies of the version information from version 7, penalties and the
// chosen mask, and GetPixelData outside the symbol. version 1 to 40, level
// 1 to 4. Returns "" when all hold, else what is wrong.
std::string CheckSymbol(const TQRPattern& pattern, int version, int level);

// After a refused CreateQRPattern: no cell reads dark, with info 0.
std::string CheckNoSymbol(const TQRPattern& pattern);

// Smallest version (1 to 40) whose data capacity at level holds dataBits
// (mode indicator and characters, no count) in mode 1, 2 or 3; 0 if none.
// Capacity is computed from the module count with the encoder's table of
// error correction codewords.
int NeededVersion(const TQRPattern& pattern, int mode, int dataBits, int level);
// Data bits of n characters in mode 1, 2 or 3, mode indicator included.
int SegmentBits(int mode, int n);
// The mode a byte text needs: 1 digits only, 2 the 45 alphanumeric
// characters, else 3.
int ModeOfBytes(const std::string& bytes);
