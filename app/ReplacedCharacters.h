// The status line's words for the characters of a text that the 8-bit code
// page cannot hold: the encoder writes each of them as "?" (0x3F) and
// counts them, and the window tells the user.
#pragma once

#include <QString>

// "3 characters not in code page 1252 became "?"", empty for none.
QString ReplacedCharactersText(int count, int codePage);
