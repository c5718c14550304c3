// The windows under QT_QPA_PLATFORM=offscreen with a private HOME and
// Documents folder: start-up and drawing, the data entry dialog's flows,
// the information, About and manual windows, the settings file at start and
// close, and the single-instance guard.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "AboutForm.h"
#include "DataEntryForm.h"
#include "Decode.h"
#include "WindowTestSupport.h"
#include "InformationForm.h"
#include "MainForm.h"
#include "ManualForm.h"
#include "QRPattern.h"
#include "SettingsFile.h"
#include "SingleInstance.h"
#include "SymbolRender.h"
#include "VersionInfo.h"

namespace {

// A text of 8-bit bytes that no version holds at level H (1273 bytes at most).
const QString kTooLongText(1300, u'x');

}  // namespace

// Each private slot is one test that QTest::qExec runs in declaration order, once per data row
// where a _data slot exists. Tests open the main window through Start or build it themselves, then
// drive it by clicks, keys and direct calls. Results are read back from the window's settings, its
// status bar, its painted pixels and the message boxes a TMessageWatcher catches.
class TestWindows : public QObject {
  Q_OBJECT

private:
  // Owns the main window for one test. Tests that restart it reset and recreate it here, and point
  // the global Form1 at the new object so that code reaching the window through that global sees
  // the live one.
  std::unique_ptr<TForm1> Main;

  // A shown main window started from the settings file given (none when
  // empty), with the code page fixed.
  void Start(const QByteArray& settingsFile = QByteArray()) {
    // Fixing the code page at 1252 makes the encoded bytes and the count of replaced characters
    // the same on every machine.
    StartMainWindow(Main, 1252, settingsFile);
  }

  // Opens "Set Data..." and runs fill on the shown dialog.
  void SetData(std::function<void(TForm2&)> fill) { RunSetData(*Main, fill); }

  // Encodes straight on the main window, without the data entry dialog and its checks. Version 0
  // is Auto, the combo box's item 0, and level runs from 1 to 4 like RadioButton1 to RadioButton4.
  void EncodeDirect(const QString& text, int version, int level, int multiplier) {
    EncodeOn(*Main, text, version, level, multiplier);
  }

private slots:
  // QTest calls cleanup after every test function and every data row, including failed ones, so no
  // window outlives the test that opened it.
  void cleanup() { CloseMainWindow(Main); }

  // ---- Main window ------------------------------------------------------

  void startsWithDefaultsAndDrawsTheSymbol() {
    Start();
    // These are the defaults with no settings file: the default text, Auto version, level 2 and
    // multiplier 2.
    QCOMPARE(Main->windowTitle(), QStringLiteral("Squarewise"));
    QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise"));
    QCOMPARE(Main->Settings.QRVersion, 0);
    QCOMPARE(Main->Settings.ECQuality, 2);
    QCOMPARE(Main->Settings.Multiplier, 2);
    QCOMPARE(Main->Settings.MPI, 72.0);
    QCOMPARE(Main->Settings.PrPosition, 4);
    // The status bar and its two panels have fixed sizes, so the status text is checked against a
    // known width.
    QCOMPARE(Main->StatusBar1->height(), 25);
    QCOMPARE(Main->StatusPanel0->width(), 200);
    QCOMPARE(Main->StatusPanel1->width(), 50);
    // The status reads "Version:N - mode", with N the version the encoder chose.
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:1 - 8bit-Byte mode"));
    QVERIFY(Main->StatusPanel1->text().isEmpty());
    // Looking the widgets up by object name must find the same objects as the members, because
    // other code and tests find them by name.
    QCOMPARE(Main->findChild<QWidget*>("ScrollBox1"), static_cast<QWidget*>(Main->ScrollBox1));
    QCOMPARE(Main->findChild<QWidget*>("PaintBox1"), static_cast<QWidget*>(Main->PaintBox1));
    // The paint box is a child of the scroll area's viewport, so a symbol larger than the window
    // scrolls instead of being clipped.
    QCOMPARE(Main->PaintBox1->parentWidget(), Main->ScrollBox1->viewport());

    // Version 1 at multiplier 2: 58 x 58 pixels, modules at 8..49, the
    // finder's first dark pixel at (8, 8).
    const QImage image = PaintBoxImage(*Main);
    // Version 1 has 21 modules, plus a 4-module quiet zone on each side, giving 29 modules; at
    // multiplier 2 that is 58 pixels.
    QCOMPARE(image.size(), QSize(58, 58));
    // ImageByRule builds the expected pixels from the pattern's module grid, independent of the
    // window's painting code.
    QCOMPARE(image, ImageByRule(*Main->QRPattern, 2));
    // The quiet zone is 4 modules × 2 = 8 pixels wide, so pixel 8 is the finder's first dark one
    // and pixel 7 is still white.
    QCOMPARE(qGray(image.pixel(8, 8)), 0);
    QCOMPARE(qGray(image.pixel(7, 8)), 255);
    QCOMPARE(qGray(image.pixel(8, 7)), 255);
    // Module column 20 ends at pixel 8 + 21 × 2 − 1 = 49, the last dark pixel of the top-right
    // finder; pixel 50 is quiet zone.
    QCOMPARE(qGray(image.pixel(49, 8)), 0);
    QCOMPARE(qGray(image.pixel(50, 8)), 255);
    // Decoding the painted image proves that the pixels form a readable symbol, not only that they
    // match the rule.
    const SDecoded decoded = DecodeImage(image);
    QVERIFY(decoded.Ok);
    QCOMPARE(QByteArray::fromStdString(decoded.Bytes), QByteArray("Squarewise"));
  }

  void menuCaptionsShortcutsAndSeparators() {
    Start();
    // The captions as shown, and the mnemonic letter of each.
    auto shown = [](const QAction* action) { return QString(action->text()).remove(u'&'); };
    auto mnemonic = [](const QAction* action) {
      // QKeySequence::mnemonic turns the marked letter into its "Alt+letter" sequence, and an
      // empty string when there is none.
      return QKeySequence::mnemonic(action->text()).toString();
    };
    QStringList seen, mnemonics;
    for (QAction* menuAction : Main->menuBar()->actions()) {
      QStringList items, letters;
      for (QAction* item : menuAction->menu()->actions()) {
        // Separators are kept as "-" so that their positions in each menu are checked too; an
        // empty part after "|" means no shortcut.
        items.append(item->isSeparator() ? QStringLiteral("-")
                                         : shown(item) + u'|' + item->shortcut().toString());
        // Separators carry no mnemonic and are left out, so each list of letters lines up with the
        // menu's captioned items.
        if (!item->isSeparator()) letters.append(mnemonic(item));
      }
      seen.append(shown(menuAction) + u':' + items.join(u','));
      mnemonics.append(mnemonic(menuAction) + u':' + letters.join(u','));
    }
    QCOMPARE(seen, (QStringList{
                       "File:Export File...|Ctrl+E,-,Page Setup...|,Print...|Ctrl+P,Print Preview...|,-,Exit|Ctrl+Q",
                       "Edit:Copy|Ctrl+C",
                       "Configure:Set Data...|,Information|",
                       "Help:Manual|,Version|"}));
    // Export's E in File and the Edit menu's Alt+E do not clash: the letter inside an open menu
    // acts only while that menu is shown.
    QCOMPARE(mnemonics, (QStringList{"Alt+F:Alt+E,Alt+U,Alt+P,Alt+V,Alt+X", "Alt+E:Alt+C",
                                     "Alt+C:Alt+S,Alt+I", "Alt+H:Alt+M,Alt+V"}));
    // Each action must carry its object name, because it is looked up by that name.
    for (const char* name : {"ExportFile1", "PageSetup1", "Print1", "PrintPreview1", "Exit1", "Copy1", "SetData1",
                             "Information1", "ReadManual1", "Version1"})
      QVERIFY2(Main->findChild<QAction*>(name), name);
  }

