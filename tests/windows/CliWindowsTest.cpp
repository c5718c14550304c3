// squarewise-cli.exe as a Windows program: arguments from the UTF-16 command
// line, binary standard streams, Japanese file names, exit statuses. Each
// output is compared with what the render core makes in this process.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "QRPattern.h"
#include "SymbolRaster.h"
#include "SymbolText.h"
#include "WindowsTestSupport.h"

namespace {

struct SRun {
  DWORD Status = 0;
  std::string Out, Err;
};

// Quotes one argument the way CommandLineToArgvW splits it again.
std::wstring Quote(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

std::string ReadAll(HANDLE pipe) {
  std::string data;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) data.append(buffer, got);
  return data;
}

// Runs the program with arguments (UTF-8) and input on standard input; waits
// at most 60 seconds. standardOutput, when given, replaces the pipe.
SRun RunCli(const std::vector<std::string>& arguments, const std::string& input = "",
            HANDLE standardOutput = nullptr) {
  SRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0) || !CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    ADD_FAILURE() << "cannot make the pipes";
    return run;
  }
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  std::wstring commandLine = Quote(WideName(SQUAREWISE_CLI_PATH));
  for (const std::string& argument : arguments) commandLine += L" " + Quote(WideName(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = standardOutput ? standardOutput : outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    ADD_FAILURE() << "cannot start " << SQUAREWISE_CLI_PATH << " (error " << GetLastError() << ")";
    CloseHandle(inWrite);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
  }
  std::thread reader([&] { run.Out = ReadAll(outRead); });
  std::thread errors([&] { run.Err = ReadAll(errRead); });
  DWORD written = 0;
  if (!input.empty()) WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  CloseHandle(inWrite);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "squarewise-cli did not end within 60 seconds";
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
  }
  GetExitCodeProcess(process.hProcess, &run.Status);
  reader.join();
  errors.join();
  CloseHandle(outRead);
  CloseHandle(errRead);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return run;
}

enum class EExpected { Png, Bmp, Svg, Matrix };

// What the render core makes in this process for text at level M, scale 4,
// with the command line's optimal segments and ECI when it is needed.
std::string Expected(const std::u16string& text, int codePage, EExpected type) {
  TQRPattern pattern;
  EXPECT_TRUE(pattern.SetCodePage(codePage));
  pattern.SetSegmentation(ESegmentation::Optimal);
  pattern.SetEciMode(EEciMode::Auto);
  EXPECT_EQ(pattern.CreateQRPattern(text, 0, 0, 2), QRResultOK);
  std::string bytes, reason;
  switch (type) {
    case EExpected::Png: EXPECT_TRUE(SymbolPngFile(pattern, 4, bytes, reason)); break;
    case EExpected::Bmp: EXPECT_TRUE(SymbolBmpFile(pattern, 4, bytes, reason)); break;
    case EExpected::Svg: bytes = SymbolSvgText(pattern, 4); break;
    case EExpected::Matrix: bytes = SymbolMatrixText(pattern); break;
  }
  return bytes;
}

// Images through a pipe keep every byte: a text-mode stream would turn the
// PNG signature's LF into CR LF and a BMP's 0x0A bytes likewise.
TEST(CliWindows, StandardStreamsCarryBytes) {
  const struct {
    std::vector<std::string> Arguments;
    std::string Input;
    std::u16string Text;
    int CodePage;
    EExpected Type;
  } cases[] = {
      {{"-t", "png", "--codepage", "1252", "HELLO WORLD"}, "", u"HELLO WORLD", 1252, EExpected::Png},
      {{"-t", "bmp", "--codepage", "1252", "-o", "-", "line\nbreak"}, "", u"line\nbreak", 1252, EExpected::Bmp},
      {{"-t", "svg", "--codepage", "1252"}, "abc\r\n", u"abc", 1252, EExpected::Svg},
      // Standard input read as bytes: its CR LF inside the text stays, a
      // Ctrl-Z byte does not end it.
      {{"-t", "matrix", "--codepage", "1252"}, "a\r\nb\x1a" "c\r\n", u"a\r\nb\x1a" u"c", 1252, EExpected::Matrix},
      {{"-t", "matrix", "--codepage", "932"}, "\xEF\xBB\xBF" "こんにちは\r\n", u"こんにちは", 932, EExpected::Matrix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.back());
    const SRun run = RunCli(c.Arguments, c.Input);
    EXPECT_EQ(run.Status, 0u) << run.Err;
    EXPECT_EQ(run.Out, Expected(c.Text, c.CodePage, c.Type));
  }
}

