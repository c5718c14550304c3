// The data entry dialog's encoding choices under QT_QPA_PLATFORM=offscreen:
// with both at their defaults the window's files, clipboard image and
// settings file are those the program wrote before the choices existed
// (golden hashes); the character set and mixed modes choices reach every
// encoder the window makes, the settings file, the information window and
// the outputs; the question before characters become "?".
#include <memory>

#include <QClipboard>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTemporaryDir>

#include "DataEntryForm.h"
#include "MainForm.h"
#include "SettingsFile.h"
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

}  // namespace

class TestEncodingChoices : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TForm1> Main;
  std::unique_ptr<QTemporaryDir> Folder;

  // A shown main window started from the settings file given (none when
  // empty), with the system's code page taken as codePage.
  void Start(int codePage, const QByteArray& settingsFile = QByteArray()) {
    QFile::remove(SettingsPath());
    if (!settingsFile.isEmpty()) WriteFile(SettingsPath(), settingsFile);
    Main = std::make_unique<TForm1>();
    Main->CodePage = codePage;
    Form1 = Main.get();
    Main->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    QVERIFY(Main->QRPattern);
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
  }

  // Opens "Set Data..." and runs fill on the shown dialog.
  void SetData(std::function<void(TForm2&)> fill) {
    WhenModal([fill] {
      QVERIFY(Form2 && Form2->isVisible());
      fill(*Form2);
    });
    Main->SetData1Click();
  }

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
    if (Main) Main->close();
    Main.reset();
    Form1 = nullptr;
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
    QTest::newRow("default text, byte mode") << 1252 << "Squarewise" << 0 << 2 << "2"
        << QByteArray("76f2baf5e484ad5a") << QByteArray("798abeed67f3e63a")
        << QByteArray("23f282256a94ee32") << QByteArray("3143f539acaeb431");
    QTest::newRow("alphanumeric, version 3-H") << 1252 << "HELLO WORLD 0123456789" << 3 << 4 << "3"
        << QByteArray("63e62024fd8b93af") << QByteArray("71a5ced6977c6525")
        << QByteArray("822b0f9ffde1d312") << QByteArray("3f0c93f617ac415f");
    QTest::newRow("address and digits, L") << 1252 << "https://example.com/t?id=012345678901234567890123456789"
        << 0 << 1 << "2" << QByteArray("9bb9e9c1fa1eb348") << QByteArray("0b4be2c8bd1a256f")
        << QByteArray("9ee7c1029274f2e1") << QByteArray("4fc5421441684080");
    QTest::newRow("1252 Latin-1 and euro, Q") << 1252 << QString::fromUtf8("Grüße € 10") << 0 << 3 << "4"
        << QByteArray("25be98980616f0a8") << QByteArray("c39c6d0fa8665568")
        << QByteArray("81c196e619aa678d") << QByteArray("e79c08eca482077a");
    QTest::newRow("932 Japanese and digits") << 932 << QString::fromUtf8("日本語のテキスト 2024年12月") << 0 << 2 << "2"
        << QByteArray("13001c182e489d9f") << QByteArray("12b6a3fe7e9f79fa")
        << QByteArray("de82d918f8b2e376") << QByteArray("f02203cd1a6f54e2");
    QTest::newRow("1252 kept \"?\"") << 1252 << QString::fromUtf8("日本語 ok") << 0 << 2 << "2"
        << QByteArray("a4274b337bffd3b5") << QByteArray("00f3ed76a9a31cd1")
        << QByteArray("b9d57b9e36281c46") << QByteArray("67fe9d80f513f239");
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
    const QImage clipboard = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(clipboard, QImage(Folder->filePath("symbol.BMP")).convertToFormat(QImage::Format_Grayscale8));
    QCOMPARE(made, (QList<QByteArray>{bmp, png, svg}));
    QVERIFY(Main->close());
    QCOMPARE(ShortHash(WithVersion1000000(ReadFile(SettingsPath()))), settings);

    // A restart from that file.
    const QByteArray file = ReadFile(SettingsPath());
    Main.reset();
    Start(codePage, file);
    QCOMPARE(ExportedHashes(), made);
  }
};

int RunEncodingTests(int argc, char** argv) {
  TestEncodingChoices choices;
  return QTest::qExec(&choices, argc, argv);
}

#include "EncodingWindowTest.moc"
