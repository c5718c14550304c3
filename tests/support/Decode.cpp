// text() and ecLevel() as UTF-8 std::string.
#define ZX_USE_UTF8

#include "Decode.h"

#include <vector>

#include <ZXing/ReadBarcode.h>

#include "QRPattern.h"

SDecoded DecodeGrey(const unsigned char* pixels, int width, int height) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryRotate(false);
  hints.setTryHarder(false);
  hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
  // Decoding is limited to QR Code without rotation or harder search, and a fixed-threshold
  // binarizer suits the pure 0/255 image DecodeSymbol draws.
  const ZXing::Result result =
      ZXing::ReadBarcode({pixels, width, height, ZXing::ImageFormat::Lum}, hints);
  SDecoded decoded;
  // An unreadable image returns the defaults: Ok false, empty strings, Eci -1.
  if (!result.isValid()) return decoded;
  decoded.Ok = true;
  const ZXing::ByteArray& bytes = result.bytes();
  decoded.Bytes.assign(bytes.begin(), bytes.end());
  decoded.ECLevel = result.ecLevel();
  decoded.Text = result.text();
  if (result.hasECI()) {
    // The ECI protocol's form: "\\" then six digits of the designator.
    const ZXing::ByteArray eciBytes = result.bytesECI();
    const std::string withEci(eciBytes.begin(), eciBytes.end());
    const size_t escape = withEci.find('\\');
    // The backslash must be followed by six more characters, so for a backslash at index 0 the
    // string needs at least 7 bytes, and "000023" gives 23.
    if (escape != std::string::npos && escape + 7 <= withEci.size())
      decoded.Eci = std::stoi(withEci.substr(escape + 1, 6));
  }
  return decoded;
}

SDecoded DecodeSymbol(const TQRPattern& pattern, int scale) {
  int mode = 0, version = 0, n = 0;
  pattern.GetQRModeSize(mode, version, n);
  // Four quiet-zone modules on each side add 8 to the width; a 21-module symbol at scale 3 gives
  // 87 pixels.
  const int side = (n + 8) * scale;
  std::vector<unsigned char> grey(static_cast<size_t>(side) * side, 255);
  for (int y = 0; y < n * scale; ++y) {
    for (int x = 0; x < n * scale; ++x) {
      int info = 0;
      // Each pixel takes its module's value and is shifted by 4*scale pixels past the quiet zone;
      // a true result is drawn black.
      if (pattern.GetPixelData(y / scale, x / scale, info))
        grey[static_cast<size_t>(4 * scale + y) * side + 4 * scale + x] = 0;
    }
  }
  return DecodeGrey(grey.data(), side, side);
}
