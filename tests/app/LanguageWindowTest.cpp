// The user's language in the windows: a refusal of the data entry dialog
// and one of the print dialog, told in Japanese and in English, and every
// text of the program that the window tests showed held by the Japanese
// translation.
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DataEntryForm.h"
#include "MainForm.h"
#include "PrintForm.h"
#include "Translation.h"
#include "WindowTestSupport.h"

class TestLanguages : public QObject {
  Q_OBJECT
public:
  explicit TestLanguages(TCheckedTranslation& japanese) : Japanese(japanese) {}

private:
  TCheckedTranslation& Japanese;
  std::unique_ptr<TForm1> Main;

private slots:
  void init() { QLocale::setDefault(QLocale::c()); }
  void cleanup() {
    CloseMainWindow(Main);
    // Back to the checked translation of the other tests.
    UseLanguage(ELanguage::English);
    QCoreApplication::removeTranslator(&Japanese);
    QCoreApplication::installTranslator(&Japanese);
  }

  // Version 1 at level H holds 10 of the 28 alphanumeric characters; the
  // text needs version 3. The print dialog names the field it refuses.
  void refusalsInTheUsersLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("field");  // the print dialog's edit that holds no number: 1, 2, 3
    QTest::addColumn<QString>("tooSmall");
    QTest::addColumn<QString>("notANumber");
    QTest::newRow("Japanese")
        << int(ELanguage::Japanese) << 1
        << QStringLiteral("指定された型番ではデータが収まりません！\n"
                          "このデータには誤り訂正レベルHで型番3が必要です。"
                          "型番1に収まるのは28文字のうち10文字です。")
        << QStringLiteral("入力は数値でなければなりません！\n"
                          "Module/inchには72や72.5のような数値を入力してください。");
    QTest::newRow("English")
        << int(ELanguage::English) << 3
        << QStringLiteral("The text needs version 3 at level H; version 1 holds 10 of its 28 "
                          "characters.")
        << QStringLiteral("Y [mm] must be a number, such as 10 or -2.5.");
  }
  void refusalsInTheUsersLanguage() {
    QFETCH(int, language);
    QFETCH(int, field);
    QFETCH(QString, tooSmall);
    QFETCH(QString, notANumber);
    QCoreApplication::removeTranslator(&Japanese);
    QVERIFY(UseLanguage(ELanguage(language)));
    StartMainWindow(Main, 1252);
    TMessageWatcher messages;
    RunSetData(*Main, [](TForm2& dialog) {
      dialog.LabeledEdit1->setText("HELLO WORLD 0123456789 HELLO");
      dialog.ComboBox1->setCurrentIndex(1);
      dialog.RadioButton4->setChecked(true);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      dialog.reject();
    });
    WhenModal([field] {
      QVERIFY(Form3);
      QLineEdit* edits[] = {Form3->LabeledEdit1, Form3->LabeledEdit2, Form3->LabeledEdit3};
      edits[field - 1]->setText("abc");
      QTest::mouseClick(Form3->Button1, Qt::LeftButton);
      Form3->reject();
    });
    Main->Print1->trigger();
    QCOMPARE(messages.Texts, (QStringList{tooSmall, notANumber}));
  }

  // Runs last: every text the window tests asked for while the Japanese
  // translation was installed is in it (the English is the program's own).
  void everyTextShownIsInTheJapaneseTranslation() {
    QStringList missing = Japanese.Missing.values();
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
  }
};

int RunLanguageTests(int argc, char** argv, TCheckedTranslation& japanese) {
  TestLanguages languages(japanese);
  return QTest::qExec(&languages, argc, argv);
}

#include "LanguageWindowTest.moc"
