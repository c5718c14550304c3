// The module matrix: function patterns, the placement walk and its chains,
// interleaved placement, and the format and version information in place.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QRPattern.h"

namespace {

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::unique_ptr<TQRPattern> Built(const std::string& text, int level, int version = 0) {
  auto pattern = std::make_unique<TQRPattern>();
  pattern->SetCodePage(1252);
  EXPECT_EQ(pattern->CreateQRPattern(U16(text), 0, version, level), QRResultOK);
  return pattern;
}

// The codewords written along the chain that starts at start, read back
// from the unmasked modules.
std::vector<int> ReadChain(const TQRPattern& p, int start) {
  std::vector<int> codewords;
  int row = start / 1000, col = start % 1000, value = 0, bits = 0;
  while (row >= 0) {
    const SPixelData& cell = p.Pixel(row, col);
    value = value << 1 | cell.Value;
    if (++bits == 8) {
      codewords.push_back(value);
      value = bits = 0;
    }
    row = cell.NextRow;
    col = cell.NextCol;
  }
  return codewords;
}

// Alignment pattern centres of ISO/IEC 18004 annex E for a few versions.
const std::pair<int, std::vector<int>> kAlignmentCentres[] = {
    {2, {6, 18}},
    {7, {6, 22, 38}},
    {14, {6, 26, 46, 66}},
    {21, {6, 28, 50, 72, 94}},
    {32, {6, 34, 60, 86, 112, 138}},
    {36, {6, 24, 50, 76, 102, 128, 154}},
    {40, {6, 30, 58, 86, 114, 142, 170}},
};

}  // namespace

// The counts that drawing the matrix gives equal the formulas, for every
// version, and every free cell belongs to exactly one chain or is one of
// the remainder cells.
TEST(Matrix, DrawnCountsEqualFormulasForAllVersions) {
  TQRPattern p;
  for (int version = 1; version <= 40; ++version) {
    int expected[6], drawn[6];
    TQRPattern::GetQRDimension(version, expected[0], expected[1], expected[2], expected[3],
                               expected[4], expected[5]);
    p.AllocatePixelData(version, 4, drawn[0], drawn[1], drawn[2], drawn[3], drawn[4], drawn[5]);
    EXPECT_EQ(std::vector<int>(drawn, drawn + 6), std::vector<int>(expected, expected + 6))
        << "version " << version;
    const int n = drawn[0];
    int function = 0, chained = 0, remainder = 0;
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        const SPixelData& cell = p.Pixel(r, c);
        if (cell.Kind == SPixelData::KindFunction) ++function;
        else if (cell.BitNumber > 0) ++chained;
        else ++remainder;
      }
    }
    const int ecTotal = p.ECCodewords[version - 1][3];
    EXPECT_EQ(function, drawn[1] + drawn[2]) << version;
    EXPECT_EQ(remainder, drawn[5]) << version;
    EXPECT_EQ(chained, 8 * drawn[4]) << version;
    EXPECT_EQ(ReadChain(p, p.DataStart).size(), static_cast<size_t>(drawn[4] - ecTotal)) << version;
    EXPECT_EQ(ReadChain(p, p.ECStart).size(), static_cast<size_t>(ecTotal)) << version;
  }
}

TEST(Matrix, AlignmentCentres) {
  TQRPattern p;
  int n, f, i, d, c, r;
  for (const auto& [version, centres] : kAlignmentCentres) {
    p.AllocatePixelData(version, 1, n, f, i, d, c, r);
    // An alignment centre is a dark function module with a light ring
    // around it and a dark ring around that.
    std::set<int> found;
    for (int a = 4; a < n - 4; ++a) {
      const SPixelData& cell = p.Pixel(a, n - 7);  // the last column of centres
      const bool centre = cell.Kind == SPixelData::KindFunction && cell.Value == 1 && p.Pixel(a - 1, n - 7).Value == 0 &&
                          p.Pixel(a + 1, n - 7).Value == 0 && p.Pixel(a - 2, n - 7).Value == 1 &&
                          p.Pixel(a + 2, n - 7).Value == 1 && p.Pixel(a, n - 8).Value == 0;
      if (centre) found.insert(a);
    }
    std::set<int> expected(centres.begin() + 1, centres.end());
    EXPECT_EQ(found, expected) << "version " << version;
    for (int row : centres)
      for (int col : centres) {
        const bool onFinder = (row == 6 && col == 6) || (row == 6 && col == n - 7) || (row == n - 7 && col == 6);
        if (!onFinder) {
          EXPECT_EQ(p.Pixel(row, col).Value, 1) << version << " " << row << "," << col;
        }
      }
  }
}

