// Reed-Solomon error correction codewords of QR Code: the remainder of the
// block's data polynomial times x^n divided by the generator
// g(x) = (x + alpha^0)(x + alpha^1)...(x + alpha^(n-1)) over GF(2^8).
#pragma once

#include <map>
#include <vector>

#include "FiniteFields.h"

class RReedSolomon {
public:
  RReedSolomon() : Field(8) {}

  // data: a block of d codewords, the first one the coefficient of x^(d-1).
  // ec receives the n error correction codewords, the first one at index
  // n - 1 (Degree n - 1). data is left as it was.
  void CreateCode(int n, const RFFPolynomials* data, RFFPolynomials* ec);

  // The generator of degree n (leading coefficient 1).
  const RFFPolynomials& Generator(int n) { return Code(n).Generator; }

  RFiniteFields Field;

private:
  // What a code of n error correction codewords needs, built once per n:
  // all the blocks of a symbol, and most symbols, share one n.
  struct SCode {
    RFFPolynomials Generator;
    // Products[f * n + i]: f times the coefficient of x^(n-1-i) of the
    // generator, so one step of the long division is one row of XORs.
    std::vector<unsigned char> Products;
  };
  const SCode& Code(int n);

  std::map<int, SCode> Codes;
};
