// Mixed modes, Kanji mode and ECI: the optimal segmentation against a brute
// force over every mode assignment, the version it selects, worked examples,
// the result codes, and symbols read back by zxing-cpp with their ECI.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Decode.h"
#include "QRPattern.h"
#include "Segmentation.h"

namespace {

// Count field widths and character bits written out from the standard's
// tables, apart from the encoder's.
int CountWidth(int mode, int group) {
  static const int kWidths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
  return kWidths[mode - 1][group];
}
int RunBits(int mode, int characters, int bytes) {
  switch (mode) {
    case 1: return 10 * (characters / 3) + std::vector<int>{0, 4, 7}[characters % 3];
    case 2: return 11 * (characters / 2) + 6 * (characters % 2);
    case 3: return 8 * bytes;
    default: return 13 * characters;
  }
}

struct SChar {
  std::string Bytes;
  std::vector<int> Modes;
};

// The characters of text in codePage, each with the modes that can hold it.
std::vector<SChar> Characters(const std::u16string& text, int codePage) {
  static const std::string kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  std::vector<SChar> characters;
  for (size_t i = 0; i < text.size();) {
    const size_t units = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() ? 2 : 1;
    SChar c;
    ConvertToCodePage(text.substr(i, units), codePage, c.Bytes);
    c.Modes = {3};
    if (c.Bytes.size() == 1 && kAlphanumeric.find(c.Bytes[0]) != std::string::npos) c.Modes.push_back(2);
    if (c.Bytes.size() == 1 && c.Bytes[0] >= '0' && c.Bytes[0] <= '9') c.Modes.push_back(1);
    if (codePage == 932 && c.Bytes.size() == 2 &&
        KanjiValue(static_cast<uint8_t>(c.Bytes[0]), static_cast<uint8_t>(c.Bytes[1])) >= 0)
      c.Modes.push_back(4);
    characters.push_back(c);
    i += units;
  }
  return characters;
}

// The fewest bits over every assignment of a mode to each character, runs
// of one mode making one segment.
int BruteForceBits(const std::vector<SChar>& characters, int group) {
  if (characters.empty()) return 4 + CountWidth(1, group);
  int best = INT32_MAX;
  std::vector<int> modes(characters.size());
  std::function<void(size_t)> assign = [&](size_t i) {
    if (i == characters.size()) {
      int bits = 0;
      for (size_t start = 0; start < modes.size();) {
        size_t end = start;
        int bytes = 0;
        while (end < modes.size() && modes[end] == modes[start]) bytes += int(characters[end++].Bytes.size());
        bits += 4 + CountWidth(modes[start], group) + RunBits(modes[start], int(end - start), bytes);
        start = end;
      }
      best = std::min(best, bits);
      return;
    }
    for (int mode : characters[i].Modes) {
      modes[i] = mode;
      assign(i + 1);
    }
  };
  assign(0);
  return best;
}

std::u16string RandomText(std::mt19937& random, const std::vector<std::u16string>& pieces, int length) {
  std::u16string text;
  for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
  return text;
}

// Bits of the data capacity of version at level.
int CapacityBits(const TQRPattern& pattern, int version, int level) {
  int n, f, i, d, codewords, r;
  TQRPattern::GetQRDimension(version, n, f, i, d, codewords, r);
  return 8 * (codewords - pattern.ECCodewords[version - 1][level - 1]);
}

std::string Utf8(const std::u16string& text) {
  std::string bytes;
  ConvertToCodePage(text, kCodePageUtf8, bytes);
  return bytes;
}

std::string SegmentText(const std::vector<SSegment>& segments) {
  std::string text;
  for (const SSegment& s : segments) {
    if (!text.empty()) text += ' ';
    text += "NABK"[s.Mode - 1];
    text += std::to_string(s.Count);
  }
  return text;
}

}  // namespace

