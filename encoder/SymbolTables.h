// Parameter tables of QR Code model 2 (ISO/IEC 18004, JIS X 0510:2018).
// Only what the standard gives as a table lives here; sizes, function
// pattern counts and codeword capacities are computed.
#pragma once

#include <array>
#include <cstdint>

constexpr int kMaxVersion = 40;
constexpr int kMaxModules = 4 * kMaxVersion + 17;  // 177

// Error correction characteristics (ISO/IEC 18004 table 9): for each version,
// the total error correction codewords and the number of blocks (both block
// groups together), levels in the order L, M, Q, H.
struct SECRow {
  int16_t Codewords[4];
  int16_t Blocks[4];
};

constexpr SECRow kECTable[kMaxVersion] = {
    //    L     M     Q     H        L   M   Q   H
    {{   7,   10,   13,   17}, { 1,  1,  1,  1}},  // 1
    {{  10,   16,   22,   28}, { 1,  1,  1,  1}},
    {{  15,   26,   36,   44}, { 1,  1,  2,  2}},
    {{  20,   36,   52,   64}, { 1,  2,  2,  4}},
    {{  26,   48,   72,   88}, { 1,  2,  4,  4}},  // 5
    {{  36,   64,   96,  112}, { 2,  4,  4,  4}},
    {{  40,   72,  108,  130}, { 2,  4,  6,  5}},
    {{  48,   88,  132,  156}, { 2,  4,  6,  6}},
    {{  60,  110,  160,  192}, { 2,  5,  8,  8}},
    {{  72,  130,  192,  224}, { 4,  5,  8,  8}},  // 10
    {{  80,  150,  224,  264}, { 4,  5,  8, 11}},
    {{  96,  176,  260,  308}, { 4,  8, 10, 11}},
    {{ 104,  198,  288,  352}, { 4,  9, 12, 16}},
    {{ 120,  216,  320,  384}, { 4,  9, 16, 16}},
    {{ 132,  240,  360,  432}, { 6, 10, 12, 18}},  // 15
    {{ 144,  280,  408,  480}, { 6, 10, 17, 16}},
    {{ 168,  308,  448,  532}, { 6, 11, 16, 19}},
    {{ 180,  338,  504,  588}, { 6, 13, 18, 21}},
    {{ 196,  364,  546,  650}, { 7, 14, 21, 25}},
    {{ 224,  416,  600,  700}, { 8, 16, 20, 25}},  // 20
    {{ 224,  442,  644,  750}, { 8, 17, 23, 25}},
    {{ 252,  476,  690,  816}, { 9, 17, 23, 34}},
    {{ 270,  504,  750,  900}, { 9, 18, 25, 30}},
    {{ 300,  560,  810,  960}, {10, 20, 27, 32}},
    {{ 312,  588,  870, 1050}, {12, 21, 29, 35}},  // 25
    {{ 336,  644,  952, 1110}, {12, 23, 34, 37}},
    {{ 360,  700, 1020, 1200}, {12, 25, 34, 40}},
    {{ 390,  728, 1050, 1260}, {13, 26, 35, 42}},
    {{ 420,  784, 1140, 1350}, {14, 28, 38, 45}},
    {{ 450,  812, 1200, 1440}, {15, 29, 40, 48}},  // 30
    {{ 480,  868, 1290, 1530}, {16, 31, 43, 51}},
    {{ 510,  924, 1350, 1620}, {17, 33, 45, 54}},
    {{ 540,  980, 1440, 1710}, {18, 35, 48, 57}},
    {{ 570, 1036, 1530, 1800}, {19, 37, 51, 60}},
    {{ 570, 1064, 1590, 1890}, {19, 38, 53, 63}},  // 35
    {{ 600, 1120, 1680, 1980}, {20, 40, 56, 66}},
    {{ 630, 1204, 1770, 2100}, {21, 43, 59, 70}},
    {{ 660, 1260, 1860, 2220}, {22, 45, 62, 74}},
    {{ 720, 1316, 1950, 2310}, {24, 47, 65, 77}},
    {{ 750, 1372, 2040, 2430}, {25, 49, 68, 81}},  // 40
};

// Character count indicator widths in bits (ISO/IEC 18004 table 3) for
// versions 1-9, 10-26 and 27-40. Numeric is the width for every other mode.
constexpr int kCountBitsNumeric[3] = {10, 12, 14};
constexpr int kCountBitsAlphanumeric[3] = {9, 11, 13};
constexpr int kCountBitsByte[3] = {8, 16, 16};
constexpr int kCountBitsKanji[3] = {8, 10, 12};

// The character sets; an alphanumeric character's value is its position.
constexpr char kNumericChars[] = "0123456789";
constexpr char kAlphanumericChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Looked up per byte of a text, computed from the two sets: the smallest
// mode that holds the byte (1 digit, 2 other alphanumeric, 3 any other
// byte), and the value of an alphanumeric character.
constexpr std::array<uint8_t, 256> kByteModes = [] {
  std::array<uint8_t, 256> modes{};
  modes.fill(3);
  for (const char* c = kAlphanumericChars; *c; ++c) modes[static_cast<uint8_t>(*c)] = 2;
  for (const char* c = kNumericChars; *c; ++c) modes[static_cast<uint8_t>(*c)] = 1;
  return modes;
}();
constexpr std::array<uint8_t, 256> kAlphanumericValues = [] {
  std::array<uint8_t, 256> values{};
  for (int i = 0; kAlphanumericChars[i]; ++i) values[static_cast<uint8_t>(kAlphanumericChars[i])] = i;
  return values;
}();

// Pad codewords, used alternately from the first.
constexpr uint8_t kPadCodewords[2] = {0xEC, 0x11};

// Mode indicators, 4 bits: numeric, alphanumeric, 8-bit byte, Kanji.
constexpr int kModeIndicator[4] = {0b0001, 0b0010, 0b0100, 0b1000};
