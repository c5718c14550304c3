// Reed-Solomon error correction codewords of QR Code: the remainder of the
// block's data polynomial times x^n divided by the generator
// g(x) = (x + alpha^0)(x + alpha^1)...(x + alpha^(n-1)) over GF(2^8).
#pragma once

#include <cstdint>

#include "FiniteFields.h"

// The n error correction codewords (n 1 to 255; 0 counts as 1) of the length
// data codewords at data, highest power first, written to ec[0 .. n - 1] in
// the same order, as they are sent. Allocates nothing: the generator and its
// product table are kept process-wide, built once per n by the first caller
// that needs them, read-only after that and shared by every thread.
void ReedSolomonCodewords(const uint8_t* data, int length, int n, uint8_t* ec);

// The same for count blocks of one symbol at once (block j: length[j]
// codewords at data[j], its codewords to ec[j]); faster than a call each for
// two or four blocks whose lengths differ by at most one from the first's
// upwards, as a symbol's do; same codewords.
void ReedSolomonBlocks(const uint8_t* const* data, const int* length, int count, int n,
                       uint8_t* const* ec);

class RReedSolomon {
public:
  RReedSolomon() : Field(8) {}

  // data: a block of d codewords, the first one the coefficient of x^(d-1).
  // ec receives the n error correction codewords, the first one at index
  // n - 1 (Degree n - 1). data is left as it was. n 0 to 255.
  void CreateCode(int n, const RFFPolynomials* data, RFFPolynomials* ec);

  // The generator of degree n (leading coefficient 1; degree 1 for n below 2).
  const RFFPolynomials& Generator(int n);

  RFiniteFields Field;
};
