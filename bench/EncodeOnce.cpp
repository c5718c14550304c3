// One symbol of a benchmark case, for instruction counts under
// valgrind --tool=callgrind --toggle-collect=MeasuredSymbol:
//   squarewise_encode_once squarewise|squarewise-fresh|qrencode a..f
// squarewise reuses one encoder object, as the programs do; squarewise-fresh
// makes a new one for the symbol. Two symbols first warm up what is built
// once per process (tables, the layouts kept from the second request on);
// only the third, inside MeasuredSymbol, is counted.
#include <cstdio>
#include <string>

#include "BenchCases.h"
#include "QRPattern.h"

#ifdef HAVE_QRENCODE
#include <qrencode.h>
#endif

namespace {

bool Symbol(const std::string& encoder, const SBenchCase& c) {
  if (encoder == "squarewise") {
    // One encoder object for the run, as the programs use it.
    static TQRPattern pattern;
    pattern.SetCodePage(1252);
    const std::u16string text(c.Text.begin(), c.Text.end());
    return pattern.CreateQRPattern(text, 0, c.Version, c.Level) == QRResultOK;
  }
  if (encoder == "squarewise-fresh") {
    TQRPattern pattern;
    pattern.SetCodePage(1252);
    const std::u16string text(c.Text.begin(), c.Text.end());
    return pattern.CreateQRPattern(text, 0, c.Version, c.Level) == QRResultOK;
  }
#ifdef HAVE_QRENCODE
  if (encoder == "qrencode") {
    const QRecLevel levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QRcode* code = QRcode_encodeString(c.Text.c_str(), c.Version, levels[c.Level - 1], QR_MODE_8, 1);
    const bool ok = code != nullptr;
    QRcode_free(code);
    return ok;
  }
#endif
  return false;
}

}  // namespace

extern "C" __attribute__((noinline)) bool MeasuredSymbol(const std::string& encoder,
                                                         const SBenchCase& c) {
  return Symbol(encoder, c);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s squarewise|squarewise-fresh|qrencode a..f\n", argv[0]);
    return 64;
  }
  for (const SBenchCase& c : kBenchCases) {
    if (c.Name[0] != argv[2][0]) continue;
    if (!Symbol(argv[1], c) || !Symbol(argv[1], c)) return 1;
    return MeasuredSymbol(argv[1], c) ? 0 : 1;
  }
  return 64;
}