TEST(Matrix, Version1WalkAndChains) {
  auto p = Built("01234567", 2);
  const std::pair<int, int> walk[] = {{20, 20}, {20, 19}, {19, 20}, {19, 19}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p->Pixel(walk[k].first, walk[k].second).BitNumber, k + 1);
  EXPECT_EQ(p->DataStart, 20020);
  EXPECT_EQ(p->ECStart, 3012);
  // First data codeword 0x10 down the right edge.
  const std::pair<int, int> first[] = {{20, 20}, {20, 19}, {19, 20}, {19, 19},
                                       {18, 20}, {18, 19}, {17, 20}, {17, 19}};
  const int bits[] = {0, 0, 0, 1, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(p->Pixel(first[k].first, first[k].second).Value, bits[k]);
  // One block: codewords in stream order, then the error correction ones.
  EXPECT_EQ(ReadChain(*p, p->DataStart),
            (std::vector<int>{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                              0x11, 0xEC, 0x11, 0xEC, 0x11}));
  EXPECT_EQ(ReadChain(*p, p->ECStart),
            (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(Matrix, RemainderCellsStayLight) {
  auto p = Built("VERSION 2", 1, 2);
  for (auto [r, c] : {std::pair{13, 0}, {14, 1}, {14, 0}, {15, 1}, {15, 0}, {16, 1}, {16, 0}}) {
    const SPixelData& cell = p->Pixel(r, c);
    EXPECT_EQ(cell.Kind, SPixelData::KindFree);
    EXPECT_EQ(cell.BitNumber, 0);
    EXPECT_EQ(cell.Value, 0) << r << "," << c;
  }
}

TEST(Matrix, TimingUnderAlignmentCountedOnce) {
  TQRPattern p;
  int n, f, i, d, c, r;
  p.AllocatePixelData(7, 1, n, f, i, d, c, r);
  EXPECT_EQ(f, 390);
  // The alignment pattern centred on (6, 22) lies across the horizontal
  // timing pattern; its cells keep the alignment pattern's values.
  const int middleRow[5] = {1, 0, 1, 0, 1};
  for (int c = 20; c <= 24; ++c) EXPECT_EQ(p.Pixel(6, c).Value, middleRow[c - 20]) << c;
  EXPECT_EQ(p.Pixel(4, 22).Value, 1);
  EXPECT_EQ(p.Pixel(5, 22).Value, 0);
}

TEST(Matrix, InvalidVersionLeavesMatrix) {
  TQRPattern p;
  int out[6];
  p.AllocatePixelData(3, 1, out[0], out[1], out[2], out[3], out[4], out[5]);
  const size_t cells = p.Pixels.size();
  for (int version : {0, 41}) {
    p.AllocatePixelData(version, 1, out[0], out[1], out[2], out[3], out[4], out[5]);
    EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>(6, 0));
    EXPECT_EQ(p.Pixels.size(), cells);
  }
  p.AllocatePixelData(1, 1, out[0], out[1], out[2], out[3], out[4], out[5]);
  EXPECT_EQ(p.Pixels.size(), 21u * 21u);
  EXPECT_EQ(p.PixelRows, 21);
  p.ClearPattern();
  EXPECT_TRUE(p.Pixels.empty());
}

TEST(Placement, PutCodeAtChainEnds) {
  TQRPattern p;
  int out[6];
  p.AllocatePixelData(1, 2, out[0], out[1], out[2], out[3], out[4], out[5]);
  int row = p.DataStart / 1000, col = p.DataStart % 1000;
  for (int k = 0; k < 16; ++k) ASSERT_EQ(p.PutCode(row, col, 0xFF), 0);
  EXPECT_EQ(std::pair(row, col), std::pair(-1, -1));
  EXPECT_EQ(p.PutCode(row, col, 0xFF), 1);

  // Five cells left on the error correction chain: bits 7 to 3 written.
  row = p.ECStart / 1000;
  col = p.ECStart % 1000;
  for (int k = 0; k < 9 * 8 + 3; ++k) {
    SPixelData& cell = p.Pixel(row, col);
    const int r = cell.NextRow, c = cell.NextCol;
    row = r;
    col = c;
  }
  const int startRow = row, startCol = col;
  EXPECT_EQ(p.PutCode(row, col, 0b10110111), 1);
  std::vector<int> written;
  for (int r = startRow, c = startCol; r >= 0;) {
    written.push_back(p.Pixel(r, c).Value);
    const SPixelData& cell = p.Pixel(r, c);
    r = cell.NextRow;
    c = cell.NextCol;
  }
  EXPECT_EQ(written, (std::vector<int>{1, 0, 1, 1, 0}));
}

// Version 5-Q: blocks of 15, 15, 16, 16 data codewords, interleaved, the
// long blocks alone supplying the last pass; then 4 x 18 error correction
// codewords interleaved the same way.
TEST(Placement, Version5QInterleaving) {
  auto p = Built("INTERLEAVING TEST 5-Q", 3, 5);
  auto stream = std::make_unique<SBitData>();
  p->AssembleDataCode(stream.get());
  const std::vector<int> data(stream->Bytes, stream->Bytes + 62);
  std::vector<int> expected;
  const int starts[4] = {0, 15, 30, 46};
  const int lengths[4] = {15, 15, 16, 16};
  for (int k = 0; k < 16; ++k)
    for (int j = 0; j < 4; ++j)
      if (k < lengths[j]) expected.push_back(data[starts[j] + k]);
  EXPECT_EQ(ReadChain(*p, p->DataStart), expected);
  EXPECT_EQ(ReadChain(*p, p->ECStart).size(), 72u);
}

// Every masked variant carries the format information of its own mask in
// both copies, and the dark module.
TEST(FormatInformation, EachMaskedVariantCarriesItsOwn) {
  for (int version : {1, 7, 40}) {
    auto p = Built("FORMAT", 3, version);
    const int n = p->ModuleCount;
    for (int k = 0; k < 8; ++k) {
      SBitData bits;
      p->CreateFormatInfo(k, &bits);
      std::string first, second;
      for (int i = 0; i < 15; ++i) {
        const int r1 = i < 7 ? n - 1 - i : 8;
        const int c1 = i < 7 ? 8 : n - 15 + i;
        const int r2 = i < 8 ? 8 : (i == 8 ? 7 : 14 - i);
        const int c2 = i < 6 ? i : (i < 8 ? i + 1 : 8);
        first += char('0' + p->Pixel(r1, c1).Masked[k]);
        second += char('0' + p->Pixel(r2, c2).Masked[k]);
      }
      std::string expected;
      for (int i = 0; i < 15; ++i) expected += char('0' + ((bits.Bytes[i / 8] >> (7 - i % 8)) & 1));
      EXPECT_EQ(first, expected) << version << "/" << k;
      EXPECT_EQ(second, expected) << version << "/" << k;
      EXPECT_EQ(p->Pixel(n - 8, 8).Masked[k], 1);
    }
  }
}

TEST(VersionInformation, BothCopiesInPlace) {
  auto p = Built("VERSION INFO", 1, 7);
  const int n = p->ModuleCount;
  const std::string word = "000111110010010100";
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(p->Pixel(5 - i / 3, n - 9 - i % 3).Value, word[i] - '0') << i;
    EXPECT_EQ(p->Pixel(n - 9 - i % 3, 5 - i / 3).Value, word[i] - '0') << i;
  }
  // Below version 7 the version areas are free cells.
  auto small = Built("VERSION INFO", 1, 6);
  EXPECT_EQ(small->Pixel(0, small->ModuleCount - 11).Kind, SPixelData::KindFree);
}

namespace {

// Everything of a finished symbol that a caller sees, cell by cell.
std::vector<int> Observed(const TQRPattern& p) {
  std::vector<int> seen{p.Version, p.ModuleCount, p.GetBestMaskID(), p.DataStart, p.ECStart};
  for (int k = 0; k < 8; ++k) seen.push_back(p.GetPenalty(k));
  for (const SPixelData& cell : p.Pixels) {
    int masked = 0;
    for (int k = 0; k < 8; ++k) masked |= cell.Masked[k] << k;
    seen.insert(seen.end(), {cell.Kind, cell.NextRow, cell.NextCol, cell.PrevRow, cell.PrevCol,
                             cell.BitNumber, cell.Upward, cell.Value, masked});
  }
  seen.insert(seen.end(), p.ChainCells.begin(), p.ChainCells.end());
  return seen;
}

}  // namespace

// The layouts kept for every version and level after their first use are
// built by whichever object asks first, while others use them: new objects
// in four threads at once, each version twice (the first object of a version
// builds its matrix itself, later ones copy the kept one), give the symbols
// that one object reused for all of them gives.
TEST(KeptLayouts, ThreadsNewObjectsAndOneReusedObjectAgree) {
  constexpr int kLevel = 3;  // Q: a level that no other matrix test keeps
  auto text = [](int version) { return std::string(static_cast<size_t>(2 * version), 'A' + version % 26); };
  std::vector<std::vector<int>> seen(4 * 2 * 40);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 2; ++round) {
        for (int version = 1; version <= 40; ++version) {
          TQRPattern pattern;
          pattern.SetCodePage(1252);
          if (pattern.CreateQRPattern(U16(text(version)), 0, version, kLevel) == QRResultOK)
            seen[(t * 2 + round) * 40 + version - 1] = Observed(pattern);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  TQRPattern reused;
  reused.SetCodePage(1252);
  for (int version = 40; version >= 1; --version) {
    ASSERT_EQ(reused.CreateQRPattern(U16(text(version)), 0, version, kLevel), QRResultOK);
    const std::vector<int> expected = Observed(reused);
    for (int run = 0; run < 8; ++run)
      EXPECT_EQ(seen[run * 40 + version - 1], expected) << "version " << version << " run " << run;
  }
}
