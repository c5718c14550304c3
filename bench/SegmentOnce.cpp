// One optimal segmentation of a segment-bench case (the texts of
// SegmentBench.cpp), inside MeasuredSegmentation, for instruction counts:
//   valgrind --tool=callgrind --toggle-collect=*MeasuredSegmentation* squarewise_segment_once url|japanese|digits
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Segmentation.h"

namespace {

std::u16string Repeated(const std::u16string& piece, size_t length) {
  std::u16string text;
  while (text.size() + piece.size() <= length) text += piece;
  return text;
}

[[gnu::noinline]] void MeasuredSegmentation(TSegmenter& segmenter, const std::string& bytes, int codePage,
                                            std::vector<SSegment>& segments) {
  segmenter.Reset(bytes, codePage);
  segmenter.OptimalSegments(2, segments);
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "url";
  std::u16string text;
  int codePage = kCodePageUtf8;
  if (!std::strcmp(name, "url")) {
    text = Repeated(u"https://example.com/t?id=0123456789012345&K=ABCDEF12 ", 2900);
  } else if (!std::strcmp(name, "japanese")) {
    text = Repeated(u"2026年12月16日、東京で会議。第3回 ", 1500);
    codePage = 932;
  } else if (!std::strcmp(name, "digits")) {
    text = std::u16string(7089, u'7');
  } else {
    std::fprintf(stderr, "usage: squarewise_segment_once url|japanese|digits\n");
    return 2;
  }
  std::string bytes;
  ConvertToCodePage(text, codePage, bytes);
  TSegmenter segmenter;
  std::vector<SSegment> segments;
  // Twice: the second call reuses the object's buffers, as an encoder does.
  MeasuredSegmentation(segmenter, bytes, codePage, segments);
  MeasuredSegmentation(segmenter, bytes, codePage, segments);
  std::printf("%zu segments\n", segments.size());
  return 0;
}
