// The data entry dialog's editor of several lines and its "↵" field, the
// live preview, and the printed size in millimetres, under
// QT_QPA_PLATFORM=offscreen. Decoders (zxing-cpp) and pdftoppm check the
// results from outside.
#include <memory>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>

#include "CodePage.h"
#include "DataEntryForm.h"
#include "DataLineEdit.h"
#include "MainForm.h"
#include "PrintForm.h"
#include "QRPattern.h"
#include "SymbolPreview.h"
#include "SymbolRender.h"
#include "TextEditForm.h"
#include "WindowTestSupport.h"

namespace {

// The text's bytes in code page 1252.
QByteArray Cp1252(const QString& text) {
  std::string bytes;
  if (!ConvertToCodePage(text.toStdU16String(), 1252, bytes)) return QByteArray();
  return QByteArray::fromStdString(bytes);
}

// The columns holding a dark pixel, first to last, of an 8-bit grey image:
// the symbol's extent across, since its finder patterns reach its edges.
int DarkColumns(const QImage& image) {
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last < first ? 0 : last - first + 1;
}

// Types text into widget key by key; characters beyond ASCII come as key
// events carrying their text, as an input method sends them.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClicks(widget, QString(c));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

}  // namespace

class TestTextPreviewAndSize : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TForm1> Main;
  std::unique_ptr<QTemporaryDir> Folder;

  void Start(const QByteArray& settingsFile = QByteArray()) {
    StartMainWindow(Main, 1252, settingsFile);
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
  }

  // The run's printer writing a PDF file (UsePdfPrinter in WindowTestSupport.h).
  void UsePdfPrinter(const QString& file, int dpi = 600) { ::UsePdfPrinter(Main->Printer(), file, dpi); }

  void Print(std::function<void(TForm3&)> fill) {
    WhenModal([fill] {
      QVERIFY(Form3 && Form3->isVisible());
      fill(*Form3);
    });
    Main->Print1->trigger();
  }

  // Runs act on the editor once it is shown, and closes it if act left it
  // open (a failed check), so that the test fails instead of hanging.
  static void WhenEditorShown(std::function<void(TTextEditForm&)> act) {
    QTimer::singleShot(0, [act] {
      auto* editor = qobject_cast<TTextEditForm*>(QApplication::activeModalWidget());
      if (!editor) return;  // the caller's check of the result fails
      act(*editor);
      if (editor->isVisible()) editor->reject();
    });
  }

  // Opens the editor from the data entry dialog by button and runs act on it.
  static void Edit(TForm2& dialog, std::function<void(TTextEditForm&)> act) {
    WhenEditorShown(act);
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
  }

