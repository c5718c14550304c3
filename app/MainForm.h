// TForm1: the main window. It owns the encoder of the run, holds the user's
// settings as one SSettings, draws the symbol with a status line and
// dispatches the menu. Each dialog gets its part of the settings by value
// and gives back the new values on OK, which the main window keeps.
#pragma once

#include <memory>

#include <QMainWindow>
#include <QString>

#include "SettingsFile.h"

class QAction;
class QFileDialog;
class QLabel;
class QPrinter;
class QScrollArea;
class QStatusBar;
class TQRPattern;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm1;
class TForm6;

// The drawing surface inside ScrollBox1: paints the exposed rectangle
// through its owner's PaintBox1Paint. Its size is set by TForm1, never in
// the paint event.
class TPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TPaintBox(TForm1* owner) : Owner(owner) {}

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TForm1* Owner;
};

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- Settings -----------------------------------------------------------

  QString DocumentsFolder;  // the user's Documents folder; empty when unknown
  // The text, version, level, multiplier, encoding choices and print
  // settings, carried between runs by the settings file. The encoding
  // choices (Utf8WithEci, MixedModes) are followed by every encoder the
  // window makes; both off build the symbol of one mode without ECI.
  SSettings Settings;
  std::unique_ptr<TQRPattern> QRPattern;  // created by FormShow, destroyed by FormClose

  // The 8-bit code page of the system's choice, given to every encoder the
  // window makes; 0 keeps the system's. Tests set it so that no result
  // depends on the locale.
  int CodePage = 0;

  // ---- Components ---------------------------------------------------------

  QScrollArea* ScrollBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;  // panel 0 of StatusBar1: version and mode
  QLabel* StatusPanel1 = nullptr;  // panel 1: always empty
  // After the two panels: how many characters of the shown symbol's text the
  // code page could not hold; empty when none were replaced.
  QLabel* StatusReplacements = nullptr;
  // At the right end: the size the symbol prints at with MPI, PrPosition
  // and the offsets on the run's printer, as the print layout places it.
  QLabel* StatusPrintedSize = nullptr;
  QAction* ExportFile1 = nullptr;
  QAction* PageSetup1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* PrintPreview1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* SetData1 = nullptr;
  QAction* Information1 = nullptr;
  QAction* ReadManual1 = nullptr;
  QAction* Version1 = nullptr;

  // <Documents>/Squarewise/config.txt, or empty when Documents is unknown.
  QString SettingsFilePath() const;
  // A new encoder following the encoding choices of Settings, as every
  // encoder of the window is made.
  std::unique_ptr<TQRPattern> NewEncoder() const;
  // The same for the choices given (the data entry dialog's, before OK
  // gives them back): code page 65001 with ECI auto, or SystemChoiceCodePage
  // without ECI; the optimal segmentation, or one mode.
  std::unique_ptr<TQRPattern> NewEncoder(bool utf8WithEci, bool mixedModes) const;
  // The code page of the "System code page" choice: CodePage, or the
  // system's when it is 0.
  int SystemChoiceCodePage() const;

  // The printer of the run (page setup and printing), made on first use.
  QPrinter& Printer();
  // Replaces the printer with a fresh one holding the same choices (printer
  // or output file, page, resolution, copies): for a printer that a failed
  // job left active, which would take no new choice.
  void RenewPrinter();
  // After a job that printed to a file: the status bar names the file.
  void TellPrintedFile();
  // The save dialog of the bitmap export, made on first use; it keeps the
  // last folder and file name for the rest of the run.
  QFileDialog& SaveDialog1();

  // The save dialog's filters, one for each output type the desktop
  // exports (SymbolExportFilters), first the default: "Bitmap file (*.BMP)".
  static const QStringList kExportFilters;
  // The format ("BMP", "PNG", "SVG", "PDF", "EPS") of a file chosen in the save
  // dialog: the one its typed extension names, else the filter's.
  static QByteArray ExportFormat(const QString& path, const QString& nameFilter);
  // The name a file chosen in the save dialog is written under: as typed
  // when its extension names an exported format; with the filter's extension in
  // lower case added to a name without one; and with it added to a name
  // of another extension ("code.jpg.png"), where appended is set so that
  // the user is asked first.
  static QString ExportFileName(const QString& path, const QString& nameFilter, bool& appended);
  // Pixels per inch recorded in exported files: MPI x Multiplier of the
  // settings, so that a
  // file placed in a document at its recorded size prints as large as
  // Print prints the symbol; 0 (none recorded) when MPI is not above 0.
  double ExportPixelsPerInch() const;

  // Writes the symbol image, as the paint box shows it, to path in format
  // ("BMP", "PNG", "SVG", "PDF" or "EPS") at ExportPixelsPerInch; a failure is reported
  // in a message box naming the file and the reason. True when written.
  bool ExportSymbol(const QString& path, const char* format);

  // Reads the settings file at path into Settings; a file that cannot be
  // opened is reported in a message box and Settings stays.
  void loadfile(const QString& path);
  // At close: true when the settings file may be written. A file refused at
  // start for its size or kind (RefusedSettingsFile) is replaced only when
  // the user answers Yes to the question that names it.
  bool OverwriteRefusedSettings(const QString& path);
  // The message of a settings file refused at start for its size or kind;
  // empty when the file was read, missing, or unreadable for another reason.
  QString RefusedSettingsFile;
  // Writes Settings to path atomically; a failure is reported in a message
  // box naming the path and the reason. True when written.
  bool savefile(const QString& path);
  // Writes the settings as a close does, without a message box or a
  // question: a failure is told on the standard error, and a file refused
  // at start for its size or kind is left alone. For the end of the desktop
  // session. True when written.
  bool SaveSettingsQuietly();
  // The program ends on a signal (SIGTERM, SIGHUP, SIGINT): the settings
  // are saved quietly and FormClose does nothing more.
  void EndSession();
  // Sizes PaintBox1 for the current symbol and multiplier, writes the status
  // text and repaints. Called after every encoding and multiplier change.
  void RefreshSymbol();
  // Writes StatusPrintedSize for the current symbol, print settings and
  // printer. Called by RefreshSymbol and after the print dialogs.
  void ShowPrintedSize();
  // Paints the exposed part of the symbol image onto PaintBox1.
  void PaintBox1Paint(QPainter& painter, const QRect& exposed);

