// BCH check bits of the format information, (15, 5), and of the version
// information, (18, 6), by division of polynomials over GF(2).
#pragma once

#include "FiniteFields.h"

class RBCH {
public:
  RBCH() : Field(4) {}

  // The 10 check bits of the 5-bit format data (level indicator x 8 + mask):
  // bit k of check is the remainder coefficient of x^k.
  void CreateCode(int data, int& check) const;
  // The 12 check bits of the 6-bit version number, in the same form.
  void CreateExCode(int data, int& check) const;

  RFiniteFields Field;

private:
  // Remainder of data x x^degree divided by generator (lowest power first).
  int Remainder(int data, int dataBits, const RFFPolynomials& generator) const;
};
