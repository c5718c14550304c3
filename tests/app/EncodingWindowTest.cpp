// The data entry dialog's encoding choices under QT_QPA_PLATFORM=offscreen:
// with both at their defaults the window's files, clipboard image and
// settings file are those the program wrote before the choices existed
// (golden hashes); the character set and mixed modes choices reach every
// encoder the window makes, the settings file, the information window and
// the outputs; the question before characters become "?".
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "DataEntryForm.h"
#include "InformationForm.h"
#include "MainForm.h"
#include "QRPattern.h"
#include "SettingsFile.h"
#include "SymbolRender.h"
#include "VersionInfo.h"
#include "WindowTestSupport.h"

namespace {

// The first 16 hexadecimal digits of the SHA-256 of bytes.
QByteArray ShortHash(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
}

// The settings file as a program of version 1.0.0.0 writes it: the version
// number on the first line is the only part that depends on the build.
QByteArray WithVersion1000000(QByteArray file) {
  const QByteArray ours = "$SQUAREWISE," + QByteArray::number(VersionInfo()).rightJustified(8, '0');
  return file.replace(ours, "$SQUAREWISE,01000000");
}

// The key lines after "$PROFFSETY" of a settings file.
QByteArrayList LinesAfterTheOffsets(const QByteArray& file) {
  QByteArrayList lines = file.split('\n');
  while (!lines.isEmpty() && !lines.first().startsWith("$PROFFSETY")) lines.removeFirst();
  if (!lines.isEmpty()) lines.removeFirst();
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines) line = line.trimmed();
  return lines;
}

}  // namespace

class TestEncodingChoices : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TForm1> Main;
  std::unique_ptr<QTemporaryDir> Folder;

  // A shown main window started from the settings file given (none when
  // empty), with the system's code page taken as codePage.
  void Start(int codePage, const QByteArray& settingsFile = QByteArray()) {
    StartMainWindow(Main, codePage, settingsFile);
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
  }

  // Opens "Set Data...", enters text and the two choices, and presses OK.
  void SetDataWithChoices(const QString& text, bool utf8WithEci, bool mixedModes) {
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit1->setText(text);
      dialog.ComboBox2->setCurrentIndex(utf8WithEci ? TForm2::kUtf8WithEciItem
                                                    : TForm2::kSystemCodePageItem);
      dialog.CheckBox1->setChecked(mixedModes);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
  }

  // Opens "Set Data..." and runs fill on the shown dialog.
  void SetData(std::function<void(TForm2&)> fill) { RunSetData(*Main, fill); }

  // Exports the shown symbol as BMP, PNG and SVG files and copies it; the
  // short hashes of the three files (empty for a file not written).
  QList<QByteArray> ExportedHashes() {
    QList<QByteArray> hashes;
    for (const char* format : {"BMP", "PNG", "SVG"}) {
      const QString path = Folder->filePath(QStringLiteral("symbol.") + format);
      QFile::remove(path);
      hashes.append(Main->ExportSymbol(path, format) ? ShortHash(ReadFile(path)) : QByteArray());
    }
    Main->Copy1->trigger();
    return hashes;
  }

