// CreateQRPattern per complete symbol (all eight masks scored) against the
// peers, each choosing its own mask, and the full image of a large symbol.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchCases.h"
#include "QRPattern.h"
#include "SymbolRender.h"

#include <QPainter>

#ifdef HAVE_QRENCODE
#include <qrencode.h>
#endif
#ifdef HAVE_QRCODEGEN
#include <qrcodegen/qrcodegen.hpp>
#endif
#ifdef HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace {

// One object is reused for every iteration, so per-object setup is paid once.
void Squarewise(benchmark::State& state, const SBenchCase& c) {
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  const std::u16string text(c.Text.begin(), c.Text.end());
  for (auto _ : state) {
    const int result = pattern.CreateQRPattern(text, 0, c.Version, c.Level);
    benchmark::DoNotOptimize(result);
  }
  // Checked after the loop so that a case whose text did not fill the expected version is flagged,
  // not timed as if it did.
  if (pattern.Version != c.Version) state.SkipWithError("unexpected version");
}

// A new encoder object per symbol, as a process that makes one symbol has.
void SquarewiseFresh(benchmark::State& state, const SBenchCase& c) {
  const std::u16string text(c.Text.begin(), c.Text.end());
  // Kept from the last iteration, since each pattern dies at the end of its iteration.
  int version = 0;
  for (auto _ : state) {
    TQRPattern pattern;
    pattern.SetCodePage(1252);
    const int result = pattern.CreateQRPattern(text, 0, c.Version, c.Level);
    benchmark::DoNotOptimize(result);
    version = pattern.Version;
  }
  if (version != c.Version) state.SkipWithError("unexpected version");
}

#ifdef HAVE_QRENCODE
void Qrencode(benchmark::State& state, const SBenchCase& c) {
  // Level runs 1 to 4, hence the Level - 1 index.
  const QRecLevel levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString(c.Text.c_str(), c.Version, levels[c.Level - 1], QR_MODE_8, 1);
    benchmark::DoNotOptimize(code);
    QRcode_free(code);
  }
}
#endif

#ifdef HAVE_QRCODEGEN
void Qrcodegen(benchmark::State& state, const SBenchCase& c) {
  using qrcodegen::QrCode;
  const QrCode::Ecc levels[4] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE,
                                 QrCode::Ecc::HIGH};
  for (auto _ : state) {
    // Segments are rebuilt inside the loop, so segmentation is timed along with encoding.
    const auto segments = qrcodegen::QrSegment::makeSegments(c.Text.c_str());
    // Minimum and maximum version are both c.Version, mask -1 lets the library choose, and the
    // error correction level is not boosted.
    QrCode code = QrCode::encodeSegments(segments, levels[c.Level - 1], c.Version, c.Version, -1, false);
    benchmark::DoNotOptimize(code);
  }
}
#endif

#ifdef HAVE_ZXING
void Zxing(benchmark::State& state, const SBenchCase& c) {
  const std::wstring text(c.Text.begin(), c.Text.end());
  const int levels[4] = {1, 4, 6, 8};  // zxing's 0..8 scale for L, M, Q, H
  // The writer is set up outside the loop, so only encode is timed.
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
  writer.setEccLevel(levels[c.Level - 1]).setMargin(0);
  for (auto _ : state) {
    ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
    benchmark::DoNotOptimize(matrix);
  }
}
#endif

// The full image of a version 40 symbol at 20 pixels a module: 3,700 x 3,700.
void RenderVersion40(benchmark::State& state) {
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  // Built once, outside the timed loop; the 2953-letter case fills version 40 at level 1.
  pattern.CreateQRPattern(std::u16string(2953, u'q'), 0, 40, 1);
  const int multiplier = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QImage image = RenderSymbolImage(pattern, multiplier);
    benchmark::DoNotOptimize(image.constBits());
  }
  const double side = SymbolImageSide(pattern.ModuleCount, multiplier);
  // An iteration-invariant rate multiplies side squared by the iterations and divides by the time,
  // giving pixels per second.
  state.counters["pixels/s"] =
      benchmark::Counter(side * side, benchmark::Counter::kIsIterationInvariantRate);
}

// One paint of the window's visible area (542 x 352 pixels, scrolled to the
// middle of the symbol) on a 32-bit surface like the screen's.
void PaintVisibleArea(benchmark::State& state) {
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  pattern.CreateQRPattern(std::u16string(2953, u'q'), 0, 40, 1);
  const int multiplier = static_cast<int>(state.range(0));
  const int side = SymbolImageSide(pattern.ModuleCount, multiplier);
  // 271 and 176 are half of 542 and 352, so the rectangle is centred on the symbol.
  const QRect visible(side / 2 - 271, side / 2 - 176, 542, 352);
  QImage surface(542, 352, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&surface);
    // Moves the visible rectangle's top-left corner to the surface's origin.
    painter.translate(-visible.topLeft());
    PaintSymbol(painter, pattern, multiplier, visible);
    // Painting is ended before the bits are read.
    painter.end();
    benchmark::DoNotOptimize(surface.constBits());
  }
}

// A namespace-scope initializer runs the lambda before main, so every benchmark is registered
// before BENCHMARK_MAIN runs them.
const int kRegistered = [] {
  for (const SBenchCase& c : kBenchCases) {
    benchmark::RegisterBenchmark((std::string("squarewise/") + c.Name).c_str(), Squarewise, c);
    benchmark::RegisterBenchmark((std::string("squarewise-fresh/") + c.Name).c_str(), SquarewiseFresh, c);
#ifdef HAVE_QRENCODE
    benchmark::RegisterBenchmark((std::string("qrencode/") + c.Name).c_str(), Qrencode, c);
#endif
#ifdef HAVE_QRCODEGEN
    benchmark::RegisterBenchmark((std::string("qrcodegen/") + c.Name).c_str(), Qrcodegen, c);
#endif
#ifdef HAVE_ZXING
    benchmark::RegisterBenchmark((std::string("zxing/") + c.Name).c_str(), Zxing, c);
#endif
  }
  // Each Arg is a multiplier in pixels per module, read back through state.range(0).
  benchmark::RegisterBenchmark("render/version40", RenderVersion40)->Arg(20)->Arg(4);
  benchmark::RegisterBenchmark("paint/version40", PaintVisibleArea)->Arg(1)->Arg(2)->Arg(8)->Arg(20);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
