#include "ReedSolomon.h"

#include <algorithm>
#include <utility>

const RFFPolynomials& RReedSolomon::Generator(int n) {
  auto it = Generators.find(n);
  if (it != Generators.end()) return it->second;
  // g = (x + alpha^0), then times (x + alpha^i) for i = 1 .. n - 1.
  RFFPolynomials g{1, {Field.GetAlpha(0), 1}};
  for (int i = 1; i < n; ++i) {
    const RFFPolynomials factor{1, {Field.GetAlpha(static_cast<unsigned char>(i)), 1}};
    Field.PolynomialMlt(&g, &factor, &g);
  }
  return Generators.emplace(n, std::move(g)).first->second;
}

void RReedSolomon::CreateCode(int n, const RFFPolynomials* data, RFFPolynomials* ec) {
  const RFFPolynomials& generator = Generator(n);
  // x^n times the data polynomial.
  RFFPolynomials shifted;
  shifted.Degree = data->Degree + n;
  shifted.Coefficients.assign(shifted.Degree + 1, 0);
  std::copy(data->Coefficients.begin(), data->Coefficients.begin() + data->Degree + 1,
            shifted.Coefficients.begin() + n);
  RFFPolynomials quotient;
  Field.PolynomialDiv(&shifted, &generator, &quotient, ec);
}