private slots:
  void cleanup() {
    CloseMainWindow(Main);
    Folder.reset();
  }

  // With both choices left as they are, OK builds today's symbol: the BMP,
  // PNG and SVG files, the clipboard image and the settings file written
  // at close hash as the program before the choices wrote them, and a
  // restart from that file builds the same files again.
  void defaultsKeepTodaysFilesAndSettings_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");  // index in the version list
    QTest::addColumn<int>("level");    // 1 L .. 4 H
    QTest::addColumn<QString>("multiplier");
    QTest::addColumn<QByteArray>("bmp");
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("default text, byte mode")
        << 1252 << "Squarewise" << 0 << 2 << "2" << QByteArray("76f2baf5e484ad5a")
        << QByteArray("798abeed67f3e63a") << QByteArray("23f282256a94ee32")
        << QByteArray("3143f539acaeb431");
    QTest::newRow("alphanumeric, version 3-H")
        << 1252 << "HELLO WORLD 0123456789" << 3 << 4 << "3" << QByteArray("63e62024fd8b93af")
        << QByteArray("71a5ced6977c6525") << QByteArray("822b0f9ffde1d312")
        << QByteArray("3f0c93f617ac415f");
    QTest::newRow("address and digits, L")
        << 1252 << "https://example.com/t?id=012345678901234567890123456789" << 0 << 1 << "2"
        << QByteArray("9bb9e9c1fa1eb348") << QByteArray("0b4be2c8bd1a256f")
        << QByteArray("9ee7c1029274f2e1") << QByteArray("4fc5421441684080");
    QTest::newRow("1252 Latin-1 and euro, Q")
        << 1252 << QString::fromUtf8("Grüße € 10") << 0 << 3 << "4"
        << QByteArray("25be98980616f0a8") << QByteArray("c39c6d0fa8665568")
        << QByteArray("81c196e619aa678d") << QByteArray("e79c08eca482077a");
    QTest::newRow("932 Japanese and digits")
        << 932 << QString::fromUtf8("日本語のテキスト 2024年12月") << 0 << 2 << "2"
        << QByteArray("13001c182e489d9f") << QByteArray("12b6a3fe7e9f79fa")
        << QByteArray("de82d918f8b2e376") << QByteArray("f02203cd1a6f54e2");
    QTest::newRow("1252 kept \"?\"")
        << 1252 << QString::fromUtf8("日本語 ok") << 0 << 2 << "2" << QByteArray("a4274b337bffd3b5")
        << QByteArray("00f3ed76a9a31cd1") << QByteArray("b9d57b9e36281c46")
        << QByteArray("67fe9d80f513f239");
  }
  void defaultsKeepTodaysFilesAndSettings() {
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(QString, multiplier);
    QFETCH(QByteArray, bmp);
    QFETCH(QByteArray, png);
    QFETCH(QByteArray, svg);
    QFETCH(QByteArray, settings);
    Start(codePage);
    TMessageWatcher messages(QStringLiteral("Keep \"?\""));
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit1->setText(text);
      dialog.ComboBox1->setCurrentIndex(version);
      QRadioButton* levels[] = {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3,
                                dialog.RadioButton4};
      levels[level - 1]->setChecked(true);
      dialog.LabeledEdit2->setText(multiplier);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QVERIFY(!Form2);
    QVERIFY(Main->QRPattern->Ready);
    const QList<QByteArray> made = ExportedHashes();
    const QImage clipboard =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(clipboard,
             QImage(Folder->filePath("symbol.BMP")).convertToFormat(QImage::Format_Grayscale8));
    QCOMPARE(made, (QList<QByteArray>{bmp, png, svg}));
    QVERIFY(Main->close());
    QCOMPARE(ShortHash(WithVersion1000000(ReadFile(SettingsPath()))), settings);

    // A restart from that file.
    const QByteArray file = ReadFile(SettingsPath());
    Main.reset();
    Start(codePage, file);
    QCOMPARE(ExportedHashes(), made);
  }

  // The dialog grows to the right for the two choices: the controls it had
  // keep their places, the new ones show the main window's choices and
  // their captions whole, and Tab reaches them row by row.
  void dialogShowsTheChoicesBesideTheOldControls_data() {
    QTest::addColumn<bool>("utf8WithEci");
    QTest::addColumn<bool>("mixedModes");
    QTest::newRow("defaults") << false << false;
    QTest::newRow("UTF-8 with ECI") << true << false;
    QTest::newRow("mixed modes") << false << true;
  }
  void dialogShowsTheChoicesBesideTheOldControls() {
    QFETCH(bool, utf8WithEci);
    QFETCH(bool, mixedModes);
    Start(1251);
    Main->Settings.Utf8WithEci = utf8WithEci;
    Main->Settings.MixedModes = mixedModes;
    TForm2 dialog(Main.get(), Main->Settings.Symbol());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(944, 198));  // the preview to the right
    const QList<QPair<const char*, QRect>> before = {
        {"LabeledEdit1", {56, 8, 401, 21}}, {"GroupBox1", {24, 40, 129, 57}},
        {"GroupBox2", {176, 40, 273, 57}},  {"LabeledEdit2", {80, 112, 49, 21}},
        {"Button1", {296, 160, 73, 25}},    {"Button2", {384, 160, 73, 25}}};
    for (const auto& [name, place] : before)
      QCOMPARE(dialog.findChild<QWidget*>(name)->geometry(), place);
    QCOMPARE(dialog.findChild<QGroupBox*>("GroupBox3"), dialog.GroupBox3);
    QCOMPARE(dialog.findChild<QComboBox*>("ComboBox2"), dialog.ComboBox2);
    QCOMPARE(dialog.findChild<QCheckBox*>("CheckBox1"), dialog.CheckBox1);
    QCOMPARE(QString(dialog.GroupBox3->title()).remove(u'&'), QStringLiteral("Character set"));
    QCOMPARE(dialog.ComboBox2->count(), 2);
    QCOMPARE(dialog.ComboBox2->itemText(TForm2::kSystemCodePageItem),
             QStringLiteral("System code page (1251)"));
    QCOMPARE(dialog.ComboBox2->itemText(TForm2::kUtf8WithEciItem),
             QStringLiteral("UTF-8 with ECI (read right by phones)"));
    QCOMPARE(QString(dialog.CheckBox1->text()).remove(u'&'),
             QStringLiteral("Smallest symbol (mixed modes)"));
    QCOMPARE(dialog.ComboBox2->currentIndex(),
             utf8WithEci ? TForm2::kUtf8WithEciItem : TForm2::kSystemCodePageItem);
    QCOMPARE(dialog.CheckBox1->isChecked(), mixedModes);
    // Inside the form, clear of every other control, and wide enough for
    // their captions.
    const QRect box = dialog.GroupBox3->geometry();
    const QRect check = dialog.CheckBox1->geometry();
    QVERIFY(dialog.rect().contains(box) && dialog.rect().contains(check));
    for (const auto& [name, place] : before) {
      QVERIFY2(!place.intersects(box) && !place.intersects(check), name);
    }
    QVERIFY(!box.intersects(check));
    QVERIFY2(dialog.ComboBox2->sizeHint().width() <= dialog.ComboBox2->width(),
             qPrintable(QString::number(dialog.ComboBox2->sizeHint().width())));
    QVERIFY2(dialog.CheckBox1->sizeHint().width() <= dialog.CheckBox1->width(),
             qPrintable(QString::number(dialog.CheckBox1->sizeHint().width())));
  }

  // Each choice reaches the encoder OK makes, the status bar, the symbol
  // on screen and in the files (decoded by zxing-cpp and zbarimg), the
  // settings file (a key only for a choice made) and the encoder a restart
  // makes from that file.
  void choicesReachEveryEncoderAndOutput_data() {
    QTest::addColumn<int>("codePage");  // of the system's choice
    QTest::addColumn<bool>("utf8WithEci");
    QTest::addColumn<bool>("mixedModes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("eci");
    QTest::newRow("UTF-8, ASCII: no ECI needed")
        << 1252 << true << false << "HELLO WORLD" << "Version:1 - Alpha-Numeric mode" << -1;
    QTest::newRow("UTF-8, Latin-1 and euro") << 1252 << true << false
                                             << QString::fromUtf8("Grüße € 10")
                                             << "Version:2 - 8bit-Byte mode" << 26;
    QTest::newRow("mixed modes") << 1252 << false << true << "ABC123456789012345678901234567890abc"
                                 << "Version:2 - Mixed mode" << -1;
    // Kanji, alphanumeric and numeric segments in Shift JIS, without ECI.
    QTest::newRow("mixed modes, 932 Kanji") << 932 << false << true
                                            << QString::fromUtf8("日本語の文章 0123456789012345")
                                            << "Version:2 - Mixed mode" << -1;
    QTest::newRow("both, Japanese and digits")
        << 932 << true << true << QString::fromUtf8("日本語 0123456789012345")
        << "Version:2 - Mixed mode" << 26;
  }
  void choicesReachEveryEncoderAndOutput() {
    QFETCH(int, codePage);
    QFETCH(bool, utf8WithEci);
    QFETCH(bool, mixedModes);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(int, eci);
    Start(codePage);
    TMessageWatcher messages;
    SetDataWithChoices(text, utf8WithEci, mixedModes);
    QVERIFY(!Form2);
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join('\n')));
    QCOMPARE(Main->Settings.Utf8WithEci, utf8WithEci);
    QCOMPARE(Main->Settings.MixedModes, mixedModes);
    auto shown = [&](const char* when) {
      const TQRPattern& pattern = *Main->QRPattern;
      QVERIFY2(pattern.Ready, when);
      QCOMPARE(pattern.GetCodePage(), utf8WithEci ? kCodePageUtf8 : codePage);
      QCOMPARE(pattern.GetEciMode(), utf8WithEci ? EEciMode::Auto : EEciMode::Off);
      QCOMPARE(pattern.GetSegmentation(),
               mixedModes ? ESegmentation::Optimal : ESegmentation::Single);
      QCOMPARE(pattern.GetEciDesignator(), eci);
      QCOMPARE(StatusText(*Main), status);
      QVERIFY2(Main->StatusReplacements->text().isEmpty(), when);
      const SDecoded decoded = DecodeImage(PaintBoxImage(*Main));
      QVERIFY2(decoded.Ok, when);
      QCOMPARE(QString::fromStdString(decoded.Text), text);
      QCOMPARE(decoded.Eci, eci);
    };
    shown("after OK");
    // Copy and export take this symbol.
    Main->Copy1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_Grayscale8),
             PaintBoxImage(*Main));
    const QString png = Folder->filePath("symbol.png");
    QVERIFY(Main->ExportSymbol(png, "PNG"));
    std::string bytes;
    QVERIFY(ConvertToCodePage(text.toStdU16String(), Main->QRPattern->GetCodePage(), bytes));
    QCOMPARE(Zbar(png), QByteArray::fromStdString(bytes));

    QVERIFY(Main->close());
    QByteArrayList keys;
    if (utf8WithEci) keys.append("$CODEPAGE,65001");
    if (mixedModes) keys.append("$SEGMENTS,OPTIMAL");
    const QByteArray file = ReadFile(SettingsPath());
    QCOMPARE(LinesAfterTheOffsets(file), keys);
    Main.reset();
    Start(codePage, file);
    QCOMPARE(Main->Settings.Utf8WithEci, utf8WithEci);
    QCOMPARE(Main->Settings.MixedModes, mixedModes);
    shown("after a restart");
  }

  // When OK would send characters as "?", the dialog asks first, naming
  // how many and the code page. "Use UTF-8" switches the choice and goes
  // on (to the fit check: a text that no longer fits is told so and the
  // dialog stays open with UTF-8 chosen); "Keep" goes on with "?"; Cancel,
  // Esc and the close box change nothing and leave the dialog open with
  // the entries as typed.
  void replacementQuestion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");     // index in the version list
    QTest::addColumn<QString>("answer");  // a button's caption; empty for Esc
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("utf8Chosen");  // in the dialog after the answer
    QTest::addColumn<QString>("decoded");  // by zxing-cpp, when closed
    const QString kana = QString::fromUtf8("Tokyo 東京 ok");
    QTest::newRow("Use UTF-8") << kana << 0 << "Use UTF-8" << true << true << kana;
    QTest::newRow("Keep \"?\"") << kana << 0 << "Keep \"?\"" << true << false << "Tokyo ?? ok";
    QTest::newRow("Cancel") << kana << 0 << "Cancel" << false << false << "";
    QTest::newRow("Esc") << kana << 0 << "" << false << false << "";
    QTest::newRow("Use UTF-8, then too long for version 1")
        << QString::fromUtf8("東京 abcdefghijk") << 1 << "Use UTF-8" << false << true << "";
  }
  void replacementQuestion() {
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, utf8Chosen);
    QFETCH(QString, decoded);
    Start(1252);
    const SSettings before = Main->Settings;
    const QImage image = PaintBoxImage(*Main);
    TMessageWatcher messages(answer);
    bool stayedOpen = false;
    QString typed;
    int chosen = -1;
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit1->setText(text);
      dialog.ComboBox1->setCurrentIndex(version);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      stayedOpen = dialog.isVisible();
      typed = dialog.LabeledEdit1->text();
      chosen = dialog.ComboBox2->currentIndex();
      if (stayedOpen) dialog.reject();
    });
    QVERIFY(!messages.Texts.isEmpty());
    QCOMPARE(messages.Texts[0],
             QStringLiteral("2 characters of the text are not in code page 1252 and "
                            "would go into the symbol as \"?\"."));
    QStringList buttons = messages.Buttons[0];
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancel", "Keep \"?\"", "Use UTF-8"}));
    QCOMPARE(stayedOpen, !closed);
    QCOMPARE(typed, text);
    QCOMPARE(chosen, utf8Chosen ? TForm2::kUtf8WithEciItem : TForm2::kSystemCodePageItem);
    if (!closed) {
      // Only the fit message may follow the question.
      QVERIFY(messages.Texts.size() == 1 || messages.Texts[1].startsWith(kVersionTooSmallJa));
      QVERIFY(Main->Settings == before);
      QCOMPARE(PaintBoxImage(*Main), image);
      return;
    }
    QCOMPARE(messages.Texts.size(), 1);
    QCOMPARE(Main->Settings.Data, text);
    QCOMPARE(Main->Settings.Utf8WithEci, utf8Chosen);
    QCOMPARE(QString::fromStdString(DecodeImage(PaintBoxImage(*Main)).Text), decoded);
    QCOMPARE(Main->StatusReplacements->text().isEmpty(), utf8Chosen);
  }

  // The information window adds the segment, ECI and data bit lines where
  // they say more than the mode line or mixed modes are chosen, the lines
  // squarewise-cli -t info prints.
  void informationShowsSegmentsWhenInUse_data() {
    QTest::addColumn<int>("codePage");  // of the system's choice
    QTest::addColumn<bool>("utf8WithEci");
    QTest::addColumn<bool>("mixedModes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");  // from the second line on, scores left out
    QTest::newRow("defaults: the six lines") << 1252 << false << false << "Squarewise"
                                             << QStringList{"8bit-Byte mode", "Module size : 21 x 21"};
    QTest::newRow("mixed modes, one segment")
        << 1252 << false << true << "HELLO"
        << QStringList{"Alpha-Numeric mode", "Module size : 21 x 21", "Segments : A5", "ECI : none",
                       "Data bits : 41"};
    QTest::newRow("UTF-8 with ECI") << 1252 << true << false << QString::fromUtf8("Grüße")
                                    << QStringList{"8bit-Byte mode", "Module size : 21 x 21",
                                                   "Segments : B7", "ECI : 26", "Data bits : 80"};
    QTest::newRow("mixed modes, three segments")
        << 1252 << false << true << "ABC123456789012345678901234567890abc"
        << QStringList{"Mixed mode", "Module size : 25 x 25", "Segments : A3 N30 B3", "ECI : none",
                       "Data bits : 180"};
    // Kanji 4 + 8 + 6 x 13, alphanumeric 4 + 9 + 6, numeric 4 + 10 + 5 x 10 + 4.
    QTest::newRow("mixed modes, 932 Kanji")
        << 932 << false << true << QString::fromUtf8("日本語の文章 0123456789012345")
        << QStringList{"Mixed mode", "Module size : 25 x 25", "Segments : K6 A1 N16", "ECI : none",
                       "Data bits : 177"};
  }
  void informationShowsSegmentsWhenInUse() {
    QFETCH(int, codePage);
    QFETCH(bool, utf8WithEci);
    QFETCH(bool, mixedModes);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    Start(codePage);
    SetDataWithChoices(text, utf8WithEci, mixedModes);
    QVERIFY(!Form2);
    QStringList shown;
    WhenModal([&] {
      QVERIFY(Form6);
      shown = Form6->Memo1->toPlainText().split(u'\n');
      Form6->accept();
    });
    Main->Information1Click();
    QCOMPARE(shown.size(), 6 + (lines.size() - 2));
    QCOMPARE(shown, InformationLines(*Main->QRPattern));
    QCOMPARE(shown.mid(1, 2), lines.mid(0, 2));
    QCOMPARE(shown.mid(6), lines.mid(2));
  }
};

int RunEncodingTests(int argc, char** argv) {
  TestEncodingChoices choices;
  return QTest::qExec(&choices, argc, argv);
}

#include "EncodingWindowTest.moc"
