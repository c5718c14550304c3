/*
 * Packs the four build-time version components into one decimal int and turns a packed int back
 * into a version line.
 */
#include "VersionInfo.h"

#include <QCoreApplication>

#include <cstdint>
#include <limits>

// The top-level CMake passes the four components; an empty one counts as 0.
#ifndef SQUAREWISE_VERSION_MAJOR
#define SQUAREWISE_VERSION_MAJOR 0
#endif
#ifndef SQUAREWISE_VERSION_MINOR
#define SQUAREWISE_VERSION_MINOR 0
#endif
#ifndef SQUAREWISE_VERSION_PATCH
#define SQUAREWISE_VERSION_PATCH 0
#endif
#ifndef SQUAREWISE_VERSION_TWEAK
#define SQUAREWISE_VERSION_TWEAK 0
#endif

int PackVersionInfo(int major, int minor, int release, int build) {
  for (int part : {major, minor, release, build}) {
    if (part < 0 || part > 0xFFFF) return kUnknownVersionInfo;
  }
  const int64_t packed = int64_t(major) * 1000000 + int64_t(minor) * 10000 +
                         int64_t(release) * 100 + build;
  // A major of 2148 or more passes the 0xFFFF check but exceeds INT_MAX here.
  if (packed > std::numeric_limits<int>::max()) return kUnknownVersionInfo;
  return int(packed);
}

int VersionInfo() {
  // "0 + X + 0" keeps the expression valid when a macro is defined empty: it becomes "0 + + 0",
  // which is 0.
  return PackVersionInfo(0 + SQUAREWISE_VERSION_MAJOR + 0, 0 + SQUAREWISE_VERSION_MINOR + 0,
                         0 + SQUAREWISE_VERSION_PATCH + 0, 0 + SQUAREWISE_VERSION_TWEAK + 0);
}

QString VersionLine(int v) {
  return QCoreApplication::translate("VersionInfo", "Version %1.%2.%3.%4")
      .arg(v / 1000000)
      .arg((v / 10000) % 100)
      .arg((v / 100) % 100)
      .arg(v % 100);
}
