// Batches for the command line: many texts, one a line, each written to a
// file whose name comes from a pattern with the line number in it, all in one
// process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Input.h"  // kMaxInputBytes

// ---- Output names ----------------------------------------------------------

// The pattern's syntax: "%n" the line number (from 1), "%Wn" or "%0Wn" the
// line number padded with zeros to W digits (W 1 to 9), "%%" a percent sign;
// every other character stands as it is. Returns an empty string when the
// pattern is good, else what is wrong with it, in the command line's words.
// A pattern without a line number would write every line to one file, and is
// refused.
std::string CheckOutputPattern(std::string_view pattern);

// The file name for line number line of a good pattern: "label-%04n.png" and
// 7 give "label-0007.png". A number longer than W digits is written whole.
std::string BatchOutputName(std::string_view pattern, uint64_t line);

// ---- Input lines -----------------------------------------------------------

// A line longer than the bound of one text read from standard input holds
// more than any symbol can; its bytes past the bound are not kept, and it is
// handed on with tooLong set.
constexpr size_t kMaxBatchLineBytes = kMaxInputBytes;

// Reads fd to its end and calls line(number, text, tooLong) for each line:
// numbers from 1, text without its LF or CR LF, a UTF-8 byte order mark at
// the very start left out. A last line without a line break counts; an empty
// input has no line. Returns 0, or the errno value of a failed read (the
// lines before it were handed on).
int ForEachBatchLine(int fd,
                     const std::function<void(uint64_t number, std::string_view text, bool tooLong)>& line);
