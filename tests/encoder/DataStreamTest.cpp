// Text conversion, mode detection, version selection with its result
// codes, and the data codewords.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "QRPattern.h"

namespace {

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct SEncoded {
  int Result, Mode, Version, ModuleCount;
};

SEncoded Encode(const std::u16string& text, int level, int version = 0, int mode = 0,
                int codePage = 1252) {
  TQRPattern pattern;
  pattern.SetCodePage(codePage);
  const int result = pattern.CreateQRPattern(text, mode, version, level);
  SEncoded e{result, 0, 0, 0};
  pattern.GetQRModeSize(e.Mode, e.Version, e.ModuleCount);
  return e;
}

// The data codewords that AssembleDataCode writes for text at level, in the
// version the selection settles.
std::vector<int> DataCodewords(const std::string& text, int level, int version = 0) {
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  EXPECT_EQ(pattern.CreateQRPattern(U16(text), 0, version, level), QRResultOK);
  auto bits = std::make_unique<SBitData>();
  pattern.AssembleDataCode(bits.get());
  const int d = pattern.Codewords - pattern.ECCodewords[pattern.Version - 1][level - 1];
  EXPECT_EQ(bits->Length, 8 * d);
  return std::vector<int>(bits->Bytes, bits->Bytes + bits->Length / 8);
}

std::string Repeat(char c, int n) { return std::string(n, c); }

}  // namespace

TEST(CodePage, LocaleNames) {
  struct Case { const char* locale; int codePage; };
  for (const Case& c : {Case{"ja_JP.UTF-8", 932}, Case{"zh_CN.UTF-8", 936}, Case{"zh_TW.UTF-8", 950},
                        Case{"ko_KR.UTF-8", 949}, Case{"th_TH.UTF-8", 874}, Case{"pl_PL.UTF-8", 1250},
                        Case{"ru_RU.UTF-8", 1251}, Case{"el_GR.UTF-8", 1253}, Case{"tr_TR.UTF-8", 1254},
                        Case{"he_IL.UTF-8", 1255}, Case{"ar_EG.UTF-8", 1256}, Case{"lt_LT.UTF-8", 1257},
                        Case{"vi_VN.UTF-8", 1258}, Case{"de_DE.UTF-8", 1252}, Case{"C", 1252},
                        Case{"POSIX", 1252}, Case{"C.UTF-8", 1252}, Case{"", 1252}}) {
    EXPECT_EQ(CodePageForLocale(c.locale), c.codePage) << c.locale;
  }
}

TEST(CodePage, Conversion) {
  std::string bytes;
  // "日本語" in Shift JIS.
  ASSERT_TRUE(ConvertToCodePage(u"日本語", 932, bytes));
  EXPECT_EQ(bytes, "\x93\xFA\x96\x7B\x8C\xEA");
  ASSERT_TRUE(ConvertToCodePage(u"Größe €", 1252, bytes));
  EXPECT_EQ(bytes, "Gr\xF6\xDF" "e \x80");
  // Not representable, an unpaired surrogate either way round, and a
  // character outside the BMP: one "?" each.
  ASSERT_TRUE(ConvertToCodePage(std::u16string(u"a\u65E5b") + char16_t(0xD800) + u"c" +
                                    char16_t(0xDC00) + u"\U0001F600",
                                1252, bytes));
#ifdef _WIN32
  // Windows writes a "?" for each half of the pair (tests/windows/conversions.tsv).
  EXPECT_EQ(bytes, "a?b?c???");
#else
  EXPECT_EQ(bytes, "a?b?c??");
#endif
  EXPECT_FALSE(ConvertToCodePage(u"x", 437, bytes));
  EXPECT_FALSE(CodePageSupported(437));
  TQRPattern pattern;
  EXPECT_FALSE(pattern.SetCodePage(437));
  EXPECT_TRUE(pattern.SetCodePage(932));
  EXPECT_EQ(pattern.GetCodePage(), 932);
}

TEST(VersionSelection, ModeDetection) {
  struct Case { std::u16string text; int mode; };
  const Case cases[] = {
      {u"", 1},          {u"12345", 1},       {u"123A", 2},       {u"HELLO WORLD", 2},
      {u"hello world", 3}, {u"$%*+-./:", 2},   {u"A!", 3},         {u"\u00E9123", 3},
      {u"12\u00E9", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.text, 2).Mode, c.mode);
  // A NUL character is no character of the alphanumeric set.
  EXPECT_EQ(Encode(std::u16string(1, u'\0'), 2).Mode, 3);
}

