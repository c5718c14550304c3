#include "ReedSolomon.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What a code of n error correction codewords needs: all the blocks of a
// symbol, and most symbols, share one n.
struct SCode {
  RFFPolynomials Generator;
  // Row f (Stride bytes from f * Stride): f times the coefficients of
  // x^(n-1) down to x^0 of the generator, zeros after them, so that one
  // step of the long division is one row of XORs, a 64-bit word at a time.
  int Stride = 0;
  std::vector<uint8_t> Products;
};

constexpr int kMaxCode = 255;

const SCode& Code(int n) {
  const int degree = std::clamp(n, 1, kMaxCode);
  static std::once_flag built[kMaxCode + 1];
  static std::unique_ptr<SCode> codes[kMaxCode + 1];
  std::call_once(built[degree], [degree] {
    static const RFiniteFields field(8);
    auto code = std::make_unique<SCode>();
    // g = (x + alpha^0), then times (x + alpha^i) for i = 1 .. n - 1.
    code->Generator = {1, {field.GetAlpha(0), 1}};
    for (int i = 1; i < degree; ++i) {
      const RFFPolynomials factor{1, {field.GetAlpha(static_cast<unsigned char>(i)), 1}};
      field.PolynomialMlt(&code->Generator, &factor, &code->Generator);
    }
    code->Stride = std::max(32, (degree + 7) / 8 * 8);
    // Multiplication distributes over addition (XOR): rows 1, 2, 4, ... 128
    // are the coefficients times x, x^2, ...; every other row is the XOR of
    // the rows of its bits.
    const int stride = code->Stride;
    std::vector<uint8_t>& products = code->Products;
    products.assign(256 * static_cast<size_t>(stride), 0);
    for (int i = 0; i < degree; ++i) products[stride + i] = code->Generator.Coefficients[degree - 1 - i];
    for (int f = 2; f < 256; f <<= 1)
      for (int i = 0; i < degree; ++i)
        products[f * stride + i] = field.FFMlt(products[f / 2 * stride + i], 2);
    for (int f = 3; f < 256; ++f) {
      if ((f & (f - 1)) == 0) continue;
      for (int i = 0; i < degree; ++i)
        products[f * stride + i] = products[(f & (f - 1)) * stride + i] ^ products[(f & -f) * stride + i];
    }
    codes[degree] = std::move(code);
  });
  return *codes[degree];
}

// The long division of data x x^n by the monic generator as a shift
// register of Words 64-bit words (byte i of the register, little-endian, is
// the coefficient of x^(n-1-i) of the running remainder): each data codeword
// plus the register's first byte is the quotient codeword f, the register
// moves on one byte and takes row f of the products.
template <int Words>
void DivideByWords(const uint8_t* data, int length, const SCode& code, uint8_t* ec) {
  uint64_t r[Words] = {};
  const uint8_t* products = code.Products.data();
  for (int k = 0; k < length; ++k) {
    const uint8_t* row = products + (data[k] ^ static_cast<uint8_t>(r[0])) * code.Stride;
    for (int w = 0; w < Words; ++w) {
      uint64_t p;
      std::memcpy(&p, row + 8 * w, 8);
      r[w] = ((r[w] >> 8) | (w + 1 < Words ? r[w + 1] << 56 : 0)) ^ p;
    }
  }
  uint8_t bytes[8 * Words];
  std::memcpy(bytes, r, sizeof bytes);
  std::memcpy(ec, bytes, code.Generator.Degree);
}

