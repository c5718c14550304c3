// The penalty rules on tiny hand-built lines, a deliberately simple scorer
// written from the rules that every symbol's scores must match, the masks
// against the tiles they repeat, and the queries of a finished symbol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PenaltyRules.h"
#include "QRPattern.h"

namespace {

// "1" dark, "0" light.
SBitLine Line(const std::string& modules) {
  SBitLine line{};
  for (size_t i = 0; i < modules.size(); ++i)
    if (modules[i] == '1') line.Set(static_cast<int>(i));
  return line;
}

int Runs(const std::string& m) { return RunPenalty(Line(m), static_cast<int>(m.size())); }
int Finder(const std::string& m) { return FinderPenalty(Line(m), static_cast<int>(m.size())); }

// ---- The reference scorer: one module at a time, straight from the rules.

using Grid = std::vector<std::vector<int>>;

int ReferenceLineRuns(const std::vector<int>& line) {
  int score = 0;
  for (size_t start = 0; start < line.size();) {
    size_t end = start;
    while (end < line.size() && line[end] == line[start]) ++end;
    const int length = static_cast<int>(end - start);
    if (length >= 5) score += length - 2;
    start = end;
  }
  return score;
}

int ReferenceLineFinder(const std::vector<int>& line) {
  static const int reference[7] = {1, 0, 1, 1, 1, 0, 1};
  const int n = static_cast<int>(line.size());
  auto lightRun = [&](int from, int to) {
    for (int x = from; x <= to; ++x)
      if (line[x] != 0) return false;
    return true;
  };
  int score = 0, c = 0;
  for (int x = 0; x < n; ++x) {
    if (line[x] == reference[c]) {
      ++c;
    } else {
      c = 0;
      continue;
    }
    if (c == 7) {
      if (x >= 10 && lightRun(x - 10, x - 7)) score += 40;
      if (x + 4 <= n - 1 && lightRun(x + 1, x + 4)) score += 40;
      c = 0;
    }
  }
  return score;
}

int ReferenceScore(const Grid& g) {
  const int n = static_cast<int>(g.size());
  int score = 0, dark = 0;
  for (int i = 0; i < n; ++i) {
    std::vector<int> column(n);
    for (int j = 0; j < n; ++j) column[j] = g[j][i];
    score += ReferenceLineRuns(g[i]) + ReferenceLineRuns(column);
    score += ReferenceLineFinder(g[i]) + ReferenceLineFinder(column);
    for (int j = 0; j < n; ++j) dark += g[i][j];
  }
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < n; ++j)
      if (g[i][j] == g[i + 1][j] && g[i][j] == g[i][j + 1] && g[i][j] == g[i + 1][j + 1]) score += 3;
  const int p = dark * 1000 / (n * n);
  return score + 10 * (std::abs(p - 500) / 50);
}

Grid MaskedGrid(const TQRPattern& p, int k) {
  const int n = p.ModuleCount;
  Grid g(n, std::vector<int>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) g[i][j] = p.Pixel(i, j).Masked[k];
  return g;
}

// The eight mask patterns as the tiles they repeat, row i of a tile down
// and column j across, '1' where the module is inverted: the standard's
// figure of the masks rather than its formulas. Masks 0 to 3 repeat every
// two or three modules, mask 4 every four rows and six columns, masks 5 to 7
// every six.
const std::vector<std::vector<std::string>> kMaskTiles = {
    {"10", "01"},
    {"1", "0"},
    {"100"},
    {"100", "001", "010"},
    {"111000", "111000", "000111", "000111"},
    {"111111", "100000", "100100", "101010", "100100", "100000"},
    {"111111", "111000", "110110", "101010", "101101", "100011"},
    {"101010", "000111", "100011", "010101", "111000", "011100"},
};

bool TileMask(int k, int i, int j) {
  const std::vector<std::string>& tile = kMaskTiles[k];
  const std::string& row = tile[i % tile.size()];
  return row[j % row.size()] == '1';
}

}  // namespace

TEST(PenaltyRules, Runs) {
  EXPECT_EQ(Runs(std::string(21, '1')), 19);
  EXPECT_EQ(Runs("0000011111"), 6);
  EXPECT_EQ(Runs("0000101111"), 0);
  EXPECT_EQ(Runs("1111100000111110000011111"), 15);
  EXPECT_EQ(Runs(std::string(177, '0')), 175);
  EXPECT_EQ(Runs(std::string(64, '1') + std::string(64, '0') + std::string(49, '1')), 62 + 62 + 47);
}

