// Soak test: random symbols over all 40 versions, the four levels and five
// kinds of text (digits, alphanumeric, ASCII, Latin in code page 1252,
// Japanese in code page 932), built by one encoder object in turn as the
// program does, each checked for layout and decoded by zxing-cpp and
// compared byte for byte with the text's code-page bytes. Memory must not
// grow over the run.
//
// usage: squarewise_soak [COUNT [SEED]]   (COUNT default 2000, or
//        $SQUAREWISE_SOAK_COUNT; SEED default 20240611)
// Prints the count, failures and memory; exit status 1 on any failure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "CodePage.h"
#include "Decode.h"
#include "QRPattern.h"
#include "SymbolChecks.h"

namespace {

enum EKind { Digits, Alphanumeric, Ascii, Latin, Japanese, KindCount };
const char* const kKindNames[KindCount] = {"digits", "alphanumeric", "ASCII", "Latin 1252",
                                           "Japanese 932"};

// Resident and peak resident memory of this process in kB.
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return -1;
}

char16_t RandomUnit(EKind kind, std::mt19937& random) {
  static const std::u16string kAlphanumeric = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  static const std::u16string kLatinExtra = u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  static const std::u16string kKanji = u"日本語漢字東京大阪京都山川田中村一二三四五六七八九十百千万円年月火水木金土";
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  switch (kind) {
    case Digits: return static_cast<char16_t>(u'0' + pick(10));
    case Alphanumeric: return kAlphanumeric[pick(45)];
    case Ascii: return static_cast<char16_t>(pick(128));
    case Latin:
      switch (pick(3)) {
        case 0: return static_cast<char16_t>(0x20 + pick(95));
        case 1: return static_cast<char16_t>(0xA0 + pick(96));
        default: return kLatinExtra[pick(static_cast<int>(kLatinExtra.size()))];
      }
    default:
      switch (pick(5)) {
        case 0: return static_cast<char16_t>(0x20 + pick(95));     // ASCII: one byte
        case 1: return static_cast<char16_t>(0xFF61 + pick(63));   // half-width kana: one byte
        case 2: return static_cast<char16_t>(0x3041 + pick(83));   // hiragana: two bytes
        case 3: return static_cast<char16_t>(0x30A1 + pick(86));   // katakana: two bytes
        default: return kKanji[pick(static_cast<int>(kKanji.size()))];
      }
  }
}

// Largest byte text (as n characters of mode) that version v holds.
int Capacity(const TQRPattern& pattern, int mode, int version, int level) {
  int low = 0, high = 7089;
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    const int needed = NeededVersion(pattern, mode, SegmentBits(mode, mid), level);
    if (needed != 0 && needed <= version) low = mid;
    else high = mid - 1;
  }
  return low;
}

}  // namespace