public slots:
  void FormShow();
  void FormClose();
  // Brings the window to the front for a later start of the program.
  void BringToFront();

  void ExportFile1Click();
  void PageSetup1Click();
  void Print1Click();
  // Qt's print preview of the page Print prints with the main window's
  // print settings, on the run's printer.
  void PrintPreview1Click();
  void Exit1Click();
  void Copy1Click();
  void SetData1Click();
  void Information1Click();
  void ReadManual1Click();
  void Version1Click();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void createActions();
  void createMenus();
  void createStatusBar();
  void createSymbolArea();
  // Runs a dialog of class T, made with this window and args, modally for
  // one use, known through global while it runs; returns it closed, for
  // the caller to take its result.
  template <class T, class... Args>
  std::unique_ptr<T> RunDialog(T*& global, Args&&... args);
  // True when the paint box holds an image to copy or export; otherwise
  // tells the user why not (doing: "copy", "export").
  bool SymbolImageAvailable(const QString& doing);

  bool Shown = false;   // FormShow has run
  bool Closed = false;  // FormClose has run
  std::unique_ptr<QPrinter> PrinterObject;
  QFileDialog* SaveDialogObject = nullptr;  // a child of the window
};

// The windows of the program: the main window, the last dialog of each
// class (null when none is open), and the manual window (null while none
// exists).
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
extern TForm6* Form6;
