// How many characters of a text the 8-bit code page cannot hold: the
// encoder writes each of them as "?" (0x3F), and the window tells the user.
#pragma once

#include <QString>

// The number of characters of text (a surrogate pair counts once) that
// become "?" when text is converted to codePage; 0 for a code page the
// conversion does not know.
int CountReplacedCharacters(const QString& text, int codePage);

// The status line's words for count replaced characters, empty for none:
// "3 characters not in code page 1252 became "?"".
QString ReplacedCharactersText(int count, int codePage);
