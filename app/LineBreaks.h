// Line breaks inside a text to encode: the text keeps each break as it came
// (CR LF, LF, a lone CR, or a paragraph separator), and the windows that
// show or edit the text find them here.
#pragma once

#include <QString>

// The length of the line break that starts at index i of text: 2 for CR LF;
// 1 for LF, a lone CR, U+2028 (line separator) and U+2029 (paragraph
// separator); 0 where none starts.
inline qsizetype LineBreakAt(const QString& text, qsizetype i) {
  const char16_t c = text.at(i).unicode();
  if (c == u'\r') return i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
  return c == u'\n' || c == u'\u2028' || c == u'\u2029' ? 1 : 0;
}