int main(int argc, char** argv) {
  long count = 2000;
  if (const char* env = std::getenv("SQUAREWISE_SOAK_COUNT")) count = std::atol(env);
  if (argc > 1) count = std::atol(argv[1]);
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20240611u;
  std::mt19937 random(seed);
  std::printf("soak: %ld symbols, seed %u\n", count, seed);

  auto pattern = std::make_unique<TQRPattern>();
  // The encoder keeps what it lays out for a version and level from its
  // second symbol on (at most 4 x 40 layouts, a few megabytes in all):
  // every one is made first, so that only what is kept per symbol shows as
  // growth. Fixed versions and a text of one digit draw nothing from random.
  pattern->SetCodePage(1252);
  for (int level = 1; level <= 4; ++level)
    for (int version = 1; version <= 40; ++version)
      for (int twice = 0; twice < 2; ++twice) pattern->CreateQRPattern(u"1", 0, version, level);
  const long warmUp = count / 10 < 1000 ? count / 10 : 1000;
  long rssAfterWarmUp = -1, failures = 0;
  long perKind[KindCount] = {}, perVersion[41] = {};
  for (long i = 0; i < count; ++i) {
    if (i == warmUp) rssAfterWarmUp = StatusKb("VmRSS:");
    const EKind kind = static_cast<EKind>(random() % KindCount);
    const int version = 1 + static_cast<int>(random() % 40);
    const int level = 1 + static_cast<int>(random() % 4);
    const int codePage = kind == Japanese ? 932 : 1252;
    pattern->SetCodePage(codePage);

    // A byte length that needs exactly this version (any length for 1).
    const int mode = kind == Digits ? 1 : kind == Alphanumeric ? 2 : 3;
    const int most = Capacity(*pattern, mode, version, level);
    const int fewest = version == 1 ? 0 : Capacity(*pattern, mode, version - 1, level) + 1;
    const int target = fewest + static_cast<int>(random() % static_cast<unsigned>(most - fewest + 1));
    std::u16string text;
    std::string bytes;
    // Every unit drawn is a whole character, so its bytes do not depend on
    // its neighbours.
    std::string unitBytes;
    while (static_cast<int>(bytes.size()) < target) {
      const char16_t unit = RandomUnit(kind, random);
      ConvertToCodePage(std::u16string(1, unit), codePage, unitBytes);
      if (static_cast<int>(bytes.size() + unitBytes.size()) > target) break;
      text += unit;
      bytes += unitBytes;
    }
    if (std::string whole; !ConvertToCodePage(text, codePage, whole) || whole != bytes) {
      std::printf("symbol %ld: the text's bytes depend on how it is cut\n", i);
      return 1;
    }
    const int textMode = bytes.empty() ? 1 : ModeOfBytes(bytes);
    const int needed = NeededVersion(*pattern, textMode, bytes.empty() ? 4 : SegmentBits(textMode, static_cast<int>(bytes.size())), level);
    // Now and then a fixed version request at or above the one needed.
    const int request = random() % 4 == 0 ? version : 0;
    const int expectedVersion = request != 0 ? request : needed;

    // Now and then a refused request first: it must leave nothing behind.
    if (i % 50 == 25 && needed > 1) {
      std::string problem;
      if (pattern->CreateQRPattern(text, 0, needed - 1, level) != QRResultVersionTooSmall)
        problem = "a version below the needed one was not refused";
      else
        problem = CheckNoSymbol(*pattern);
      if (!problem.empty()) {
        std::printf("symbol %ld: %s\n", i, problem.c_str());
        ++failures;
      }
    }

    std::string problem;
    const int result = pattern->CreateQRPattern(text, 0, request, level);
    if (result != QRResultOK) {
      problem = "result " + std::to_string(result);
    } else if (problem = CheckSymbol(*pattern, expectedVersion, level); problem.empty()) {
      const SDecoded decoded = DecodeSymbol(*pattern);
      if (!decoded.Ok) problem = "zxing-cpp cannot read it";
      else if (decoded.Bytes != bytes) problem = "zxing-cpp reads other bytes";
      else if (decoded.ECLevel != std::string(1, "LMQH"[level - 1])) problem = "zxing-cpp reads level " + decoded.ECLevel;
    }
    if (!problem.empty()) {
      std::printf("symbol %ld (%s, %zu bytes, version %d, level %d, request %d): %s\n", i,
                  kKindNames[kind], bytes.size(), expectedVersion, level, request, problem.c_str());
      if (++failures >= 20) break;
    }
    ++perKind[kind];
    ++perVersion[expectedVersion];
  }

  const long rssEnd = StatusKb("VmRSS:");
  std::printf("soak: %ld symbols decoded", count);
  for (int k = 0; k < KindCount; ++k) std::printf("%s %ld %s", k ? "," : " (", perKind[k], kKindNames[k]);
  long versionsSeen = 0;
  for (int v = 1; v <= 40; ++v) versionsSeen += perVersion[v] > 0;
  std::printf("), %ld of 40 versions, %ld failures\n", versionsSeen, failures);
  std::printf("soak: resident memory %ld kB after %ld symbols, %ld kB at the end, peak %ld kB\n",
              rssAfterWarmUp, warmUp, rssEnd, StatusKb("VmHWM:"));
  // Growth beyond a generous margin means something is kept per symbol.
  // AddressSanitizer holds freed memory back in quarantine, so there the
  // resident size says nothing; LeakSanitizer checks that build instead.
#if defined(__SANITIZE_ADDRESS__)
  constexpr bool kResidentSizeMeansSomething = false;
#elif defined(__has_feature)
  constexpr bool kResidentSizeMeansSomething = !__has_feature(address_sanitizer);
#else
  constexpr bool kResidentSizeMeansSomething = true;
#endif
  const long margin = std::max(16 * 1024L, rssAfterWarmUp / 4);
  if (kResidentSizeMeansSomething && rssAfterWarmUp > 0 && rssEnd > rssAfterWarmUp + margin) {
    std::printf("soak: FAIL memory grew by %ld kB\n", rssEnd - rssAfterWarmUp);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
