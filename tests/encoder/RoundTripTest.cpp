// Whole symbols read back by an independent decoder (zxing-cpp): every
// version and level, forced, with a text that fills the symbol in each mode.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CodePage.h"
#include "Decode.h"
#include "QRPattern.h"

namespace {

enum class TextKind { Numeric, Alphanumeric, Ascii, Japanese, HighBytes };

struct SKind {
  TextKind Kind;
  const char* Name;
  int Mode;
  int CodePage;
};

const SKind kKinds[] = {
    {TextKind::Numeric, "numeric", 1, 1252},
    {TextKind::Alphanumeric, "alphanumeric", 2, 1252},
    {TextKind::Ascii, "ASCII bytes", 3, 1252},
    {TextKind::Japanese, "Japanese in Shift JIS", 3, 932},
    {TextKind::HighBytes, "bytes 0x80 and above", 3, 1252},
};

// Characters that fit data codewords of a version in a mode, from the
// standard's bit counts.
int Capacity(int mode, int version, int dataCodewords) {
  const int bits = 8 * dataCodewords - 4 - TQRPattern::GetStrLenBits(mode, version);
  switch (mode) {
    case 1: return 3 * (bits / 10) + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0);
    case 2: return 2 * (bits / 11) + (bits % 11 >= 6 ? 1 : 0);
    default: return bits / 8;
  }
}

// A random text of the kind that takes exactly byteCount bytes in the code page.
std::u16string MakeText(TextKind kind, int count, std::mt19937& random) {
  static const char16_t kAlphanumeric[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  static const char16_t kJapanese[] = u"日本語漢字東京大阪あいうえおカキクケコ円〒ー";
  std::u16string text;
  auto pick = [&](int size) { return static_cast<int>(random() % size); };
  while (static_cast<int>(text.size()) < count) {
    switch (kind) {
      case TextKind::Numeric: text += char16_t(u'0' + pick(10)); break;
      case TextKind::Alphanumeric: text += kAlphanumeric[pick(45)]; break;
      case TextKind::Ascii: text += char16_t(0x20 + pick(0x5F)); break;
      case TextKind::HighBytes: text += char16_t(0xA0 + pick(0x60)); break;
      case TextKind::Japanese: text += kJapanese[pick(std::char_traits<char16_t>::length(kJapanese))]; break;
    }
  }
  return text;
}

}  // namespace

class RoundTrip : public testing::TestWithParam<int> {};

