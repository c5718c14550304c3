// The Windows file writer: UTF-16 names, replacement with ReplaceFileW and
// MoveFileExW, refusals in the Linux build's words, no temporary left.
#include <gtest/gtest.h>

#include <string>

#include "AtomicFile.h"
#include "WindowsTestSupport.h"

namespace {

TEST(AtomicFileWindows, NewAndReplacedFilesWithJapaneseNames) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  const std::string name = folder.Utf8() + "記号 テスト.png";
  std::string reason;
  ASSERT_TRUE(WriteFileAtomically(name, "first", reason)) << reason;
  EXPECT_EQ(FileContent(WideName(name)), "first");

  // Replaced whole; the replaced file's attributes stay (ReplaceFileW),
  // where the file system keeps them (Wine's folders on Linux often do not).
  const std::wstring wide = WideName(name);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  const bool keepsAttributes = GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN;
  ASSERT_TRUE(WriteFileAtomically(name, std::string("second\r\n\x1a\0end", 13), reason)) << reason;
  EXPECT_EQ(FileContent(wide), std::string("second\r\n\x1a\0end", 13));
  if (keepsAttributes) {
    EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  }
  EXPECT_EQ(folder.Names(), L"記号 テスト.png") << "a temporary was left behind";

  // Forward slashes work as on Windows generally.
  std::string slashes = name;
  for (char& c : slashes)
    if (c == '\\') c = '/';
  ASSERT_TRUE(WriteFileAtomically(slashes, "third", reason)) << reason;
  EXPECT_EQ(FileContent(wide), "third");
}

TEST(AtomicFileWindows, RefusalsNameTheProblemAndKeepWhatIsThere) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  const std::wstring readOnly = folder.Path + L"kept.bmp";
  ASSERT_TRUE(MakeFile(readOnly, "old"));
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW((folder.Path + L"フォルダ").c_str(), nullptr));

  const struct {
    std::string Path, Reason;
  } cases[] = {
      {folder.Utf8() + "フォルダ", "is a folder"},
      {folder.Utf8() + "フォルダ\\", "is a folder"},
      {folder.Utf8() + "missing\\x.png", "no such file or directory"},
      {folder.Utf8() + "kept.bmp", "permission denied"},
      {folder.Utf8() + "bad\xFF.png", "the file name is not valid UTF-8"},
      {"", "no such file or directory"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(WriteFileAtomically(c.Path, "new", reason)) << c.Path;
    EXPECT_EQ(reason, c.Reason) << c.Path;
  }
  EXPECT_EQ(FileContent(readOnly), "old");
  EXPECT_EQ(folder.Names(), L"kept.bmp フォルダ") << "something was made or left behind";
}

// A device is written as it stands and never replaced by a file.
TEST(AtomicFileWindows, DevicesAreWrittenInPlace) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  for (const std::string& name : {std::string("NUL"), folder.Utf8() + "NUL", std::string("\\\\.\\NUL")}) {
    std::string reason;
    EXPECT_TRUE(WriteFileAtomically(name, "data", reason)) << name << ": " << reason;
  }
  EXPECT_EQ(folder.Names(), L"");
}

// A relative name is written in the current folder.
TEST(AtomicFileWindows, RelativeNames) {
  TTemporaryFolder folder;
  ASSERT_FALSE(folder.Path.empty());
  wchar_t previous[MAX_PATH + 1];
  GetCurrentDirectoryW(MAX_PATH + 1, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.Path.c_str()));
  std::string reason;
  const bool first = WriteFileAtomically("相対.svg", "one", reason);
  const bool second = WriteFileAtomically("相対.svg", "two", reason);
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(first && second) << reason;
  EXPECT_EQ(FileContent(folder.Path + L"相対.svg"), "two");
  EXPECT_EQ(folder.Names(), L"相対.svg");
}

}  // namespace
