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

  // Replaced whole; the replaced file's attributes stay (ReplaceFileW).
  const std::wstring wide = WideName(name);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteFileAtomically(name, std::string("second\r\n\x1a\0end", 13), reason)) << reason;
  EXPECT_EQ(FileContent(wide), std::string("second\r\n\x1a\0end", 13));
  EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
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
  std::string reason;
  EXPECT_TRUE(WriteFileAtomically("NUL", "data", reason)) << reason;
  EXPECT_EQ(GetFileAttributesW(L"NUL.tmp"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
