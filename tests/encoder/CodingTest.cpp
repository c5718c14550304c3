// Finite field, polynomial, Reed-Solomon and BCH arithmetic against the
// values of the standard, and the format and version information words
// recomputed bit by bit.
#include <gtest/gtest.h>

#include <vector>

#include "BCH.h"
#include "FiniteFields.h"
#include "QRPattern.h"
#include "ReedSolomon.h"

namespace {

// Coefficients highest power first, as the standard prints polynomials.
std::vector<int> HighestFirst(const RFFPolynomials& p) {
  // Coefficients are stored lowest power first (index k holds the factor of x^k), so reversing
  // them gives the order the standard prints.
  return std::vector<int>(p.Coefficients.rbegin(), p.Coefficients.rend());
}

// The first codeword becomes the highest power: 16 codewords give degree 15, with codewords[0] at
// Coefficients[15].
RFFPolynomials FromCodewords(const std::vector<int>& codewords) {
  RFFPolynomials p;
  p.Degree = static_cast<int>(codewords.size()) - 1;
  p.Coefficients.assign(codewords.rbegin(), codewords.rend());
  return p;
}

// BCH remainder by shift-and-subtract on plain integers: the textbook way,
// independent of the field classes.
int BchRemainder(int value, int generator, int generatorDegree) {
  // Shifting by the generator's degree makes room for the check bits; each set bit from bit 30
  // down to that degree is cleared by XOR with the generator lined up under it, so what is left is
  // below 2^generatorDegree. A 6-bit version shifted by 12 is 18 bits, well inside bit 30.
  int r = value << generatorDegree;
  for (int bit = 30; bit >= generatorDegree; --bit)
    if (r & (1 << bit)) r ^= generator << (bit - generatorDegree);
  return r;
}

std::string Bits(const SBitData& bits) {
  std::string s;
  // Bits are read most significant first within each byte: bit i is in byte i / 8 at position 7 -
  // i % 8.
  for (int i = 0; i < bits.Length; ++i) s += (bits.Bytes[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  return s;
}

}  // namespace

TEST(FiniteField, Gf16Tables) {
  const RFiniteFields f(4);
  // In GF(16) alpha^4 is alpha + 1, so after 8 the next power is 3; the sixteenth entry is 1 again
  // because alpha^15 = 1. LogTable[0] is -1 because zero has no logarithm.
  EXPECT_EQ(f.AlphaTable, (std::vector<int>{1, 2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9, 1}));
  EXPECT_EQ(f.LogTable, (std::vector<int>{-1, 0, 1, 4, 2, 8, 5, 10, 3, 14, 9, 7, 6, 13, 11, 12}));
}

TEST(FiniteField, Gf256Arithmetic) {
  const RFiniteFields f(8);
  // alpha^8 = 29 is the low byte of the reducing polynomial, which is also why 2 times 128 gives
  // 29 and alpha^255 wraps to 1.
  EXPECT_EQ(f.GetAlpha(8), 29);
  EXPECT_EQ(f.GetAlpha(25), 3);
  EXPECT_EQ(f.GetAlpha(254), 142);
  EXPECT_EQ(f.GetAlpha(255), 1);
  EXPECT_EQ(f.FFMlt(2, 128), 29);
  EXPECT_EQ(f.FFDiv(1, 2), 142);
  EXPECT_EQ(f.GetAlphaInv(3), 25);
  EXPECT_EQ(f.GetAlphaInv(0), 255);
  for (int a = 0; a < 256; ++a) {
    EXPECT_EQ(f.FFMlt(0, a), 0);
    EXPECT_EQ(f.FFMlt(a, 0), 0);
  }
  // Every non-zero element times its inverse is 1, and division undoes
  // multiplication.
  for (int a = 1; a < 256; ++a) {
    EXPECT_EQ(f.FFMlt(a, f.FFDiv(1, a)), 1) << a;
    // Stepping b by 37 samples seven divisors (1, 38, 75, ... 223) instead of all 255.
    for (int b = 1; b < 256; b += 37) EXPECT_EQ(f.FFDiv(f.FFMlt(a, b), b), a);
  }
}

TEST(FiniteField, PolynomialProductAndDivision) {
  const RFiniteFields f(8);
  // The brace form is {degree, coefficients lowest first}: x + 1 and x + alpha with alpha = 2.
  // Their product is x^2 + 3x + 2, as 1 XOR 2 = 3.
  const RFFPolynomials xPlus1{1, {1, 1}};
  const RFFPolynomials xPlusAlpha{1, {2, 1}};
  RFFPolynomials product;
  f.PolynomialMlt(&xPlus1, &xPlusAlpha, &product);
  EXPECT_EQ(product.Degree, 2);
  EXPECT_EQ(product.Coefficients, (std::vector<unsigned char>{2, 3, 1}));

  // Degree 16 by degree 10: quotient of degree 6, remainder of exactly 10
  // coefficients even where the top ones are zero (here all are: the
  // dividend is the divisor times x^6).
  RFFPolynomials divisor{10, std::vector<unsigned char>(11, 0)};
  // The divisor is x^10 + 7 and the dividend x^16 + 7x^6, which is exactly x^6 times the divisor.
  divisor.Coefficients[10] = 1;
  divisor.Coefficients[0] = 7;
  RFFPolynomials dividend{16, std::vector<unsigned char>(17, 0)};
  dividend.Coefficients[16] = 1;
  dividend.Coefficients[6] = 7;
  RFFPolynomials quotient, remainder;
  f.PolynomialDiv(&dividend, &divisor, &quotient, &remainder);
  EXPECT_EQ(quotient.Degree, 6);
  EXPECT_EQ(quotient.Coefficients, (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 1}));
  // Degree 9 keeps ten coefficients, the count of error correction codewords a degree 10 generator
  // yields.
  EXPECT_EQ(remainder.Degree, 9);
  EXPECT_EQ(remainder.Coefficients, std::vector<unsigned char>(10, 0));

  // Equal degrees: a quotient of degree 0.
  const RFFPolynomials twice{1, {4, 2}};
  // twice is 2x + 4 = 2(x + 2), so the quotient is the constant 2 with a zero remainder.
  f.PolynomialDiv(&twice, &xPlusAlpha, &quotient, &remainder);
  EXPECT_EQ(quotient.Degree, 0);
  EXPECT_EQ(quotient.Coefficients, (std::vector<unsigned char>{2}));
  EXPECT_EQ(remainder.Coefficients, (std::vector<unsigned char>{0}));
}

TEST(ReedSolomon, GeneratorPolynomials) {
  RReedSolomon rs;
  EXPECT_EQ(HighestFirst(rs.Generator(7)), (std::vector<int>{1, 127, 122, 154, 164, 11, 68, 117}));
  EXPECT_EQ(HighestFirst(rs.Generator(10)),
            (std::vector<int>{1, 216, 194, 159, 111, 199, 94, 95, 113, 157, 193}));
  // Each generator vanishes at alpha^0 .. alpha^(n-1).
  for (int n = 7; n <= 30; ++n) {
    const RFFPolynomials& g = rs.Generator(n);
    ASSERT_EQ(g.Degree, n);
    // Evaluates g at alpha^i as the sum of each coefficient k times (alpha^i)^k; the sum is an XOR
    // because addition in GF(256) is XOR.
    for (int i = 0; i < n; ++i) {
      int value = 0, power = 1;
      for (int k = 0; k <= n; ++k) {
        value ^= rs.Field.FFMlt(g.Coefficients[k], power);
        power = rs.Field.FFMlt(power, rs.Field.GetAlpha(i));
      }
      EXPECT_EQ(value, 0) << "n " << n << " root " << i;
    }
  }
}

TEST(ReedSolomon, StandardWorkedExample) {
  RReedSolomon rs;
  // These are the data codewords of "01234567" at version 1-M, the same ones DataStreamTest
  // expects; ten check codewords are asked for.
  const RFFPolynomials data = FromCodewords(
      {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11});
  RFFPolynomials ec;
  rs.CreateCode(10, &data, &ec);
  EXPECT_EQ(ec.Degree, 9);
  EXPECT_EQ(HighestFirst(ec),
            (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(ReedSolomon, ZeroBlockAndUnequalBlocks) {
  RReedSolomon rs;
  RFFPolynomials ec;
  // All-zero data must give an all-zero remainder; 15 and then 16 data codewords check that the
  // remainder keeps 18 coefficients whatever the block length.
  const RFFPolynomials zeros = FromCodewords(std::vector<int>(15, 0));
  rs.CreateCode(18, &zeros, &ec);
  EXPECT_EQ(ec.Degree, 17);
  EXPECT_EQ(ec.Coefficients, std::vector<unsigned char>(18, 0));

  RFFPolynomials longer;
  const RFFPolynomials sixteen = FromCodewords(std::vector<int>(16, 0x5A));
  rs.CreateCode(18, &sixteen, &longer);
  EXPECT_EQ(longer.Degree, 17);
  ASSERT_EQ(longer.Coefficients.size(), 18u);
}

// All 32 format information words: level indicator and mask, BCH (15, 5)
// check bits, and the mask 101010000010010.
TEST(FormatInformation, AllThirtyTwoWords) {
  // Indexed by level 1..4; the two-bit indicators are not in level order.
  const int indicator[4] = {0b01, 0b00, 0b11, 0b10};  // L, M, Q, H
  TQRPattern pattern;
  for (int level = 1; level <= 4; ++level) {
    pattern.ECLevel = level;
    for (int mask = 0; mask < 8; ++mask) {
      const int data = indicator[level - 1] << 3 | mask;
      // Five data bits are shifted left by 10, joined with the remainder by the degree 10
      // generator 10100110111, and then XORed with the fixed mask.
      const int word = (data << 10 | BchRemainder(data, 0b10100110111, 10)) ^ 0b101010000010010;
      std::string expected;
      for (int bit = 14; bit >= 0; --bit) expected += (word >> bit) & 1 ? '1' : '0';
      SBitData bits;
      pattern.CreateFormatInfo(mask, &bits);
      EXPECT_EQ(Bits(bits), expected) << "level " << level << " mask " << mask;
    }
  }
}

TEST(FormatInformation, StandardValues) {
  struct Case { int level, mask; const char* bits; };
  const Case cases[] = {
      {1, 0, "111011111000100"}, {2, 0, "101010000010010"}, {2, 5, "100000011001110"},
      {3, 0, "011010101011111"}, {4, 7, "000100000111011"},
  };
  TQRPattern pattern;
  for (const Case& c : cases) {
    pattern.ECLevel = c.level;
    SBitData bits;
    pattern.CreateFormatInfo(c.mask, &bits);
    EXPECT_EQ(Bits(bits), c.bits) << c.level << "/" << c.mask;
  }
  int check = 0;
  // CreateCode writes the ten check bits into check.
  RBCH().CreateCode(0b00101, check);  // M, mask 5 before the mask XOR
  EXPECT_EQ(check, 0b0011011100);
}

// Version information of versions 7 to 40: version number and BCH (18, 6).
TEST(VersionInformation, AllThirtyFourWords) {
  TQRPattern pattern;
  for (int version = 7; version <= 40; ++version) {
    pattern.Version = version;
    // The six version bits are followed by twelve check bits from the generator 1111100100101;
    // unlike format information, no mask is applied.
    const int word = version << 12 | BchRemainder(version, 0b1111100100101, 12);
    std::string expected;
    for (int bit = 17; bit >= 0; --bit) expected += (word >> bit) & 1 ? '1' : '0';
    SBitData bits;
    pattern.CreateVersionInfo(&bits);
    EXPECT_EQ(Bits(bits), expected) << version;
  }
  struct Case { int version; const char* bits; };
  // Values as the standard prints them, checked after the recomputed words so both routes must
  // agree.
  for (const Case& c : {Case{7, "000111110010010100"}, Case{8, "001000010110111100"},
                        Case{21, "010101011010000011"}, Case{32, "100000100111010101"},
                        Case{40, "101000110001101001"}}) {
    pattern.Version = c.version;
    SBitData bits;
    pattern.CreateVersionInfo(&bits);
    EXPECT_EQ(Bits(bits), c.bits) << c.version;
  }
}
