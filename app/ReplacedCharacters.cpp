#include "ReplacedCharacters.h"

#include <algorithm>
#include <string>

#include "CodePage.h"

int CountReplacedCharacters(const QString& text, int codePage) {
  std::string bytes;
  if (!ConvertToCodePage(text.toStdU16String(), codePage, bytes)) return 0;
  // A character the code page cannot hold becomes one "?". No code page
  // uses 0x3F as the second byte of a double-byte character (their second
  // bytes start at 0x40), so every other "?" byte is a "?" of the text.
  const auto made = std::count(bytes.begin(), bytes.end(), '?');
  const auto typed = text.count(u'?');
  return int(std::max<qsizetype>(0, made - typed));
}

QString ReplacedCharactersText(int count, int codePage) {
  if (count <= 0) return QString();
  return QStringLiteral("%1 %2 not in code page %3 became \"?\"")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("character") : QStringLiteral("characters"))
      .arg(codePage);
}