// Blocks blocks of the same code at once (block j of length[j], all as long
// as the last or one codeword shorter, as the blocks of a symbol are): each
// step of one division waits for the one before it (the register's first
// byte picks the next row), so independent divisions in one loop overlap.
template <int Words, int Blocks>
void DivideBlocksByWords(const uint8_t* const* data, const int* length, const SCode& code,
                         uint8_t* const* ec) {
  uint64_t r[Blocks][Words] = {};
  const uint8_t* products = code.Products.data();
  const int stride = code.Stride;
  auto step = [products, stride](uint64_t* reg, uint8_t codeword) {
    const uint8_t* row = products + (codeword ^ static_cast<uint8_t>(reg[0])) * stride;
    for (int w = 0; w < Words; ++w) {
      uint64_t p;
      std::memcpy(&p, row + 8 * w, 8);
      reg[w] = ((reg[w] >> 8) | (w + 1 < Words ? reg[w + 1] << 56 : 0)) ^ p;
    }
  };
  const int shortest = length[0];
  for (int k = 0; k < shortest; ++k)
    for (int j = 0; j < Blocks; ++j) step(r[j], data[j][k]);
  for (int j = 0; j < Blocks; ++j)
    if (length[j] > shortest) step(r[j], data[j][shortest]);
  for (int j = 0; j < Blocks; ++j) {
    uint8_t bytes[8 * Words];
    std::memcpy(bytes, r[j], sizeof bytes);
    std::memcpy(ec[j], bytes, code.Generator.Degree);
  }
}

// The same a byte at a time, for any degree and byte order.
void DivideByBytes(const uint8_t* data, int length, const SCode& code, uint8_t* ec) {
  const int degree = code.Generator.Degree;
  std::fill_n(ec, degree, 0);
  for (int k = 0; k < length; ++k) {
    const uint8_t* row = &code.Products[(data[k] ^ ec[0]) * code.Stride];
    for (int i = 0; i + 1 < degree; ++i) ec[i] = ec[i + 1] ^ row[i];
    ec[degree - 1] = row[degree - 1];
  }
}

}  // namespace

void ReedSolomonCodewords(const uint8_t* data, int length, int n, uint8_t* ec) {
  const SCode& code = Code(n);
  const int degree = code.Generator.Degree;
  if constexpr (std::endian::native == std::endian::little) {
    if (degree <= 8) return DivideByWords<1>(data, length, code, ec);
    if (degree <= 16) return DivideByWords<2>(data, length, code, ec);
    if (degree <= 24) return DivideByWords<3>(data, length, code, ec);
    if (degree <= 32) return DivideByWords<4>(data, length, code, ec);
  }
  DivideByBytes(data, length, code, ec);
}

void ReedSolomonBlocks(const uint8_t* const* data, const int* length, int count, int n,
                       uint8_t* const* ec) {
  const SCode& code = Code(n);
  const int degree = code.Generator.Degree;
  bool even = true;  // each block as long as the first or one longer
  for (int j = 1; j < count; ++j) even = even && length[j] >= length[0] && length[j] - length[0] <= 1;
  if constexpr (std::endian::native == std::endian::little) {
    if (even && (count == 2 || count == 4) && degree <= 32) {
      auto divide = [&]<int Words>() {
        if (count == 4) DivideBlocksByWords<Words, 4>(data, length, code, ec);
        else DivideBlocksByWords<Words, 2>(data, length, code, ec);
      };
      if (degree <= 8) divide.template operator()<1>();
      else if (degree <= 16) divide.template operator()<2>();
      else if (degree <= 24) divide.template operator()<3>();
      else divide.template operator()<4>();
      return;
    }
  }
  for (int j = 0; j < count; ++j) ReedSolomonCodewords(data[j], length[j], n, ec[j]);
}

const RFFPolynomials& RReedSolomon::Generator(int n) { return Code(n).Generator; }

void RReedSolomon::CreateCode(int n, const RFFPolynomials* data, RFFPolynomials* ec) {
  const int degree = Code(n).Generator.Degree;  // n, or 1 for n below 2
  const int length = data->Degree + 1;
  std::vector<uint8_t> highestFirst(data->Coefficients.rbegin(), data->Coefficients.rbegin() + length);
  uint8_t remainder[kMaxCode];
  ReedSolomonCodewords(highestFirst.data(), length, n, remainder);
  ec->Degree = degree - 1;
  ec->Coefficients.assign(std::make_reverse_iterator(remainder + degree),
                          std::make_reverse_iterator(remainder));
}
