// Fuzzes the settings file reader with arbitrary file contents. Whatever it
// accepts must survive the writer: written and read again, every value
// comes back (the real numbers as the file's "%15.8E" form holds them), and
// a second write gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "SettingsFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& file) {
  std::fprintf(stderr, "settings fuzzer: %s\nfile written:\n%s\n", what, file.toHex(' ').constData());
  std::abort();
}

// Values that no file of the fuzzer's starts with, so that every value
// read back must have come from the file. The encoding choices keep their
// defaults: the writer leaves a default out, as the reader starts from it.
SSettings Sentinel() {
  SSettings s;
  s.QRVersion = -77;
  s.ECQuality = -77;
  s.Data = QStringLiteral("sentinel\r\nnot in any file");
  s.Multiplier = -77;
  s.MPI = -7.7e77;
  s.PrPosition = -77;
  s.PrOffsetX = -7.7e77;
  s.PrOffsetY = -7.7e77;
  return s;
}

bool SameExceptReals(const SSettings& a, const SSettings& b) {
  return a.QRVersion == b.QRVersion && a.ECQuality == b.ECQuality && a.Data == b.Data &&
         a.Multiplier == b.Multiplier && a.PrPosition == b.PrPosition &&
         a.Utf8WithEci == b.Utf8WithEci && a.MixedModes == b.MixedModes;
}

bool SameAsWritten(double a, double b) { return FormatExponent15(a) == FormatExponent15(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  SSettings read;  // the defaults, as the main window sets them before reading
  ParseSettingsFile(file, read);

  const QByteArray written = FormatSettingsFile(read, 1000100);
  SSettings back = Sentinel();
  ParseSettingsFile(written, back);
  if (!SameExceptReals(read, back)) Fail("a value changed on the way through the file", written);
  if (!SameAsWritten(read.MPI, back.MPI) || !SameAsWritten(read.PrOffsetX, back.PrOffsetX) ||
      !SameAsWritten(read.PrOffsetY, back.PrOffsetY))
    Fail("a real number changed on the way through the file", written);
  if (FormatSettingsFile(back, 1000100) != written) Fail("a second write differs", written);
  return 0;
}
