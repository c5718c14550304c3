// Fuzzes CreateQRPattern with arbitrary text, mode request, version request,
// level and code page, and checks every answer against what the text needs.
//
// Input: byte 0 mode request (-1 to 5), byte 1 version request (signed),
// byte 2 level (-1 to 5), byte 3 code page; the rest is the text: a byte
// below 0xC0 is that character (so digits, letters and Latin-1 come easily),
// a byte from 0xC0 on takes the next two bytes as one UTF-16 unit, which may
// be a lone surrogate or a character the code page lacks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "ConsistencyMessage.h"
#include "QRPattern.h"
#include "SymbolChecks.h"

namespace {

constexpr int kCodePages[] = {1252, 932, 936, 949, 950, 874, 1250, 1251,
                              1253, 1254, 1255, 1256, 1257, 1258};

[[noreturn]] void Fail(const std::string& what, int mode, int version, int level, int codePage) {
  std::fprintf(stderr, "encoder fuzzer: %s (mode request %d, version request %d, level %d, code page %d)\n",
               what.c_str(), mode, version, level, codePage);
  std::abort();
}

// The bytes that code page 1252 or 932 gives one UTF-16 unit, for the units
// whose bytes are known without the system's tables; -1 for any other unit.
// An unpaired surrogate becomes "?".
int KnownBytes(char16_t unit, bool nextIsLow, bool previousIsHigh, int codePage, std::string& out) {
  const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
  if ((high && !nextIsLow) || (low && !previousIsHigh)) return out += '?', 1;
  if (high || low) return -1;
  if (unit < 0x80) return out += static_cast<char>(unit), 1;
  if (codePage == 1252 && unit >= 0xA0 && unit <= 0xFF) return out += static_cast<char>(unit), 1;
  if (codePage == 932) {
    if (unit >= 0xFF61 && unit <= 0xFF9F)  // half-width katakana: one byte A1 to DF
      return out += static_cast<char>(0xA1 + (unit - 0xFF61)), 1;
    if (unit >= 0x3041 && unit <= 0x3093) {  // hiragana: 82 9F to 82 F1
      out += '\x82';
      out += static_cast<char>(0x9F + (unit - 0x3041));
      return 2;
    }
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int modeRequest = data[0] % 7 - 1;
  const int versionRequest = static_cast<int8_t>(data[1]);
  const int level = data[2] % 7 - 1;
  const int codePage = kCodePages[data[3] % std::size(kCodePages)];

  std::u16string text;
  for (size_t i = 4; i < size;) {
    if (data[i] < 0xC0 || i + 2 >= size) {
      text += static_cast<char16_t>(data[i++]);
    } else {
      text += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
      i += 3;
    }
  }

  std::vector<std::string> messages;
  SetConsistencyHandler([&messages](const std::string& m) { messages.push_back(m); });
  auto pattern = std::make_unique<TQRPattern>();
  if (!pattern->SetCodePage(codePage)) Fail("code page refused", modeRequest, versionRequest, level, codePage);
  const int result = pattern->CreateQRPattern(text, modeRequest, versionRequest, level);
  SetConsistencyHandler({});
  auto fail = [&](const std::string& what) { Fail(what, modeRequest, versionRequest, level, codePage); };

  // The byte text, where its bytes are known independently.
  std::string bytes;
  if (!ConvertToCodePage(text, codePage, bytes)) fail("conversion refused");
  if (codePage == 1252 || codePage == 932) {
    std::string known;
    bool allKnown = true;
    for (size_t k = 0; k < text.size() && allKnown; ++k) {
      const bool nextIsLow = k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] <= 0xDFFF;
      const bool previousIsHigh = k > 0 && text[k - 1] >= 0xD800 && text[k - 1] <= 0xDBFF;
      allKnown = KnownBytes(text[k], nextIsLow, previousIsHigh, codePage, known) >= 0;
    }
    if (allKnown && known != bytes) fail("the code-page bytes of the text are wrong");
  }

  // The result the text calls for.
  int expected = 0, expectedVersion = 0;
  const int detected = bytes.empty() ? 1 : ModeOfBytes(bytes);
  const int n = static_cast<int>(bytes.size());
  const int version = versionRequest >= 0 && versionRequest <= 40 ? versionRequest : 0;
  if (level < 1 || level > 4) {
    expected = QRResultBadLevel;
  } else {
    expectedVersion = NeededVersion(*pattern, detected, bytes.empty() ? 4 : SegmentBits(detected, n), level);
    if (expectedVersion == 0) {
      expected = QRResultTooLong;
    } else {
      if (modeRequest != 0 && detected > modeRequest) expected += QRResultModeTooLow;
      // A higher mode request than the text needs looks for the version
      // that holds the longer segment.
      if (modeRequest > detected && modeRequest <= 3) {
        expectedVersion = NeededVersion(*pattern, modeRequest, SegmentBits(modeRequest, n), level);
        if (expectedVersion == 0) expected = QRResultTooLong;
      }
      if (expected != QRResultTooLong && version > 0) {
        if (expectedVersion > version) expected += QRResultVersionTooSmall;
        expectedVersion = version;
      }
    }
  }
  if (result != expected)
    fail("result " + std::to_string(result) + ", expected " + std::to_string(expected) +
         " for " + std::to_string(n) + " bytes in mode " + std::to_string(detected));

  int mode = 0, reportedVersion = 0, moduleCount = 0;
  pattern->GetQRModeSize(mode, reportedVersion, moduleCount);
  if (result != QRResultOK) {
    if (!messages.empty()) fail("consistency message on a refusal: " + messages.front());
    if (std::string problem = CheckNoSymbol(*pattern); !problem.empty()) fail(problem);
    if (result < 0 && (reportedVersion != 0 || moduleCount != 17))
      fail("refusal reports version " + std::to_string(reportedVersion));
    if (result >= QRResultVersionTooSmall && reportedVersion != version) fail("refusal keeps another version");
    return 0;
  }

  const int expectedMode = modeRequest != 0 ? modeRequest : detected;
  if (mode != expectedMode) fail("mode " + std::to_string(mode) + ", expected " + std::to_string(expectedMode));
  // Only a Kanji or unknown mode request may raise a consistency message.
  if (!messages.empty() && modeRequest >= 0 && modeRequest <= 3)
    fail("consistency message " + messages.front());
  if (std::string problem = CheckSymbol(*pattern, expectedVersion, level); !problem.empty()) fail(problem);

  // A later refusal leaves no readable symbol behind.
  if (pattern->CreateQRPattern(text, 0, 0, 0) != QRResultBadLevel) fail("level 0 not refused");
  if (std::string problem = CheckNoSymbol(*pattern); !problem.empty()) fail(problem);
  return 0;
}
