/*
 * Splits a batch into lines and names each line's file. ForEachBatchLine reads a descriptor in 64
 * KiB chunks and hands each line to a callback. CheckOutputPattern vets the -o pattern once, and
 * BatchOutputName expands it for each line number. Both read "%" items through PatternItem, so a
 * pattern the check accepts expands by the same rules.
 */
#include "Batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// One "%" item of a pattern: its length in the pattern, and the width of the
// line number it stands for (0: unpadded; -1: a percent sign; -2: bad).
struct SPatternItem {
  size_t Length;
  int Width;
};

// Reads one item from the '%' at percent. "%%" gives length 2 and width -1. "%04n" skips the 0,
// reads 4 and ends at n, giving length 4 and width 4. Only one width digit is read, so "%10n" is
// bad at its 0.
SPatternItem PatternItem(std::string_view pattern, size_t percent) {
  size_t k = percent + 1;
  if (k < pattern.size() && pattern[k] == '%') return {2, -1};
  if (k < pattern.size() && pattern[k] == '0') ++k;
  int width = 0;
  if (k < pattern.size() && pattern[k] >= '1' && pattern[k] <= '9') width = pattern[k++] - '0';
  // A 0 with no width digit after it, as in "%0n", is refused rather than read as unpadded.
  const bool zeroWithoutWidth = k == percent + 2 && pattern[percent + 1] == '0';
  if (k < pattern.size() && pattern[k] == 'n' && !zeroWithoutWidth)
    return {k + 1 - percent, width};
  // Capped at the pattern's end: "%0n" gives length 3, and a '%' as the last character gives
  // length 1.
  return {std::min(k + 1, pattern.size()) - percent, -2};  // through the first wrong character
}

}  // namespace

std::string CheckOutputPattern(std::string_view pattern) {
  bool numbered = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    const SPatternItem item = PatternItem(pattern, i);
    if (item.Width == -2)
      return "bad item '" + std::string(pattern.substr(i, item.Length)) +
             "' in the output pattern; use %n for the line number, %04n for it padded to four "
             "digits, %% for a percent sign";
    // Only %n items count, so a pattern holding nothing but "%%" still has no line number.
    numbered = numbered || item.Width >= 0;
    i += item.Length - 1;
  }
  if (!numbered)
    return "the output pattern '" + std::string(pattern) +
           "' has no %n: every line would be written to one file; put the line number in "
           "the name, as in -o 'label-%04n.png'";
  return {};
}

std::string BatchOutputName(std::string_view pattern, uint64_t line) {
  const std::string number = std::to_string(line);
  std::string name;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      name += pattern[i];
      continue;
    }
    const SPatternItem item = PatternItem(pattern, i);
    if (item.Width == -1) {
      name += '%';
    } else if (item.Width >= 0) {
      if (number.size() < static_cast<size_t>(item.Width)) name.append(item.Width - number.size(), '0');
      name += number;
    }
    i += item.Length - 1;
  }
  return name;
}

int ForEachBatchLine(int fd,
                     const std::function<void(uint64_t number, std::string_view text, bool tooLong)>& line) {
  std::vector<char> buffer(64 * 1024);
  std::string current;  // the line read so far, up to kMaxBatchLineBytes + 1 bytes
  bool tooLong = false;
  bool atStart = true;
  bool pending = false;  // bytes of a line not yet handed on
  uint64_t number = 0;
  auto finish = [&]() {
    std::string_view text = current;
    if (atStart && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    atStart = false;
    // A truncated line's kept bytes do not reach its end, so a CR among them is kept.
    if (!tooLong && text.ends_with('\r')) text.remove_suffix(1);
    line(++number, text, tooLong);
    current.clear();
    tooLong = false;
    pending = false;
  };
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    const char* p = buffer.data();
    const char* end = p + got;
    while (p < end) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = lf ? lf : end;
      // Bytes left before the cap; min stops the subtraction from wrapping. Once the cap is
      // reached, room is 0 and the rest of the line is only scanned for its LF.
      const size_t room = kMaxBatchLineBytes + 1 - std::min(current.size(), kMaxBatchLineBytes + 1);
      const size_t take = std::min(room, static_cast<size_t>(stop - p));
      current.append(p, take);
      tooLong = tooLong || current.size() > kMaxBatchLineBytes;
      pending = true;
      p = stop;
      if (lf) {
        finish();
        ++p;
      }
    }
  }
  // pending tells "a\nb" (two lines) from "a\n" (one); an empty input hands on none, while an
  // empty line between two LFs is handed on with empty text.
  if (pending) finish();
  return 0;
}