TEST(Segmentation, OptimumEqualsBruteForceInEveryVersionGroup) {
  // Digits, upper case, lower case, Latin-1, Japanese (kanji, kana,
  // half-width katakana) and an emoji, mixed at random.
  const std::vector<std::u16string> pieces = {u"0", u"7", u"9", u"A", u"Z", u":", u" ", u"a", u"z",
                                              u"é", u"日", u"本", u"あ", u"ｱ", u"😀", u"\u00A5"};
  std::mt19937 random(18);
  for (int codePage : {1252, 932, kCodePageUtf8}) {
    for (int trial = 0; trial < 300; ++trial) {
      const std::u16string text = RandomText(random, pieces, 1 + static_cast<int>(random() % 8));
      std::string bytes;
      ConvertToCodePage(text, codePage, bytes);
      const std::vector<SChar> characters = Characters(text, codePage);
      TSegmenter segmenter;
      segmenter.Reset(bytes, codePage);
      for (int group = 0; group < 3; ++group) {
        SCOPED_TRACE(testing::Message() << "code page " << codePage << ", text " << Utf8(text)
                                        << ", group " << group);
        const int optimum = segmenter.OptimalBits(group);
        ASSERT_EQ(optimum, BruteForceBits(characters, group));
        EXPECT_LE(segmenter.LowerBoundBits(group), optimum);
        // The segments cover the text in order, cut between characters, and
        // add up to the optimum.
        std::vector<SSegment> segments;
        segmenter.OptimalSegments(group, segments);
        int next = 0, bits = 0;
        for (const SSegment& segment : segments) {
          EXPECT_EQ(segment.Start, next);
          next += segment.Bytes;
          bits += SegmentBits(segment, group);
        }
        EXPECT_EQ(next, static_cast<int>(bytes.size()));
        EXPECT_EQ(bits, optimum);
      }
    }
  }
}

// Long texts with long runs of one kind, where the segmenter takes runs in
// periods: against the textbook programme over segment boundaries (the
// fewest bits of the first i characters is the least, over every j < i and
// every mode that holds characters j to i - 1, of the fewest bits of the
// first j plus one segment of those characters).
TEST(Segmentation, LongRunsEqualTheProgrammeOverSegmentBoundaries) {
  std::mt19937 random(2026);
  const std::vector<std::u16string> kinds = {u"0123456789", u"ABCXYZ $%", u"abcxyz", u"日本語漢字", u"éü", u"ｱｲ"};
  for (int trial = 0; trial < 40; ++trial) {
    std::u16string text;
    while (text.size() < 250) {
      const std::u16string& kind = kinds[random() % kinds.size()];
      const int length = 1 + static_cast<int>(random() % (random() % 2 ? 4 : 60));
      for (int i = 0; i < length; ++i) text += kind[random() % kind.size()];
    }
    const int codePage = trial % 2 ? 932 : kCodePageUtf8;
    std::string bytes;
    ConvertToCodePage(text, codePage, bytes);
    const std::vector<SChar> characters = Characters(text, codePage);
    const size_t n = characters.size();
    TSegmenter segmenter;
    segmenter.Reset(bytes, codePage);
    for (int group = 0; group < 3; ++group) {
      std::vector<int> fewest(n + 1, INT32_MAX);
      fewest[0] = 0;
      for (size_t i = 1; i <= n; ++i) {
        for (int mode = 1; mode <= 4; ++mode) {
          int bytesInSegment = 0;
          for (size_t j = i; j-- > 0;) {
            const auto& modes = characters[j].Modes;
            if (std::find(modes.begin(), modes.end(), mode) == modes.end()) break;
            bytesInSegment += static_cast<int>(characters[j].Bytes.size());
            const int bits = 4 + CountWidth(mode, group) + RunBits(mode, static_cast<int>(i - j), bytesInSegment);
            fewest[i] = std::min(fewest[i], fewest[j] + bits);
          }
        }
      }
      ASSERT_EQ(segmenter.OptimalBits(group), fewest[n]) << Utf8(text) << ", group " << group;
      std::vector<SSegment> segments;
      segmenter.OptimalSegments(group, segments);
      int total = 0;
      for (const SSegment& segment : segments) total += SegmentBits(segment, group);
      EXPECT_EQ(total, fewest[n]);
    }
  }
}

// For texts built so that the groups' optima differ, the version chosen is
// the smallest whose capacity holds its own group's optimum, and a fixed
// version is accepted exactly when its group's optimum fits it.
TEST(Segmentation, VersionSelectionUsesEachGroupsOptimum) {
  std::mt19937 random(7);
  const std::vector<std::u16string> pieces = {u"0123456789", u"ABCDE", u"abc", u"日本", u"1", u"x"};
  for (int trial = 0; trial < 60; ++trial) {
    const std::u16string text = RandomText(random, pieces, 5 + static_cast<int>(random() % 120));
    const int codePage = trial % 2 ? 932 : kCodePageUtf8;
    const int level = 1 + trial % 4;
    std::string bytes;
    ConvertToCodePage(text, codePage, bytes);
    TSegmenter segmenter;
    segmenter.Reset(bytes, codePage);
    TQRPattern pattern;
    pattern.SetCodePage(codePage);
    pattern.SetSegmentation(ESegmentation::Optimal);
    int expected = 0;
    for (int v = 40; v >= 1; --v)
      if (segmenter.OptimalBits(VersionGroup(v)) <= CapacityBits(pattern, v, level)) expected = v;
    SCOPED_TRACE(Utf8(text));
    ASSERT_EQ(pattern.CreateQRPattern(text, 0, 0, level), expected ? QRResultOK : QRResultTooLong);
    EXPECT_EQ(pattern.Version, expected);
    for (int v : {1, 9, 10, 26, 27, 40}) {
      const bool fits = segmenter.OptimalBits(VersionGroup(v)) <= CapacityBits(pattern, v, level);
      EXPECT_EQ(pattern.CreateQRPattern(text, 0, v, level), fits ? QRResultOK : QRResultVersionTooSmall)
          << "version " << v;
    }
  }
}