TEST(VersionSelection, GeometryFormulas) {
  struct Case { int version, n, function, info, data, codewords, remainder; };
  for (const Case& c : {Case{1, 21, 202, 31, 208, 26, 0}, Case{2, 25, 235, 31, 359, 44, 7},
                        Case{7, 45, 390, 67, 1568, 196, 0}, Case{14, 73, 611, 67, 4651, 581, 3},
                        Case{21, 101, 882, 67, 9252, 1156, 4}, Case{28, 129, 1203, 67, 15371, 1921, 3},
                        Case{40, 177, 1614, 67, 29648, 3706, 0}}) {
    int n, f, i, d, cw, r;
    TQRPattern::GetQRDimension(c.version, n, f, i, d, cw, r);
    EXPECT_EQ((std::vector<int>{n, f, i, d, cw, r}),
              (std::vector<int>{c.n, c.function, c.info, c.data, c.codewords, c.remainder}))
        << c.version;
  }
}

TEST(VersionSelection, CountIndicatorWidths) {
  const int expected[3][3] = {{10, 9, 8}, {12, 11, 16}, {14, 13, 16}};
  const int versions[3][2] = {{1, 9}, {10, 26}, {27, 40}};
  for (int range = 0; range < 3; ++range)
    for (int version : versions[range])
      for (int mode = 1; mode <= 3; ++mode)
        EXPECT_EQ(TQRPattern::GetStrLenBits(mode, version), expected[range][mode - 1]);
  EXPECT_EQ(TQRPattern::GetStrLenBits(4, 9), 8);
  EXPECT_EQ(TQRPattern::GetStrLenBits(4, 26), 10);
  EXPECT_EQ(TQRPattern::GetStrLenBits(4, 40), 12);
  EXPECT_EQ(TQRPattern::GetStrLenBits(0, 30), 14);
}

// The standard's data capacity in characters (numeric, alphanumeric,
// byte): the largest text fits the version, one more character does not.
TEST(VersionSelection, CapacityLimits) {
  struct Case { int version, level, numeric, alphanumeric, byte; };
  const Case cases[] = {
      {1, 1, 41, 25, 17},         {1, 2, 34, 20, 14},         {1, 3, 27, 16, 11},
      {1, 4, 17, 10, 7},          {10, 1, 652, 395, 271},     {10, 2, 513, 311, 213},
      {10, 3, 364, 221, 151},     {10, 4, 288, 174, 119},     {40, 1, 7089, 4296, 2953},
      {40, 2, 5596, 3391, 2331},  {40, 3, 3993, 2420, 1663},  {40, 4, 3057, 1852, 1273},
  };
  for (const Case& c : cases) {
    const char fill[3] = {'7', 'Q', 'q'};
    const int limits[3] = {c.numeric, c.alphanumeric, c.byte};
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << c.level << " mode " << m + 1);
      const SEncoded fits = Encode(U16(Repeat(fill[m], limits[m])), c.level);
      EXPECT_EQ(fits.Result, QRResultOK);
      EXPECT_EQ(fits.Version, c.version);
      EXPECT_EQ(fits.Mode, m + 1);
      const SEncoded over = Encode(U16(Repeat(fill[m], limits[m] + 1)), c.level);
      if (c.version == 40) {
        EXPECT_EQ(over.Result, QRResultTooLong);
        EXPECT_EQ(over.Version, 0);
        EXPECT_EQ(over.ModuleCount, 17);
        EXPECT_EQ(over.Mode, m + 1);
      } else {
        EXPECT_EQ(over.Result, QRResultOK);
        EXPECT_EQ(over.Version, c.version + 1);
      }
    }
  }
}

TEST(VersionSelection, RequestsAndResultCodes) {
  // Empty text: version 1, numeric, at every level.
  for (int level = 1; level <= 4; ++level) {
    const SEncoded e = Encode(u"", level);
    EXPECT_EQ((std::vector<int>{e.Result, e.Mode, e.Version}), (std::vector<int>{0, 1, 1}));
  }
  EXPECT_EQ(Encode(U16("HELLO WORLD"), 3).Version, 1);
  EXPECT_EQ(Encode(U16("HELLO WORLD"), 4).Version, 2);
  // 230 bytes fit version 9 at L with an 8-bit count; 231 need version 10.
  EXPECT_EQ(Encode(U16(Repeat('a', 230)), 1).Version, 9);
  EXPECT_EQ(Encode(U16(Repeat('a', 231)), 1).Version, 10);

  // Version requests outside 0..40 are automatic.
  for (int request : {41, 1000, -1}) EXPECT_EQ(Encode(U16("12345"), 2, request).Version, 1);
  EXPECT_EQ(Encode(U16(Repeat('1', 34)), 2, 1).Result, QRResultOK);
  const SEncoded small = Encode(U16(Repeat('1', 35)), 2, 1);
  EXPECT_EQ((std::vector<int>{small.Result, small.Mode, small.Version, small.ModuleCount}),
            (std::vector<int>{QRResultVersionTooSmall, 1, 1, 21}));
  const SEncoded larger = Encode(U16("12345"), 2, 5);
  EXPECT_EQ((std::vector<int>{larger.Result, larger.Version, larger.ModuleCount}),
            (std::vector<int>{QRResultOK, 5, 37}));

  // Mode requests: below the text's mode is refused, above it is honoured.
  EXPECT_EQ(Encode(U16("ABC"), 2, 0, 1).Result, QRResultModeTooLow);
  EXPECT_EQ(Encode(U16("ABC"), 2, 0, 1).Mode, 1);
  EXPECT_EQ(Encode(U16(Repeat('A', 30)), 2, 1, 1).Result, QRResultModeAndVersion);
  const SEncoded asBytes = Encode(U16("12345"), 2, 0, 3);
  EXPECT_EQ((std::vector<int>{asBytes.Result, asBytes.Mode, asBytes.Version}),
            (std::vector<int>{QRResultOK, 3, 1}));
}