  // The keyboard reaches the menus: Alt+C opens "Configure" and S chooses
  // "Set Data..."; Alt alone puts the keyboard on the menu bar; F10 opens
  // "File".
  void keyboardReachesTheMenus() {
    Start();
    // Key clicks reach only the active window, and offscreen the window is not active until this
    // is asked for and waited on.
    Main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Main.get()));
    QMenuBar* bar = Main->menuBar();
    QMenu* configure = Main->findChild<QMenu*>("Configure1");
    QMenu* file = Main->findChild<QMenu*>("File1");
    QVERIFY(configure && file);

    bool dialogOpened = false;
    // Choosing "Set Data..." runs the dialog modally, so the key click does not return until the
    // dialog closes. The check is therefore queued to run while the dialog is up, and the reject
    // lets the key click return.
    WhenModal([&] {
      dialogOpened = Form2 && Form2->isVisible();
      if (Form2) Form2->reject();
    });
    QTest::keyClick(Main.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY2_WITH_TIMEOUT(configure->isVisible(), "Alt+C did not open Configure", 5000);
    QTest::keyClick(configure, Qt::Key_S);
    QTRY_VERIFY2_WITH_TIMEOUT(dialogOpened, "S in Configure did not open Set Data...", 5000);
    // The menu closes only after the dialog's modal loop has ended, so this waits for it instead
    // of checking at once.
    QTRY_VERIFY_WITH_TIMEOUT(!configure->isVisible(), 5000);

    Main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Main.get()));
    QTest::keyClick(Main.get(), Qt::Key_F10);
    QTRY_VERIFY2_WITH_TIMEOUT(file->isVisible(), "F10 did not open File", 5000);
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!file->isVisible(), 5000);
    // A second Escape leaves the menu bar's keyboard mode that F10 started, so that the Alt test
    // begins from a plain window.
    QTest::keyClick(bar, Qt::Key_Escape);

    // A press and release of Alt alone highlights the first menu, File, without opening it.
    QTest::keyClick(Main.get(), Qt::Key_Alt);
    QCOMPARE(bar->activeAction(), file->menuAction());
    QTest::keyClick(bar, Qt::Key_Escape);
  }

  // Tab moves through the dialog in its stated order and lands on the
  // checked button of a radio group, not on its first one.
  void tabOrderOfTheDataDialog() {
    Start();
    // With level 3, RadioButton3 is the checked one, so the walk must reach it instead of
    // RadioButton1.
    Main->Settings.ECQuality = 3;
    QStringList order;
    SetData([&](TForm2& dialog) {
      // Ten steps cover the nine stops and wrap back to the first field, which proves that the
      // order closes into a cycle.
      order = TabWalk(dialog, 10);
      dialog.reject();
    });
    QCOMPARE(order, (QStringList{"LabeledEdit1", "ComboBox1", "RadioButton3", "ComboBox2",
                                 "LabeledEdit2", "CheckBox1", "Button3", "Button1", "Button2",
                                 "LabeledEdit1"}));
  }

  // Characters the code page cannot hold, kept as "?" when OK asks: the
  // symbol holds "?" for each, and the status bar says how many and which
  // code page for as long as that symbol is shown, after OK and after a
  // start from the settings.
  void replacedCharactersAreTold_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("told");
    // The three kanji and the emoji make 4 characters; the emoji counts once though it takes two
    // UTF-16 units. The trailing "?" is typed, so it is not counted.
    QTest::newRow("1252: Japanese and an emoji")
        << 1252 << QString::fromUtf8("日本語 \xF0\x9F\x98\x80 ok?")
        << "4 characters not in code page 1252 became \"?\"";
    // The expected count of 3 is the number of characters in "Grüße €" that code page 932 lacks.
    QTest::newRow("932: German and the euro") << 932 << QString::fromUtf8("Grüße €")
                                             << "3 characters not in code page 932 became \"?\"";
    // An empty "told" means no message and an empty replacement label; the typed "?" is not
    // reported.
    QTest::newRow("1252: all held") << 1252 << QString::fromUtf8("Grüße € ?") << "";
  }
  void replacedCharactersAreTold() {
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QString, told);
    Start();
    // Both the window and its pattern take the code page, because the pattern does the encoding
    // and the window reports on it.
    Main->CodePage = codePage;
    Main->QRPattern->SetCodePage(codePage);
    QVERIFY(Main->StatusReplacements->text().isEmpty());
    // The watcher answers each message box with the "Keep "?"" button and records its text, so OK
    // goes on with the replacements.
    TMessageWatcher messages(QStringLiteral("Keep \"?\""));
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit1->setText(text);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QVERIFY(!Form2);
    // The question appears only when something is replaced, which is why the all-held row expects
    // no message.
    QCOMPARE(messages.Texts.size(), told.isEmpty() ? 0 : 1);
    QCOMPARE(Main->StatusReplacements->text(), told);
    // The replacement label is shown even when empty, so that it keeps its place in the status
    // bar.
    QVERIFY(Main->StatusReplacements->isVisible());
    // Replacing characters does not change the version or mode shown in the status.
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:1 - 8bit-Byte mode"));

    // The same when the saved text is loaded at start-up.
    QVERIFY(Main->close());
    Main.reset();
    Main = std::make_unique<TForm1>();
    // The code page is set before show, because loading and encoding happen when the window is
    // shown.
    Main->CodePage = codePage;
    Form1 = Main.get();
    Main->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    QCOMPARE(Main->Settings.Data, text);
    QCOMPARE(Main->StatusReplacements->text(), told);

    // A symbol without replacements clears it.
    EncodeDirect("HELLO", 0, 2, 2);
    QVERIFY(Main->StatusReplacements->text().isEmpty());
  }

  void drawingFollowsThePixelRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QString>("status");
    // Digits only give numeric mode at Auto version; the next rows give a fixed version 3 at level
    // 4 (H) and version 7 at level 1 (L).
    QTest::newRow("digits 1-M x2") << "01234567" << 0 << 2 << 2 << "Version:1 - Numeric mode";
    QTest::newRow("alnum fixed 3-H x3") << "HELLO WORLD" << 3 << 4 << 3
                                        << "Version:3 - Alpha-Numeric mode";
    QTest::newRow("bytes 7-L x1") << "Squarewise draws a version 7 symbol" << 7 << 1 << 1
                                  << "Version:7 - 8bit-Byte mode";
  }
  void drawingFollowsThePixelRule() {
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(int, multiplier);
    QFETCH(QString, status);
    Start();
    EncodeDirect(text, version, level, multiplier);
    QCOMPARE(StatusText(*Main), status);
    // The paint box is resized to the symbol's full pixel size, so it must match the expected
    // image exactly.
    const QImage expected = ImageByRule(*Main->QRPattern, multiplier);
    QCOMPARE(Main->PaintBox1->size(), expected.size());
    QCOMPARE(PaintBoxImage(*Main), expected);

    // Painting only an exposed rectangle that cuts through modules gives
    // the same pixels inside it.
    const QRect exposed(5 * multiplier + 1, 3, 7 * multiplier + 2, 11 * multiplier - 1);
    // Grey 128 is neither black nor white, so any pixel the partial paint leaves untouched still
    // reads 128.
    QImage part(expected.size(), QImage::Format_Grayscale8);
    part.fill(128);
    {
      QPainter painter(&part);
      // PaintBox1Paint is called directly with the exposed rectangle, as a paint event for that
      // rectangle would call it.
      Main->PaintBox1Paint(painter, exposed);
    }
    QCOMPARE(part.copy(exposed), expected.copy(exposed));
    // The pixel just left of the rectangle is still grey, so painting stays inside the exposed
    // rectangle.
    QCOMPARE(qGray(part.pixel(exposed.left() - 1, exposed.top())), 128);
  }

  void multiplierZeroAndUndrawableMultiplier() {
    Start();
    // Multiplier 0 draws nothing, yet the symbol is still encoded and the status still names its
    // version.
    EncodeDirect("01234567", 0, 2, 0);
    QCOMPARE(Main->PaintBox1->size(), QSize(0, 0));
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:1 - Numeric mode"));
    // A multiplier from a settings file beyond what can be drawn leaves the
    // area empty rather than failing.
    EncodeDirect("01234567", 0, 2, 2147483647);
    QCOMPARE(Main->PaintBox1->size(), QSize(0, 0));
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:1 - Numeric mode"));
  }

  void settingsReadAtStartWrittenAtClose() {
    SSettings stored;
    stored.QRVersion = 4;
    stored.ECQuality = 3;
    stored.Data = QStringLiteral("$Hello, \"world\"");
    stored.Multiplier = 3;
    stored.MPI = 150.0;
    stored.PrPosition = 0;
    stored.PrOffsetX = -12.5;
    stored.PrOffsetY = 2.25;
    // The file is stamped with version 99999999. At close it is rewritten with the current
    // VersionInfo(), so the comparison below shows that every value round-trips and the stamp is
    // refreshed.
    Start(FormatSettingsFile(stored, 99999999));
    QCOMPARE(Main->Settings.Data, stored.Data);
    QCOMPARE(Main->Settings.QRVersion, 4);
    QCOMPARE(Main->Settings.ECQuality, 3);
    QCOMPARE(Main->Settings.PrOffsetX, -12.5);
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:4 - 8bit-Byte mode"));
    // Version 4 has 33 modules: (33 + 8) × 3 = 123 pixels.
    QCOMPARE(Main->PaintBox1->size(), QSize((33 + 8) * 3, (33 + 8) * 3));
    QVERIFY(Main->close());
    QCOMPARE(ReadFile(SettingsPath()), FormatSettingsFile(stored, VersionInfo()));
    // Closing releases the pattern, so nothing drawn outlives the window.
    QVERIFY(!Main->QRPattern);
  }

  // A vCard pasted into the text field is encoded with its line breaks and
  // is the same text, byte for byte, after a restart.
  void multiLineTextSurvivesARestart() {
    Start();
    // The line breaks are CRLF pairs, which must survive the field, the encoder and the settings
    // file unchanged.
    const QString vcard = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nEND:VCARD");
    QGuiApplication::clipboard()->setText(vcard);
    SetData([](TForm2& dialog) {
      // Pasting over a selection puts the text in as a user would, line breaks included, rather
      // than through setText.
      dialog.LabeledEdit1->selectAll();
      dialog.LabeledEdit1->paste();
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QCOMPARE(Main->Settings.Data, vcard);
    // The text is ASCII, so its Latin-1 bytes are exactly the bytes the symbol must hold.
    QCOMPARE(QByteArray::fromStdString(DecodeImage(PaintBoxImage(*Main)).Bytes), vcard.toLatin1());
    QVERIFY(Main->close());
    Main.reset();
    Main = std::make_unique<TForm1>();
    Main->CodePage = 1252;
    Form1 = Main.get();
    Main->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    QCOMPARE(Main->Settings.Data, vcard);
    QCOMPARE(QByteArray::fromStdString(DecodeImage(PaintBoxImage(*Main)).Bytes), vcard.toLatin1());
  }

  void settingsThatCannotBeWrittenAreReported() {
    Start();
    // A folder standing where the file goes: the write fails, whoever runs
    // the test, and the folder is left as it was.
    QVERIFY(QDir().mkpath(SettingsPath() + QStringLiteral("/inside")));
    TMessageWatcher messages;
    QVERIFY(Main->close());
    // The failure message may come after close has returned, so the count is polled.
    QTRY_COMPARE(messages.Texts.size(), 1);
    // The message names the path as the platform writes it, so the expected path is converted to
    // native separators.
    QVERIFY2(messages.Texts.first().contains(QDir::toNativeSeparators(SettingsPath())),
             qPrintable(messages.Texts.first()));
    QVERIFY(QFileInfo(SettingsPath() + QStringLiteral("/inside")).isDir());
    QVERIFY(QDir(SettingsPath()).removeRecursively());
  }

  // A value out of its range, malformed, or that cannot
  // make a complete symbol, falls back to its default. The copied image
  // then decodes to the text, the status names a real version, and the
  // data entry dialog shows the values the symbol was made from.
  void badStoredValuesFallBackToTheDefault_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("decoded");
    const QString text = QStringLiteral("Range check");
    QTest::newRow("level 0") << QByteArray("$ECQUALITY,0") << text;
    QTest::newRow("level 5") << QByteArray("$ECQUALITY,5") << text;
    QTest::newRow("level -1") << QByteArray("$ECQUALITY,-1") << text;
    QTest::newRow("level M") << QByteArray("$ECQUALITY,M") << text;
    QTest::newRow("version 41") << QByteArray("$QRVERSION,41") << text;
    QTest::newRow("version -3") << QByteArray("$QRVERSION,-3") << text;
    QTest::newRow("multiplier 0") << QByteArray("$MULTIPLIER,0") << text;
    QTest::newRow("multiplier 99999") << QByteArray("$MULTIPLIER,99999") << text;
    // Version 10 at multiplier 1000 is larger than can be drawn, so the multiplier falls back even
    // though 1000 on its own is in range.
    QTest::newRow("multiplier too large for version 10")
        << QByteArray("$QRVERSION,10\r\n$MULTIPLIER,1000") << text;
    QTest::newRow("MPI 0") << QByteArray("$MPI,0") << text;
    QTest::newRow("MPI nan") << QByteArray("$MPI,nan") << text;
    QTest::newRow("MPI inf") << QByteArray("$MPI,inf") << text;
    QTest::newRow("position 9") << QByteArray("$PRPOSITION,9") << text;
    QTest::newRow("position -1") << QByteArray("$PRPOSITION,-1") << text;
    QTest::newRow("huge offsets") << QByteArray("$PROFFSETX,1.0E+300\r\n$PROFFSETY,-9.9E+09") << text;
    // 40 bytes do not fit version 1, so the version falls back to Auto and the text is kept; the
    // symbol decodes to the 40 x's.
    QTest::newRow("text too long for version 1")
        << QByteArray("$QRVERSION,1\r\n$DATA\r\n" + QByteArray(40, 'x') + "\r\n$END") << QString(40, u'x');
    // At level 4 no version holds the text, so the text itself falls back to the default one.
    QTest::newRow("text too long for any version")
        << QByteArray("$ECQUALITY,4\r\n$DATA\r\n" + kTooLongText.toLatin1() + "\r\n$END")
        << QStringLiteral("Squarewise");
  }
  void badStoredValuesFallBackToTheDefault() {
    QFETCH(QByteArray, lines);
    QFETCH(QString, decoded);
    TMessageWatcher messages;
    // The bad lines come after a valid start. The text rows show that a later line replaces an
    // earlier one, since their second $DATA block wins over "Range check".
    Start("$SQUAREWISE,1\r\n$DATA\r\nRange check\r\n$END\r\n" + lines + "\r\n");
    // Falling back is silent: a bad value is replaced without a message.
    QVERIFY(messages.Texts.isEmpty());
    QVERIFY(SettingsRange::QRVersionInRange(Main->Settings.QRVersion));
    QVERIFY(SettingsRange::ECQualityInRange(Main->Settings.ECQuality));
    QVERIFY(SettingsRange::MultiplierInRange(Main->Settings.Multiplier));
    QVERIFY(SettingsRange::MPIInRange(Main->Settings.MPI));
    QVERIFY(SettingsRange::PrPositionInRange(Main->Settings.PrPosition));
    QVERIFY(SettingsRange::PrOffsetInRange(Main->Settings.PrOffsetX));
    QVERIFY(SettingsRange::PrOffsetInRange(Main->Settings.PrOffsetY));
    QVERIFY(Main->QRPattern->Ready);
    int mode = 0, version = 0, n = 0;
    // GetQRModeSize fills its three arguments by reference; only the version is checked here.
    Main->QRPattern->GetQRModeSize(mode, version, n);
    QVERIFY(version >= 1 && version <= 40);
    QVERIFY2(StatusText(*Main).startsWith(QStringLiteral("Version:%1 ").arg(version)),
             qPrintable(StatusText(*Main)));
    QGuiApplication::clipboard()->clear();
    Main->Copy1Click();
    QVERIFY(messages.Texts.isEmpty());
    const QImage copied = QGuiApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    // An all-white image would decode to nothing, so this catches a blank copy before the decode
    // is compared.
    QVERIFY(!AllWhite(copied.convertToFormat(QImage::Format_Grayscale8)));
    // Both the decoded symbol and the stored text must equal the expected text, so what is shown
    // and what is saved agree.
    QCOMPARE(QString::fromLatin1(DecodeImage(copied).Bytes), decoded);
    QCOMPARE(Main->Settings.Data, decoded);
    // The dialog shows what the symbol was made from.
    SetData([&](TForm2& dialog) {
      QCOMPARE(dialog.LabeledEdit1->text(), decoded);
      // The combo box's index equals the version, because index 0 is Auto and indexes 1 to 40 are
      // versions 1 to 40.
      QCOMPARE(dialog.ComboBox1->currentIndex(), Main->Settings.QRVersion);
      QRadioButton* levels[] = {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3,
                                dialog.RadioButton4};
      // Level N is shown by RadioButtonN, hence the index N − 1.
      QVERIFY(levels[Main->Settings.ECQuality - 1]->isChecked());
      QCOMPARE(dialog.LabeledEdit2->text(), QString::number(Main->Settings.Multiplier));
      dialog.reject();
    });
  }

  // A settings file refused for its kind or size is told
  // once, in a message naming it, the program starts with the defaults, and
  // at close the file is replaced only after a question whose default is No.
  void refusedSettingsFileIsToldAndKept_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("replace");  // the answer at close
    QTest::newRow("pipe, kept") << "pipe" << false;
    QTest::newRow("64 MiB sparse file, kept") << "sparse" << false;
    QTest::newRow("64 MiB sparse file, replaced") << "sparse" << true;
    QTest::newRow("folder, kept") << "folder" << false;
    QTest::newRow("device, kept") << "device" << false;
  }
  void refusedSettingsFileIsToldAndKept() {
    QFETCH(QString, kind);
    QFETCH(bool, replace);
    const QString path = SettingsPath();
    QFile::remove(path);
    QDir(path).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // A named pipe has no end and opening it blocks, so it has to be refused without being read.
    if (kind == "pipe") {
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "sparse") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // The file begins with valid settings and is then grown to 64 MiB with no data written, so
      // only its size is wrong.
      file.write("$SQUAREWISE,1\r\n$MULTIPLIER,9\r\n");
      QVERIFY(file.resize(64 * 1024 * 1024));
    } else if (kind == "folder") {
      QVERIFY(QDir().mkpath(path + "/inside"));
    } else {
      // A link to /dev/zero stands for a device that returns endless bytes.
      QVERIFY(QFile::link("/dev/zero", path));
    }
    {
      // The watcher gives Yes or No to the replace question at close, as the row asks; the first
      // message has only the default answer.
      TMessageWatcher messages(replace ? QMessageBox::Yes : QMessageBox::No);
      Main = std::make_unique<TForm1>();
      Main->CodePage = 1252;
      Form1 = Main.get();
      Main->show();
      QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
      // The refusal is told exactly once, at start.
      QTRY_COMPARE(messages.Texts.size(), 1);
      QVERIFY2(messages.Texts[0].contains(QDir::toNativeSeparators(path)), qPrintable(messages.Texts[0]));
      QVERIFY(Main->Settings == SSettings());
      // A change after the start gives the close something new to write, so the sparse row can
      // show whether the file was replaced.
      Main->Settings.Data = QStringLiteral("typed after the start");
      QVERIFY(Main->close());
      // The second message is the question at close, and it names the same path.
      QCOMPARE(messages.Texts.size(), 2);
      QVERIFY2(messages.Texts[1].contains(QDir::toNativeSeparators(path)) &&
                   messages.Texts[1].contains("Replace"),
               qPrintable(messages.Texts[1]));
      Main.reset();
      // Form1 pointed at the destroyed window and is cleared so that nothing reaches it later.
      Form1 = nullptr;
    }
    const QFileInfo info(path);
    // The pipe is still there and still not a regular file, so answering No left it alone.
    if (kind == "pipe") QVERIFY(info.isFile() == false && QFileInfo(path).exists());
    if (kind == "folder") QVERIFY(QFileInfo(path + "/inside").isDir());
    // The link still points at /dev/zero, so it was not replaced by a regular file.
    if (kind == "device") QCOMPARE(info.symLinkTarget(), QStringLiteral("/dev/zero"));
    if (kind == "sparse") {
      if (replace) {
        QVERIFY(ReadFile(path).contains("typed after the start"));
      } else {
        // Kept means untouched, so the file keeps its full 64 MiB size.
        QCOMPARE(info.size(), qint64(64 * 1024 * 1024));
      }
    }
    QFile::remove(path);
    QDir(path).removeRecursively();
  }

  // ---- Data entry dialog ------------------------------------------------

  void dialogShowsTheCurrentValues_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("checked");  // 1..4
    QTest::addColumn<int>("index");
    QTest::newRow("Q, version 5") << 3 << 5 << 3 << 5;
    // Level 0 is out of range, so the dialog falls back to checking the second button.
    QTest::newRow("level 0 keeps M") << 0 << 0 << 2 << 0;
    // Version 41 has no item in the combo box, so nothing is selected and the index is −1.
    QTest::newRow("level 5 keeps M, version 41 unselected") << 5 << 41 << 2 << -1;
  }
  void dialogShowsTheCurrentValues() {
    QFETCH(int, level);
    QFETCH(int, version);
    QFETCH(int, checked);
    QFETCH(int, index);
    Start();
    Main->Settings.Data = QStringLiteral("abc");
    Main->Settings.ECQuality = level;
    Main->Settings.QRVersion = version;
    Main->Settings.Multiplier = 7;
    // Settings.Symbol() gives the values the dialog is filled from when it is built.
    TForm2 dialog(Main.get(), Main->Settings.Symbol());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configuration"));
    QCOMPARE(dialog.size(), QSize(944, 198));  // the preview to the right
    QCOMPARE(dialog.LabeledEdit1->text(), QStringLiteral("abc"));
    QCOMPARE(dialog.LabeledEdit2->text(), QStringLiteral("7"));
    // The list has 41 items: "Auto" followed by versions 1 to 40.
    QCOMPARE(dialog.ComboBox1->count(), 41);
    QCOMPARE(dialog.ComboBox1->itemText(0), QStringLiteral("Auto"));
    QCOMPARE(dialog.ComboBox1->itemText(40), QStringLiteral("40"));
    QCOMPARE(dialog.ComboBox1->currentIndex(), index);
    QRadioButton* buttons[] = {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3,
                               dialog.RadioButton4};
    QVERIFY(buttons[checked - 1]->isChecked());
    // The text field has the focus on opening, so typing goes straight into the data.
    QCOMPARE(QApplication::focusWidget(), dialog.LabeledEdit1);
    QVERIFY(dialog.Button1->isEnabled());
    for (const char* name : {"LabeledEdit1", "GroupBox1", "ComboBox1", "GroupBox2", "RadioButton1",
                             "RadioButton2", "RadioButton3", "RadioButton4", "LabeledEdit2",
                             "Button1", "Button2"})
      QVERIFY2(dialog.findChild<QWidget*>(name), name);
  }

  void okFollowsTheEditChangedLast() {
    Start();
    TForm2 dialog(Main.get(), Main->Settings.Symbol());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.LabeledEdit1->clear();
    // Whether OK is enabled depends only on the field changed last: emptying it disables OK and
    // filling it enables OK, whatever the other field holds. So "5" enables OK while the text is
    // still empty.
    QVERIFY(!dialog.Button1->isEnabled());
    QTest::keyClicks(dialog.LabeledEdit2, "5");
    QVERIFY(dialog.Button1->isEnabled());
    dialog.LabeledEdit2->clear();
    QVERIFY(!dialog.Button1->isEnabled());
    QTest::keyClicks(dialog.LabeledEdit1, "x");
    QVERIFY(dialog.Button1->isEnabled());
    // The multiplier shows what is typed; OK judges it (multiplierAsTyped).
    QTest::keyClicks(dialog.LabeledEdit2, "1a-2");
    QCOMPARE(dialog.LabeledEdit2->text(), QStringLiteral("1a-2"));
  }

  void okEncodesAndCloses() {
    Start();
    SetData([](TForm2& dialog) {
      dialog.LabeledEdit1->setText("HELLO WORLD");
      dialog.ComboBox1->setCurrentIndex(2);
      dialog.RadioButton4->setChecked(true);
      dialog.LabeledEdit2->setText("4");
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QVERIFY(!Form2);
    QCOMPARE(Main->Settings.Data, QStringLiteral("HELLO WORLD"));
    QCOMPARE(Main->Settings.QRVersion, 2);
    QCOMPARE(Main->Settings.ECQuality, 4);
    QCOMPARE(Main->Settings.Multiplier, 4);
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:2 - Alpha-Numeric mode"));
    // Version 2 has 25 modules: (25 + 8) × 4 = 132 pixels.
    QCOMPARE(Main->PaintBox1->size(), QSize((25 + 8) * 4, (25 + 8) * 4));
    QCOMPARE(PaintBoxImage(*Main), ImageByRule(*Main->QRPattern, 4));
  }

  void emptyTextIsEncodedOnceOkIsEnabledAgain() {
    Start();
    SetData([](TForm2& dialog) {
      dialog.LabeledEdit1->clear();
      // The field already holds the default "2", so the typed "0" makes it "20". That edit is the
      // last change, so OK is enabled with empty text.
      QTest::keyClicks(dialog.LabeledEdit2, "0");  // "20"
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QCOMPARE(Main->Settings.Data, QString());
    QCOMPARE(Main->Settings.Multiplier, 20);
    // Empty text still gives a finished symbol.
    QVERIFY(Main->QRPattern->Ready);
  }

  // A refused OK writes nothing: while the dialog stays open for correction
  // and after Cancel, the text, version, level, multiplier, the symbol on
  // screen, the status, what Copy and Information see, and the settings
  // file written at exit are those from before the dialog opened.
  void refusedOkThenCancelChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("multiplier");
    QTest::addColumn<QString>("message");  // a part of it
    // Auto version at level H, the radio button set below, cannot hold 1300 bytes. The expected
    // message gives 1273 of 1300 as the count that fits.
    QTest::newRow("too long for any version (-1)")
        << kTooLongText << 0 << "3"
        << kTooLongJa + "\n誤り訂正レベルHで最大の型番40に収まるのは1300文字のうち1273文字です。";
    // Index 1 fixes version 1, and this 28-character text needs version 3 at level H.
    QTest::newRow("does not fit version 1 (2)")
        << "HELLO WORLD 0123456789 HELLO" << 1 << "3"
        << kVersionTooSmallJa +
               "\nこのデータには誤り訂正レベルHで型番3が必要です。型番1に収まるのは28文字のうち10文字です。";
    QTest::newRow("multiplier no integer") << "changed" << 3 << "99999999999"
                                           << "must be a whole number from 1 to 1129";
    // MaxMultiplier takes the symbol's module count: 21 for version 1 and 25 for version 2
    // elsewhere in this file, so 29 for the version 3 chosen by index 3.
    QTest::newRow("multiplier too large") << "changed" << 3 << QString::number(MaxMultiplier(29) + 1)
                                          << "can be at most";
  }
  void refusedOkThenCancelChangesNothing() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, multiplier);
    QFETCH(QString, message);
    Start();
    // A non-default starting state, version 2 at level 3 and multiplier 3, so a change back to the
    // defaults would also show up.
    EncodeDirect("HELLO 1234", 2, 3, 3);
    const SSettings before = Main->Settings;
    const QImage image = PaintBoxImage(*Main);
    const QString status = StatusText(*Main);
    const QStringList information = InformationLines(*Main->QRPattern);
    auto unchanged = [&](const char* when) {
      QVERIFY2(Main->Settings == before, when);
      QVERIFY2(Main->QRPattern->Ready, when);
      QVERIFY2(PaintBoxImage(*Main) == image, when);
      QCOMPARE(StatusText(*Main), status);
      QCOMPARE(InformationLines(*Main->QRPattern), information);
    };
    TMessageWatcher messages;
    bool stayedOpen = false;
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit1->setText(text);
      dialog.ComboBox1->setCurrentIndex(index);
      dialog.RadioButton4->setChecked(true);
      dialog.LabeledEdit2->setText(multiplier);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      // A refused OK leaves the dialog open; its visibility right after the click records that.
      stayedOpen = dialog.isVisible();
      unchanged("while the dialog stays open");
      // The entries stay for correction.
      QCOMPARE(dialog.LabeledEdit1->text(), text);
      QCOMPARE(dialog.LabeledEdit2->text(), multiplier);
      // Cancel closes the modal dialog, which lets SetData return.
      QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts[0].contains(message), qPrintable(messages.Texts[0]));
    unchanged("after Cancel");
    Main->Copy1->trigger();
    // The copy comes from the stored symbol, so it must equal the image on screen from before the
    // dialog opened.
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_Grayscale8), image);
    QVERIFY(Main->close());
    // The settings file written at close holds the earlier values with the current version stamp.
    QCOMPARE(ReadFile(SettingsPath()), FormatSettingsFile(before, VersionInfo()));
  }

  // A refused OK, corrected, then OK: the corrected values and symbol.
  void correctedOkAfterARefusal() {
    Start();
    TMessageWatcher messages;
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit1->setText("HELLO WORLD 0123456789 HELLO");
      // Version 1 at the default level M is refused, naming version 2 as needed; version 3, chosen
      // next, is then accepted.
      dialog.ComboBox1->setCurrentIndex(1);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      dialog.ComboBox1->setCurrentIndex(3);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QVERIFY(!Form2);
    QCOMPARE(messages.Texts,
             QStringList{kVersionTooSmallJa + "\nこのデータには誤り訂正レベルMで型番2が必要です。"
                                              "型番1に収まるのは28文字のうち20文字です。"});
    QCOMPARE(Main->Settings.Data, QStringLiteral("HELLO WORLD 0123456789 HELLO"));
    QCOMPARE(Main->Settings.QRVersion, 3);
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:3 - Alpha-Numeric mode"));
    // The multiplier was not changed, so the default 2 is drawn.
    QCOMPARE(PaintBoxImage(*Main), ImageByRule(*Main->QRPattern, 2));
    const SDecoded decoded = DecodeImage(PaintBoxImage(*Main));
    QCOMPARE(QByteArray::fromStdString(decoded.Bytes), QByteArray("HELLO WORLD 0123456789 HELLO"));
  }

  void multiplierThatIsNoIntegerStopsBeforeEncoding_data() {
    QTest::addColumn<QString>("multiplier");
    QTest::newRow("empty") << "";
    QTest::newRow("beyond int") << "99999999999";
  }
  void multiplierThatIsNoIntegerStopsBeforeEncoding() {
    QFETCH(QString, multiplier);
    Start();
    TMessageWatcher messages;
    bool stayedOpen = false;
    SetData([&](TForm2& dialog) {
      dialog.LabeledEdit2->setText(multiplier);
      // Setting the text after the multiplier makes the text the last change, so OK is enabled
      // even with an empty multiplier.
      dialog.LabeledEdit1->setText("0123456789012345678901234567890123456789");  // enables OK
      dialog.RadioButton1->setChecked(true);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      stayedOpen = dialog.isVisible();
      // reject closes the dialog as its title bar's close box would.
      dialog.reject();  // the title bar's close box
    });
    QVERIFY(stayedOpen);
    // MultiplierRefusal builds the exact message for the typed value, so the test and the dialog
    // share its wording.
    QCOMPARE(messages.Texts, QStringList{TForm2::MultiplierRefusal(multiplier)});
    QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise"));
    QCOMPARE(Main->Settings.ECQuality, 2);
    QCOMPARE(Main->Settings.Multiplier, 2);
    // No encoding ran: the symbol is still the default text's.
    QCOMPARE(StatusText(*Main), QStringLiteral("Version:1 - 8bit-Byte mode"));
  }

  // The field shows what was typed; OK takes a whole
  // number from 1 up and refuses anything else, naming the range.
  void multiplierAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("accepted");  // 0: refused
    QTest::newRow("3") << "3" << 3;
    // Blanks around a number are ignored, so " 4 " is accepted as 4.
    QTest::newRow("blanks around") << " 4 " << 4;
    QTest::newRow("1.5") << "1.5" << 0;
    QTest::newRow("2.5") << "2.5" << 0;
    QTest::newRow("-3") << "-3" << 0;
    QTest::newRow("0") << "0" << 0;
    // A comma is not taken as a decimal mark; "2,5" is refused like "2.5".
    QTest::newRow("2,5") << "2,5" << 0;
    QTest::newRow("x") << "x" << 0;
    QTest::newRow("largest") << "1129" << 1129;
    QTest::newRow("beyond the range") << "1130" << 0;
  }
  void multiplierAsTyped() {
    QFETCH(QString, typed);
    QFETCH(int, accepted);
    Start();
    TMessageWatcher messages;
    QString shown;
    bool stayedOpen = false;
    SetData([&](TForm2& dialog) {
      // Clearing and then typing key by key sends the value through the same input path a user
      // would.
      dialog.LabeledEdit2->clear();
      dialog.LabeledEdit2->setFocus();
      QTest::keyClicks(dialog.LabeledEdit2, typed);
      shown = dialog.LabeledEdit2->text();
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      stayedOpen = dialog.isVisible();
      if (stayedOpen) dialog.reject();
    });
    QCOMPARE(shown, typed);
    // The dialog stays open exactly when the value is refused.
    QCOMPARE(stayedOpen, accepted == 0);
    if (accepted) {
      QVERIFY(messages.Texts.isEmpty());
      QCOMPARE(Main->Settings.Multiplier, accepted);
    } else {
      QCOMPARE(messages.Texts, QStringList{TForm2::MultiplierRefusal(typed)});
      QVERIFY(messages.Texts[0].contains("from 1 to 1129"));
      // A refusal keeps the default multiplier of 2.
      QCOMPARE(Main->Settings.Multiplier, 2);
    }
  }

  void multiplierLimit_data() {
    QTest::addColumn<QString>("multiplier");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("side");
    // Version 1 is 21 + 8 = 29 modules across, so the largest accepted multiplier gives a side of
    // 29 × MaxMultiplier(21).
    QTest::newRow("largest for version 1") << QString::number(MaxMultiplier(21)) << true
                                           << 29 * MaxMultiplier(21);
    // A refused multiplier leaves the default symbol, version 1 at multiplier 2, which is 58
    // pixels.
    QTest::newRow("one more") << QString::number(MaxMultiplier(21) + 1) << false << 58;
    QTest::newRow("beyond what version 2 draws") << QString::number(MaxMultiplier(25) + 1) << false
                                                 << 58;
  }
  void multiplierLimit() {
    QFETCH(QString, multiplier);
    QFETCH(bool, accepted);
    QFETCH(int, side);
    Start();
    TMessageWatcher messages;
    bool stayedOpen = false;
    // A version 2 symbol for the row beyond what it draws.
    const bool version2 = multiplier.toInt() == MaxMultiplier(25) + 1;
    SetData([&](TForm2& dialog) {
      if (version2) dialog.ComboBox1->setCurrentIndex(2);
      dialog.LabeledEdit2->setText(multiplier);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      stayedOpen = dialog.isVisible();
      if (stayedOpen) dialog.reject();
    });
    QCOMPARE(stayedOpen, !accepted);
    QCOMPARE(messages.Texts.size(), accepted ? 0 : 1);
    if (!accepted && version2) {
      // Beyond what this symbol draws: the drawable limit is named.
      QVERIFY(messages.Texts.first().contains(QString::number(kMaxSymbolSide)));
      QVERIFY(messages.Texts.first().contains(QString::number(MaxMultiplier(25))));
    } else if (!accepted) {
      // Beyond the multiplier range: the range is named.
      QCOMPARE(messages.Texts.first(), TForm2::MultiplierRefusal(multiplier));
    }
    QCOMPARE(Main->Settings.Multiplier, accepted ? multiplier.toInt() : 2);
    QCOMPARE(Main->PaintBox1->size(), QSize(side, side));
  }

  void cancelWritesNothingAndRepaints() {
    Start();
    SetData([](TForm2& dialog) {
      dialog.LabeledEdit1->setText("changed");
      dialog.LabeledEdit2->setText("9");
      dialog.RadioButton1->setChecked(true);
      // Escape rejects the dialog, so none of the three changes reach the settings.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise"));
    QCOMPARE(Main->Settings.Multiplier, 2);
    QCOMPARE(Main->Settings.ECQuality, 2);
    QCOMPARE(Main->PaintBox1->size(), QSize(58, 58));
  }

  // Minimising and restoring a dialog (the window system shows it again)
  // keeps what was typed: a dialog is filled once, when it is opened.
  void restoreKeepsTheDataDialogEntries() {
    Start();
    SetData([](TForm2& dialog) {
      dialog.LabeledEdit1->setText("typed");
      dialog.ComboBox1->setCurrentIndex(7);
      dialog.RadioButton4->setChecked(true);
      dialog.LabeledEdit2->setText("5");
      // Minimising and restoring shows the dialog again. If it were filled on every show, this
      // would overwrite what was typed.
      dialog.showMinimized();
      QTRY_VERIFY_WITH_TIMEOUT(dialog.isMinimized(), 5000);
      dialog.showNormal();
      QTRY_VERIFY_WITH_TIMEOUT(!dialog.isMinimized(), 5000);
      QCOMPARE(dialog.LabeledEdit1->text(), QStringLiteral("typed"));
      QCOMPARE(dialog.ComboBox1->currentIndex(), 7);
      QVERIFY(dialog.RadioButton4->isChecked());
      QCOMPARE(dialog.LabeledEdit2->text(), QStringLiteral("5"));
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QCOMPARE(Main->Settings.Data, QStringLiteral("typed"));
    QCOMPARE(Main->Settings.QRVersion, 7);
  }

  // ---- Information, About, Manual --------------------------------------

  void informationOfADigitsOnlyVersion1Text() {
    Start();
    EncodeDirect("01234567", 0, 2, 2);
    QStringList lines;
    QString title;
    bool fixedPitch = false;
    // Information1Click runs the window modally, so the reads are queued for while it is up.
    WhenModal([&] {
      QVERIFY(Form6);
      title = Form6->windowTitle();
      QCOMPARE(Form6->size(), QSize(409, 226));
      QCOMPARE(Form6->focusWidget(), Form6->Button1);
      lines = Form6->Memo1->toPlainText().split(u'\n');
      // The score columns line up when blank and digits are equally wide.
      const QFontMetrics metrics(Form6->Memo1->font());
      fixedPitch = true;
      for (QChar c : QStringLiteral("0123456789"))
        fixedPitch = fixedPitch && metrics.horizontalAdvance(c) == metrics.horizontalAdvance(u' ');
      // Return presses the default button, Close, which ends the modal run.
      QTest::keyClick(Form6, Qt::Key_Return);  // Close is the default button
    });
    Main->Information1Click();
    // The global pointer is cleared once the window has closed.
    QVERIFY(!Form6);
    QCOMPARE(title, QStringLiteral("QR-code information"));
    QVERIFY(fixedPitch);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("Version : 1"));
    QCOMPARE(lines[1], QStringLiteral("Numeric mode"));
    QCOMPARE(lines[2], QStringLiteral("Module size : 21 x 21"));
    QCOMPARE(lines[3], QStringLiteral("Mask score;"));
    QString scores;
    for (int mask = 0; mask < 8; ++mask)
      scores += QString::number(Main->QRPattern->GetPenalty(mask)).rightJustified(7, u' ');
    QCOMPARE(lines[4], scores);
    QCOMPARE(lines[4].size(), 56);
    QCOMPARE(lines[5], QStringLiteral("Best mask ID : %1").arg(Main->QRPattern->GetBestMaskID()));
  }

  void aboutWindow() {
    Start();
    QString title, version, name, description, notice;
    QImage picture;
    WhenModal([&] {
      QVERIFY(Form5);
      title = Form5->windowTitle();
      // As designed, or larger where the texts need it.
      QVERIFY(Form5->width() >= 362 && Form5->height() >= 200);
      name = Form5->Label1->text();
      description = Form5->Label2->text();
      version = Form5->Label3->text();
      // The version label keeps its fixed position whatever the window's size.
      QCOMPARE(Form5->Label3->pos(), QPoint(160, 80));
      notice = Form5->Label4->text();
      picture = Form5->Image1->pixmap().toImage();
      QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    });
    Main->Version1Click();
    QVERIFY(!Form5);
    QCOMPARE(title, QStringLiteral("About Squarewise"));
    QCOMPARE(name, QStringLiteral("Squarewise"));
    QCOMPARE(description, QStringLiteral("QR-CODE pattern encoder"));
    // The version line is built from the same packed value the tests above check.
    QCOMPARE(version, VersionLine(VersionInfo()));
    QVERIFY(notice.contains(QStringLiteral("Squarewise")));
    QCOMPARE(picture.size(), QSize(128, 128));
    QVERIFY(picture.hasAlphaChannel());
    // The 128 × 128 picture has a transparent corner and an opaque middle, so its alpha channel
    // survives loading.
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);      // transparent corner
    QCOMPARE(qAlpha(picture.pixel(64, 64)), 255);  // opaque middle
  }

  // Every text of the About window is whole: each label is at least as
  // large as its text needs and lies inside the window, with the desktop's
  // font and with a wider one.
  void aboutTextsAreWhole_data() {
    QTest::addColumn<QString>("family");
    // An empty family keeps the desktop font; the other rows set a wider one for the whole
    // application.
    QTest::newRow("desktop font") << QString();
    QTest::newRow("IPAGothic") << "IPAGothic";
    QTest::newRow("DejaVu Sans") << "DejaVu Sans";
  }
  void aboutTextsAreWhole() {
    QFETCH(QString, family);
    Start();
    const QFont saved = QApplication::font();
    // The font is changed before the window opens, so the window lays itself out with it.
    if (!family.isEmpty()) QApplication::setFont(QFont(family));
    QStringList cut;
    WhenModal([&] {
      QVERIFY(Form5);
      const QRect inside = Form5->rect();
      for (QWidget* widget : std::initializer_list<QWidget*>{
               Form5->Label1, Form5->Label2, Form5->Label3, Form5->Label4, Form5->Button1}) {
        // sizeHint is the size a label needs to show its text whole.
        const QSize needed = widget->sizeHint();
        if (widget->width() < needed.width() || widget->height() < needed.height() ||
            !inside.contains(widget->geometry()))
          cut.append(QStringLiteral("%1 %2x%3 at (%4, %5), needs %6x%7")
                         .arg(widget->objectName())
                         .arg(widget->width()).arg(widget->height())
                         .arg(widget->x()).arg(widget->y())
                         .arg(needed.width()).arg(needed.height()));
      }
      // The notice label keeps its fixed position whatever the font.
      QCOMPARE(Form5->Label4->pos(), QPoint(160, 112));
      Form5->reject();
    });
    Main->Version1Click();
    // The font is restored before the check, because a failing QVERIFY2 returns at once and would
    // leave the font set for the tests that follow.
    QApplication::setFont(saved);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  }

  // The manual is centred on the main window once its width is set, on
  // the first show and on a later one.
  void manualIsCentredOnTheMainWindow() {
    Start();
    // Moving the main window first means the manual's centring cannot match a default placement by
    // chance.
    Main->move(Main->x() + 37, Main->y() + 11);
    Main->ReadManual1Click();
    TForm4* manual = Form4;
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    auto offCentre = [&] {
      const QPoint d = manual->frameGeometry().center() - Main->frameGeometry().center();
      return QStringLiteral("manual %1,%2 %3x%4, main window %5,%6 %7x%8, off by %9,%10")
          .arg(manual->frameGeometry().x()).arg(manual->frameGeometry().y())
          .arg(manual->frameGeometry().width()).arg(manual->frameGeometry().height())
          .arg(Main->frameGeometry().x()).arg(Main->frameGeometry().y())
          .arg(Main->frameGeometry().width()).arg(Main->frameGeometry().height())
          .arg(d.x()).arg(d.y());
    };
    auto centred = [&] {
      const QPoint d = manual->frameGeometry().center() - Main->frameGeometry().center();
      // Two pixels of tolerance absorb the rounding when the centres of odd-sized frames are
      // computed.
      return std::abs(d.x()) <= 2 && std::abs(d.y()) <= 2;
    };
    QCOMPARE(manual->frameGeometry().width(), 540);
    QVERIFY2(centred(), qPrintable(offCentre()));
    manual->close();
    // The main window moves again before the second show, so the later show must recentre too.
    Main->move(Main->x() - 20, Main->y() + 5);
    Main->ReadManual1Click();
    QVERIFY(manual->isVisible());
    QVERIFY2(centred(), qPrintable(offCentre()));
  }

  // The manual's text has the focus when it is shown and
  // scrolls by the keys.
  void manualScrollsByKeys() {
    Start();
    Main->ReadManual1Click();
    TForm4* manual = Form4;
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    // A height of 150 makes the manual's text taller than its view, so that it can scroll.
    manual->resize(manual->width(), 150);
    // Processing events applies the new height before the scroll bar's range is read.
    QApplication::processEvents();
    QScrollBar* bar = manual->Memo1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(manual->Memo1));
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(manual->Memo1, Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
    const int afterPage = bar->value();
    QTest::keyClick(manual->Memo1, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(manual->Memo1->textCursor().atEnd());
    // The scroll bar may stop one step short of its maximum at the end of the text.
    QVERIFY2(bar->value() >= bar->maximum() - 1, qPrintable(QString::number(bar->value())));
    QTest::keyClick(manual->Memo1, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    // Forty Down presses move the cursor past the visible lines, which scrolls the view.
    for (int i = 0; i < 40; ++i) QTest::keyClick(manual->Memo1, Qt::Key_Down);
    QVERIFY(bar->value() > 0);
    QVERIFY(afterPage > 0);
  }

  // Every label of the data entry dialog names its field with a mnemonic,
  // and Alt with its letter focuses the field.
  void dataDialogMnemonicsFocusTheirFields() {
    Start();
    QStringList missing;
    SetData([&](TForm2& dialog) {
      QList<QPair<QString, QWidget*>> expected = {
          {"&Data :", dialog.LabeledEdit1}, {"&Multiplier :", dialog.LabeledEdit2}};
      for (auto [caption, field] : expected) {
        QLabel* label = nullptr;
        for (QLabel* l : dialog.findChildren<QLabel*>())
          if (l->text() == caption) label = l;
        if (!label || label->buddy() != field) {
          missing << caption;
          continue;
        }
      }
      // Each mnemonic, from another field.
      struct SKey {
        Qt::Key Key;
        QWidget* Field;
      } keys[] = {{Qt::Key_D, dialog.LabeledEdit1},
                  {Qt::Key_M, dialog.LabeledEdit2},
                  {Qt::Key_V, dialog.ComboBox1},
                  {Qt::Key_Q, dialog.RadioButton2}};
      dialog.activateWindow();
      QTRY_VERIFY(dialog.isActiveWindow());
      for (const SKey& key : keys) {
        // Starting each press from Button2 means the focus has to move for the press to count.
        dialog.Button2->setFocus();
        QTest::keyClick(&dialog, key.Key, Qt::AltModifier);
        if (QApplication::focusWidget() != key.Field)
          missing << QStringLiteral("Alt+%1 focused %2").arg(QKeySequence(key.Key).toString())
                         .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                          : QStringLiteral("nothing"));
      }
      dialog.reject();
    });
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join("; ")));
  }

  void manualIsOneModelessWindowOnTop() {
    Start();
    Main->ReadManual1Click();
    TForm4* manual = Form4;
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    QCOMPARE(manual->windowTitle(), QStringLiteral("Manual"));
    // The manual is modeless and stays on top, so it can be read while the main window is used.
    QVERIFY(!manual->isModal());
    QVERIFY(manual->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(manual->windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(manual->frameGeometry().width(), 540);
    const QStringList lines = manual->Memo1->toPlainText().split(u'\n');
    // The manual has 28 lines, the same as TForm4::ManualLines().
    QCOMPARE(lines.size(), 28);
    QCOMPARE(lines, TForm4::ManualLines());
    QCOMPARE(lines[0], QStringLiteral("Squarewise"));
    for (int line : {2, 8, 20}) QVERIFY(lines[line - 1].isEmpty());
    for (int line = 1; line <= 28; ++line) {
      const bool tabbed = (line >= 11 && line <= 14) || (line >= 17 && line <= 19);
      QCOMPARE(lines[line - 1].startsWith(u'\t'), tabbed);
    }
    QVERIFY(manual->Memo1->isReadOnly());

    // A second request shows the same window; so does one after closing,
    // with the width back at 540.
    Main->ReadManual1Click();
    // A second request while the manual is open reuses the same window instead of making a new
    // one.
    QCOMPARE(Form4, manual);
    // The width is set to 800 before closing, so the reopened window must reset it to 540.
    manual->resize(800, manual->height());
    manual->close();
    QVERIFY(!manual->isVisible());
    QCOMPARE(Form4, manual);
    Main->ReadManual1Click();
    QCOMPARE(Form4, manual);
    QVERIFY(manual->isVisible());
    QCOMPARE(manual->frameGeometry().width(), 540);
    // Exactly one manual window is a child of the main window after these reopenings.
    QCOMPARE(Main->findChildren<TForm4*>().size(), 1);

    // A restore by the window system keeps the width the user gave it.
    manual->resize(700, manual->height());
    const int outer = manual->frameGeometry().width();
    manual->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(manual->isMinimized(), 5000);
    manual->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!manual->isMinimized(), 5000);
    QCOMPARE(manual->frameGeometry().width(), outer);

    // Closing the main window also closes the manual and clears its global pointer.
    Main->close();
    QVERIFY(!Form4);
  }
};

class TestSingleInstance : public QObject {
  Q_OBJECT

private slots:
  void secondStartActivatesTheFirst() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both guards use the same key and folder, so they compete for one lock and one socket.
    TSingleInstanceGuard first(QStringLiteral("MORVA_Squarewise"), folder.path());
    QCOMPARE(first.Acquire(), TSingleInstanceGuard::TState::First);
    // The spy counts the activation requests that reach the first guard.
    QSignalSpy activations(&first, &TSingleInstanceGuard::ActivationRequested);

    TSingleInstanceGuard second(QStringLiteral("MORVA_Squarewise"), folder.path());
    QCOMPARE(second.Acquire(), TSingleInstanceGuard::TState::Running);
    // The later start blocks on the socket, as its own process would; the
    // first answers from its event loop here.
    bool activated = false;
    // ActivateRunningInstance blocks, so it runs on a thread while the polling below turns the
    // event loop that serves the first guard.
    std::thread later([&] { activated = second.ActivateRunningInstance(5000); });
    QTRY_COMPARE(activations.size(), 1);
    // The join follows the signal, so the blocked call has returned before its result is read.
    later.join();
    QVERIFY(activated);
    // The socket is the user's only.
    QCOMPARE(QFileInfo(first.SocketPath()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
  }

  void staleLockOfACrashedInstanceIsTakenOver() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TSingleInstanceGuard guard(QStringLiteral("MORVA_Squarewise"), folder.path());
    // A lock and a socket file left by a process that no longer runs.
    QProcess gone;
    // "true" exits at once, so after the wait its pid names a process that has ended.
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // The lock holds a pid line, a name line and a host name line, the layout QLockFile uses. It
    // names this host, so the ended pid marks the lock as stale.
    const QByteArray lock = QByteArray::number(pid) + "\nsquarewise\n" +
                            QSysInfo::machineHostName().toUtf8() + "\n";
    WriteFile(guard.LockPath(), lock);
    WriteFile(guard.SocketPath(), "stale");
    // The stale lock and socket are taken over, so this guard becomes the first.
    QCOMPARE(guard.Acquire(), TSingleInstanceGuard::TState::First);

    TSingleInstanceGuard later(QStringLiteral("MORVA_Squarewise"), folder.path());
    // After the takeover the lock is live, so a later guard sees a running instance.
    QCOMPARE(later.Acquire(), TSingleInstanceGuard::TState::Running);
  }

  void emptyLockFileIsTakenOver() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TSingleInstanceGuard guard(QStringLiteral("MORVA_Squarewise"), folder.path());
    // An empty lock file names no process and is taken over the same way.
    WriteFile(guard.LockPath(), QByteArray());
    QCOMPARE(guard.Acquire(), TSingleInstanceGuard::TState::First);
  }

  void nobodyAnswersNoActivation() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TSingleInstanceGuard guard(QStringLiteral("MORVA_Squarewise"), folder.path());
    // With no first instance to answer, activation fails within 300 ms and leaves an error string.
    QVERIFY(!guard.ActivateRunningInstance(300));
    QVERIFY(!guard.ErrorString().isEmpty());
  }
};

