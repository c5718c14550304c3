// Reads a finished symbol back with zxing-cpp, an independent decoder.
#pragma once

#include <string>

class TQRPattern;

struct SDecoded {
  bool Ok = false;
  std::string Bytes;    // the decoded data bytes, no character set applied
  std::string ECLevel;  // "L", "M", "Q" or "H" as the decoder read it
  std::string Text;     // the text as UTF-8, decoded with the ECI's character set (or guessed)
  int Eci = -1;         // the first ECI designator the decoder found, -1 for none
};

// Draws the chosen masked variant with a quiet zone of four modules at
// scale pixels per module and decodes it. zxing-cpp finds no version 40
// symbol at 2 pixels a module (from any encoder), so the default is 3.
SDecoded DecodeSymbol(const TQRPattern& pattern, int scale = 3);
// Decodes an 8-bit grey image (0 black, 255 white) of width x height.
SDecoded DecodeGrey(const unsigned char* pixels, int width, int height);
