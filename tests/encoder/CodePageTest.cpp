// The code page conversion: UTF-8 as a code page, the count of characters
// replaced by "?", code page names, and the encoder's refusals of a text it
// cannot convert and of a mode request it does not build.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CodePage.h"
#include "Decode.h"
#include "QRPattern.h"

namespace {

struct SConverted {
  ECodePageConversion Status;
  std::string Bytes;
  SCodePageReplacements Replaced;
};

SConverted Convert(const std::u16string& text, int codePage) {
  SConverted c;
  c.Status = ConvertText(text, codePage, c.Bytes, &c.Replaced);
  return c;
}

}  // namespace

TEST(CodePage, Utf8IsTheTextsOwnBytes) {
  // ASCII, two, three and four bytes, and the largest code point.
  const SConverted c = Convert(u"A\u00E9\u65E5\U0001F600\U0010FFFF", kCodePageUtf8);
  ASSERT_EQ(c.Status, ECodePageConversion::Converted);
  EXPECT_EQ(c.Bytes, "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
  EXPECT_EQ(c.Replaced.Count, 0u);
  // An unpaired surrogate has no UTF-8 form: "?", counted.
  const SConverted lone = Convert(std::u16string(u"ab") + char16_t(0xDC01) + u"\u00E9" + char16_t(0xD800),
                                  kCodePageUtf8);
  EXPECT_EQ(lone.Bytes, "ab?\xC3\xA9?");
  EXPECT_EQ(lone.Replaced.Count, 2u);
  EXPECT_EQ(lone.Replaced.FirstIndex, 2u);
  EXPECT_EQ(lone.Replaced.FirstCharacter, 0xDC01u);
  TQRPattern pattern;
  EXPECT_TRUE(pattern.SetCodePage(kCodePageUtf8));
  EXPECT_EQ(pattern.GetCodePage(), 65001);
}

TEST(CodePage, ReplacementsAreCountedByCharacter) {
  struct SCase {
    const char* Name;
    std::u16string Text;
    int CodePage;
    const char* Bytes;
    size_t Count, FirstIndex;
    char32_t First;
  } cases[] = {
      {"all there", u"Größe €", 1252, "Gr\xF6\xDF" "e \x80", 0, 0, 0},
      {"Japanese in 1252", u"こんにちは", 1252, "?????", 5, 0, U'こ'},
      // The emoji is one character though two UTF-16 units: the index of
      // the character after it counts it once.
      {"after an emoji", u"a\U0001F600b\u65E5", 1252, "a?b?", 2, 1, U'\U0001F600'},
      {"emoji in Shift JIS", u"日本\U0001F600", 932, "\x93\xFA\x96\x7B?", 1, 2, U'\U0001F600'},
      {"Cyrillic in 1252", u"Да", 1252, "??", 2, 0, U'Д'},
      {"Cyrillic in 1251", u"Да", 1251, "\xC4\xE0", 0, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const SConverted converted = Convert(c.Text, c.CodePage);
    ASSERT_EQ(converted.Status, ECodePageConversion::Converted);
    EXPECT_EQ(converted.Bytes, c.Bytes);
    EXPECT_EQ(converted.Replaced.Count, c.Count);
    if (c.Count > 0) {
      EXPECT_EQ(converted.Replaced.FirstIndex, c.FirstIndex);
      EXPECT_EQ(converted.Replaced.FirstCharacter, c.First);
    }
  }
  // The encoder keeps the count of its last text, which goes in with "?".
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  ASSERT_EQ(pattern.CreateQRPattern(u"x\U0001F600y", 0, 0, 2), QRResultOK);
  EXPECT_EQ(pattern.GetReplacements().Count, 1u);
  EXPECT_EQ(DecodeSymbol(pattern).Bytes, "x?y");
  ASSERT_EQ(pattern.CreateQRPattern(u"xy", 0, 0, 2), QRResultOK);
  EXPECT_EQ(pattern.GetReplacements().Count, 0u);
}

TEST(CodePage, Names) {
  struct SCase {
    const char* Name;
    int CodePage;
  } cases[] = {
      {"932", 932},          {"cp932", 932},       {"CP932", 932},          {"ms932", 932},
      {"shift_jis", 932},    {"Shift-JIS", 932},   {"sjis", 932},           {"windows-31j", 932},
      {"windows-1252", 1252}, {"Windows-1251", 1251}, {"cp1258", 1258},     {"874", 874},
      {"tis-620", 874},      {"gbk", 936},         {"gb2312", 936},         {"euc-kr", 949},
      {"big5", 950},         {"65001", 65001},     {"utf-8", 65001},        {"UTF8", 65001},
      {"cp65001", 65001},
      // Not supported, or not a name.
      {"437", 0},            {"cp437", 0},         {"1259", 0},             {"", 0},
      {"cp", 0},             {"windows-", 0},      {"utf-16", 0},           {"0932x", 0},
      {"9999999999999", 0},  {"-932", 0},          {" 932", 0},
  };
  for (const SCase& c : cases) EXPECT_EQ(CodePageFromName(c.Name), c.CodePage) << c.Name;
  size_t count = 0;
  const int* pages = SupportedCodePages(count);
  ASSERT_EQ(count, 15u);
  for (size_t k = 0; k < count; ++k) {
    EXPECT_TRUE(CodePageSupported(pages[k])) << pages[k];
    EXPECT_STRNE(CodePageDescription(pages[k]), "") << pages[k];
    EXPECT_EQ(CodePageFromName(std::to_string(pages[k])), pages[k]);
  }
}

TEST(ResultCodes, ModeRequestOutsideZeroToFourIsRefused) {
  for (int mode : {5, -1, 1000}) {
    SCOPED_TRACE(mode);
    TQRPattern pattern;
    pattern.SetCodePage(1252);
    ASSERT_EQ(pattern.CreateQRPattern(u"HELLO", 0, 0, 2), QRResultOK);
    EXPECT_EQ(pattern.CreateQRPattern(u"HELLO", mode, 0, 2), QRResultBadModeRequest);
    int detected, version, n, info;
    pattern.GetQRModeSize(detected, version, n);
    EXPECT_EQ((std::vector<int>{detected, version, n}), (std::vector<int>{2, 0, 17}));
    EXPECT_FALSE(pattern.GetPixelData(0, 0, info));
  }
  // A level outside L..H is named first.
  TQRPattern pattern;
  EXPECT_EQ(pattern.CreateQRPattern(u"HELLO", 4, 0, 0), QRResultBadLevel);
}

// A system without the converter for the code page: run in a mount
// namespace of its own with an empty folder over the system's conversion
// modules, in a fresh process (one that has loaded a module keeps it).
TEST(ResultCodes, NoConverterIsRefusedNotEncodedEmpty) {
  if (std::getenv("SQUAREWISE_NO_GCONV_CHILD")) {
    TQRPattern pattern;
    ASSERT_TRUE(pattern.SetCodePage(932));
    EXPECT_EQ(pattern.CreateQRPattern(u"日本語", 0, 0, 2), QRResultConversionFailed);
    int mode, version, n, info;
    pattern.GetQRModeSize(mode, version, n);
    EXPECT_EQ((std::vector<int>{mode, version, n}), (std::vector<int>{0, 0, 17}));
    EXPECT_FALSE(pattern.GetPixelData(0, 0, info));
    std::string bytes;
    EXPECT_EQ(ConvertText(u"日本語", 932, bytes), ECodePageConversion::NoConverter);
    EXPECT_EQ(bytes, "");
    // ASCII needs no converter, and UTF-8 is made without one.
    EXPECT_EQ(pattern.CreateQRPattern(u"HELLO", 0, 0, 2), QRResultOK);
    ASSERT_TRUE(pattern.SetCodePage(kCodePageUtf8));
    EXPECT_EQ(pattern.CreateQRPattern(u"日本語", 0, 0, 2), QRResultOK);
    return;
  }
  std::string modules;
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib/aarch64-linux-gnu/gconv",
                             "/usr/lib64/gconv", "/usr/lib/gconv"}) {
    struct stat info {};
    if (modules.empty() && stat(folder, &info) == 0 && S_ISDIR(info.st_mode)) modules = folder;
  }
  if (modules.empty()) GTEST_SKIP() << "no gconv folder found";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", modules.c_str(), "tmpfs", 0, nullptr) != 0)
      _exit(77);
    setenv("SQUAREWISE_NO_GCONV_CHILD", "1", 1);
    execl("/proc/self/exe", "encoder_tests", "--gtest_filter=ResultCodes.NoConverterIsRefusedNotEncodedEmpty",
          static_cast<char*>(nullptr));
    _exit(78);
  }
  int status = 0;
  pid_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the test process without converters did not end within 60 s";
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for this user (needs root)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks without converters failed (see its output above)";
}