// The text and the file name come through the UTF-16 command line whatever
// the ANSI code page (1252 under a default Wine, which lacks both).
TEST(CliWindows, JapaneseTextAndFileName) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  const std::string name = folder.Utf8() + "記号.png";
  SRun run = RunCli({"--codepage", "932", "-o", name, "日本語のテキスト"});
  EXPECT_EQ(run.Status, 0u) << run.Err;
  EXPECT_EQ(FileContent(WideName(name)), Expected(u"日本語のテキスト", 932, EExpected::Png));
  // Replaced in place of the old one, nothing else left in the folder.
  run = RunCli({"--codepage", "shift_jis", "-o", name, "-t", "png", "-"}, "東京\n");
  EXPECT_EQ(run.Status, 0u) << run.Err;
  EXPECT_EQ(FileContent(WideName(name)), Expected(u"東京", 932, EExpected::Png));
  EXPECT_EQ(folder.Names(), L"記号.png");
}

// A batch file and the files it names, with Japanese names, and lines ended
// by CR LF as Windows editors end them.
TEST(CliWindows, BatchWithJapaneseNames) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  const std::string list = folder.Utf8() + "一覧.txt";
  ASSERT_TRUE(MakeFile(WideName(list), "\xE6\x9D\xB1\xE4\xBA\xAC\r\nHELLO\r\n"));  // 東京, HELLO
  const SRun run = RunCli({"--codepage", "932", "--batch", list, "-o", folder.Utf8() + "記号-%02n.png"});
  EXPECT_EQ(run.Status, 0u) << run.Err;
  EXPECT_EQ(FileContent(WideName(folder.Utf8() + "記号-01.png")), Expected(u"東京", 932, EExpected::Png));
  EXPECT_EQ(FileContent(WideName(folder.Utf8() + "記号-02.png")), Expected(u"HELLO", 932, EExpected::Png));
}

// An image to the NUL device is no image on a console: it is written.
TEST(CliWindows, ImageToTheNulDevice) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  const SRun run = RunCli({"-t", "png", "HELLO"}, "", nul);
  CloseHandle(nul);
  EXPECT_EQ(run.Status, 0u) << run.Err;
  EXPECT_EQ(run.Err, "");
}

TEST(CliWindows, RefusalsKeepTheirStatusesAndWords) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  const struct {
    std::vector<std::string> Arguments;
    DWORD Status;
    std::string Message;
  } cases[] = {
      {{"--codepage", "932", "a😀"}, 65,
       "squarewise-cli: code page 932 (Japanese, Shift JIS) has no U+1F600 '😀' (character 2 of the text)"},
      {{"--codepage", "1252", "-v", "1", std::string(40, '7')}, 2,
       "squarewise-cli: the text does not fit QR Code version 1 at level M"},
      {{"-x"}, 64, "squarewise-cli: unknown option '-x'"},
      {{"-o", folder.Utf8() + "no folder\\x.png", "x"}, 74, "squarewise-cli: cannot write '"},
  };
  for (const auto& c : cases) {
    const SRun run = RunCli(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments.back();
    EXPECT_EQ(run.Err.rfind(c.Message, 0), 0u) << run.Err;
  }
  // --replace sends the system's "?" bytes (two for the emoji's halves)
  // and says how many characters; ISO-8859-1 lacks the emoji, so ECI 23 names
  // the code page.
  const SRun run = RunCli({"--codepage", "1252", "--replace", "-t", "matrix", "x😀"});
  EXPECT_EQ(run.Status, 0u);
  EXPECT_EQ(run.Err, "squarewise-cli: 1 character not in code page 1252 (Western European) sent as \"?\"\n");
  EXPECT_EQ(run.Out, Expected(u"x😀", 1252, EExpected::Matrix));
  EXPECT_EQ(folder.Names(), L"");
}

}  // namespace
