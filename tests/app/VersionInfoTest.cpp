// Packing of the program's version and the About window's version line.
#include <gtest/gtest.h>

#include "VersionInfo.h"

TEST(VersionInfo, Packing) {
  EXPECT_EQ(PackVersionInfo(1, 0, 1, 0), 1000100);
  EXPECT_EQ(PackVersionInfo(2, 3, 4, 5), 2030405);
  EXPECT_EQ(PackVersionInfo(12, 34, 56, 78), 12345678);
  // Components of 100 and more carry into the next digits, unclipped.
  EXPECT_EQ(PackVersionInfo(1, 2, 3, 400), 1020700);
  // Beyond a version resource's 16-bit components, or beyond an int.
  EXPECT_EQ(PackVersionInfo(1, 65536, 0, 0), kUnknownVersionInfo);
  EXPECT_EQ(PackVersionInfo(-1, 0, 0, 0), kUnknownVersionInfo);
  EXPECT_EQ(PackVersionInfo(3000, 0, 0, 0), kUnknownVersionInfo);
}

TEST(VersionInfo, FromCMake) {
  EXPECT_EQ(VersionInfo(), PackVersionInfo(SQUAREWISE_VERSION_MAJOR, SQUAREWISE_VERSION_MINOR,
                                           SQUAREWISE_VERSION_PATCH, SQUAREWISE_VERSION_TWEAK));
}

TEST(VersionInfo, Line) {
  EXPECT_EQ(VersionLine(1020304), QStringLiteral("Version 1.2.3.4"));
  EXPECT_EQ(VersionLine(12345678), QStringLiteral("Version 12.34.56.78"));
  EXPECT_EQ(VersionLine(1000100), QStringLiteral("Version 1.0.1.0"));
  EXPECT_EQ(VersionLine(kUnknownVersionInfo), QStringLiteral("Version 99.99.99.99"));
}
