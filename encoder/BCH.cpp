#include "BCH.h"

namespace {

// g(x) = x^10 + x^8 + x^5 + x^4 + x^2 + x + 1, coefficients from x^0 up.
const RFFPolynomials kFormatGenerator{10, {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1}};
// g(x) = x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1.
const RFFPolynomials kVersionGenerator{12, {1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1}};

}  // namespace

int RBCH::Remainder(int data, int dataBits, const RFFPolynomials& generator) const {
  const int degree = generator.Degree;
  RFFPolynomials dividend;
  dividend.Degree = degree + dataBits - 1;
  dividend.Coefficients.assign(dividend.Degree + 1, 0);
  for (int k = 0; k < dataBits; ++k) dividend.Coefficients[degree + k] = (data >> k) & 1;
  RFFPolynomials quotient, remainder;
  Field.PolynomialDiv(&dividend, &generator, &quotient, &remainder);
  int check = 0;
  for (int k = 0; k < degree; ++k) check |= remainder.Coefficients[k] << k;
  return check;
}

// The dividend has degree 15 (6 data places) for the format information and
// 18 (7 places) for the version information; the top place is always 0.
void RBCH::CreateCode(int data, int& check) const { check = Remainder(data, 6, kFormatGenerator); }

void RBCH::CreateExCode(int data, int& check) const { check = Remainder(data, 7, kVersionGenerator); }