TEST(PenaltyRules, FinderLike) {
  struct Case { const char* line; int score; };
  const Case cases[] = {
      {"000010111010000", 80},  // light on both sides
      {"100010111010000", 40},  // the first light module dark: the left side breaks
      {"10111010000", 40},      // at the start of the line: right side only
      {"00001011101", 40},      // at the end of the line: left side only
      {"1011101", 0},
      {"110111010000", 0},      // the second dark module broke the match and is not retried
      {"0000101110110111010000", 80},  // two sequences back to back, one light side each
      {"0001011101000", 0},     // three light modules are not four
  };
  for (const Case& c : cases) EXPECT_EQ(Finder(c.line), c.score) << c.line;
}

TEST(PenaltyRules, BlocksAndBalance) {
  // Three rows of one colour, 3 x 3: four 2 x 2 blocks per row pair.
  const SBitLine dark = Line("111"), light = Line("000");
  EXPECT_EQ(BlockPenalty(dark, dark, 3), 6);
  EXPECT_EQ(BlockPenalty(light, light, 3), 6);
  EXPECT_EQ(BlockPenalty(Line("101"), Line("101"), 3), 0);
  EXPECT_EQ(BlockPenalty(Line(std::string(177, '1')), Line(std::string(177, '1')), 177), 3 * 176);
  EXPECT_EQ(BalancePenalty(221, 21), 0);   // 501 tenths of a per cent
  EXPECT_EQ(BalancePenalty(198, 21), 10);  // 448
  EXPECT_EQ(BalancePenalty(0, 21), 100);
  EXPECT_EQ(BalancePenalty(441, 21), 100);
}

// Random texts over all versions and levels: masks, dark counts, scores and
// the chosen mask all agree with the reference, module by module.
TEST(Penalty, EveryScoreMatchesTheReference) {
  std::mt19937 random(20261215);
  TQRPattern p;
  p.SetCodePage(1252);
  for (int round = 0; round < 60; ++round) {
    const int version = round < 40 ? round + 1 : 1 + static_cast<int>(random() % 40);
    const int level = 1 + static_cast<int>(random() % 4);
    std::u16string text;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) text += char16_t(0x20 + random() % 0x5F);
    ASSERT_EQ(p.CreateQRPattern(text, 0, version, level), QRResultOK);
    const int n = p.ModuleCount;
    int best = 0;
    for (int k = 0; k < 8; ++k) {
      int dark = 0;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const SPixelData& cell = p.Pixel(i, j);
          if (cell.Kind == SPixelData::KindFree) {
            ASSERT_EQ(cell.Masked[k], cell.Value ^ TileMask(k, i, j)) << k << " " << i << "," << j;
          }
          dark += cell.Masked[k];
        }
      EXPECT_EQ(p.DarkCount[k], dark);
      const int reference = ReferenceScore(MaskedGrid(p, k));
      EXPECT_EQ(p.GetPenalty(k), reference) << "version " << version << " mask " << k;
      if (reference < p.GetPenalty(best)) best = k;
    }
    EXPECT_EQ(p.GetBestMaskID(), best) << "version " << version;
  }
}

TEST(Queries, PixelAndPenaltyEdges) {
  TQRPattern p;
  p.SetCodePage(1252);
  int info = 7;
  EXPECT_FALSE(p.GetPixelData(0, 0, info));  // nothing built yet
  EXPECT_EQ(info, 0);
  ASSERT_EQ(p.CreateQRPattern(u"01234567", 0, 0, 2), QRResultOK);
  EXPECT_TRUE(p.GetPixelData(0, 0, info));  // finder corner
  EXPECT_EQ(info, -1);
  p.GetPixelData(20, 20, info);
  EXPECT_EQ(info, 1);  // first module of the data chain
  for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {21, 0}, {0, 21}}) {
    info = 7;
    EXPECT_FALSE(p.GetPixelData(r, c, info));
    EXPECT_EQ(info, 0);
  }
  EXPECT_EQ(p.GetPenalty(8), -1);
  EXPECT_EQ(p.GetPenalty(-1), -1);

  // A refused call: every module light, the last scores and mask kept.
  int scores[8];
  for (int k = 0; k < 8; ++k) scores[k] = p.GetPenalty(k);
  const int best = p.GetBestMaskID();
  ASSERT_EQ(p.CreateQRPattern(std::u16string(35, u'1'), 0, 1, 2), QRResultVersionTooSmall);
  for (int r = 0; r < 21; ++r)
    for (int c = 0; c < 21; ++c) EXPECT_FALSE(p.GetPixelData(r, c, info));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(p.GetPenalty(k), scores[k]);
  EXPECT_EQ(p.GetBestMaskID(), best);
}
