// The main window's outputs under QT_QPA_PLATFORM=offscreen: the clipboard
// copy, the BMP export through the save dialog, the page setup dialog on the
// run's printer, and the print dialog printing to a 600 dpi PDF file that
// pdftoppm rasterises and zbarimg reads back.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include <QClipboard>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "DataEntryForm.h"
#include "MainForm.h"
#include "PrintForm.h"
#include "PrintJob.h"
#include "PrintLayout.h"
#include "SymbolRaster.h"
#include "WindowTestSupport.h"

namespace {

// The page as pdftoppm rasterises the PDF at dpi dots per inch, without
// smoothing the edges: an 8-bit grey image, or a null one with reason set.
QImage RasterisePdf(const QString& pdf, const QString& prefix, int dpi, QString& reason) {
  QProcess run;
  run.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-gray", "-aa", "no",
                                         "-aaVector", "no", "-singlefile", pdf, prefix});
  if (!run.waitForFinished(120000) || run.exitCode() != 0) {
    reason = QString::fromLocal8Bit(run.readAllStandardError());
    return QImage();
  }
  return QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// A page of the given size, white, with the rectangles black where they
// fall on it.
QImage PageByRects(QSize size, const std::vector<SDotRect>& rects) {
  QImage page(size, QImage::Format_Grayscale8);
  page.fill(255);
  const QRect bounds(QPoint(0, 0), size);
  for (const SDotRect& r : rects) {
    const QRect dots = QRect(QPoint(r.X0, r.Y0), QPoint(r.X1 - 1, r.Y1 - 1)) & bounds;
    for (int y = dots.top(); y <= dots.bottom(); ++y)
      std::fill_n(page.scanLine(y) + dots.left(), dots.width(), uchar(0));
  }
  return page;
}

// Whether the dot at (x, y) of an 8-bit grey page is dark.
bool Dark(const QImage& grey, int x, int y) { return grey.constScanLine(y)[x] < 128; }

// The smallest rectangle holding every pixel darker than mid grey.
QRect DarkBounds(const QImage& grey) {
  QRect bounds;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (line[x] < 128) bounds |= QRect(x, y, 1, 1);
  }
  return bounds;
}

// Where two equally large grey images first differ, in words; empty when
// they are equal.
QString FirstDifference(const QImage& got, const QImage& want) {
  if (got.size() != want.size())
    return QStringLiteral("size %1 x %2, expected %3 x %4")
        .arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
  qint64 differing = 0;
  QString first;
  for (int y = 0; y < got.height(); ++y) {
    const uchar* a = got.constScanLine(y);
    const uchar* b = want.constScanLine(y);
    for (int x = 0; x < got.width(); ++x) {
      if ((a[x] < 128) == (b[x] < 128)) continue;
      if (first.isEmpty()) first = QStringLiteral("first at (%1, %2): %3").arg(x).arg(y).arg(a[x]);
      ++differing;
    }
  }
  return differing ? QStringLiteral("%1 dots differ, %2").arg(differing).arg(first) : QString();
}

// The pixels per metre a PNG file's pHYs chunk records across and down
// (unit metre); {0, 0} when it has none.
QPair<quint32, quint32> PngPixelsPerMetre(const QByteArray& png) {
  auto be32 = [&png](qsizetype at) {
    return quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16 |
           quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3]));
  };
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const quint32 length = be32(at);
    if (png.mid(at + 4, 4) == "pHYs" && length == 9 && png[at + 16] == 1)
      return {be32(at + 8), be32(at + 12)};
    at += 12 + qsizetype(length);
  }
  return {0, 0};
}

// The pixels per metre of a BMP file's information header.
QPair<quint32, quint32> BmpPixelsPerMetre(const QByteArray& bmp) {
  auto le32 = [&bmp](qsizetype at) {
    return quint32(uchar(bmp[at])) | quint32(uchar(bmp[at + 1])) << 8 |
           quint32(uchar(bmp[at + 2])) << 16 | quint32(uchar(bmp[at + 3])) << 24;
  };
  return {le32(38), le32(42)};
}

// An SVG file drawn by rsvg-convert at width x width pixels and saved as a
// PNG file at png; false with reason set when it cannot be drawn.
// A PDF or EPS page rasterised at dpi by pdftoppm or Ghostscript into png,
// each pixel then black or white by its grey level (the renderers smooth
// edges that lie on whole pixels by a shade).
bool RenderPage(const QString& page, const QString& png, int dpi, QString& reason) {
  QProcess run;
  if (page.endsWith(QStringLiteral(".pdf")))
    run.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", page,
                                           png.chopped(4)});
  else
    run.start(QStringLiteral("gs"), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray",
                                     "-r" + QString::number(dpi), "-o", png, page});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) {
    reason = run.program() + QStringLiteral(": ") + QString::fromLocal8Bit(run.readAllStandardError());
    return false;
  }
  // A new image: the renderer's colour space does not come along.
  const QImage drawn = QImage(png).convertToFormat(QImage::Format_Grayscale8);
  QImage grey(drawn.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = drawn.constScanLine(y)[x] < 128 ? 0 : 255;
  return grey.save(png);
}

bool RenderSvg(const QString& svg, const QString& png, int width, QString& reason) {
  QProcess run;
  run.start(QStringLiteral("rsvg-convert"), {"-w", QString::number(width), "-h",
                                              QString::number(width), "-b", "white", "-o", png, svg});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) {
    reason = QStringLiteral("rsvg-convert: ") + QString::fromLocal8Bit(run.readAllStandardError());
    return false;
  }
  return true;
}

// The process's address space limit, lowered for one scope.
class TAddressSpaceLimit {
public:
  explicit TAddressSpaceLimit(rlim_t extraBytes) {
    getrlimit(RLIMIT_AS, &Saved);
    rlim_t used = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      unsigned long pages = 0;
      if (std::fscanf(statm, "%lu", &pages) == 1) used = rlim_t(pages) * 4096;
      std::fclose(statm);
    }
    rlimit lowered = Saved;
    lowered.rlim_cur = used + extraBytes;
    Active = used > 0 && setrlimit(RLIMIT_AS, &lowered) == 0;
  }
  ~TAddressSpaceLimit() {
    if (Active) setrlimit(RLIMIT_AS, &Saved);
  }
  bool Active = false;

private:
  rlimit Saved{};
};

}  // namespace