TEST_P(RoundTrip, FullSymbolsDecodeInEveryModeAndLevel) {
  const int version = GetParam();
  std::mt19937 random(version);
  TQRPattern p;
  for (const SKind& kind : kKinds) {
    p.SetCodePage(kind.CodePage);
    for (int level = 1; level <= 4; ++level) {
      SCOPED_TRACE(testing::Message() << "version " << version << " level " << "LMQH"[level - 1]
                                      << " " << kind.Name);
      int n, f, i, d, codewords, r;
      TQRPattern::GetQRDimension(version, n, f, i, d, codewords, r);
      const int capacity = Capacity(kind.Mode, version, codewords - p.ECCodewords[version - 1][level - 1]);
      // Japanese characters take two bytes each; an odd capacity ends on one ASCII letter.
      std::u16string text = MakeText(kind.Kind, kind.Kind == TextKind::Japanese ? capacity / 2 : capacity, random);
      if (kind.Kind == TextKind::Japanese && capacity % 2) text += u'x';
      if (kind.Kind == TextKind::Ascii) text[0] = u'a';  // never all alphanumeric

      ASSERT_EQ(p.CreateQRPattern(text, 0, version, level), QRResultOK);
      EXPECT_EQ(p.Mode, kind.Mode);
      std::string bytes;
      ConvertToCodePage(text, kind.CodePage, bytes);
      ASSERT_EQ(static_cast<int>(bytes.size()), capacity);

      const SDecoded decoded = DecodeSymbol(p);
      ASSERT_TRUE(decoded.Ok);
      EXPECT_EQ(decoded.Bytes, bytes);
      EXPECT_EQ(decoded.ECLevel, std::string(1, "LMQH"[level - 1]));

      // One character more does not fit this version.
      text += kind.Kind == TextKind::Numeric ? u'1' : u'A';
      EXPECT_EQ(p.CreateQRPattern(text, 0, version, level) & QRResultVersionTooSmall,
                QRResultVersionTooSmall);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip, testing::Range(1, 41),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Version" + std::to_string(info.param);
                         });

// Automatic versions for everyday texts, and the smallest symbols.
TEST(RoundTripAutomatic, EverydayTexts) {
  const std::u16string texts[] = {u"", u"0", u"HELLO WORLD", u"https://example.org/a?b=c",
                                  u"Grüße aus Köln", u"Squarewise"};
  TQRPattern p;
  p.SetCodePage(1252);
  for (const std::u16string& text : texts) {
    for (int level = 1; level <= 4; ++level) {
      ASSERT_EQ(p.CreateQRPattern(text, 0, 0, level), QRResultOK);
      std::string bytes;
      ConvertToCodePage(text, 1252, bytes);
      const SDecoded decoded = DecodeSymbol(p);
      ASSERT_TRUE(decoded.Ok) << level;
      EXPECT_EQ(decoded.Bytes, bytes);
    }
  }
}

// Code page 65001: the UTF-8 bytes of Japanese, Cyrillic and emoji texts
// read back byte for byte, at every level, in the smallest version and in a
// version 40 symbol filled to its capacity.
TEST(RoundTripUtf8, JapaneseCyrillicAndEmojiAtEveryLevel) {
  const std::u16string texts[] = {
      u"こんにちは、世界。日本語のテキスト",
      u"Съешь же ещё этих мягких французских булок",
      u"\U0001F600\U0001F389 QR \u2713 \U0001F1EF\U0001F1F5",
      u"mixed: ABC 123 ДА 日本 \U0001F600",
  };
  TQRPattern p;
  ASSERT_TRUE(p.SetCodePage(kCodePageUtf8));
  for (int level = 1; level <= 4; ++level) {
    for (const std::u16string& text : texts) {
      std::string bytes;
      ASSERT_TRUE(ConvertToCodePage(text, kCodePageUtf8, bytes));
      ASSERT_EQ(p.CreateQRPattern(text, 0, 0, level), QRResultOK);
      EXPECT_EQ(p.Mode, 3);
      EXPECT_EQ(p.GetReplacements().Count, 0u);
      const SDecoded decoded = DecodeSymbol(p);
      ASSERT_TRUE(decoded.Ok) << level;
      EXPECT_EQ(decoded.Bytes, bytes);
    }
    // Version 40 full of four-byte characters and a three-byte one: the
    // byte capacity taken by whole characters.
    int n, f, i, d, codewords, r;
    TQRPattern::GetQRDimension(40, n, f, i, d, codewords, r);
    const int capacity = Capacity(3, 40, codewords - p.ECCodewords[39][level - 1]);
    std::u16string full;
    for (int k = 0; k < capacity / 4; ++k) full += u"\U0001F600";
    for (int k = 0; k < capacity % 4; ++k) full += u'x';
    std::string bytes;
    ConvertToCodePage(full, kCodePageUtf8, bytes);
    ASSERT_EQ(static_cast<int>(bytes.size()), capacity);
    ASSERT_EQ(p.CreateQRPattern(full, 0, 0, level), QRResultOK);
    EXPECT_EQ(p.Version, 40);
    const SDecoded decoded = DecodeSymbol(p);
    ASSERT_TRUE(decoded.Ok) << level;
    EXPECT_EQ(decoded.Bytes, bytes);
    EXPECT_EQ(p.CreateQRPattern(full + u'x', 0, 0, level), QRResultTooLong);
  }
}
