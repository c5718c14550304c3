// Everything a caller can see of the encoder after CreateQRPattern, over a
// large table of cases, as one digest line per case: for comparing two
// builds of the encoder (an optimisation must leave every line as it was).
//   squarewise_dump reused|fresh|threads|again > FILE
// reused: one object for all cases, in a fixed shuffled order (so that each
// symbol follows one of another size); fresh: a new object per case;
// threads: a new object per case, the cases shared out over four threads
// that start together, so that whatever is built once per process is built
// while the others use it; again: a new object per case that first makes
// the symbol of the text backwards (most often of the same version and
// level), so that the case's symbol is written over another one: its lines
// of complete symbols are those of fresh. The lines are printed in case
// order either way.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "QRPattern.h"

namespace {

struct SDumpCase {
  int CodePage;
  std::u16string Text;
  int Mode;
  int Version;
  int Level;
  ESegmentation Segmentation = ESegmentation::Single;
  EEciMode Eci = EEciMode::Off;
};

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::vector<SDumpCase> MakeCases() {
  std::mt19937 random(20261216);
  auto pick = [&](const std::u16string& alphabet, int length) {
    std::u16string s;
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  const std::u16string digits = u"0123456789";
  const std::u16string alphanumeric = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  std::u16string printable;
  for (char16_t c = 32; c < 127; ++c) printable += c;
  const std::u16string latin = u"aeiouÀÉÎÕÜßçñøå€ «»¿¡ abc";
  const std::u16string japanese = u"あいうえおかきくけこ漢字日本語テスト、。ｱｲｳ123ABC";
  const std::u16string mixed = u"0000000000111ABCDEFGHIJ漢字日本語かなabc";
  const std::u16string cyrillic = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя ПРИВЕТ";

  std::vector<SDumpCase> cases;
  const int lengths[] = {0,   1,   2,   3,   4,   5,   7,   8,   9,   10,   11,   13,   17,   20,
                         25,  31,  34,  41,  50,  63,  77,  100, 127, 154, 187, 255,  256,  300,
                         395, 512, 600, 777, 1000, 1273, 1500, 1852, 2000, 2331, 2500, 2953,
                         3000, 3500, 4000, 4296, 4500, 5000, 5596, 6000, 7000, 7089, 7090, 7100};
  struct SAlphabet {
    const std::u16string* Chars;
    int CodePage;
  };
  const SAlphabet alphabets[] = {{&digits, 1252},    {&alphanumeric, 1252}, {&printable, 1252},
                                 {&latin, 1252},     {&japanese, 932},      {&japanese, 65001},
                                 {&cyrillic, 1251},  {&printable, 936},     {&latin, 65001},
                                 {&mixed, 932}};
  for (const SAlphabet& a : alphabets) {
    for (int length : lengths) {
      const std::u16string text = pick(*a.Chars, length);
      for (int level = 1; level <= 4; ++level) {
        for (int mode = 0; mode <= 4; ++mode) {
          // Segmentation and ECI in turn, so that every pair meets every
          // mode and level.
          const int turn = static_cast<int>(cases.size() / 2);
          const ESegmentation segmentation = turn % 2 ? ESegmentation::Optimal : ESegmentation::Single;
          const EEciMode eci = turn / 2 % 3 == 0 ? EEciMode::Off : turn / 2 % 3 == 1 ? EEciMode::Auto : EEciMode::On;
          cases.push_back({a.CodePage, text, mode, 0, level, segmentation, eci});
          cases.push_back({a.CodePage, text, mode, 1 + static_cast<int>(random() % 40), level,
                           segmentation, eci});
        }
      }
    }
  }
  // Every version and level, filled to a random share of its capacity in
  // each mode, and the requests outside the ranges.
  for (int version = 1; version <= 40; ++version) {
    for (int level = 1; level <= 4; ++level) {
      for (const std::u16string* chars : std::initializer_list<const std::u16string*>{&digits, &alphanumeric, &printable}) {
        const int length = static_cast<int>(random() % (version * version * 4 + 20));
        cases.push_back({1252, pick(*chars, length), 0, version, level,
                         length % 2 ? ESegmentation::Optimal : ESegmentation::Single});
      }
    }
  }
  for (int level : {-1, 0, 1, 5}) {
    for (int mode : {-1, 0, 3, 4, 7}) {
      for (int version : {-3, 0, 17, 41, 1000}) cases.push_back({1252, Ascii("MIXED Case 123"), mode, version, level});
    }
  }
  cases.push_back({1252, u"x\u4E00y", 0, 0, 2});  // a character 1252 lacks
  return cases;
}

struct SDigest {
  uint64_t Hash = 1469598103934665603ull;
  void Add(int64_t value) {
    for (int k = 0; k < 8; ++k) {
      Hash ^= static_cast<uint8_t>(value >> (8 * k));
      Hash *= 1099511628211ull;
    }
  }
};

std::string Dump(TQRPattern& pattern, const SDumpCase& c) {
  pattern.SetCodePage(c.CodePage);
  pattern.SetSegmentation(c.Segmentation);
  pattern.SetEciMode(c.Eci);
  const int result = pattern.CreateQRPattern(c.Text, c.Mode, c.Version, c.Level);
  int mode = 0, version = 0, n = 0;
  pattern.GetQRModeSize(mode, version, n);
  SDigest d;
  for (int64_t v : {int64_t{result}, int64_t{mode}, int64_t{version}, int64_t{n},
                    int64_t{pattern.Ready}, int64_t{pattern.BestMaskID}, int64_t{pattern.DataStart},
                    int64_t{pattern.ECStart}, int64_t{pattern.FunctionModules},
                    int64_t{pattern.InfoModules}, int64_t{pattern.DataModules},
                    int64_t{pattern.Codewords}, int64_t{pattern.RemainderBits},
                    int64_t{pattern.PixelRows}, static_cast<int64_t>(pattern.Pixels.size()),
                    static_cast<int64_t>(pattern.ChainCells.size()),
                    static_cast<int64_t>(pattern.GetReplacements().Count),
                    int64_t{pattern.GetEciDesignator()}})
    d.Add(v);
  for (int k = -1; k <= 8; ++k) d.Add(pattern.GetPenalty(k));
  for (int k = 0; k < 8; ++k) d.Add(pattern.DarkCount[k]);
  for (const SPixelData& cell : pattern.Pixels) {
    d.Add(cell.Kind);
    d.Add(int{cell.NextRow});
    d.Add(int{cell.NextCol});
    d.Add(int{cell.PrevRow});
    d.Add(int{cell.PrevCol});
    d.Add(cell.BitNumber);
    d.Add(cell.Upward);
    d.Add(cell.Value);
    int masked = 0;
    for (int k = 0; k < 8; ++k) masked |= cell.Masked[k] << k;
    d.Add(masked);
  }
  for (uint16_t cell : pattern.ChainCells) d.Add(cell);
  for (int row = -1; row <= n; ++row) {
    for (int col = -1; col <= n; ++col) {
      int info = 0;
      d.Add(pattern.GetPixelData(row, col, info));
      d.Add(info);
    }
  }
  char line[320];
  std::snprintf(line, sizeof line, "cp %d mode %d version %d level %d seg %d eci %d length %zu: result %d v%d n%d mask %d "
                "penalties %d %d %d %d %d %d %d %d digest %016llx\n",
                c.CodePage, c.Mode, c.Version, c.Level, static_cast<int>(c.Segmentation),
                static_cast<int>(c.Eci), c.Text.size(), result, version, n,
                pattern.GetBestMaskID(), pattern.GetPenalty(0), pattern.GetPenalty(1),
                pattern.GetPenalty(2), pattern.GetPenalty(3), pattern.GetPenalty(4),
                pattern.GetPenalty(5), pattern.GetPenalty(6), pattern.GetPenalty(7),
                static_cast<unsigned long long>(d.Hash));
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string how = argc == 2 ? argv[1] : "";
  if (how != "reused" && how != "fresh" && how != "threads" && how != "again") {
    std::fprintf(stderr, "usage: %s reused|fresh|threads|again\n", argv[0]);
    return 64;
  }
  const std::vector<SDumpCase> cases = MakeCases();
  std::vector<std::string> lines(cases.size());
  if (how == "reused") {
    std::vector<size_t> order(cases.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    TQRPattern pattern;
    for (size_t i : order) lines[i] = Dump(pattern, cases[i]);
  } else if (how == "again") {
    for (size_t i = 0; i < cases.size(); ++i) {
      TQRPattern pattern;
      SDumpCase backwards = cases[i];
      std::reverse(backwards.Text.begin(), backwards.Text.end());
      Dump(pattern, backwards);
      lines[i] = Dump(pattern, cases[i]);
    }
  } else if (how == "fresh") {
    for (size_t i = 0; i < cases.size(); ++i) {
      TQRPattern pattern;
      lines[i] = Dump(pattern, cases[i]);
    }
  } else {
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (size_t i = t; i < cases.size(); i += 4) {
          TQRPattern pattern;
          lines[i] = Dump(pattern, cases[i]);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (size_t i = 0; i < lines.size(); ++i) std::printf("%zu %s", i, lines[i].c_str());
  return 0;
}
