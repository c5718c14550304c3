// Fuzzes CreateQRPattern with arbitrary text, mode request, version request,
// level and code page (UTF-8 among them), and checks every answer against
// what the text needs, and the count of characters sent as "?".
//
// Input: byte 0 mode request (-1 to 5), byte 1 version request (signed),
// byte 2 level (-1 to 5), byte 3 code page; the rest is the text: a byte
// below 0xC0 is that character (so digits, letters and Latin-1 come easily),
// a byte from 0xC0 on takes the next two bytes as one UTF-16 unit, which may
// be a lone surrogate or a character the code page lacks.
#include <algorithm>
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
                              1253, 1254, 1255, 1256, 1257, 1258, 65001};

[[noreturn]] void Fail(const std::string& what, int mode, int version, int level, int codePage) {
  std::fprintf(stderr, "encoder fuzzer: %s (mode request %d, version request %d, level %d, code page %d)\n",
               what.c_str(), mode, version, level, codePage);
  std::abort();
}

// The bytes that code page 1252, 932 or 65001 gives one UTF-16 unit, for
// the units whose bytes are known without the system's tables; -1 for any
// other unit. An unpaired surrogate becomes "?".
int KnownBytes(const std::u16string& text, size_t k, int codePage, std::string& out) {
  const char16_t unit = text[k];
  const bool nextIsLow = k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] <= 0xDFFF;
  const bool previousIsHigh = k > 0 && text[k - 1] >= 0xD800 && text[k - 1] <= 0xDBFF;
  const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
  if ((high && !nextIsLow) || (low && !previousIsHigh)) return out += '?', 1;
  if (codePage == 65001) {  // a pair is written at its first unit, as four bytes
    if (low) return 0;
    const char32_t c = high ? 0x10000 + ((unit - 0xD800) << 10) + (text[k + 1] - 0xDC00) : unit;
    const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static const unsigned char kLead[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(length == 1 ? c : kLead[length] | (c >> (6 * (length - 1))));
    for (int i = length - 2; i >= 0; --i) out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
    return length;
  }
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
  const int modeRequest = data[0] % 7 - 1;  // -1 and 5 are refused, 4 (Kanji) unless the text is all Kanji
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
  SCodePageReplacements replaced;
  if (ConvertText(text, codePage, bytes, &replaced) != ECodePageConversion::Converted) fail("conversion refused");
  if (codePage == 1252 || codePage == 932 || codePage == 65001) {
    std::string known;
    bool allKnown = true;
    for (size_t k = 0; k < text.size() && allKnown; ++k) allKnown = KnownBytes(text, k, codePage, known) >= 0;
    if (allKnown && known != bytes) fail("the code-page bytes of the text are wrong");
  }
  // Each replaced character is one "?", and nothing else makes one.
  const auto questionMarks = [](const auto& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '?')); };
  if (questionMarks(bytes) != questionMarks(text) + replaced.Count)
    fail(std::to_string(replaced.Count) + " replacements counted for " +
         std::to_string(questionMarks(bytes) - questionMarks(text)) + " \"?\" made");
  if (replaced.Count > 0) {
    // The first replaced character is where the count says: the characters
    // before it convert with nothing replaced, and it alone is replaced.
    size_t unit = 0;
    for (size_t index = 0; index < replaced.FirstIndex; ++index) {
      const bool pair = text[unit] >= 0xD800 && text[unit] <= 0xDBFF && unit + 1 < text.size() &&
                        text[unit + 1] >= 0xDC00 && text[unit + 1] <= 0xDFFF;
      unit += pair ? 2 : 1;
    }
    std::string before, alone;
    SCodePageReplacements beforeReplaced, aloneReplaced;
    const size_t units = replaced.FirstCharacter >= 0x10000 ? 2 : 1;
    ConvertText(text.substr(0, unit), codePage, before, &beforeReplaced);
    ConvertText(text.substr(unit, units), codePage, alone, &aloneReplaced);
    if (beforeReplaced.Count != 0 || aloneReplaced.Count != 1 || aloneReplaced.FirstCharacter != replaced.FirstCharacter)
      fail("the first replaced character is misplaced");
  }
  if (pattern->GetReplacements().Count != replaced.Count) fail("the encoder counts other replacements");

  // The result the text calls for.
  int expected = 0, expectedVersion = 0;
  const int detected = bytes.empty() ? 1 : ModeOfBytes(bytes);
  const int n = static_cast<int>(bytes.size());
  const int version = versionRequest >= 0 && versionRequest <= 40 ? versionRequest : 0;
  if (level < 1 || level > 4) {
    expected = QRResultBadLevel;
  } else if (modeRequest < 0 || modeRequest > 4) {
    expected = QRResultBadModeRequest;
  } else if (modeRequest == 4) {
    // Kanji mode: two bytes a character, each pair of Shift JIS in the
    // Kanji ranges, else refused.
    bool kanji = codePage == 932 && n % 2 == 0;
    for (int k = 0; kanji && k < n; k += 2) {
      const int code = static_cast<uint8_t>(bytes[k]) << 8 | static_cast<uint8_t>(bytes[k + 1]);
      const int trail = code & 0xFF;
      kanji = ((code >= 0x8140 && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEBBF)) && trail >= 0x40 &&
              trail != 0x7F && trail <= 0xFC;
    }
    if (!kanji) {
      expected = QRResultNotKanji;
    } else {
      const int needed = NeededVersion(*pattern, 4, 4 + 13 * (n / 2), level);
      if (result == QRResultOK && (pattern->GetDataBits() != 4 + TQRPattern::GetStrLenBits(4, pattern->Version) + 13 * (n / 2) ||
                                   (version == 0 && pattern->Version != needed)))
        fail("Kanji mode symbol of the wrong size");
      expected = needed == 0 ? QRResultTooLong : version > 0 && needed > version ? QRResultVersionTooSmall : QRResultOK;
      expectedVersion = version > 0 ? version : needed;
    }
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
  if (!messages.empty()) fail("consistency message " + messages.front());
  if (std::string problem = CheckSymbol(*pattern, expectedVersion, level); !problem.empty()) fail(problem);

  // A later refusal leaves no readable symbol behind.
  if (pattern->CreateQRPattern(text, 0, 0, 0) != QRResultBadLevel) fail("level 0 not refused");
  if (std::string problem = CheckNoSymbol(*pattern); !problem.empty()) fail(problem);
  return 0;
}
