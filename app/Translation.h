// The language of the program's texts. The texts are written in English in
// the code; a Japanese translation (translations/squarewise_ja.ts, built
// into the program) gives the messages and the manual in Japanese and
// keeps the menu and dialog texts in English.
#pragma once

#include <QStringList>

class QTranslator;

enum class ELanguage { English, Japanese };

// The language for the user's languages in order of preference, as
// QLocale::uiLanguages gives them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG):
// the first that is Japanese or English; English when none is.
ELanguage LanguageFor(const QStringList& uiLanguages);

// Loads the translation of language into translator: the Japanese one from
// the program's resources; nothing for English, the texts' own language.
// False when the Japanese translation cannot be loaded.
bool LoadTranslation(QTranslator& translator, ELanguage language);

// Makes language the one of every text made from now on, in place of the
// one chosen before. False, leaving English, when its translation cannot
// be loaded.
bool UseLanguage(ELanguage language);