class TestOutputs : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TForm1> Main;
  std::unique_ptr<QTemporaryDir> Folder;

  void Start() {
    StartMainWindow(Main, 1252);
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
  }

  void Encode(const QString& text, int version, int level, int multiplier) {
    EncodeOn(*Main, text, version, level, multiplier);
  }

  // Chooses "Export File..." and runs answer on the shown save dialog.
  void Export(std::function<void(QFileDialog&)> answer) {
    WhenModal([answer] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      answer(*dialog);
    });
    Main->ExportFile1->trigger();
  }

  // The run's printer writing a PDF file (UsePdfPrinter in WindowTestSupport.h).
  void UsePdfPrinter(const QString& file, int dpi = 600) { ::UsePdfPrinter(Main->Printer(), file, dpi); }

  // Chooses "Set Data..." and runs fill on the shown data entry dialog.
  void SetDataThen(std::function<void(TForm2&)> fill) {
    WhenModal([fill] {
      QVERIFY(Form2 && Form2->isVisible());
      fill(*Form2);
    });
    Main->SetData1->trigger();
  }

  // Chooses "Print..." and runs fill on the shown print dialog.
  void Print(std::function<void(TForm3&)> fill) {
    WhenModal([fill] {
      QVERIFY(Form3 && Form3->isVisible());
      fill(*Form3);
    });
    Main->Print1->trigger();
  }

  struct SPrintSettings {
    double MPI;
    int PrPosition;
    double PrOffsetX, PrOffsetY;
    bool operator==(const SPrintSettings&) const = default;
  };
  SPrintSettings PrintSettings() const {
    return {Main->Settings.MPI, Main->Settings.PrPosition, Main->Settings.PrOffsetX, Main->Settings.PrOffsetY};
  }

  // printer writing a Letter page without margins at 300 dots per inch
  // (2550 x 3300 dots) to file: a paper Qt's print dialog keeps when the
  // user prints from the preview.
  static void UseLetterPdf(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  }

  // On the shown print preview: checks it holds one page, then prints from
  // it as a user does: its Print button, then in the print dialog that Qt
  // shows "Print to File (PDF)" to file. The preview closes itself after.
  static void PrintFromPreview(const QString& file) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Print Preview"));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    QCOMPARE(pages->pageCount(), 1);
    QAction* print = nullptr;
    for (QAction* action : preview->findChildren<QAction*>())
      if (action->text() == QStringLiteral("Print")) print = action;
    QVERIFY(print);
    QTimer::singleShot(0, [file] {
      QWidget* asking = QApplication::activeModalWidget();
      auto* dialog = qobject_cast<QPrintDialog*>(asking);
      auto* printers = dialog ? dialog->findChild<QComboBox*>("printers") : nullptr;
      auto* name = dialog ? dialog->findChild<QLineEdit*>("filename") : nullptr;
      if (printers && name) {
        printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
        name->setText(file);
        dialog->accept();
      } else if (auto* other = qobject_cast<QDialog*>(asking)) {
        other->reject();  // not the print dialog: the check below fails
      }
    });
    print->trigger();
    QVERIFY2(QFileInfo::exists(file), qPrintable("printing from the preview wrote no " + file));
  }

  // The page of a PDF file at 300 dpi.
  QImage Page300(const QString& pdf) {
    QString reason;
    const QImage page = RasterisePdf(pdf, pdf.chopped(4), 300, reason);
    if (page.isNull()) qWarning("%s", qPrintable(reason));
    return page;
  }