struct SWorked {
  const char* Name;
  std::u16string Text;
  int CodePage;
  int Level;
  EEciMode Eci;
  int Version;           // chosen by the encoder
  const char* Segments;  // "N12 A5 B7 K3"
  int DataBits;
  int SingleVersion;     // the same text in one mode, no ECI
};

class WorkedExample : public testing::TestWithParam<SWorked> {};

TEST_P(WorkedExample, SegmentsVersionAndDecodedText) {
  const SWorked& w = GetParam();
  TQRPattern pattern;
  pattern.SetCodePage(w.CodePage);
  pattern.SetEciMode(w.Eci);
  pattern.SetSegmentation(ESegmentation::Optimal);
  ASSERT_EQ(pattern.CreateQRPattern(w.Text, 0, 0, w.Level), QRResultOK);
  EXPECT_EQ(pattern.Version, w.Version);
  EXPECT_EQ(SegmentText(pattern.GetSegments()), w.Segments);
  EXPECT_EQ(pattern.GetDataBits(), w.DataBits);
  const SDecoded decoded = DecodeSymbol(pattern);
  ASSERT_TRUE(decoded.Ok);
  EXPECT_EQ(decoded.Text, Utf8(w.Text));

  TQRPattern single;
  single.SetCodePage(w.CodePage);
  ASSERT_EQ(single.CreateQRPattern(w.Text, 0, 0, w.Level), QRResultOK);
  EXPECT_EQ(single.Version, w.SingleVersion);
  EXPECT_LE(pattern.GetDataBits(), single.GetDataBits() + (pattern.GetEciDesignator() >= 0 ? 12 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WorkedExample,
    testing::Values(
        // 25 bytes, then 300 digits: 4 + 8 + 200, then 4 + 10 + 1000.
        SWorked{"UrlAndDigits", u"https://example.com/t?id=" + std::u16string(300, u'7'), kCodePageUtf8, 2,
                EEciMode::Auto, 8, "B25 N300", 1226, 13},
        // 3 + 30 + 3: A3 (4 + 9 + 17), N30 (4 + 10 + 100), B3 (4 + 8 + 24).
        SWorked{"LettersDigitsLetters", u"ABC123456789012345678901234567890abc", kCodePageUtf8, 4,
                EEciMode::Auto, 3, "A3 N30 B3", 180, 5},
        // The standard's Kanji example, 点茗: 0x935F and 0xE4AA, 13 bits each.
        SWorked{"KanjiExample", u"点茗", 932, 2, EEciMode::Off, 1, "K2", 38, 1},
        // ECI 20, then digits, Kanji and kana in Shift JIS.
        // ECI 20, then digits, 8 bytes for 年12月16 (cheaper than N2 K1 N2 K1:
        // 76 against 92 bits), and Kanji: 12 + 28 + 76 + 181.
        SWorked{"JapaneseWithDigits", u"2026年12月16日に東京で会議があります。", 932, 2, EEciMode::Auto, 3,
                "N4 B8 K13", 297, 3},
        // An empty text keeps its empty numeric segment.
        SWorked{"Empty", u"", kCodePageUtf8, 2, EEciMode::Auto, 1, "N0", 14, 1}),
    [](const testing::TestParamInfo<SWorked>& info) { return std::string(info.param.Name); });

TEST(Segmentation, KanjiValuesOfTheStandard) {
  EXPECT_EQ(KanjiValue(0x93, 0x5F), 0xD9F);
  EXPECT_EQ(KanjiValue(0xE4, 0xAA), 0x1AAA);
  EXPECT_EQ(KanjiValue(0x81, 0x40), 0);
  EXPECT_EQ(KanjiValue(0x9F, 0xFC), 0x1E * 0xC0 + 0xBC);
  EXPECT_EQ(KanjiValue(0xE0, 0x40), 0x1F * 0xC0);
  EXPECT_EQ(KanjiValue(0xEB, 0xBF), 0x1FFF);
  for (auto [lead, trail] : std::vector<std::pair<int, int>>{
           {0x81, 0x3F}, {0x81, 0x7F}, {0x81, 0xFD}, {0xA0, 0x40}, {0xEB, 0xC0}, {0xED, 0x40}, {0xFA, 0x40}})
    EXPECT_EQ(KanjiValue(uint8_t(lead), uint8_t(trail)), -1) << std::hex << lead << " " << trail;
}

TEST(Segmentation, ModeRequestsAndEciRefusals) {
  TQRPattern pattern;
  pattern.SetCodePage(932);
  // The whole text in Kanji mode, and refused for anything not all Kanji.
  ASSERT_EQ(pattern.CreateQRPattern(u"日本語", QRModeKanji, 0, 2), QRResultOK);
  int mode, version, n;
  pattern.GetQRModeSize(mode, version, n);
  EXPECT_EQ(mode, QRModeKanji);
  EXPECT_EQ(SegmentText(pattern.GetSegments()), "K3");
  EXPECT_EQ(pattern.GetDataBits(), 4 + 8 + 39);
  for (const std::u16string& text : {std::u16string(u"日本1"), std::u16string(u"ｱ"), std::u16string(u"A")}) {
    EXPECT_EQ(pattern.CreateQRPattern(text, QRModeKanji, 0, 2), QRResultNotKanji);
    int info;
    EXPECT_FALSE(pattern.GetPixelData(0, 0, info));
  }
  pattern.SetCodePage(kCodePageUtf8);
  EXPECT_EQ(pattern.CreateQRPattern(u"日本語", QRModeKanji, 0, 2), QRResultNotKanji);

  // ECI on for a code page without a designator.
  pattern.SetEciMode(EEciMode::On);
  for (int codePage : {1253, 1254, 1255, 1257, 1258}) {
    pattern.SetCodePage(codePage);
    EXPECT_EQ(pattern.CreateQRPattern(u"abc", 0, 0, 2), QRResultNoEciDesignator) << codePage;
  }
  pattern.SetCodePage(1252);
  ASSERT_EQ(pattern.CreateQRPattern(u"abc", 0, 0, 2), QRResultOK);
  EXPECT_EQ(pattern.GetEciDesignator(), 23);
  EXPECT_EQ(pattern.GetDataBits(), 12 + 4 + 8 + 24);
}

struct SEciCase {
  std::u16string Text;
  int CodePage;
  EEciMode Eci;
  int Designator;  // expected in the symbol and from the decoder; -1 none
};

class EciSymbol : public testing::TestWithParam<SEciCase> {};

// zxing-cpp reads the designator and decodes the text with its character
// set, in mixed segments and in one mode alike.
TEST_P(EciSymbol, DecodesToTheTextWithItsDesignator) {
  const SEciCase& c = GetParam();
  for (ESegmentation segmentation : {ESegmentation::Single, ESegmentation::Optimal}) {
    TQRPattern pattern;
    pattern.SetCodePage(c.CodePage);
    pattern.SetEciMode(c.Eci);
    pattern.SetSegmentation(segmentation);
    ASSERT_EQ(pattern.CreateQRPattern(c.Text, 0, 0, 2), QRResultOK);
    ASSERT_EQ(pattern.GetReplacements().Count, 0u);
    EXPECT_EQ(pattern.GetEciDesignator(), c.Designator);
    const SDecoded decoded = DecodeSymbol(pattern);
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Eci, c.Designator);
    std::string bytes;
    ConvertToCodePage(c.Text, c.CodePage, bytes);
    EXPECT_EQ(decoded.Bytes, bytes);
    // Without a designator the decoder guesses the character set, and
    // zxing-cpp 1.4 knows no character set for designator 31 (GBK).
    if (c.Designator >= 0 && c.Designator != 31) {
      EXPECT_EQ(decoded.Text, Utf8(c.Text));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, EciSymbol,
    testing::Values(SEciCase{u"It’s “quoted” — 10 €", 1252, EEciMode::Auto, 23},
                    SEciCase{u"Grüße, café 2026", 1252, EEciMode::Auto, -1},
                    SEciCase{u"Grüße, café 2026", 1252, EEciMode::On, 23},
                    SEciCase{u"Привет, мир 123", 1251, EEciMode::Auto, 22},
                    SEciCase{u"Łódź 2026", 1250, EEciMode::Auto, 21},
                    SEciCase{u"مرحبا 42", 1256, EEciMode::Auto, 24},
                    SEciCase{u"こんにちは日本語 123", 932, EEciMode::Auto, 20},
                    SEciCase{u"中文 2026", 936, EEciMode::Auto, 31},
                    SEciCase{u"한국어 2026", 949, EEciMode::Auto, 30},
                    SEciCase{u"繁體中文 2026", 950, EEciMode::Auto, 28},
                    SEciCase{u"ภาษาไทย 2026", 874, EEciMode::Auto, 13},
                    SEciCase{u"😀 Grüße 2026", kCodePageUtf8, EEciMode::Auto, 26},
                    SEciCase{u"HELLO WORLD 123", kCodePageUtf8, EEciMode::Auto, -1},
                    SEciCase{u"Γειά σου", 1253, EEciMode::Auto, -1},
                    SEciCase{u"Привет", 1251, EEciMode::Off, -1}));

// The characters that readers decode as others, against a decoder: every
// character of a broad sample that zxing-cpp reads back as another is
// among them; those zxing-cpp reads right are the ones other readers do
// not (zbarimg reads 0x817C as the minus sign, and no symbol with NEC row 13
// at all), or bytes beyond the registered set that zxing-cpp reads with the
// Windows table. zxing-cpp 1.4 has no character set for designator 31
// (GBK), so 936 is checked by its rule alone.
TEST(CodePage, MisreadCharactersAgainstADecoder) {
  struct SRange {
    int CodePage;
    char32_t First, Last;
  } ranges[] = {
      {932, 0x00A0, 0x00FF}, {932, 0x2010, 0x2312}, {932, 0x2460, 0x24FF}, {932, 0x3000, 0x30FF},
      {932, 0x3220, 0x33FF}, {932, 0xFF00, 0xFFEF}, {932, 0x4E00, 0x4E80}, {932, 0x9AD9, 0x9AD9},
      {932, 0xFA10, 0xFA2D}, {932, 0x2170, 0x217F}, {949, 0xAC00, 0xAC80}, {949, 0xB620, 0xB620},
      {950, 0x20AC, 0x20AC}, {950, 0x4E00, 0x4E20}, {874, 0x2010, 0x2030}, {874, 0x0E01, 0x0E20},
      {936, 0x20AC, 0x20AC}, {936, 0x4E00, 0x4E20},
  };
  int checked = 0, flaggedCount = 0;
  for (const SRange& range : ranges) {
    for (char32_t c = range.First; c <= range.Last; ++c) {
      const std::u16string text(1, static_cast<char16_t>(c));
      std::string bytes;
      SCodePageReplacements replaced;
      if (ConvertText(text, range.CodePage, bytes, &replaced) != ECodePageConversion::Converted ||
          replaced.Count > 0)
        continue;
      std::u16string safe;
      const bool flagged = ReplaceMisreadCharacters(text, range.CodePage, safe).Count == 1;
      EXPECT_EQ(safe, flagged ? u"?" : text);
      TQRPattern pattern;
      pattern.SetCodePage(range.CodePage);
      pattern.SetEciMode(EEciMode::Auto);
      ASSERT_EQ(pattern.CreateQRPattern(text, 0, 0, 2), QRResultOK);
      const SDecoded decoded = DecodeSymbol(pattern);
      const bool readRight = decoded.Ok && decoded.Text == Utf8(text);
      ++checked;
      flaggedCount += flagged;
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c) << " in " << std::dec
                                      << range.CodePage << ", read as " << decoded.Text);
      if (!readRight && range.CodePage != 936) {
        EXPECT_TRUE(flagged) << "zxing-cpp misreads it, and it is not counted as missing";
      } else if (flagged) {
        // Beyond-set bytes of 949, 950, 874 and 936 are read with the Windows
        // tables by zxing-cpp; in 932 only these two are counted for zbarimg.
        EXPECT_TRUE(range.CodePage != 932 || c == 0xFF0D || static_cast<uint8_t>(bytes[0]) == 0x87)
            << "counted as missing, and no reader is known to misread it";
      }
    }
  }
  EXPECT_GT(checked, 700);
  EXPECT_GT(flaggedCount, 20);
  // A text keeps its other characters, one "?" for each misread one.
  std::u16string safe;
  const SCodePageReplacements misread = ReplaceMisreadCharacters(u"髙橋 ¥100 😀", 932, safe);
  EXPECT_EQ(safe, u"?橋 ?100 😀");
  EXPECT_EQ(misread.Count, 2u);
  EXPECT_EQ(misread.FirstIndex, 0u);
  EXPECT_EQ(misread.FirstCharacter, U'髙');
  EXPECT_EQ(ReplaceMisreadCharacters(u"¥", 1252, safe).Count, 0u);
}