// 34 digits fit version 1-M in numeric mode but not in byte mode: asked for
// byte mode, the encoder moves to the version that holds the whole text.
TEST(VersionSelection, HigherModeRequestKeepsAllData) {
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  const std::string digits = Repeat('5', 34);
  ASSERT_EQ(pattern.CreateQRPattern(U16(digits), 3, 0, 2), QRResultOK);
  EXPECT_EQ(pattern.Mode, 3);
  EXPECT_EQ(pattern.Version, 3);  // 34 bytes: version 2-M holds 26, 3-M holds 42
  // A version request below that is refused like any other.
  EXPECT_EQ(pattern.CreateQRPattern(U16(digits), 3, 2, 2), QRResultVersionTooSmall);
  // 7089 digits in byte mode fit no version.
  EXPECT_EQ(pattern.CreateQRPattern(U16(Repeat('5', 7089)), 3, 0, 1), QRResultTooLong);
}

TEST(VersionSelection, LevelOutsideTablesIsRefused) {
  for (int level : {0, 5, -1, 1000}) {
    TQRPattern pattern;
    pattern.SetCodePage(1252);
    EXPECT_EQ(pattern.CreateQRPattern(U16("HELLO"), 0, 0, level), QRResultBadLevel) << level;
    int mode, version, n, info;
    pattern.GetQRModeSize(mode, version, n);
    EXPECT_EQ((std::vector<int>{mode, version, n}), (std::vector<int>{2, 0, 17}));
    EXPECT_FALSE(pattern.GetPixelData(0, 0, info));
  }
}

TEST(DataCodewords, StandardExamples) {
  EXPECT_EQ(DataCodewords("01234567", 2),
            (std::vector<int>{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                              0x11, 0xEC, 0x11, 0xEC, 0x11}));
  EXPECT_EQ(DataCodewords("AC-42", 2),
            (std::vector<int>{0x20, 0x29, 0xCE, 0xE7, 0x21, 0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                              0x11, 0xEC, 0x11, 0xEC, 0x11}));
  EXPECT_EQ(DataCodewords("", 2),
            (std::vector<int>{0x10, 0x00, 0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
                              0xEC, 0x11, 0xEC, 0x11, 0xEC}));
}

TEST(DataCodewords, TerminatorCutAtCapacity) {
  // 17 digits at H: 4 + 10 + 5 x 10 + 7 = 71 bits in 72; one terminator bit.
  const std::vector<int> digits = DataCodewords(Repeat('9', 17), 4);
  ASSERT_EQ(digits.size(), 9u);
  EXPECT_EQ(digits.back() & 1, 0);
  // Ten upper-case letters, or seven bytes, at H: exactly 72 bits with the
  // whole terminator, no pad codeword.
  const std::vector<int> letters = DataCodewords(Repeat('Z', 10), 4);
  EXPECT_EQ(letters.back() & 0x0F, 0);
  EXPECT_NE(letters.back(), 0xEC);
  const std::vector<int> bytes = DataCodewords("abcdefg", 4);
  EXPECT_EQ(bytes, (std::vector<int>{0x40, 0x76, 0x16, 0x26, 0x36, 0x46, 0x56, 0x66, 0x70}));
}

TEST(DataCodewords, PaddingAndWideCount) {
  // A larger version than needed is padded with EC 11 to its capacity.
  const std::vector<int> padded = DataCodewords("1", 2, 2);
  ASSERT_EQ(padded.size(), 28u);
  EXPECT_EQ(padded[3], 0xEC);
  EXPECT_EQ(padded[4], 0x11);
  EXPECT_EQ(padded[27], 0xEC);
  // Byte mode from version 10 writes the count in 16 bits: 0100, then 231
  // as 0000 0000 1110 0111.
  const std::vector<int> wide = DataCodewords(Repeat('a', 231), 1);
  EXPECT_EQ((std::vector<int>{wide[0], wide[1], wide[2]}), (std::vector<int>{0x40, 0x0E, 0x76}));
}
