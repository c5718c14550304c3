/*
 * Builds the translated status words for characters the code page replaced, with a separate
 * sentence for one.
 */
#include "ReplacedCharacters.h"

#include <QCoreApplication>

QString ReplacedCharactersText(int count, int codePage) {
  // A count of zero or less gives no words.
  if (count <= 0) return QString();
  if (count == 1)
    return QCoreApplication::translate("ReplacedCharacters",
                                       "1 character not in code page %1 became \"?\"")
        .arg(codePage);
  return QCoreApplication::translate("ReplacedCharacters",
                                     "%1 characters not in code page %2 became \"?\"")
      .arg(count)
      .arg(codePage);
}
