/*
 * Builds antilog and log tables for GF(2^4) or GF(2^8) by repeated doubling with reduction, then
 * answers field products and quotients as lookups at sums of logarithms. Polynomial multiplication
 * is a schoolbook convolution with FFMlt. Long division works on a copy of the dividend, clearing
 * its top coefficient at each step by subtracting a scaled divisor row, so the low divisor-degree
 * entries left are the remainder.
 */
#include "FiniteFields.h"

#include <utility>

RFiniteFields::RFiniteFields(int m)
    : FieldSize(m == 4 ? 16 : 256), FieldOrder(FieldSize - 1), BitWidth(m) {
  // Reduction value of the primitive polynomial without its top term:
  // x^4 + x + 1 -> 3, x^8 + x^4 + x^3 + x^2 + 1 -> 29.
  const int reduction = m == 4 ? 3 : 29;
  AlphaTable.assign(FieldSize, 0);
  LogTable.assign(FieldSize, 0);
  LogTable[0] = -1;
  int x = 1;
  for (int i = 0; i < FieldOrder; ++i) {
    AlphaTable[i] = x;
    LogTable[x] = i;
    // Multiply by alpha: double, and where carry bit m is set fold it back as the reduction value;
    // for m = 8, x = 128 gives 256, so 0 ^ 29 = 29.
    x = ((2 * x) & FieldOrder) ^ (((2 * x) >> m) * reduction);
  }
  // After FieldOrder steps x has come back to 1, closing the cycle.
  AlphaTable[FieldOrder] = x;

  Exp.resize(2 * FieldOrder + 1);
  for (int i = 0; i < static_cast<int>(Exp.size()); ++i)
    Exp[i] = static_cast<unsigned char>(AlphaTable[i % FieldOrder]);
}

unsigned char RFiniteFields::FFMlt(unsigned char a, unsigned char b) const {
  if (a == 0 || b == 0) return 0;
  return Exp[LogTable[a] + LogTable[b]];
}

unsigned char RFiniteFields::FFDiv(unsigned char a, unsigned char b) const {
  if (a == 0) return 0;
  // Adding FieldOrder keeps the index non-negative: log a = 3 and log b = 10 in GF(2^8) read
  // Exp[248].
  return Exp[LogTable[a] + FieldOrder - LogTable[b]];
}

void RFiniteFields::PolynomialDiv(const RFFPolynomials* dividend, const RFFPolynomials* divisor,
                                  RFFPolynomials* quotient, RFFPolynomials* remainder) const {
  const int dd = dividend->Degree;
  const int gd = divisor->Degree;
  std::vector<unsigned char> work(dividend->Coefficients.begin(),
                                  dividend->Coefficients.begin() + dd + 1);
  // Logarithms of the divisor's coefficients, -1 for zero ones, taken once
  // so that each step of the division is a row of table lookups.
  std::vector<int> divisorLog(gd + 1);
  for (int k = 0; k <= gd; ++k) divisorLog[k] = LogTable[divisor->Coefficients[k]];
  const int leadLog = divisorLog[gd];

  quotient->Degree = dd - gd < 0 ? 0 : dd - gd;
  quotient->Coefficients.assign(quotient->Degree + 1, 0);
  for (int j = dd; j >= gd; --j) {
    const int q = j - gd;
    if (work[j] == 0) {
      quotient->Coefficients[q] = 0;
      continue;
    }
    // log of work[j] / lead, reduced so that adding a log stays inside Exp
    const int factorLog = (LogTable[work[j]] + FieldOrder - leadLog) % FieldOrder;
    quotient->Coefficients[q] = Exp[factorLog];
    unsigned char* row = work.data() + q;
    for (int k = 0; k <= gd; ++k)
      if (divisorLog[k] >= 0) row[k] ^= Exp[factorLog + divisorLog[k]];
  }
  remainder->Degree = gd - 1;
  remainder->Coefficients.assign(work.begin(), work.begin() + gd);
}

void RFiniteFields::PolynomialMlt(const RFFPolynomials* a, const RFFPolynomials* b,
                                  RFFPolynomials* product) const {
  // Built in a local and moved in at the end, so product may be the same object as a or b.
  RFFPolynomials result;
  result.Degree = a->Degree + b->Degree;
  result.Coefficients.assign(result.Degree + 1, 0);
  for (int i = 0; i <= a->Degree; ++i)
    for (int j = 0; j <= b->Degree; ++j)
      result.Coefficients[i + j] ^= FFMlt(a->Coefficients[i], b->Coefficients[j]);
  *product = std::move(result);
}