// The clipboard, export and print tests (OutputWindowTest.cpp).
int RunOutputTests(int argc, char** argv);
// The data entry dialog's encoding choices (EncodingWindowTest.cpp).
int RunEncodingTests(int argc, char** argv);
// The user's language, and every text the tests above showed held by the
// Japanese translation (LanguageWindowTest.cpp).
int RunLanguageTests(int argc, char** argv, TCheckedTranslation& japanese);
// The editor of several lines, the preview and the printed size
// (TextPreviewSizeWindowTest.cpp).
int RunTextPreviewSizeTests(int argc, char** argv);

int main(int argc, char** argv) {
  // A private home, Documents, configuration and runtime folder, and the
  // offscreen platform, before Qt reads any of them.
  QTemporaryDir home;
  // Without a private home the tests would use the user's real folders, so the run stops here.
  if (!home.isValid()) return 1;
  // These variables must be set before QApplication exists, because Qt reads them when asked for
  // standard paths.
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.filePath("Documents")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));
  QDir().mkpath(home.filePath("runtime"));
  // The runtime folder is limited to its owner, since Qt warns about a runtime folder that others
  // can reach.
  QFile::setPermissions(home.filePath("runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A platform set from outside is kept; otherwise the windows run offscreen without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  // If Documents does not resolve inside the private home, exports could land in a real folder, so
  // the run stops.
  if (!QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           .startsWith(home.path())) {
    qCritical("the Documents folder is not the test's own");
    return 1;
  }
  // The windows speak Japanese, given here and not taken from the
  // environment, so that the messages of the design are checked as they
  // are written; the translation notes any text it lacks.
  TCheckedTranslation japanese;
  // Without the translation the Japanese messages could not be compared, so nothing runs.
  if (!japanese.Load()) {
    qCritical("the Japanese translation cannot be loaded");
    return 1;
  }
  // The translator is installed before any window is made, so every window's texts go through it.
  QCoreApplication::installTranslator(&japanese);
  // Each suite's result is ORed in, so the exit status is non-zero if any suite fails.
  int status = 0;
  TestWindows windows;
  status |= QTest::qExec(&windows, argc, argv);
  status |= RunOutputTests(argc, argv);
  status |= RunEncodingTests(argc, argv);
  status |= RunTextPreviewSizeTests(argc, argv);
  TestSingleInstance singleInstance;
  status |= QTest::qExec(&singleInstance, argc, argv);
  // The language tests run last, because they check the translation against every text the earlier
  // suites showed.
  status |= RunLanguageTests(argc, argv, japanese);
  return status;
}

#include "WindowTest.moc"
