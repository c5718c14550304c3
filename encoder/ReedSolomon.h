// Reed-Solomon error correction codewords of QR Code: the remainder of the
// block's data polynomial times x^n divided by the generator
// g(x) = (x + alpha^0)(x + alpha^1)...(x + alpha^(n-1)) over GF(2^8).
#pragma once

#include <map>

#include "FiniteFields.h"

class RReedSolomon {
public:
  RReedSolomon() : Field(8) {}

  // data: a block of d codewords, the first one the coefficient of x^(d-1).
  // ec receives the n error correction codewords, the first one at index
  // n - 1 (Degree n - 1). data is left as it was.
  void CreateCode(int n, const RFFPolynomials* data, RFFPolynomials* ec);

  // The generator of degree n (leading coefficient 1). Built once per n and
  // kept: a symbol's blocks all use the same n.
  const RFFPolynomials& Generator(int n);

  RFiniteFields Field;

private:
  std::map<int, RFFPolynomials> Generators;
};
