// The code page conversion of the Windows build, WideCharToMultiByte, against
// the table of cases in conversions.tsv (which also holds the Linux build's
// bytes, checked by scripts/compare-windows.sh).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "CodePageWindows.h"
#include "QRPattern.h"
#include "Utf8.h"

namespace {

struct SConversionCase {
  std::string Name;
  int CodePage = 0;
  std::u16string Text;
  std::string WindowsBytes;  // hex, "3F 3F"
  size_t WindowsReplaced = 0;
  std::string BestFitBytes;
};

std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[4];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", c);
    hex += digits;
  }
  if (!hex.empty()) hex.pop_back();
  return hex;
}

// The table's text: UTF-8 with \uXXXX for a code unit UTF-8 cannot hold.
std::u16string TableText(const std::string& field) {
  std::u16string text;
  size_t start = 0;
  while (start <= field.size()) {
    const size_t escape = field.find("\\u", start);
    const std::string part = field.substr(start, escape == std::string::npos ? std::string::npos : escape - start);
    std::u16string decoded;
    SUtf8Error error;
    EXPECT_TRUE(DecodeUtf8(part, decoded, error)) << field;
    text += decoded;
    if (escape == std::string::npos) break;
    text += static_cast<char16_t>(std::stoul(field.substr(escape + 2, 4), nullptr, 16));
    start = escape + 6;
  }
  return text;
}

std::vector<SConversionCase> ReadTable() {
  std::vector<SConversionCase> cases;
  std::ifstream file(SQUAREWISE_CONVERSION_TABLE, std::ios::binary);
  EXPECT_TRUE(file) << "cannot open " << SQUAREWISE_CONVERSION_TABLE;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    // Two more fields where the command line sends "?" for a character that
    // readers decode as another.
    EXPECT_TRUE(fields.size() == 8u || fields.size() == 10u) << line;
    if (fields.size() != 8 && fields.size() != 10) continue;
    cases.push_back({fields[0], std::stoi(fields[1]), TableText(fields[2]), fields[5],
                     std::stoul(fields[6]), fields[7]});
  }
  return cases;
}

std::string PlainSystemConversion(const std::u16string& text, int codePage) {
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

TEST(CodePageWindows, TableOfCases) {
  const std::vector<SConversionCase> cases = ReadTable();
  ASSERT_FALSE(cases.empty());
  for (const SConversionCase& c : cases) {
    SCOPED_TRACE(c.Name + " in " + std::to_string(c.CodePage));
    std::string bytes;
    SCodePageReplacements replaced;
    ASSERT_EQ(ConvertText(c.Text, c.CodePage, bytes, &replaced), ECodePageConversion::Converted);
    EXPECT_EQ(Hex(bytes), c.WindowsBytes);
    EXPECT_EQ(replaced.Count, c.WindowsReplaced);
    // What a plain call (flags 0, the system's default character) gives.
    EXPECT_EQ(Hex(PlainSystemConversion(c.Text, c.CodePage)), c.BestFitBytes);
    // The encoder sends the same bytes: version, mode and count follow them.
    TQRPattern pattern;
    ASSERT_TRUE(pattern.SetCodePage(c.CodePage));
    EXPECT_EQ(pattern.CreateQRPattern(c.Text, 0, 0, 2), QRResultOK);
    EXPECT_EQ(pattern.GetReplacements().Count, c.WindowsReplaced);
  }
}

// The first replaced character is named by character index and code point,
// a surrogate pair counting once, as on Linux, however many "?" the system
// writes for it.
TEST(CodePageWindows, ReplacementsCountedByCharacter) {
  const struct {
    int CodePage;
    std::u16string Text;
    std::string Bytes;
    size_t Count, FirstIndex;
    char32_t FirstCharacter;
  } cases[] = {
      {932, u"a\U0001F600b\u20AC", "61 3F 3F 62 3F", 2, 1, 0x1F600},
      {1252, u"\U0001F600\U0001F600x\u65E5", "3F 3F 3F 3F 78 3F", 3, 0, 0x1F600},
      {1252, u"?x\u0101", "3F 78 3F", 1, 2, 0x0101},
      {1251, std::u16string(u"\u0416") + static_cast<char16_t>(0xD800), "C6 3F", 1, 1, 0xD800},
      {932, u"\u3053\u3093", "82 B1 82 F1", 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::string bytes;
    SCodePageReplacements replaced;
    ASSERT_EQ(ConvertText(c.Text, c.CodePage, bytes, &replaced), ECodePageConversion::Converted);
    EXPECT_EQ(Hex(bytes), c.Bytes);
    EXPECT_EQ(replaced.Count, c.Count);
    EXPECT_EQ(replaced.FirstIndex, c.FirstIndex);
    EXPECT_EQ(static_cast<uint32_t>(replaced.FirstCharacter), static_cast<uint32_t>(c.FirstCharacter));
  }
}

TEST(CodePageWindows, SystemCodePageIsTheActiveAnsiCodePage) {
  const int active = static_cast<int>(GetACP());
  EXPECT_EQ(SystemCodePage(), CodePageSupported(active) ? active : 1252);
  EXPECT_EQ(TQRPattern().GetCodePage(), SystemCodePage());
}

// Code page 65001 is made by the encoder itself on both systems.
TEST(CodePageWindows, Utf8IsTheSameOnBothSystems) {
  std::string bytes;
  ASSERT_TRUE(ConvertToCodePage(u"a\u00E9\u65E5\U0001F600", kCodePageUtf8, bytes));
  EXPECT_EQ(Hex(bytes), "61 C3 A9 E6 97 A5 F0 9F 98 80");
}

}  // namespace
