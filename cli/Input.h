// Standard input for the command line: read up to a bound past which no
// text can make a symbol, and the text taken out of what was read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// No symbol holds more than 7089 characters (digits, version 40, level L),
// and every code page gives each character at least one byte, while UTF-8
// takes at most four bytes a character. Input longer than four bytes for
// each of those characters, with a byte order mark and a final CR LF, is
// too long for any symbol whatever it holds: reading stops there.
constexpr size_t kMostSymbolCharacters = 7089;
constexpr size_t kMaxInputBytes = 4 * kMostSymbolCharacters + 3 + 2;

// Reads fd to its end, or until more than kMaxInputBytes bytes have come
// (tooLong, bytes then holds what was read). False with the errno value in
// error when a read fails.
bool ReadInput(int fd, std::string& bytes, bool& tooLong, int& error);

// The text of standard input: bytes without a UTF-8 byte order mark at the
// start and without one final LF or CR LF.
std::string_view InputText(std::string_view bytes);
