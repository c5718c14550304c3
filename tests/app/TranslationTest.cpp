// The language of the program's texts: chosen from the user's languages in
// their order, and the Japanese translation built into the program.
#include <gtest/gtest.h>

#include <QTranslator>

#include "Translation.h"

namespace {

struct SLanguageCase {
  const char* Name;
  QStringList UiLanguages;  // as QLocale::uiLanguages gives them
  ELanguage Expected;
};

class LanguageChoice : public testing::TestWithParam<SLanguageCase> {};

}  // namespace

TEST_P(LanguageChoice, FirstJapaneseOrEnglishElseEnglish) {
  EXPECT_EQ(LanguageFor(GetParam().UiLanguages), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LanguageChoice,
    testing::Values(
        SLanguageCase{"None", {}, ELanguage::English},
        SLanguageCase{"CLocale", {"C"}, ELanguage::English},
        SLanguageCase{"German", {"de-DE", "de"}, ELanguage::English},
        SLanguageCase{"Japanese", {"ja-JP", "ja"}, ELanguage::Japanese},
        SLanguageCase{"GermanThenJapanese", {"de-DE", "de", "ja-JP"}, ELanguage::Japanese},
        SLanguageCase{"EnglishThenJapanese", {"en-GB", "ja-JP"}, ELanguage::English},
        SLanguageCase{"JapaneseThenEnglish", {"ja", "en-US"}, ELanguage::Japanese},
        SLanguageCase{"Javanese", {"jv-ID", "jv"}, ELanguage::English}),
    [](const testing::TestParamInfo<SLanguageCase>& info) { return std::string(info.param.Name); });

// The built-in translation holds the design's Japanese message, which a
// message about a print entry begins with; English needs none.
TEST(JapaneseTranslation, IsBuiltIn) {
  QTranslator japanese;
  ASSERT_TRUE(LoadTranslation(japanese, ELanguage::Japanese));
  EXPECT_TRUE(japanese.translate("TForm3", "%1 must be a number, such as %2 or %3.")
                  .startsWith(QStringLiteral("入力は数値でなければなりません！\n")));
  QTranslator english;
  EXPECT_TRUE(LoadTranslation(english, ELanguage::English));
  EXPECT_TRUE(english.isEmpty());
}
