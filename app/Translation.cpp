/*
 * Chooses and installs the program's translation. LanguageFor maps the preferred languages to the
 * first supported one, LoadTranslation fills a QTranslator from the resources, and UseLanguage
 * swaps the application-wide translator.
 */
#include "Translation.h"

#include <memory>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

ELanguage LanguageFor(const QStringList& uiLanguages) {
  for (const QString& name : uiLanguages) {
    // Only the language is compared, so "ja_JP" and "ja" both give Japanese.
    const QLocale::Language language = QLocale(name).language();
    if (language == QLocale::Japanese) return ELanguage::Japanese;
    if (language == QLocale::English) return ELanguage::English;
  }
  return ELanguage::English;
}

bool LoadTranslation(QTranslator& translator, ELanguage language) {
  switch (language) {
    case ELanguage::English:
      return true;
    case ELanguage::Japanese:
      return translator.load(QStringLiteral(":/i18n/squarewise_ja.qm"));
  }
  // Reached only for a value outside the enumeration.
  return false;
}

bool UseLanguage(ELanguage language) {
  // The static pointer keeps the installed translator alive. It is removed from the application
  // before being destroyed.
  static std::unique_ptr<QTranslator> installed;
  if (installed) QCoreApplication::removeTranslator(installed.get());
  installed.reset();
  if (language == ELanguage::English) return true;
  auto translator = std::make_unique<QTranslator>();
  // On failure the previous translator is already gone, so English stays.
  if (!LoadTranslation(*translator, language)) return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}
