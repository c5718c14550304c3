// Helpers of the window tests: a private Documents folder's settings path,
// the paint box as an image and the image by the per-pixel rule, answering
// message boxes and acting inside modal dialogs, decoding an image.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "DataEntryForm.h"
#include "Decode.h"
#include "MainForm.h"
#include "QRPattern.h"
#include "Translation.h"

// The data entry and print dialogs' refusals of the design, which the
// window tests see in Japanese: each message begins with them and goes on
// with the figures of the case.
const QString kVersionTooSmallJa = QStringLiteral("指定された型番ではデータが収まりません！");
const QString kTooLongJa = QStringLiteral("指定されたデータは長すぎてQRコードでは表わせません！");
const QString kNotANumberJa = QStringLiteral("入力は数値でなければなりません！");

// The Japanese translation as the window tests use it: every text of the
// program that a window asks for while it is installed is noted when the
// translation does not hold it. Qt's own texts (contexts that begin with
// "Q") are not the program's and are not noted.
class TCheckedTranslation : public QTranslator {
public:
  bool Load() { return LoadTranslation(Japanese, ELanguage::Japanese); }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    const QString text = Japanese.translate(context, source, disambiguation, n);
    if (text.isEmpty() && source && *source && context && *context != 'Q')
      Missing.insert(QString::fromUtf8(context) + QStringLiteral(": ") + QString::fromUtf8(source));
    return text;
  }
  bool isEmpty() const override { return false; }
  mutable QSet<QString> Missing;

private:
  QTranslator Japanese;
};

// Sets the main window's text, version, level and multiplier and encodes
// them as the data entry dialog's OK does, without the dialog.
inline void EncodeOn(TForm1& main, const QString& text, int version, int level, int multiplier) {
  main.Settings.Data = text;
  main.Settings.QRVersion = version;
  main.Settings.ECQuality = level;
  main.Settings.Multiplier = multiplier;
  main.QRPattern->CreateQRPattern(text.toStdU16String(), 0, version, level);
  main.RefreshSymbol();
}

// The printer writing a PDF file at dpi dots per inch on a page of
// 4800 x 6600 dots without margins (8 x 11 inches at 600 dpi).
inline void UsePdfPrinter(QPrinter& printer, const QString& file, int dpi = 600) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(dpi);
  printer.setPageSize(QPageSize(QSizeF(4800.0 / dpi, 6600.0 / dpi), QPageSize::Inch));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QCOMPARE(printer.width(), 4800);
  QCOMPARE(printer.height(), 6600);
}

inline QString SettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
         QStringLiteral("/Squarewise/config.txt");
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes main a shown main window, known as Form1, started from the
// settings file given (none when empty) with the system's code page taken
// as codePage, so that no result depends on the locale.
inline void StartMainWindow(std::unique_ptr<TForm1>& main, int codePage,
                            const QByteArray& settingsFile = QByteArray()) {
  QFile::remove(SettingsPath());
  if (!settingsFile.isEmpty()) WriteFile(SettingsPath(), settingsFile);
  main = std::make_unique<TForm1>();
  main->CodePage = codePage;
  Form1 = main.get();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  QVERIFY(main->QRPattern);
}

// Closes and releases the main window of a test, if any.
inline void CloseMainWindow(std::unique_ptr<TForm1>& main) {
  if (main) main->close();
  main.reset();
  Form1 = nullptr;
}

