#include "ReedSolomon.h"

#include <algorithm>
#include <utility>

const RReedSolomon::SCode& RReedSolomon::Code(int n) {
  auto it = Codes.find(n);
  if (it != Codes.end()) return it->second;
  SCode code;
  // g = (x + alpha^0), then times (x + alpha^i) for i = 1 .. n - 1.
  code.Generator = {1, {Field.GetAlpha(0), 1}};
  for (int i = 1; i < n; ++i) {
    const RFFPolynomials factor{1, {Field.GetAlpha(static_cast<unsigned char>(i)), 1}};
    Field.PolynomialMlt(&code.Generator, &factor, &code.Generator);
  }
  const int degree = code.Generator.Degree;
  code.Products.resize(256 * static_cast<size_t>(degree));
  for (int f = 0; f < 256; ++f)
    for (int i = 0; i < degree; ++i)
      code.Products[f * degree + i] = Field.FFMlt(static_cast<unsigned char>(f),
                                                  code.Generator.Coefficients[degree - 1 - i]);
  return Codes.emplace(n, std::move(code)).first->second;
}

void RReedSolomon::CreateCode(int n, const RFFPolynomials* data, RFFPolynomials* ec) {
  const SCode& code = Code(n);
  const int degree = code.Generator.Degree;  // n, or 1 for n below 2
  const int length = data->Degree + 1;
  // Long division of data x x^n by the monic generator, in place: the data
  // codewords (highest power first) followed by n zeros; each quotient
  // codeword subtracts the generator times itself one place further on.
  // What remains in the last n places is the remainder.
  std::vector<unsigned char> work(length + degree, 0);
  std::copy(data->Coefficients.rbegin(), data->Coefficients.rend(), work.begin());
  for (int k = 0; k < length; ++k) {
    const unsigned char* products = &code.Products[work[k] * degree];
    unsigned char* target = &work[k + 1];
    for (int i = 0; i < degree; ++i) target[i] ^= products[i];
  }
  ec->Degree = degree - 1;
  ec->Coefficients.assign(work.rbegin(), work.rbegin() + degree);
}