private slots:
  void cleanup() { CloseMainWindow(Main); }

  // A vCard pasted and typed in the editor, with the CR LF line ends a
  // vCard has, comes back from OK exactly, shows "↵" in the field, survives
  // the settings file and a restart, and reads back from the symbol.
  void vcardFromTheEditorSurvivesOkRestartAndDecode() {
    Start();
    const QString vcard = QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\u00FCller;J\u00F6rg\r\nFN:J\u00F6rg M\u00FCller\r\n"
        "TEL:+49 30 1234567\r\nEND:VCARD\r\n");
    QString counted;
    RunSetData(*Main, [&](TForm2& dialog) {
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_Delete);
      Edit(dialog, [&](TTextEditForm& editor) {
        QGuiApplication::clipboard()->setText(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
        QTest::keyClick(editor.Memo1, Qt::Key_V, Qt::ControlModifier);
        // Enter types the text's own line end, CR LF here.
        for (const QString& line : {QStringLiteral("N:M\u00FCller;J\u00F6rg"),
                                    QStringLiteral("FN:J\u00F6rg M\u00FCller"),
                                    QStringLiteral("TEL:+49 30 1234567"), QStringLiteral("END:VCARD")}) {
          TypeText(editor.Memo1, line);
          QTest::keyClick(editor.Memo1, Qt::Key_Return);
        }
        counted = editor.Label1->text();
        QTest::mouseClick(editor.Button1, Qt::LeftButton);
      });
      QCOMPARE(dialog.LabeledEdit1->Data(), vcard);
      QCOMPARE(dialog.LabeledEdit1->text(), QString(vcard).replace("\r\n", QStringLiteral("\u21B5")));
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    // 88 characters; ü and ö are one byte each in code page 1252.
    QCOMPARE(counted, QStringLiteral("88 characters, 88 bytes in code page 1252"));
    QCOMPARE(Main->Settings.Data, vcard);

    Main->close();
    const QByteArray file = ReadFile(SettingsPath());
    QVERIFY(file.contains("$DATA\r\n" + vcard.toUtf8() + "\r\n$END\r\n"));
    CloseMainWindow(Main);
    Start(file);
    QCOMPARE(Main->Settings.Data, vcard);
    const SDecoded decoded = DecodeSymbol(*Main->QRPattern);
    QVERIFY(decoded.Ok);
    QCOMPARE(QByteArray::fromStdString(decoded.Bytes), Cp1252(vcard));
  }

  // Each line end comes back as it was set, copied, pasted and typed:
  // LF, CR LF, a lone CR and a paragraph separator, mixed, at the end and
  // in runs of empty lines.
  void editorKeepsLineEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("enterTypes");  // the line end Enter types at the end of line 1
    QTest::newRow("LF") << QStringLiteral("one\ntwo\n") << QStringLiteral("\n");
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n") << QStringLiteral("\r\n");
    QTest::newRow("lone CR") << QStringLiteral("one\rtwo") << QStringLiteral("\r");
    QTest::newRow("mixed") << QStringLiteral("one\r\ntwo\nthree\rfour") << QStringLiteral("\r\n");
    QTest::newRow("empty lines") << QStringLiteral("one\r\n\r\n\r\n") << QStringLiteral("\r\n");
    QTest::newRow("paragraph separator") << QStringLiteral("one\u2029two\u2028x\u00A0y")
                                         << QStringLiteral("\u2029");
    QTest::newRow("one line") << QStringLiteral("one") << QStringLiteral("\n");
  }
  void editorKeepsLineEnds() {
    QFETCH(QString, text);
    QFETCH(QString, enterTypes);
    TTextEditForm editor(nullptr, text, 1252);
    QCOMPARE(editor.Text(), text);
    // Copy all, then paste it over itself and once more at the end.
    editor.Memo1->selectAll();
    editor.Memo1->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    editor.Memo1->paste();
    QCOMPARE(editor.Text(), text);
    editor.Memo1->paste();
    QCOMPARE(editor.Text(), text + text);
    // Enter at the end of the first line.
    editor.Memo1->SetText(text);
    QTextCursor cursor = editor.Memo1->textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.Memo1->setTextCursor(cursor);
    QTest::keyClick(editor.Memo1, Qt::Key_Return);
    const qsizetype firstLine = text.indexOf(QStringLiteral("one")) + 3;
    QCOMPARE(editor.Text(), text.left(firstLine) + enterTypes + text.mid(firstLine));
    // Undo brings back the text as it was.
    editor.Memo1->undo();
    QCOMPARE(editor.Text(), text);
  }

  // The counts under the editor: characters (a surrogate pair is one) and
  // the bytes in the code page chosen, with the characters it lacks.
  void editorCountsCharactersAndBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF is two") << QStringLiteral("a\r\nb") << 1252
                                  << QStringLiteral("4 characters, 4 bytes in code page 1252");
    QTest::newRow("UTF-8") << QStringLiteral("\u00E9\u20AC\U0001F600") << 65001
                           << QStringLiteral("3 characters, 9 bytes in UTF-8");
    QTest::newRow("Shift JIS") << QStringLiteral("\u65E5\u672C") << 932
                               << QStringLiteral("2 characters, 4 bytes in code page 932");
    QTest::newRow("not in 1252") << QStringLiteral("a\u65E5") << 1252
                                 << QStringLiteral("2 characters, 2 bytes in code page 1252, 1 "
                                                   "not in the code page (sent as \"?\")");
  }
  void editorCountsCharactersAndBytes() {
    QFETCH(QString, text);
    QFETCH(int, codePage);
    QFETCH(QString, shown);
    TTextEditForm editor(nullptr, text, codePage);
    QCOMPARE(editor.Label1->text(), shown);
  }

  // The editor's OK and Cancel: Cancel (and Esc) leave the field as it
  // was, OK (and Ctrl+Enter) bring the text, and an empty text cannot be
  // brought, as the data entry dialog's OK does not take one.
  void editorOkAndCancel() {
    Start();
    RunSetData(*Main, [&](TForm2& dialog) {
      Edit(dialog, [](TTextEditForm& editor) {
        QTest::keyClicks(editor.Memo1, "x");
        QTest::keyClick(editor.Memo1, Qt::Key_Escape);
      });
      QCOMPARE(dialog.LabeledEdit1->Data(), QStringLiteral("Squarewise"));
      Edit(dialog, [](TTextEditForm& editor) {
        editor.Memo1->selectAll();
        QTest::keyClick(editor.Memo1, Qt::Key_Delete);
        QVERIFY(!editor.Button1->isEnabled());
        QTest::keyClick(editor.Memo1, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(editor.isVisible());
        QTest::keyClicks(editor.Memo1, "a");
        QTest::keyClick(editor.Memo1, Qt::Key_Return);
        QTest::keyClicks(editor.Memo1, "b");
        QTest::keyClick(editor.Memo1, Qt::Key_Return, Qt::ControlModifier);
      });
      QCOMPARE(dialog.LabeledEdit1->Data(), QStringLiteral("a\nb"));
      // Shift+Enter in the field opens the editor on the same text.
      QString opened;
      WhenEditorShown([&](TTextEditForm& editor) { opened = editor.Text(); });
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_Return, Qt::ShiftModifier);
      QCOMPARE(opened, QStringLiteral("a\nb"));
      QVERIFY(dialog.isVisible());
      dialog.reject();
    });
    QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise"));
  }

  // The one-line field shows each line break as one "↵" and keeps the
  // breaks themselves through typing, deleting, pasting and undo.
  void fieldShowsBreaksAndKeepsThem() {
    TDataLineEdit field(nullptr);
    field.SetData(QStringLiteral("a\r\nb\nc"));
    QCOMPARE(field.text(), QStringLiteral("a\u21B5b\u21B5c"));
    field.setFocus();
    field.end(false);
    QTest::keyClicks(&field, "d");
    QCOMPARE(field.Data(), QStringLiteral("a\r\nb\ncd"));
    // Backspace after the first mark deletes the CR LF as one.
    field.setCursorPosition(2);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.Data(), QStringLiteral("ab\ncd"));
    QCOMPARE(field.text(), QStringLiteral("ab\u21B5cd"));
    field.undo();
    QCOMPARE(field.Data(), QStringLiteral("a\r\nb\ncd"));
    // A literal mark typed beside a break stays a character.
    field.setCursorPosition(1);
    TypeText(&field, QStringLiteral("\u21B5"));
    QCOMPARE(field.Data(), QStringLiteral("a\u21B5\r\nb\ncd"));
    // Pasted breaks are kept and shown as marks, the cursor after them.
    field.SetData(QStringLiteral("xy"));
    field.setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\r\n2\r3"));
    field.paste();
    QCOMPARE(field.Data(), QStringLiteral("x1\r\n2\r3y"));
    QCOMPARE(field.text(), QStringLiteral("x1\u21B52\u21B53y"));
    QCOMPARE(field.cursorPosition(), 6);
  }

  // The preview follows the text, version, level and character set; it
  // shows the symbol that OK then makes; Cancel leaves the main window as
  // it was.
  void previewFollowsTheEntriesAndCancelKeepsTheWindow() {
    Start();
    const QImage windowBefore = PaintBoxImage(*Main);
    const QString statusBefore = StatusText(*Main);
    const TQRPattern* encoderBefore = Main->QRPattern.get();
    auto shows = [](TForm2& dialog, const QString& words) {
      QTRY_VERIFY2(!dialog.Preview1->Busy() && dialog.Preview1->Description() == words,
                   qPrintable(QStringLiteral("the preview did not come to show \"%1\"; it shows \"%2\"")
                                  .arg(words, dialog.Preview1->Description())));
    };
    RunSetData(*Main, [&](TForm2& dialog) {
      shows(dialog, QStringLiteral("Version 1: 21 x 21 modules\nNo \"?\""));
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_End);
      QTest::keyClicks(dialog.LabeledEdit1, QStringLiteral(" is a QR Code encoder"));
      shows(dialog, QStringLiteral("Version 3: 29 x 29 modules\nNo \"?\""));
      dialog.ComboBox1->setCurrentIndex(1);
      shows(dialog, QStringLiteral("The text needs version 3 at level M"));
      QVERIFY(dialog.Preview1->Picture().isNull());
      dialog.ComboBox1->setCurrentIndex(0);
      QTest::mouseClick(dialog.RadioButton4, Qt::LeftButton);
      shows(dialog, QStringLiteral("Version 4: 33 x 33 modules\nNo \"?\""));
      TypeText(dialog.LabeledEdit1, QStringLiteral(" \u65E5\u672C"));
      shows(dialog, QStringLiteral("Version 4: 33 x 33 modules\n2 characters as \"?\""));
      dialog.ComboBox2->setCurrentIndex(TForm2::kUtf8WithEciItem);
      shows(dialog, QStringLiteral("Version 5: 37 x 37 modules\nNo \"?\""));
      // The main window has not changed while the dialog is open.
      QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise"));
      QCOMPARE(Main->QRPattern.get(), encoderBefore);
      QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise"));
    QCOMPARE(Main->QRPattern.get(), encoderBefore);
    QCOMPARE(StatusText(*Main), statusBefore);
    QCOMPARE(PaintBoxImage(*Main), windowBefore);

    // OK makes the symbol the preview showed.
    QImage previewed;
    RunSetData(*Main, [&](TForm2& dialog) {
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_End);
      QTest::keyClicks(dialog.LabeledEdit1, QStringLiteral("!"));
      shows(dialog, QStringLiteral("Version 1: 21 x 21 modules\nNo \"?\""));
      previewed = dialog.Preview1->Picture();
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QCOMPARE(Main->Settings.Data, QStringLiteral("Squarewise!"));
    QCOMPARE(previewed.convertToFormat(QImage::Format_Grayscale8),
             RenderSymbolImage(*Main->QRPattern, 1).convertToFormat(QImage::Format_Grayscale8));
  }

  // A paste of 7,000 digits: while its encode is held on the worker, the
  // dialog's event loop runs and takes typing; the requests that came
  // meanwhile make one more encode, of the latest entries, and the preview
  // shows its version 40 symbol.
  void longPasteKeepsTheDialogResponsive() {
    Start();
    QSemaphore go;
    RunSetData(*Main, [&](TForm2& dialog) {
      QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);  // level L holds 7,089 digits
      QTRY_VERIFY2(!dialog.Preview1->Busy(), "the first previews did not finish");
      dialog.Preview1->BeforeEncode = [&go] {
        // Bounded: a test that fails to release it still ends.
        go.tryAcquire(1, 30000);
      };
      const int startedBefore = dialog.Preview1->EncodesStarted();
      QGuiApplication::clipboard()->setText(QString(7000, u'7'));
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_V, Qt::ControlModifier);
      QTRY_VERIFY2(dialog.Preview1->EncodesStarted() == startedBefore + 1,
                   "the encode of the pasted text did not start");
      bool loopRan = false;
      QTimer::singleShot(0, &dialog, [&loopRan] { loopRan = true; });
      QTRY_VERIFY2(loopRan, "the dialog's event loop did not run while the preview encoded");
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_Backspace);
      QTest::keyClicks(dialog.LabeledEdit1, "12");
      QCOMPARE(dialog.LabeledEdit1->Data().size(), 7001);
      QVERIFY(dialog.Preview1->Busy());
      go.release(100);
      QTRY_VERIFY2(!dialog.Preview1->Busy(), "the preview did not finish after the encode was let go");
      // The held encode and one of the latest text; the keys between made none.
      QCOMPARE(dialog.Preview1->EncodesStarted(), startedBefore + 2);
      QCOMPARE(dialog.Preview1->Description(), QStringLiteral("Version 40: 177 x 177 modules\nNo \"?\""));
      dialog.Preview1->BeforeEncode = nullptr;
      dialog.reject();
    });
  }

  // The printed size for densities and versions at 600 dots per inch,
  // figures worked by hand from the layout's rule: a module of 600 / d dots,
  // the symbol from the truncated start of module 0 (after 4 modules of
  // quiet zone) to the truncated start of the quiet zone after it, the
  // footprint (n + 8) modules truncated. The print dialog shows it, its size
  // field follows, and so does the main window's status bar.
  void printedSizeForDensitiesAndVersions_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("size");
    // 8.33 dots a module: dots 33 to 208 (175 dots), footprint 241 dots.
    QTest::newRow("v1 at 72") << 1 << "72" << "7.41 mm square, quiet zone included: 10.2 mm" << "7.41";
    // 8.33 dots: 33 to 508 (475), footprint 541.
    QTest::newRow("v10 at 72") << 10 << "72" << "20.11 mm square, quiet zone included: 22.9 mm" << "20.11";
    // 60 dots: 1500, footprint 1980.
    QTest::newRow("v2 at 10") << 2 << "10" << "63.50 mm square, quiet zone included: 83.8 mm" << "63.50";
    // 2 dots: 354, footprint 370.
    QTest::newRow("v40 at 300") << 40 << "300" << "14.99 mm square, quiet zone included: 15.7 mm" << "14.99";
    // 33.75 dots: 134 to 843 (709), footprint 978.
    QTest::newRow("v1 at 17.78") << 1 << "17.78" << "30.01 mm square, quiet zone included: 41.4 mm" << "30.01";
  }
  void printedSizeForDensitiesAndVersions() {
    QFETCH(int, version);
    QFETCH(QString, density);
    QFETCH(QString, shown);
    QFETCH(QString, size);
    Start();
    EncodeOn(*Main, QStringLiteral("1"), version, 1, 1);
    UsePdfPrinter(Folder->filePath("unused.pdf"));
    Print([&](TForm3& dialog) {
      QTest::keyClick(dialog.LabeledEdit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(dialog.LabeledEdit1, density);
      QCOMPARE(dialog.Label3->text(), shown);
      QCOMPARE(dialog.LabeledEdit4->text(), size);
      dialog.reject();
    });
    Main->Settings.MPI = density.toDouble();
    Main->ShowPrintedSize();
    QCOMPARE(Main->StatusPrintedSize->text(), QStringLiteral("Printed: %1 mm").arg(size));
    QVERIFY(Main->StatusPrintedSize->toolTip().contains(shown));
  }

  // A size typed in millimetres sets the density; the page printed to a PDF
  // and rasterised at the printer's 600 dots per inch has the symbol that
  // wide within one dot, and reads back.
  void typedSizePrintsAtThatSize_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("density");
    QTest::newRow("v1, 30 mm") << 1 << "30" << "17.78";
    QTest::newRow("v5, 45.5 mm") << 5 << "45.5" << "20.6549";
    QTest::newRow("v2, 12.7 mm") << 2 << "12.7" << "50";
  }
  void typedSizePrintsAtThatSize() {
    QFETCH(int, version);
    QFETCH(QString, typed);
    QFETCH(QString, density);
    Start();
    EncodeOn(*Main, QStringLiteral("Squarewise"), version, 2, 2);
    const QString pdf = Folder->filePath("typed.pdf");
    UsePdfPrinter(pdf);
    TMessageWatcher messages;
    Print([&](TForm3& dialog) {
      dialog.LabeledEdit4->setFocus();
      QTest::keyClick(dialog.LabeledEdit4, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(dialog.LabeledEdit4, typed);
      QCOMPARE(dialog.LabeledEdit1->text(), density);
      QCOMPARE(dialog.LabeledEdit4->text(), typed);  // as typed, not rewritten
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(Main->Settings.MPI, density.toDouble());
    QString reason;
    QProcess run;
    run.start(QStringLiteral("pdftoppm"), {"-r", "600", "-gray", "-aa", "no", "-aaVector", "no",
                                           "-singlefile", pdf, Folder->filePath("page")});
    QVERIFY2(run.waitForFinished(120000) && run.exitCode() == 0,
             qPrintable("pdftoppm did not rasterise the page: " + run.readAllStandardError()));
    const QImage page = QImage(Folder->filePath("page.pgm")).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    const double expected = typed.toDouble() / 25.4 * 600;
    const int measured = DarkColumns(page);
    QVERIFY2(std::abs(measured - expected) <= 1.0,
             qPrintable(QStringLiteral("the symbol is %1 dots wide, not %2").arg(measured).arg(expected)));
    // zbarimg reads the whole page (zxing-cpp misses the small symbols on it).
    QCOMPARE(Zbar(Folder->filePath("page.pgm")), QByteArray("Squarewise"));
  }
};

int RunTextPreviewSizeTests(int argc, char** argv) {
  TestTextPreviewAndSize tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "TextPreviewSizeWindowTest.moc"
