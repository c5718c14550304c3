// The cost of the optimal segmentation beside the encoding of the symbol it
// serves: for version 40 texts, the segmentation alone (characters
// classified, the optimum of the version group found and its segments read
// back), the whole symbol with it, and the whole symbol in one mode.
#include <benchmark/benchmark.h>

#include <string>

#include "CodePage.h"
#include "QRPattern.h"
#include "Segmentation.h"

namespace {

struct SSegmentCase {
  const char* Name;
  std::u16string Text;
  int CodePage;
  int Level;
};

// Texts that fill most of a version 40 symbol and change mode often.
std::u16string Repeated(const std::u16string& piece, size_t length) {
  std::u16string text;
  while (text.size() + piece.size() <= length) text += piece;
  return text;
}

const SSegmentCase kCases[] = {
    {"url_digits_letters_40L", Repeated(u"https://example.com/t?id=0123456789012345&K=ABCDEF12 ", 2900), kCodePageUtf8, 1},
    {"japanese_digits_40L", Repeated(u"2026年12月16日、東京で会議。第3回 ", 1500), 932, 1},
    {"digits_40L", std::u16string(7089, u'7'), kCodePageUtf8, 1},
};

void Segmentation(benchmark::State& state, const SSegmentCase& c) {
  std::string bytes;
  ConvertToCodePage(c.Text, c.CodePage, bytes);
  TSegmenter segmenter;
  std::vector<SSegment> segments;
  for (auto _ : state) {
    segmenter.Reset(bytes, c.CodePage);
    segmenter.OptimalSegments(2, segments);
    benchmark::DoNotOptimize(segments.data());
  }
}

void Encode(benchmark::State& state, const SSegmentCase& c, ESegmentation segmentation) {
  TQRPattern pattern;
  pattern.SetCodePage(c.CodePage);
  pattern.SetSegmentation(segmentation);
  for (auto _ : state) {
    const int result = pattern.CreateQRPattern(c.Text, 0, 0, c.Level);
    benchmark::DoNotOptimize(result);
  }
  if (!pattern.Ready || pattern.Version < 27) state.SkipWithError("not a symbol of versions 27 to 40");
}

const bool kRegistered = [] {
  for (const SSegmentCase& c : kCases) {
    benchmark::RegisterBenchmark((std::string("segmentation/") + c.Name).c_str(), Segmentation, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("encode_optimal/") + c.Name).c_str(), Encode, c,
                                 ESegmentation::Optimal)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("encode_single/") + c.Name).c_str(), Encode, c,
                                 ESegmentation::Single)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
