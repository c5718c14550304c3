// The program's version, set once in CMake (four components), packed into
// one decimal number: major x 1000000 + minor x 10000 + release x 100 +
// build. Components of 100 and more are not clipped and carry into the next
// digits, as the packing has always done.
#pragma once

#include <QString>

// The value used when no version can be had.
constexpr int kUnknownVersionInfo = 99999999;

// Packs four components. Each must lie in 0..65535 (the range of a version
// component in an executable's version resource) and the result must fit an
// int; otherwise kUnknownVersionInfo.
int PackVersionInfo(int major, int minor, int release, int build);

// The running program's version, packed.
int VersionInfo();

// "Version %d.%d.%d.%d" of a packed number: v / 1000000, (v / 10000) mod
// 100, (v / 100) mod 100, v mod 100. 99999999 gives "Version 99.99.99.99".
QString VersionLine(int versionInfo);
