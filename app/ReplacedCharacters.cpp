#include "ReplacedCharacters.h"

QString ReplacedCharactersText(int count, int codePage) {
  if (count <= 0) return QString();
  return QStringLiteral("%1 %2 not in code page %3 became \"?\"")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("character") : QStringLiteral("characters"))
      .arg(codePage);
}
