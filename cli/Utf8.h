// Strict UTF-8 input for the command line: the text's bytes become the UTF-16
// text that the encoder takes, and anything that is not well-formed UTF-8 is
// refused with the byte offset where it goes wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct SUtf8Error {
  size_t Offset = 0;   // byte offset, from 0, of the first byte of the bad sequence
  std::string Reason;  // e.g. "overlong encoding"
};

// Decodes bytes into text (code points above U+FFFF as surrogate pairs).
// Refuses stray continuation bytes, bytes C0, C1 and F5 to FF, overlong
// forms, encoded surrogates (U+D800 to U+DFFF), code points above U+10FFFF
// and sequences cut short; on refusal returns false and fills error.
bool DecodeUtf8(std::string_view bytes, std::u16string& text, SUtf8Error& error);

// bytes without one final LF or CR LF.
std::string_view WithoutFinalLineBreak(std::string_view bytes);