// The object names of the widgets that Tab visits in dialog, from its
// focus widget on, steps of them; stops early where nothing has the focus.
inline QStringList TabWalk(QWidget& dialog, int steps) {
  QStringList order;
  for (int i = 0; i < steps; ++i) {
    QWidget* focus = dialog.focusWidget();
    if (!focus) break;
    order.append(focus->objectName());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  return order;
}

inline QString StatusText(const TForm1& form) { return form.StatusPanel0->text(); }

// The paint box as it paints itself, as an 8-bit grey image.
inline QImage PaintBoxImage(TForm1& form) {
  return form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
}

// The image by the per-pixel rule: four white modules of quiet zone, then
// each module an m x m square, black when GetPixelData says dark.
inline QImage ImageByRule(const TQRPattern& pattern, int m) {
  int mode = 0, version = 0, n = 0;
  pattern.GetQRModeSize(mode, version, n);
  const int side = (n + 8) * m;
  QImage image(side, side, QImage::Format_Grayscale8);
  image.fill(255);
  for (int y = 0; y < n * m; ++y) {
    for (int x = 0; x < n * m; ++x) {
      int info = 0;
      if (pattern.GetPixelData(y / m, x / m, info)) image.setPixel(4 * m + x, 4 * m + y, qRgb(0, 0, 0));
    }
  }
  return image;
}

inline bool AllWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    if (std::any_of(line, line + image.width(), [](uchar v) { return v != 255; })) return false;
  }
  return true;
}

// Answers the message boxes that appear while a modal call runs: records
// each text, and whether the wait cursor was still shown over it, and
// presses OK (or the button given).
class TMessageWatcher : public QObject {
public:
  explicit TMessageWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok) {
    Watch([answer](QMessageBox* box) {
      if (QAbstractButton* button = box->button(answer))
        button->click();
      else
        box->done(answer);
    });
  }
  // Clicks the button captioned caption (mnemonic ampersands aside); a box
  // without one is closed as by Esc, and its text recorded all the same.
  explicit TMessageWatcher(const QString& caption) {
    Watch([caption](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) {
        if (QString(button->text()).remove(u'&') == caption) {
          button->click();
          return;
        }
      }
      box->reject();
    });
  }
  QStringList Texts;
  QList<bool> UnderWaitCursor;
  QList<QStringList> Buttons;  // the captions of each box's buttons, in the box's order

private:
  QTimer Timer;

  void Watch(std::function<void(QMessageBox*)> answer) {
    connect(&Timer, &QTimer::timeout, this, [this, answer] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // Marked on the box itself: a later box may take a deleted one's address.
        if (box && box->isVisible() && !box->property("answeredByTest").toBool()) {
          box->setProperty("answeredByTest", true);
          Texts.append(box->text());
          UnderWaitCursor.append(QApplication::overrideCursor() != nullptr);
          QStringList captions;
          for (QAbstractButton* button : box->buttons())
            captions.append(QString(button->text()).remove(u'&'));
          Buttons.append(captions);
          // A click, so that the static functions report the button.
          QTimer::singleShot(0, box, [box, answer] { answer(box); });
        }
      }
    });
    Timer.start(10);
  }
};

// Runs action once the next modal dialog's event loop is running. A check
// that fails inside action returns early: the dialog is then closed here so
// that the test fails instead of hanging.
inline void WhenModal(std::function<void()> action) {
  QTimer::singleShot(0, [action] {
    action();
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
}

// Chooses "Set Data..." of main and runs fill on the shown dialog.
inline void RunSetData(TForm1& main, std::function<void(TForm2&)> fill) {
  WhenModal([fill] {
    QVERIFY(Form2 && Form2->isVisible());
    fill(*Form2);
  });
  main.SetData1Click();
}

// What zbarimg, an independent decoder, reads from an image file: the raw
// bytes, or empty when it finds no symbol.
inline QByteArray Zbar(const QString& path) {
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {"--raw", "-q", "-Sbinary", path});
  if (!zbar.waitForFinished(60000) || zbar.exitCode() != 0) return QByteArray();
  return zbar.readAllStandardOutput();
}

// zxing-cpp reads an 8-bit image without row padding.
inline SDecoded DecodeImage(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<unsigned char> pixels;
  for (int y = 0; y < grey.height(); ++y)
    pixels.insert(pixels.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
  return DecodeGrey(pixels.data(), grey.width(), grey.height());
}

