// Arithmetic of GF(2^m) by logarithm tables, with multiplication and long
// division of polynomials over the field. GF(2^8) serves the Reed-Solomon
// codewords, GF(2^4) the BCH check bits of the format and version
// information, whose polynomials hold only 0 and 1.
#pragma once

#include <vector>

// A polynomial over GF(2^m): Coefficients[i] is the coefficient of x^i. The
// degree is never normalised; high-order zeros stay in place.
struct RFFPolynomials {
  int Degree = 0;
  std::vector<unsigned char> Coefficients;  // Degree + 1 entries
};

class RFiniteFields {
public:
  // m = 4: GF(2^4) with x^4 + x + 1; otherwise the 256-element table with m as
  // the carry shift, so m = 8 gives GF(2^8) with x^8 + x^4 + x^3 + x^2 + 1.
  explicit RFiniteFields(int m);

  static unsigned char FFAdd(unsigned char a, unsigned char b) { return a ^ b; }
  static unsigned char FFSub(unsigned char a, unsigned char b) { return a ^ b; }
  unsigned char FFMlt(unsigned char a, unsigned char b) const;
  unsigned char FFDiv(unsigned char a, unsigned char b) const;  // b != 0
  unsigned char GetAlpha(unsigned char i) const { return static_cast<unsigned char>(AlphaTable[i]); }
  // The exponent of x; 255 (the low byte of -1) for x = 0.
  unsigned char GetAlphaInv(unsigned char x) const { return static_cast<unsigned char>(LogTable[x]); }

  // Long division. Needs dividend Degree >= divisor Degree >= 0 and a non-zero
  // leading divisor coefficient. The quotient has dividend - divisor degree,
  // the remainder exactly divisor Degree coefficients (Degree one less).
  void PolynomialDiv(const RFFPolynomials* dividend, const RFFPolynomials* divisor,
                     RFFPolynomials* quotient, RFFPolynomials* remainder) const;
  // product = a x b, of degree a Degree + b Degree.
  void PolynomialMlt(const RFFPolynomials* a, const RFFPolynomials* b,
                     RFFPolynomials* product) const;

  std::vector<int> AlphaTable;  // alpha^i for i = 0 .. FieldOrder (the last is 1 again)
  std::vector<int> LogTable;    // log of x for x = 1 .. FieldOrder; LogTable[0] = -1
  int FieldSize;                // 16 or 256
  int FieldOrder;               // FieldSize - 1
  int BitWidth;

private:
  // alpha^i for i = 0 .. 2 x FieldOrder, so a product of two non-zero
  // elements is one lookup at the sum of their logarithms, without a modulo.
  std::vector<unsigned char> Exp;
};