private slots:
  void cleanup() {
    QLocale::setDefault(QLocale::c());
    CloseMainWindow(Main);
    Folder.reset();
  }

  // ---- Clipboard ----------------------------------------------------------

  void copyPutsThePaintBoxOnTheClipboard_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("multiplier");
    QTest::newRow("version 1 x2: 58 pixels") << "Squarewise" << 0 << 2;
    QTest::newRow("version 1 x1: 29 pixels") << "01234567" << 0 << 1;
    QTest::newRow("version 7 x3") << "HELLO WORLD" << 7 << 3;
  }
  void copyPutsThePaintBoxOnTheClipboard() {
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(int, multiplier);
    Start();
    Encode(text, version, 2, multiplier);
    QVERIFY(Main->Copy1->isEnabled());
    Main->Copy1->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), Main->PaintBox1->size());
    QCOMPARE(copied.convertToFormat(QImage::Format_Grayscale8), PaintBoxImage(*Main));
    const SDecoded decoded = DecodeImage(copied);
    QVERIFY(decoded.Ok);
    QCOMPARE(QByteArray::fromStdString(decoded.Bytes), text.toLatin1());
  }

  // No state copies or exports a symbol that is not complete: the user is
  // told, and the clipboard and folder stay as they were.
  void copyOrExportOfAFailedEncodingIsRefused() {
    Start();
    Encode(QString(1300, u'x'), 0, 4, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    TMessageWatcher messages;
    Main->Copy1->trigger();
    Main->ExportFile1->trigger();
    QCOMPARE(messages.Texts.size(), 2);
    QVERIFY2(messages.Texts[0].contains("no symbol to copy"), qPrintable(messages.Texts[0]));
    QVERIFY2(messages.Texts[1].contains("no symbol to export"), qPrintable(messages.Texts[1]));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  void noImageToCopyOrExportLeavesEverythingAsItWas() {
    Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Encode("01234567", 0, 2, 0);
    TMessageWatcher messages;
    Main->Copy1->trigger();
    Main->ExportFile1->trigger();  // no save dialog opens
    QTRY_COMPARE(messages.Texts.size(), 2);
    QVERIFY2(messages.Texts[0].contains("no image to copy"), qPrintable(messages.Texts[0]));
    QVERIFY2(messages.Texts[1].contains("no image to export"), qPrintable(messages.Texts[1]));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  void copyWithoutMemoryKeepsTheClipboard() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than the limit leaves");
#endif
    Start();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The largest image a version 1 symbol can have: 32741 pixels a side,
    // 134 MB at one bit a pixel, more than the limit below leaves.
    Encode("01234567", 0, 2, MaxMultiplier(21));
    QCOMPARE(Main->PaintBox1->width(), 29 * MaxMultiplier(21));
    TMessageWatcher messages;
    {
      TAddressSpaceLimit limit(rlim_t(96) << 20);
      if (!limit.Active) QSKIP("the address space cannot be limited here");
      Main->Copy1->trigger();
    }
    QTRY_COMPARE(messages.Texts, QStringList{QStringLiteral("lack of memory")});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
  }

  // ---- Bitmap export ------------------------------------------------------

  void exportWritesTheImageAsABmpFile() {
    Start();
    Encode("HELLO WORLD", 2, 4, 3);
    const QString bare = Folder->filePath("symbol");
    Export([&](QFileDialog& dialog) {
      QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(dialog.nameFilters(), QStringList({"Bitmap file (*.BMP)", "PNG image (*.png)",
                                                  "SVG image (*.svg)", "PDF document (*.pdf)",
                                                  "EPS image (*.eps)"}));
      QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Bitmap file (*.BMP)"));
      QCOMPARE(dialog.defaultSuffix(), QStringLiteral("bmp"));
      QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
      QCOMPARE(QDir(dialog.directory()).absolutePath(),
               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
      dialog.selectFile(bare);  // no extension: the default suffix is added
      static_cast<QDialog&>(dialog).accept();  // the Save button
    });
    const QString path = bare + QStringLiteral(".bmp");
    QVERIFY(QFileInfo::exists(path));
    const QByteArray file = ReadFile(path);
    QCOMPARE(file.left(2), QByteArray("BM"));
    QCOMPARE(int(uchar(file[28])), 1);  // bits per pixel
    const QImage image(path);
    QCOMPARE(image.convertToFormat(QImage::Format_Grayscale8), PaintBoxImage(*Main));
    QCOMPARE(Zbar(path), QByteArray("HELLO WORLD"));

    // The dialog keeps its folder; an existing file is replaced only after
    // the user confirms.
    Encode("01234567", 0, 2, 1);
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      TMessageWatcher messages(answer);
      Export([&](QFileDialog& dialog) {
        QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir(Folder->path()).absolutePath());
        dialog.selectFile(path);
        static_cast<QDialog&>(dialog).accept();  // the Save button
      });
      QCOMPARE(messages.Texts.size(), 1);
      QVERIFY2(messages.Texts[0].contains("already exists"), qPrintable(messages.Texts[0]));
      if (answer == QMessageBox::No) QCOMPARE(QImage(path).size(), QSize(99, 99));
    }
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_Grayscale8), PaintBoxImage(*Main));
    QCOMPARE(QImage(path).size(), QSize(29, 29));
  }

  // Every format through the save dialog as a user picks it: the filter
  // chosen in its list (arrow keys on the file type box), a name typed with
  // or without an extension. A typed extension of a known format wins over
  // the filter; a name without one gets the filter's; any other extension
  // is kept and the filter's format written. Each file is read back: its
  // first bytes name the format, the resolution it records is MPI x
  // Multiplier, and zbarimg (and for SVG rsvg-convert first) reads it.
  // Typed name x filter -> the file written and its
  // type, or nothing. Another extension gets the filter's added after a
  // question (answered "answer"); no extension gets the filter's in lower
  // case.
  void exportWritesTheFormatOfTheNameOrTheFilter_data() {
    QTest::addColumn<int>("filter");  // index in the dialog's list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");  // empty: nothing
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::newRow("BMP filter, no extension") << 0 << "symbol" << "symbol.bmp" << "BMP" << false << false;
    QTest::newRow("BMP filter, noext") << 0 << "noext" << "noext.bmp" << "BMP" << false << false;
    QTest::newRow("PNG filter, no extension") << 1 << "symbol" << "symbol.png" << "PNG" << false << false;
    QTest::newRow("SVG filter, no extension") << 2 << "symbol" << "symbol.svg" << "SVG" << false << false;
    QTest::newRow("BMP filter, code.png") << 0 << "code.png" << "code.png" << "PNG" << false << false;
    QTest::newRow("BMP filter, code.SVG") << 0 << "code.SVG" << "code.SVG" << "SVG" << false << false;
    QTest::newRow("PNG filter, code.Bmp") << 1 << "code.Bmp" << "code.Bmp" << "BMP" << false << false;
    QTest::newRow("SVG filter, code.PNG") << 2 << "code.PNG" << "code.PNG" << "PNG" << false << false;
    QTest::newRow("PNG filter, code.jpg, Save") << 1 << "code.jpg" << "code.jpg.png" << "PNG" << true << true;
    QTest::newRow("BMP filter, code.jpg, Save") << 0 << "code.jpg" << "code.jpg.bmp" << "BMP" << true << true;
    QTest::newRow("PNG filter, code.txt, Save") << 1 << "code.txt" << "code.txt.png" << "PNG" << true << true;
    QTest::newRow("SVG filter, label.v2, Save") << 2 << "label.v2" << "label.v2.svg" << "SVG" << true << true;
    QTest::newRow("BMP filter, dots.v2, Cancel") << 0 << "dots.v2" << "" << "" << true << false;
    QTest::newRow("PDF filter, no extension") << 3 << "symbol" << "symbol.pdf" << "PDF" << false << false;
    QTest::newRow("EPS filter, no extension") << 4 << "symbol" << "symbol.eps" << "EPS" << false << false;
    QTest::newRow("BMP filter, code.PDF") << 0 << "code.PDF" << "code.PDF" << "PDF" << false << false;
    QTest::newRow("EPS filter, code.jpg, Save") << 4 << "code.jpg" << "code.jpg.eps" << "EPS" << true << true;
    QTest::newRow("PNG filter, code.jpg, Cancel") << 1 << "code.jpg" << "" << "" << true << false;
  }
  void exportWritesTheFormatOfTheNameOrTheFilter() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, format);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    Start();
    Encode("HELLO WORLD", 2, 4, 3);
    Main->Settings.MPI = 100.0;  // 300 pixels per inch at multiplier 3
    TMessageWatcher messages(answer ? QMessageBox::Yes : QMessageBox::Cancel);
    Export([&](QFileDialog& dialog) {
      dialog.setDirectory(Folder->path());
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      QVERIFY(types);
      types->setFocus();
      for (int i = 0; i < filter; ++i) QTest::keyClick(types, Qt::Key_Down);
      QCOMPARE(dialog.selectedNameFilter(), TForm1::kExportFilters[filter]);
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name);
      name->setText(typed);
      static_cast<QDialog&>(dialog).accept();  // the Save button
    });
    if (asked) {
      QCOMPARE(messages.Texts.size(), 1);
      QVERIFY2(messages.Texts[0].contains(typed + "." + QStringLiteral("bmp png svg pdf eps").split(' ')[filter]),
               qPrintable(messages.Texts[0]));
    } else {
      QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join('\n')));
    }
    if (written.isEmpty()) {
      QCOMPARE(QDir(Folder->path()).entryList(QDir::Files), QStringList());
      return;
    }
    QCOMPARE(QDir(Folder->path()).entryList(QDir::Files), QStringList{written});
    const QString path = Folder->filePath(written);
    const QByteArray bytes = ReadFile(path);
    const quint32 perMetre = quint32(std::lround(300 / 0.0254));  // 11811
    const int side = 25 * 3 + 24;                                   // version 2 at 3 pixels
    QString scanned = path;
    if (format == "BMP") {
      QCOMPARE(bytes.left(2), QByteArray("BM"));
      QCOMPARE(int(uchar(bytes[28])), 1);  // bits per pixel
      QCOMPARE(BmpPixelsPerMetre(bytes), qMakePair(perMetre, perMetre));
    } else if (format == "PNG") {
      QCOMPARE(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
      QCOMPARE(int(uchar(bytes[24])), 1);  // bit depth
      QCOMPARE(PngPixelsPerMetre(bytes), qMakePair(perMetre, perMetre));
    } else if (format == "PDF" || format == "EPS") {
      // 99 pixels at 300 per inch: a page of 23.76 points a side, drawn at
      // 300 dpi as the image is.
      if (format == "PDF") QVERIFY2(bytes.startsWith("%PDF-1.4") && bytes.contains("/MediaBox [0 0 23.76 23.76]"),
                                    bytes.left(400).constData());
      else QVERIFY2(bytes.contains("\n%%HiResBoundingBox: 0 0 23.76 23.76\n"), bytes.left(400).constData());
      scanned = Folder->filePath("drawn.png");
      QString reason;
      QVERIFY2(RenderPage(path, scanned, 300, reason), qPrintable(reason));
    } else {
      QVERIFY2(bytes.contains("<svg"), bytes.left(200).constData());
      QCOMPARE(bytes.count("<path"), 1);
      // 99 pixels at 300 per inch: 8.382 mm a side.
      QVERIFY2(bytes.contains("width=\"8.382mm\"") && bytes.contains("height=\"8.382mm\""),
               bytes.left(400).constData());
      scanned = Folder->filePath("drawn.png");
      QString reason;
      QVERIFY2(RenderSvg(path, scanned, side, reason), qPrintable(reason));
    }
    const QImage image(scanned);
    QCOMPARE(image.size(), QSize(side, side));
    QCOMPARE(image.convertToFormat(QImage::Format_Grayscale8), PaintBoxImage(*Main));
    QCOMPARE(Zbar(scanned), QByteArray("HELLO WORLD"));
  }

  // Without a module density above 0 (only a settings file can bring one)
  // the files record no resolution: a BMP says 96 dpi as it always did.
  void exportWithoutADensityRecordsNoResolution() {
    Start();
    Encode("01234567", 0, 2, 2);
    Main->Settings.MPI = 0.0;
    QCOMPARE(Main->ExportPixelsPerInch(), 0.0);
    QVERIFY(Main->ExportSymbol(Folder->filePath("a.bmp"), "BMP"));
    QVERIFY(Main->ExportSymbol(Folder->filePath("a.png"), "PNG"));
    QCOMPARE(BmpPixelsPerMetre(ReadFile(Folder->filePath("a.bmp"))), qMakePair(3780u, 3780u));
    QCOMPARE(PngPixelsPerMetre(ReadFile(Folder->filePath("a.png"))), qMakePair(0u, 0u));
    Main->Settings.MPI = 72.0;  // the default: 144 pixels per inch at multiplier 2
    QCOMPARE(Main->ExportPixelsPerInch(), 144.0);
  }

  void cancelledExportWritesNothing() {
    Start();
    Export([&](QFileDialog& dialog) {
      dialog.setDirectory(Folder->path());
      dialog.selectFile(Folder->filePath("symbol"));
      dialog.reject();
    });
    QVERIFY(QDir(Folder->path()).isEmpty());
  }

  void exportThatCannotBeWrittenIsReported() {
    Start();
    const QString path = Folder->filePath("missing/symbol.BMP");
    TMessageWatcher messages;
    Export([&](QFileDialog& dialog) {
      dialog.selectFile(path);
      static_cast<QDialog&>(dialog).accept();  // the Save button
    });
    QTRY_COMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts[0].contains(QDir::toNativeSeparators(path)), qPrintable(messages.Texts[0]));
    QVERIFY2(messages.Texts[0].contains("No such file or directory"), qPrintable(messages.Texts[0]));
    QVERIFY(QDir(Folder->path()).isEmpty());

    // A folder standing where the file goes: reported, the folder kept.
    QVERIFY(QDir().mkpath(Folder->filePath("taken.BMP/inside")));
    QVERIFY(!Main->ExportSymbol(Folder->filePath("taken.BMP"), "BMP"));
    QTRY_COMPARE(messages.Texts.size(), 2);
    QVERIFY2(messages.Texts[1].contains(QDir::toNativeSeparators(Folder->filePath("taken.BMP"))),
             qPrintable(messages.Texts[1]));
    QVERIFY(QFileInfo(Folder->filePath("taken.BMP/inside")).isDir());
  }

  // ---- Page setup ---------------------------------------------------------

  void pageSetupWorksOnTheRunsPrinter() {
    Start();
    QPrinter* printer = &Main->Printer();
    QPrinter* shown = nullptr;
    WhenModal([&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      shown = dialog->printer();
      dialog->reject();
    });
    QVERIFY(Main->PageSetup1->isEnabled());
    Main->PageSetup1->trigger();
    QCOMPARE(shown, printer);
    QCOMPARE(&Main->Printer(), printer);
  }

  // ---- Print dialog -------------------------------------------------------

  void printDialogShowsTheSettings_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("mpi");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<int>("checked");  // tag of the checked button
    QTest::addColumn<QString>("mpiText");
    QTest::addColumn<QString>("offsetXText");
    QTest::newRow("defaults") << QLocale::c() << 72.0 << 4 << 0.0 << 4 << "72" << "0";
    QTest::newRow("top left, fractions") << QLocale::c() << 150.5 << 0 << -12.5 << 0 << "150.5"
                                         << "-12.5";
    QTest::newRow("German number format") << QLocale(QLocale::German, QLocale::Germany) << 1234.5
                                          << 8 << -12.5 << 8 << "1234,5" << "-12,5";
    QTest::newRow("stored 9: centre shown") << QLocale::c() << 72.0 << 9 << 0.0 << 4 << "72"
                                            << "0";
  }
  void printDialogShowsTheSettings() {
    QFETCH(QLocale, locale);
    QFETCH(double, mpi);
    QFETCH(int, position);
    QFETCH(double, offsetX);
    QFETCH(int, checked);
    QFETCH(QString, mpiText);
    QFETCH(QString, offsetXText);
    Start();
    QLocale::setDefault(locale);
    Main->Settings.MPI = mpi;
    Main->Settings.PrPosition = position;
    Main->Settings.PrOffsetX = offsetX;
    Main->Settings.PrOffsetY = 0.1;
    const SPrintSettings before = PrintSettings();
    Print([&](TForm3& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Print"));
      QCOMPARE(dialog.size(), QSize(650, 213));  // the printed size to the right
      QCOMPARE(dialog.LabeledEdit1->text(), mpiText);
      QCOMPARE(dialog.LabeledEdit2->text(), offsetXText);
      QCOMPARE(dialog.LabeledEdit3->text(),
               QString(locale.decimalPoint() == u',' ? "0,1" : "0.1"));
      QCOMPARE(dialog.SelectedPosition, position);
      QCOMPARE(dialog.focusWidget(), dialog.LabeledEdit1);
      QVERIFY(dialog.Button1->isDefault());
      constexpr int kPlaces[3] = {8, 69, 128};
      for (int tag = 0; tag < 9; ++tag) {
        QRadioButton* button = dialog.RadioButton[tag];
        QCOMPARE(button->objectName(), QStringLiteral("RadioButton%1").arg(tag + 1));
        QCOMPARE(button->property("Tag").toInt(), tag);
        QCOMPARE(button->parentWidget(), static_cast<QWidget*>(dialog.Panel1));
        QCOMPARE(button->pos(), QPoint(kPlaces[tag % 3], kPlaces[tag / 3]));
        QCOMPARE(button->isChecked(), tag == checked);
      }
      // A click selects that position, also on the button already checked;
      // Cancel after editing keeps every member.
      QTest::mouseClick(dialog.RadioButton[checked], Qt::LeftButton);
      QCOMPARE(dialog.SelectedPosition, checked);
      QTest::mouseClick(dialog.RadioButton[2], Qt::LeftButton);
      QCOMPARE(dialog.SelectedPosition, 2);
      dialog.LabeledEdit1->setText("300");
      dialog.LabeledEdit2->setText("5");
      QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    QVERIFY(!Form3);
    QVERIFY(PrintSettings() == before);
  }

  // Minimising and restoring the print dialog keeps what was typed and the
  // position clicked.
  void restoreKeepsThePrintDialogEntries() {
    Start();
    Print([](TForm3& dialog) {
      QTest::mouseClick(dialog.RadioButton[6], Qt::LeftButton);
      dialog.LabeledEdit1->setText("150");
      dialog.LabeledEdit2->setText("3");
      dialog.LabeledEdit3->setText("-4");
      dialog.showMinimized();
      QTRY_VERIFY_WITH_TIMEOUT(dialog.isMinimized(), 5000);
      dialog.showNormal();
      QTRY_VERIFY_WITH_TIMEOUT(!dialog.isMinimized(), 5000);
      QCOMPARE(dialog.LabeledEdit1->text(), QStringLiteral("150"));
      QCOMPARE(dialog.LabeledEdit2->text(), QStringLiteral("3"));
      QCOMPARE(dialog.LabeledEdit3->text(), QStringLiteral("-4"));
      QCOMPARE(dialog.SelectedPosition, 6);
      QVERIFY(dialog.RadioButton[6]->isChecked());
      dialog.reject();
    });
  }

  // Tab: the density, the size, the offsets, the checked position,
  // Preview..., Print, Cancel.
  void tabOrderOfThePrintDialog() {
    Start();
    Main->Settings.PrPosition = 6;
    QStringList order;
    Print([&](TForm3& dialog) {
      order = TabWalk(dialog, 9);
      dialog.reject();
    });
    QCOMPARE(order, (QStringList{"LabeledEdit1", "LabeledEdit4", "LabeledEdit2", "LabeledEdit3", "RadioButton7",
                                 "Button3", "Button1", "Button2", "LabeledEdit1"}));
  }

  // Each label of the print dialog names its field with
  // a mnemonic; "Print position" goes to the checked position, leaving it.
  // (The printed size in words, Label3, names no field.)
  void printDialogMnemonicsFocusTheirFields() {
    Start();
    Main->Settings.PrPosition = 6;
    QStringList missing;
    Print([&](TForm3& dialog) {
      struct SKey {
        Qt::Key Key;
        QWidget* Field;
      } keys[] = {{Qt::Key_M, dialog.LabeledEdit1}, {Qt::Key_F, dialog.LabeledEdit2},
                  {Qt::Key_X, dialog.LabeledEdit2}, {Qt::Key_Y, dialog.LabeledEdit3},
                  {Qt::Key_O, dialog.RadioButton[6]}, {Qt::Key_S, dialog.LabeledEdit4}};
      dialog.activateWindow();
      QTRY_VERIFY(dialog.isActiveWindow());
      for (const SKey& key : keys) {
        dialog.LabeledEdit3->setFocus();
        if (key.Field == dialog.LabeledEdit3) dialog.LabeledEdit1->setFocus();
        QTest::keyClick(&dialog, key.Key, Qt::AltModifier);
        if (QApplication::focusWidget() != key.Field)
          missing << QStringLiteral("Alt+%1 focused %2").arg(QKeySequence(key.Key).toString())
                         .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                          : QStringLiteral("nothing"));
      }
      QTest::qWait(300);  // the label's animated click ends
      if (!dialog.RadioButton[6]->isChecked() || dialog.SelectedPosition != 6)
        missing << "the position changed";
      for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label != dialog.Label3 && (!label->text().contains(u'&') || !label->buddy()))
          missing << label->text();
      QCOMPARE(dialog.Button1->text(), QStringLiteral("&Print"));
      QCOMPARE(dialog.Button3->text(), QStringLiteral("Pre&view..."));
      dialog.reject();
    });
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join("; ")));
  }

  void refusedEntriesKeepTheDialogOpen_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("offsetY");
    QTest::addColumn<QString>("message");  // a part of it
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString notANumber = kNotANumberJa;
    QTest::newRow("letters") << QLocale::c() << "abc" << "0" << notANumber;
    QTest::newRow("empty offset") << QLocale::c() << "72" << "" << notANumber;
    QTest::newRow("infinity") << QLocale::c() << "inf" << "0" << notANumber;
    QTest::newRow("point in German") << german << "72" << "1.5" << notANumber;
    QTest::newRow("zero density") << QLocale::c() << "0" << "0" << "greater than 0";
    QTest::newRow("negative density") << german << "-72,5" << "0" << "greater than 0";
    QTest::newRow("module below one dot") << QLocale::c() << "601" << "0" << "at most 600";
    QTest::newRow("offset beyond the printer") << QLocale::c() << "72" << "1e300" << "too far";
  }
  void refusedEntriesKeepTheDialogOpen() {
    QFETCH(QLocale, locale);
    QFETCH(QString, density);
    QFETCH(QString, offsetY);
    QFETCH(QString, message);
    Start();
    const QString pdf = Folder->filePath("page.pdf");
    UsePdfPrinter(pdf);
    QLocale::setDefault(locale);
    const SPrintSettings before = PrintSettings();
    TMessageWatcher messages;
    bool stayedOpen = false;
    Print([&](TForm3& dialog) {
      QTest::mouseClick(dialog.RadioButton[0], Qt::LeftButton);
      dialog.LabeledEdit1->setText(density);
      dialog.LabeledEdit3->setText(offsetY);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      stayedOpen = dialog.isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts[0].contains(message), qPrintable(messages.Texts[0]));
    QVERIFY(PrintSettings() == before);
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(!QApplication::overrideCursor());
  }

  void printerFailureIsReportedAndWritesNothingBack_data() {
    QTest::addColumn<QString>("file");     // the PDF printer's output file, in the test's folder
    QTest::addColumn<QString>("message");  // a part of the message
    QTest::newRow("folder missing") << "missing/page.pdf" << "missing/page.pdf";
    QTest::newRow("no printer, no file") << "" << "Page Setup";
  }
  void printerFailureIsReportedAndWritesNothingBack() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    Start();
    const QString pdf = file.isEmpty() ? QString() : Folder->filePath(file);
    UsePdfPrinter(pdf);
    const SPrintSettings before = PrintSettings();
    TMessageWatcher messages;
    bool stayedOpen = false;
    Print([&](TForm3& dialog) {
      QTest::mouseClick(dialog.RadioButton[8], Qt::LeftButton);
      dialog.LabeledEdit1->setText("100");
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      stayedOpen = dialog.isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts[0].contains(message), qPrintable(messages.Texts[0]));
    QCOMPARE(messages.UnderWaitCursor, QList<bool>{false});
    QVERIFY(PrintSettings() == before);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(QDir(Folder->path()).isEmpty());
  }

  // A job that failed leaves the run's printer as it was, and the output
  // file chosen in Page Setup is the one the next job writes: Page Setup
  // picks "Print to File (PDF)" with a file name, and the page written there
  // scans. (The name Page Setup proposes by itself is a folder under the
  // offscreen platform; under X it is <folder>/Squarewise.pdf.)
  void pageSetupFileIsWrittenAfterAFailedJob_data() {
    QTest::addColumn<bool>("failFirst");
    QTest::newRow("after a failed job") << true;
    QTest::newRow("first job") << false;
  }
  void pageSetupFileIsWrittenAfterAFailedJob() {
    QFETCH(bool, failFirst);
    Start();
    Encode("Squarewise", 0, 2, 2);
    TMessageWatcher messages;
    auto printAt100 = [this] {
      Print([](TForm3& dialog) {
        dialog.LabeledEdit1->setText("100");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        if (dialog.isVisible()) dialog.reject();
      });
    };
    if (failFirst) {
      // No printer and no output file: the job cannot start.
      UsePdfPrinter(QString());
      printAt100();
      QCOMPARE(messages.Texts.size(), 1);
      QVERIFY2(messages.Texts[0].contains("Page Setup"), qPrintable(messages.Texts[0]));
      QCOMPARE(Main->Printer().printerState(), QPrinter::Idle);
    }

    const QString typed = Folder->filePath("chosen.pdf");
    QString shown;
    bool accepted = false;
    WhenModal([&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* printers = dialog->findChild<QComboBox*>("printers");
      auto* filename = dialog->findChild<QLineEdit*>("filename");
      QVERIFY(printers && filename);
      const int toFile = printers->findText("Print to File (PDF)");
      QVERIFY(toFile >= 0);
      printers->setCurrentIndex(toFile);
      filename->setText(typed);
      shown = filename->text();
      dialog->accept();
      accepted = true;
    });
    Main->PageSetup1->trigger();
    QVERIFY(accepted);
    QFile::remove(shown);

    printAt100();
    QCOMPARE(messages.Texts.size(), failFirst ? 1 : 0);
    QVERIFY2(QFileInfo::exists(shown), qPrintable("nothing written at " + shown));
    QCOMPARE(Main->Settings.MPI, 100.0);
    QString reason;
    const QString prefix = Folder->filePath("chosen");
    // 300 dpi: 3 dots a module, and a page of the default size that QImage
    // still loads.
    const QImage page = RasterisePdf(shown, prefix, 300, reason);
    QFile::remove(shown);
    QVERIFY2(!page.isNull(), qPrintable(reason));
    const QRect dark = DarkBounds(page);
    const int quiet = 4 * 300 / 100;
    const SDecoded decoded = DecodeImage(page.copy(dark.adjusted(-quiet, -quiet, quiet, quiet)));
    QVERIFY(decoded.Ok);
    QCOMPARE(QByteArray::fromStdString(decoded.Bytes), QByteArray("Squarewise"));
  }

  // The real job: the dialog prints to a PDF file, pdftoppm rasterises it
  // at the printer's resolution, the dots are compared with the layout, and
  // zxing-cpp and zbarimg read the bare page, where a module that is not a
  // whole number of dots must still meet its neighbours without a gap.
  void printedPageHasTheDotsAndScans_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("offsetX");
    QTest::addColumn<QString>("offsetY");
    QTest::addColumn<QRect>("firstModule");  // dots of module (0, 0); empty for a blank page
    QTest::addColumn<QRect>("darkBounds");   // all dark dots of the page
    // Version 1 at 72 modules per inch and 600 dpi: 8.33 dots a module,
    // columns 0, 1, 2 at dots 33..40, 41..49, 50..57; module column 20 at
    // 200..207 ends the dark dots.
    QTest::newRow("top left, 72/inch, 600 dpi")
        << QLocale::c() << "Squarewise" << 2 << 600 << 0 << "72" << "0" << "0"
        << QRect(QPoint(33, 33), QPoint(40, 40)) << QRect(QPoint(33, 33), QPoint(207, 207));
    // Centre of 4800 x 6600: left 2279, top 3179; 10 mm = 236 dots right,
    // -5,5 mm = -129 dots up.
    QTest::newRow("centre, offsets, German, 72/inch, 600 dpi")
        << QLocale(QLocale::German, QLocale::Germany) << "Squarewise" << 2 << 600 << 4 << "72"
        << "10" << "-5,5" << QRect(QPoint(2548, 3083), QPoint(2555, 3090))
        << QRect(QPoint(2548, 3083), QPoint(2722, 3257));
    // Bottom right at 40 modules per inch (15 dots a module): the quiet
    // zone's outer edge on the page's edges.
    QTest::newRow("bottom right, 40/inch, 600 dpi")
        << QLocale::c() << "HELLO 2" << 2 << 600 << 8 << "40" << "0" << "0"
        << QRect(QPoint(4800 - 29 * 15 + 60, 6600 - 29 * 15 + 60), QSize(15, 15))
        << QRect(QPoint(4800 - 29 * 15 + 60, 6600 - 29 * 15 + 60), QSize(21 * 15, 21 * 15));
    // 300 dpi: 40/inch is 7.5 dots a module (column 0 at 30..36, column 20
    // ends at 186), 72/inch 4.17 dots (16..19, ends at 103).
    QTest::newRow("top left, 40/inch, 300 dpi")
        << QLocale::c() << "Squarewise" << 2 << 300 << 0 << "40" << "0" << "0"
        << QRect(QPoint(30, 30), QPoint(36, 36)) << QRect(QPoint(30, 30), QPoint(186, 186));
    QTest::newRow("top left, 72/inch, 300 dpi")
        << QLocale::c() << "HELLO 2" << 1 << 300 << 0 << "72" << "0" << "0"
        << QRect(QPoint(16, 16), QPoint(19, 19)) << QRect(QPoint(16, 16), QPoint(103, 103));
    // 1200 dpi: 72/inch is 16.67 dots a module (66..82, ends at 415),
    // 100/inch 12 dots (48..59, ends at 299).
    QTest::newRow("top left, 72/inch, 1200 dpi")
        << QLocale::c() << "Squarewise" << 2 << 1200 << 0 << "72" << "0" << "0"
        << QRect(QPoint(66, 66), QPoint(82, 82)) << QRect(QPoint(66, 66), QPoint(415, 415));
    QTest::newRow("top left, 100/inch, 1200 dpi")
        << QLocale::c() << "Squarewise" << 3 << 1200 << 0 << "100" << "0" << "0"
        << QRect(QPoint(48, 48), QPoint(59, 59)) << QRect(QPoint(48, 48), QPoint(299, 299));
    QTest::newRow("failed encoding: blank page")
        << QLocale::c() << QString(1300, u'x') << 4 << 600 << 0 << "72" << "0" << "0" << QRect()
        << QRect();
  }
  void printedPageHasTheDotsAndScans() {
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(int, dpi);
    QFETCH(int, position);
    QFETCH(QString, density);
    QFETCH(QString, offsetX);
    QFETCH(QString, offsetY);
    QFETCH(QRect, firstModule);
    QFETCH(QRect, darkBounds);
    Start();
    Encode(text, 0, level, 2);
    const QString pdf = Folder->filePath("page.pdf");
    UsePdfPrinter(pdf, dpi);
    QLocale::setDefault(locale);
    TMessageWatcher messages;
    Print([&](TForm3& dialog) {
      QTest::mouseClick(dialog.RadioButton[position], Qt::LeftButton);
      dialog.LabeledEdit1->setText(density);
      dialog.LabeledEdit2->setText(offsetX);
      dialog.LabeledEdit3->setText(offsetY);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QVERIFY(!Form3);
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join('\n')));
    QVERIFY(!QApplication::overrideCursor());
    // Written back after the job.
    QCOMPARE(Main->Settings.PrPosition, position);
    QCOMPARE(Main->Settings.MPI, locale.toDouble(density));
    QCOMPARE(Main->Settings.PrOffsetX, locale.toDouble(offsetX));
    QCOMPARE(Main->Settings.PrOffsetY, locale.toDouble(offsetY));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(pdfInfo.contains(QRegularExpression("Title: +Squarewise\n")), qPrintable(pdfInfo));
    QVERIFY2(pdfInfo.contains(QRegularExpression("Pages: +1\n")), qPrintable(pdfInfo));

    QString reason;
    const QString prefix = Folder->filePath("page");
    const QImage page = RasterisePdf(pdf, prefix, dpi, reason);
    QVERIFY2(!page.isNull(), qPrintable(reason));
    QCOMPARE(page.size(), QSize(4800, 6600));
    QCOMPARE(DarkBounds(page), darkBounds);
    if (firstModule.isValid()) {
      // The first module's dots exactly: dark inside, blank on each side.
      for (int y = firstModule.top(); y <= firstModule.bottom(); ++y)
        for (int x = firstModule.left(); x <= firstModule.right(); ++x)
          QVERIFY2(Dark(page, x, y), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
      QVERIFY(!Dark(page, firstModule.left() - 1, firstModule.top()));
      QVERIFY(!Dark(page, firstModule.left(), firstModule.top() - 1));
      // The finder pattern's top row and left column are seven dark
      // modules in a row: one unbroken run of dark dots each way.
      const int width = int(std::lround(7 * double(dpi) / locale.toDouble(density)));
      for (int i = 0; i < width - 1; ++i) {
        QVERIFY2(Dark(page, firstModule.left() + i, firstModule.top()),
                 qPrintable(QStringLiteral("blank dot %1 across the finder's top row").arg(i)));
        QVERIFY2(Dark(page, firstModule.left(), firstModule.top() + i),
                 qPrintable(QStringLiteral("blank dot %1 down the finder's left column").arg(i)));
      }
    }

    // Every dot as the layout places the dark modules.
    SPrintRequest request;
    request.ResolutionX = request.ResolutionY = dpi;
    request.PageWidth = 4800;
    request.PageHeight = 6600;
    int mode = 0, version = 0, n = 0;
    Main->QRPattern->GetQRModeSize(mode, version, n);
    request.ModuleCount = n;
    request.Density = Main->Settings.MPI;
    request.Position = position;
    request.OffsetX = Main->Settings.PrOffsetX;
    request.OffsetY = Main->Settings.PrOffsetY;
    SPrintLayout layout;
    QCOMPARE(ComputePrintLayout(request, layout), TPrintLayoutResult::Ok);
    const QString difference =
        FirstDifference(page, PageByRects(page.size(), DarkModuleDotRects(layout, *Main->QRPattern)));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // The bare page scans: zxing-cpp, not trying hard, and zbarimg get the
    // symbol with its quiet zone cut from the raster, dots unchanged.
    const QByteArray expected = firstModule.isValid() ? text.toLatin1() : QByteArray();
    const int quiet = int(std::ceil(4 * layout.ModuleWidth));
    const QRect symbol = darkBounds.adjusted(-quiet, -quiet, quiet, quiet) & page.rect();
    const QImage bare = page.copy(symbol.isValid() ? symbol : page.rect());
    const SDecoded decoded = DecodeImage(bare);
    QCOMPARE(decoded.Ok, firstModule.isValid());
    QCOMPARE(QByteArray::fromStdString(decoded.Bytes), expected);
    const QString cut = prefix + QStringLiteral("-symbol.pgm");
    QVERIFY(bare.save(cut, "PGM"));
    QCOMPARE(Zbar(cut), expected);
  }
  // ---- Print preview ------------------------------------------------------

  // File > Print Preview... shows the page of the main window's settings on
  // the run's printer. Its page painted by the function the preview calls
  // (onto a PDF printer set up as the run's) and the page printed from the
  // preview both equal, dot for dot at 300 dpi, the page Print then writes
  // on the same printer; the settings stay as they were.
  void printPreviewIsThePrintedPage() {
    Start();
    Encode("Squarewise", 0, 2, 2);
    UseLetterPdf(Main->Printer(), Folder->filePath("unused.pdf"));
    Main->Settings.MPI = 40.0;  // 7.5 dots a module
    Main->Settings.PrPosition = 4;
    Main->Settings.PrOffsetX = 10.0;
    Main->Settings.PrOffsetY = -5.5;
    const SPrintSettings before = PrintSettings();

    const QString painted = Folder->filePath("painted.pdf");
    const QString fromPreview = Folder->filePath("preview.pdf");
    bool shown = false;
    WhenModal([&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      QVERIFY(preview);
      QPrinter other(QPrinter::HighResolution);
      UseLetterPdf(other, painted);
      emit preview->paintRequested(&other);
      PrintFromPreview(fromPreview);
      shown = true;
    });
    Main->PrintPreview1->trigger();
    QVERIFY(shown);
    QVERIFY(PrintSettings() == before);

    const QString printed = Folder->filePath("printed.pdf");
    Main->Printer().setOutputFileName(printed);
    Print([](TForm3& dialog) { QTest::mouseClick(dialog.Button1, Qt::LeftButton); });
    QVERIFY(!Form3);
    QVERIFY(PrintSettings() == before);

    const QImage want = Page300(printed);
    QCOMPARE(want.size(), QSize(2550, 3300));
    QVERIFY(!DarkBounds(want).isEmpty());
    for (const QString& pdf : {painted, fromPreview}) {
      const QString difference = FirstDifference(Page300(pdf), want);
      QVERIFY2(difference.isEmpty(), qPrintable(QFileInfo(pdf).fileName() + ": " + difference));
    }
  }

  // "Preview..." in the print dialog shows the entries as they stand;
  // closing the preview changes no setting and keeps the dialog open;
  // printing from it is the job Print runs: the dots of the layout of those
  // entries, the settings written back and the dialog closed.
  void printDialogPreviewUsesItsEntries() {
    Start();
    Encode("HELLO 2", 0, 2, 2);
    const QString pdf = Folder->filePath("preview.pdf");
    UseLetterPdf(Main->Printer(), Folder->filePath("unused.pdf"));
    const SPrintSettings before = PrintSettings();
    bool closedPreview = false, printedPreview = false;
    Print([&](TForm3& dialog) {
      QTest::mouseClick(dialog.RadioButton[8], Qt::LeftButton);
      dialog.LabeledEdit1->setText("40");
      dialog.LabeledEdit2->setText("-3");
      dialog.LabeledEdit3->setText("0");
      WhenModal([&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        QVERIFY(preview);
        QCOMPARE(preview->findChild<QPrintPreviewWidget*>()->pageCount(), 1);
        closedPreview = true;  // WhenModal closes it
      });
      QTest::mouseClick(dialog.Button3, Qt::LeftButton);
      QVERIFY(dialog.isVisible());
      QVERIFY(PrintSettings() == before);
      QVERIFY(!QFileInfo::exists(pdf));

      WhenModal([&] {
        PrintFromPreview(pdf);
        printedPreview = true;
      });
      QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    });
    QVERIFY(closedPreview && printedPreview);
    QVERIFY(!Form3);
    QVERIFY(PrintSettings() == (SPrintSettings{40.0, 8, -3.0, 0.0}));

    SPrintLayout layout;
    QString error;
    QVERIFY(LayOutPrintPage(Main->Printer(), Main->QRPattern.get(),
                            SPrintEntries{40.0, 8, -3.0, 0.0}, layout, error));
    const QImage page = Page300(pdf);
    const QString difference =
        FirstDifference(page, PageByRects(page.size(), DarkModuleDotRects(layout, *Main->QRPattern)));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(!DarkBounds(page).isEmpty());
  }

  // ---- Keys on the dialogs' buttons -------------------------

  // Enter and Space on the focused control of the data entry and print
  // dialogs: a focused push button takes the key itself; Enter anywhere
  // else presses the default button (OK, Print). A print job starts only
  // for Print.
  void keysOnTheFocusedControl_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");  // accepted, rejected, preview, printed
    const int enter = Qt::Key_Return, keypad = Qt::Key_Enter, space = Qt::Key_Space;
    QTest::newRow("data, text, Enter") << "data" << "LabeledEdit1" << enter << "accepted";
    QTest::newRow("data, multiplier, keypad Enter") << "data" << "LabeledEdit2" << keypad << "accepted";
    QTest::newRow("data, radio Q, Enter") << "data" << "RadioButton3" << enter << "accepted";
    QTest::newRow("data, OK, Enter") << "data" << "Button1" << enter << "accepted";
    QTest::newRow("data, OK, Space") << "data" << "Button1" << space << "accepted";
    QTest::newRow("data, Cancel, Enter") << "data" << "Button2" << enter << "rejected";
    QTest::newRow("data, Cancel, keypad Enter") << "data" << "Button2" << keypad << "rejected";
    QTest::newRow("data, Cancel, Space") << "data" << "Button2" << space << "rejected";
    QTest::newRow("print, density, Enter") << "print" << "LabeledEdit1" << enter << "printed";
    QTest::newRow("print, position, Enter") << "print" << "RadioButton1" << enter << "printed";
    QTest::newRow("print, Print, Enter") << "print" << "Button1" << enter << "printed";
    QTest::newRow("print, Print, Space") << "print" << "Button1" << space << "printed";
    QTest::newRow("print, Cancel, Enter") << "print" << "Button2" << enter << "rejected";
    QTest::newRow("print, Cancel, Space") << "print" << "Button2" << space << "rejected";
    QTest::newRow("print, Preview, Enter") << "print" << "Button3" << enter << "preview";
    QTest::newRow("print, Preview, keypad Enter") << "print" << "Button3" << keypad << "preview";
    QTest::newRow("print, Preview, Space") << "print" << "Button3" << space << "preview";
  }
  void keysOnTheFocusedControl() {
    QFETCH(QString, dialog);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    Start();
    const QString pdf = Folder->filePath("job.pdf");
    UsePdfPrinter(pdf);
    bool stayedOpen = false, previewShown = false;
    // The preview, if one opens, is noted and closed.
    QTimer previewWatch;
    connect(&previewWatch, &QTimer::timeout, [&] {
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
        previewShown = true;
        preview->reject();
      }
    });
    previewWatch.start(10);
    auto press = [&](QDialog& shown) {
      auto* target = shown.findChild<QWidget*>(focus);
      QVERIFY(target);
      shown.activateWindow();
      target->setFocus(Qt::TabFocusReason);
      QTRY_COMPARE(QApplication::focusWidget(), target);
      QTest::keyClick(target, Qt::Key(key));
      stayedOpen = shown.isVisible();
      if (stayedOpen) shown.reject();
    };
    if (dialog == "data") {
      SetDataThen([&](TForm2& shown) {
        shown.LabeledEdit1->setText("changed");
        press(shown);
      });
      QCOMPARE(Main->Settings.Data, outcome == "accepted" ? QStringLiteral("changed") : QStringLiteral("Squarewise"));
      QCOMPARE(stayedOpen, false);
    } else {
      Print([&](TForm3& shown) {
        shown.LabeledEdit1->setText("100");
        press(shown);
      });
      QCOMPARE(previewShown, outcome == "preview");
      QCOMPARE(QFileInfo::exists(pdf), outcome == "printed");
      QCOMPARE(Main->Settings.MPI, outcome == "printed" ? 100.0 : 72.0);
      // After the preview the dialog was still open; otherwise it closed.
      QCOMPARE(stayedOpen, outcome == "preview");
    }
  }

  // Page Setup chooses the printer and paper: its confirm button says OK,
  // and confirming keeps the choice and prints nothing.
  void pageSetupConfirmsWithOkAndPrintsNothing() {
    Start();
    const QString typed = Folder->filePath("chosen.pdf");
    QString okText;
    WhenModal([&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Page Setup"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QVERIFY(buttons);
      QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
      QVERIFY(ok && ok->isVisible());
      okText = ok->text();
      for (QAbstractButton* button : buttons->buttons())
        QVERIFY2(!button->text().remove(u'&').contains("Print"), qPrintable(button->text()));
      auto* printers = dialog->findChild<QComboBox*>("printers");
      auto* filename = dialog->findChild<QLineEdit*>("filename");
      QVERIFY(printers && filename);
      printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
      filename->setText(typed);
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    Main->PageSetup1->trigger();
    QCOMPARE(okText.remove(u'&'), QStringLiteral("OK"));
    QCOMPARE(Main->Printer().outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(Main->Printer().outputFileName(), typed);
    QCOMPARE(Main->Printer().printerState(), QPrinter::Idle);
    QVERIFY(!QFileInfo::exists(typed));
    QCOMPARE(QDir(Folder->path()).entryList(QDir::Files), QStringList());
  }

  // An existing PDF is replaced only after a question
  // whose default is No; declined, the file is kept and the dialog stays
  // open; after printing, the status bar names the file.
  void existingPdfIsKeptWhenTheUserDeclines() {
    Start();
    const QString pdf = Folder->filePath("Squarewise.pdf");
    WriteFile(pdf, "the user's own PDF");
    UsePdfPrinter(pdf);
    bool stayedOpen = false;
    {
      TMessageWatcher messages(QMessageBox::No);
      Print([&](TForm3& dialog) {
        dialog.LabeledEdit1->setText("100");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        stayedOpen = dialog.isVisible();
        if (stayedOpen) dialog.reject();
      });
      QCOMPARE(messages.Texts.size(), 1);
      QVERIFY2(messages.Texts[0].contains(QDir::toNativeSeparators(pdf)), qPrintable(messages.Texts[0]));
    }
    QVERIFY(stayedOpen);
    QCOMPARE(ReadFile(pdf), QByteArray("the user's own PDF"));
    QCOMPARE(Main->Settings.MPI, 72.0);
    {
      TMessageWatcher messages(QMessageBox::Yes);
      Print([&](TForm3& dialog) {
        dialog.LabeledEdit1->setText("100");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        if (dialog.isVisible()) dialog.reject();
      });
      QCOMPARE(messages.Texts.size(), 1);
    }
    QVERIFY(ReadFile(pdf).startsWith("%PDF"));
    QCOMPARE(Main->Settings.MPI, 100.0);
    QVERIFY2(Main->StatusBar1->currentMessage().contains(QDir::toNativeSeparators(pdf)),
             qPrintable(Main->StatusBar1->currentMessage()));
  }

  void proposedPdfNameIsUnused() {
    QTemporaryDir dir;
    QCOMPARE(UnusedFileName(dir.path(), "Squarewise", "pdf"), dir.filePath("Squarewise.pdf"));
    WriteFile(dir.filePath("Squarewise.pdf"), "1");
    QCOMPARE(UnusedFileName(dir.path(), "Squarewise", "pdf"), dir.filePath("Squarewise-2.pdf"));
    WriteFile(dir.filePath("Squarewise-2.pdf"), "2");
    QCOMPARE(UnusedFileName(dir.path(), "Squarewise", "pdf"), dir.filePath("Squarewise-3.pdf"));
  }

  // A symbol that would be cut asks first, saying how
  // much and where; going back (the default) prints nothing and keeps the
  // dialog open; "Print anyway" prints. The words come from OverhangText.
  void symbolOffThePageAsksBeforePrinting() {
    Start();
    const QString pdf = Folder->filePath("cut.pdf");
    UsePdfPrinter(pdf);
    auto print = [&](QMessageBox::StandardButton answer, QStringList& texts, bool& stayedOpen) {
      TMessageWatcher messages(answer);
      Print([&](TForm3& dialog) {
        QTest::mouseClick(dialog.RadioButton[8], Qt::LeftButton);
        dialog.LabeledEdit1->setText("150");
        dialog.LabeledEdit2->setText("10");
        dialog.LabeledEdit3->setText("10");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        stayedOpen = dialog.isVisible();
        if (stayedOpen) dialog.reject();
      });
      texts = messages.Texts;
    };
    QStringList texts;
    bool stayedOpen = false;
    print(QMessageBox::No, texts, stayedOpen);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains("cut by up to 10 mm at the right and bottom edges"), qPrintable(texts[0]));
    QVERIFY(stayedOpen);
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(Main->Settings.MPI, 72.0);
    print(QMessageBox::Yes, texts, stayedOpen);
    QCOMPARE(texts.size(), 1);
    QVERIFY(!stayedOpen);
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(Main->Settings.MPI, 150.0);
    // The preview asks the same before it opens.
    TMessageWatcher messages(QMessageBox::No);
    Main->PrintPreview1->trigger();
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(messages.Texts[0].contains("would be cut"));
  }

  // A density the layout refuses opens no preview; the message is Print's.
  void refusedDensityOpensNoPreview() {
    Start();
    UsePdfPrinter(Folder->filePath("none.pdf"));
    Main->Settings.MPI = 0.0;
    TMessageWatcher messages;
    Main->PrintPreview1->trigger();
    QTRY_COMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts[0].contains("greater than 0"), qPrintable(messages.Texts[0]));
  }
};

int RunOutputTests(int argc, char** argv) {
  TestOutputs outputs;
  return QTest::qExec(&outputs, argc, argv);
}

#include "OutputWindowTest.moc"
