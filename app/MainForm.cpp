#include "MainForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>

#include "AboutForm.h"
#include "DataEntryForm.h"
#include "DialogForm.h"
#include "InformationForm.h"
#include "ManualForm.h"
#include "PrintForm.h"
#include "PrintJob.h"
#include "PrintedSize.h"
#include "QRPattern.h"
#include "ReplacedCharacters.h"
#include "SettingsFile.h"
#include "ShowMessage.h"
#include "SymbolRaster.h"
#include "OutputTypes.h"  // ExportTypeList
#include "SymbolRender.h"
#include "VersionInfo.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;

namespace {
const QString kCaption = QStringLiteral("Squarewise");

// The application's style, with Alt alone moving the keyboard to the menu
// bar (some styles leave that to the desktop).
class TAltNavigationStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
// The mode names of the status line, as SymbolModeName spells them.
[[maybe_unused]] constexpr const char* kModeNames[] = {
    QT_TRANSLATE_NOOP("TForm1", "Numeric mode"), QT_TRANSLATE_NOOP("TForm1", "Alpha-Numeric mode"),
    QT_TRANSLATE_NOOP("TForm1", "8bit-Byte mode"), QT_TRANSLATE_NOOP("TForm1", "Kanji mode"),
    QT_TRANSLATE_NOOP("TForm1", "Mixed mode")};
constexpr int kClientWidth = 542;   // scroll box and status bar, without the menu
constexpr int kClientHeight = 377;
}  // namespace

template <class T, class... Args>
std::unique_ptr<T> TForm1::RunDialog(T*& global, Args&&... args) {
  std::unique_ptr<T> dialog = std::make_unique<T>(this, std::forward<Args>(args)...);
  global = dialog.get();
  dialog->exec();
  global = nullptr;
  return dialog;
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  Owner->PaintBox1Paint(painter, event->rect());
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kCaption);
  SetFormFont(*this);

  createActions();
  createMenus();
  createStatusBar();
  createSymbolArea();

  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = this->screen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen->availableGeometry()));
  Form4 = nullptr;
}

TForm1::~TForm1() {
  delete Form4;
  Form4 = nullptr;
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::createActions() {
  auto make = [this](QAction*& action, const char* name, const QString& caption,
                     const QKeySequence& shortcut, void (TForm1::*handler)()) {
    action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
  };
  // Ctrl+E exports; Ctrl+S stays free for a later Save.
  make(ExportFile1, "ExportFile1", tr("&Export File..."),
       QKeySequence(Qt::CTRL | Qt::Key_E), &TForm1::ExportFile1Click);
  make(PageSetup1, "PageSetup1", tr("Page Set&up..."), {}, &TForm1::PageSetup1Click);
  make(Print1, "Print1", tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P),
       &TForm1::Print1Click);
  make(PrintPreview1, "PrintPreview1", tr("Print Pre&view..."), {},
       &TForm1::PrintPreview1Click);
  make(Exit1, "Exit1", tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
       &TForm1::Exit1Click);
  make(Copy1, "Copy1", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
       &TForm1::Copy1Click);
  make(SetData1, "SetData1", tr("&Set Data..."), {}, &TForm1::SetData1Click);
  make(Information1, "Information1", tr("&Information"), {},
       &TForm1::Information1Click);
  make(ReadManual1, "ReadManual1", tr("&Manual"), {}, &TForm1::ReadManual1Click);
  make(Version1, "Version1", tr("&Version"), {}, &TForm1::Version1Click);
}

void TForm1::createMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* file = bar->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("File1"));
  file->addAction(ExportFile1);
  file->addSeparator();
  file->addAction(PageSetup1);
  file->addAction(Print1);
  file->addAction(PrintPreview1);
  file->addSeparator();
  file->addAction(Exit1);
  QMenu* edit = bar->addMenu(tr("&Edit"));
  edit->setObjectName(QStringLiteral("Edit1"));
  edit->addAction(Copy1);
  QMenu* configure = bar->addMenu(tr("&Configure"));
  configure->setObjectName(QStringLiteral("Configure1"));
  configure->addAction(SetData1);
  configure->addAction(Information1);
  QMenu* help = bar->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  help->addAction(ReadManual1);
  help->addAction(Version1);

  // The captions carry the usual mnemonics (Alt+F opens "File"). Alt alone
  // puts the keyboard on the menu bar whatever the widget style says, and
  // F10 opens the first menu, as on other Linux desktops.
  auto* altNavigation = new TAltNavigationStyle;
  altNavigation->setParent(bar);
  bar->setStyle(altNavigation);
  auto* openMenuBar = new QAction(this);
  openMenuBar->setObjectName(QStringLiteral("OpenMenuBar"));
  openMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
  connect(openMenuBar, &QAction::triggered, bar,
          [bar, file] { bar->setActiveAction(file->menuAction()); });
  addAction(openMenuBar);
}

void TForm1::createStatusBar() {
  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(25);
  StatusPanel0 = new QLabel(StatusBar1);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel0->setFixedWidth(200);
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  StatusPanel1->setFixedWidth(50);
  StatusReplacements = new QLabel(StatusBar1);
  StatusReplacements->setObjectName(QStringLiteral("StatusReplacements"));
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1);
  StatusBar1->addWidget(StatusReplacements, 1);
  StatusPrintedSize = new QLabel(StatusBar1);
  StatusPrintedSize->setObjectName(QStringLiteral("StatusPrintedSize"));
  StatusBar1->addPermanentWidget(StatusPrintedSize);
}

void TForm1::createSymbolArea() {
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PaintBox1 = new TPaintBox(this);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  // The symbol is painted opaque over every exposed pixel.
  PaintBox1->setAttribute(Qt::WA_OpaquePaintEvent);
  PaintBox1->setFixedSize(0, 0);
  ScrollBox1->setWidget(PaintBox1);
  setCentralWidget(ScrollBox1);
}

QString TForm1::SettingsFilePath() const {
  if (DocumentsFolder.isEmpty()) return QString();
  return DocumentsFolder + QStringLiteral("/Squarewise/config.txt");
}

std::unique_ptr<TQRPattern> TForm1::NewEncoder() const {
  return NewEncoder(Settings.Utf8WithEci, Settings.MixedModes);
}

std::unique_ptr<TQRPattern> TForm1::NewEncoder(bool utf8WithEci, bool mixedModes) const {
  auto encoder = std::make_unique<TQRPattern>();
  // UTF-8 holds every character; ECI auto names it only where a reader
  // assuming ISO-8859-1 would misread the bytes, so an ASCII text reads the
  // same as before. The system's choice is the symbol this program always
  // built: its code page, no ECI.
  if (utf8WithEci) {
    encoder->SetCodePage(kCodePageUtf8);
    encoder->SetEciMode(EEciMode::Auto);
  } else if (CodePage != 0) {
    encoder->SetCodePage(CodePage);
  }
  encoder->SetSegmentation(mixedModes ? ESegmentation::Optimal : ESegmentation::Single);
  return encoder;
}

int TForm1::SystemChoiceCodePage() const { return CodePage != 0 ? CodePage : SystemCodePage(); }

QPrinter& TForm1::Printer() {
  if (!PrinterObject) {
    PrinterObject = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The job's name from the start, so that the file name Page Setup
    // proposes is the one the job is written to.
    PrinterObject->setDocName(kPrintJobTitle);
    // Without a printer, Qt prints to a PDF file: the name proposed is one
    // that no file takes yet (Squarewise.pdf, Squarewise-2.pdf, ...), in
    // the Documents folder, so that no file is replaced unasked.
    if (PrinterObject->outputFormat() == QPrinter::PdfFormat &&
        PrinterObject->outputFileName().isEmpty()) {
      const QString folder = DocumentsFolder.isEmpty() ? QDir::homePath() : DocumentsFolder;
      PrinterObject->setOutputFileName(UnusedFileName(folder, kPrintJobTitle, QStringLiteral("pdf")));
    }
  }
  return *PrinterObject;
}

void TForm1::TellPrintedFile() {
  if (!PrinterObject || PrinterObject->outputFormat() != QPrinter::PdfFormat) return;
  StatusBar1->showMessage(tr("Printed to \"%1\"")
                              .arg(QDir::toNativeSeparators(PrinterObject->outputFileName())),
                          15000);
}

void TForm1::RenewPrinter() {
  if (!PrinterObject) return;
  const QPrinter& old = *PrinterObject;
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  fresh->setOutputFormat(old.outputFormat());
  if (old.outputFormat() == QPrinter::NativeFormat) fresh->setPrinterName(old.printerName());
  fresh->setOutputFileName(old.outputFileName());
  fresh->setResolution(old.resolution());
  fresh->setPageLayout(old.pageLayout());
  fresh->setFullPage(old.fullPage());
  fresh->setCopyCount(old.copyCount());
  fresh->setCollateCopies(old.collateCopies());
  fresh->setColorMode(old.colorMode());
  fresh->setDuplex(old.duplex());
  fresh->setPageOrder(old.pageOrder());
  fresh->setDocName(old.docName());
  PrinterObject = std::move(fresh);
}

QFileDialog& TForm1::SaveDialog1() {
  if (!SaveDialogObject) {
    SaveDialogObject = new QFileDialog(this);
    SaveDialogObject->setObjectName(QStringLiteral("SaveDialog1"));
    if (!DocumentsFolder.isEmpty()) SaveDialogObject->setDirectory(DocumentsFolder);
  }
  return *SaveDialogObject;
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!Shown) FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TForm1::FormShow() {
  if (Shown) return;
  Shown = true;
  DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!DocumentsFolder.isEmpty())
    QDir().mkpath(DocumentsFolder + QStringLiteral("/Squarewise"));  // reported at close if it fails

  Settings = SSettings();

  const QString path = SettingsFilePath();
  if (!path.isEmpty() && QFileInfo::exists(path)) loadfile(path);

  QRPattern = NewEncoder();
  // The reader has kept every value within its range; what is left is a
  // stored text that the stored version cannot hold, or that no version
  // holds (a file edited by hand), and a multiplier too large for this
  // symbol. Each falls back to its default, as an out-of-range value does,
  // so that the window never starts with a symbol that is not complete:
  // the version first, then the text and level.
  const SSettings defaults;
  SSettings& s = Settings;
  if (QRPattern->CreateQRPattern(s.Data.toStdU16String(), 0, s.QRVersion, s.ECQuality) != QRResultOK) {
    s.QRVersion = defaults.QRVersion;
    if (QRPattern->CreateQRPattern(s.Data.toStdU16String(), 0, s.QRVersion, s.ECQuality) !=
        QRResultOK) {
      s.Data = defaults.Data;
      s.ECQuality = defaults.ECQuality;
      QRPattern->CreateQRPattern(s.Data.toStdU16String(), 0, s.QRVersion, s.ECQuality);
    }
  }
  int mode = 0, version = 0, moduleCount = 0;
  QRPattern->GetQRModeSize(mode, version, moduleCount);
  if (!SymbolSideDrawable(moduleCount, s.Multiplier)) s.Multiplier = defaults.Multiplier;
  RefreshSymbol();
}

void TForm1::FormClose() {
  if (Closed || !Shown) return;
  Closed = true;
  const QString path = SettingsFilePath();
  if (!path.isEmpty() && OverwriteRefusedSettings(path)) savefile(path);
  QRPattern.reset();
  delete Form4;
  Form4 = nullptr;
}

void TForm1::loadfile(const QString& path) {
  SSettings settings = Settings;
  QString error;
  bool refused = false;
  if (!ReadSettingsFile(path, settings, &error, &refused)) {
    if (refused) RefusedSettingsFile = error;
    ShowMessage(this, error + u' ' + tr("The default settings are used."));
    return;
  }
  Settings = settings;
}

bool TForm1::SaveSettingsQuietly() {
  if (!Shown || Closed) return false;
  const QString path = SettingsFilePath();
  if (path.isEmpty() || !RefusedSettingsFile.isEmpty()) return false;
  QString error;
  if (WriteSettingsFile(path, Settings, VersionInfo(), &error)) return true;
  std::fprintf(stderr, "squarewise: %s\n", qPrintable(error));
  return false;
}

void TForm1::EndSession() {
  SaveSettingsQuietly();
  if (Shown) Closed = true;
}

bool TForm1::OverwriteRefusedSettings(const QString& path) {
  if (RefusedSettingsFile.isEmpty()) return true;
  // The file refused at start for its size or kind is still there: replace
  // it only when the user says so. No is the default.
  QMessageBox box(QMessageBox::Warning, kCaption,
                  RefusedSettingsFile +
                      QStringLiteral("\n\n") + tr("Replace \"%1\" with the current settings?")
                          .arg(QDir::toNativeSeparators(path)),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool TForm1::savefile(const QString& path) {
  QString error;
  if (WriteSettingsFile(path, Settings, VersionInfo(), &error)) return true;
  ShowMessage(this, error);
  return false;
}

void TForm1::RefreshSymbol() {
  if (!QRPattern) return;
  int mode = 0, version = 0, moduleCount = 0;
  QRPattern->GetQRModeSize(mode, version, moduleCount);
  // A multiplier too large to draw (only a settings file can bring one)
  // leaves the area empty instead of asking for an image beyond the limit.
  const int side = SymbolSideDrawable(moduleCount, Settings.Multiplier)
                       ? int(SymbolSide64(moduleCount, Settings.Multiplier))
                       : 0;
  PaintBox1->setFixedSize(side, side);
  const std::string modeName = SymbolModeName(mode);
  StatusPanel0->setText(tr("Version:") + QString::number(version) +
                        (modeName.empty() ? QString() : QStringLiteral(" - ") + tr(modeName.c_str())));
  // Characters the code page cannot hold were encoded as "?": said for as
  // long as this symbol is shown, whether it came from OK or the settings.
  const int replaced = QRPattern->Ready ? int(QRPattern->GetReplacements().Count) : 0;
  StatusReplacements->setText(ReplacedCharactersText(replaced, QRPattern->GetCodePage()));
  StatusReplacements->setToolTip(
      replaced ? tr("The symbol holds \"?\" in place of these characters, as the 8-bit code page "
                    "of this system cannot represent them.")
               : QString());
  ShowPrintedSize();
  PaintBox1->update();
}

void TForm1::ShowPrintedSize() {
  if (!QRPattern) return;
  const SPrintEntries& entries = Settings.Print();
  SPrintLayout layout;
  QString error;
  if (!QRPattern->Ready || !LayOutPrintPage(Printer(), QRPattern.get(), entries, layout, error)) {
    StatusPrintedSize->clear();
    StatusPrintedSize->setToolTip(error);
    return;
  }
  const SPrintedSize size = PrintedSizeOf(PrintRequestFor(Printer(), QRPattern.get(), entries), layout);
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  StatusPrintedSize->setText(tr("Printed: %1 mm").arg(locale.toString(size.SymbolWidth, 'f', 2)));
  StatusPrintedSize->setToolTip(tr("Printed at %1 modules/inch: %2")
                                    .arg(FormatUserNumber(Settings.Print().MPI), PrintedSizeText(size)));
}

void TForm1::PaintBox1Paint(QPainter& painter, const QRect& exposed) {
  painter.fillRect(exposed, Qt::white);
  if (!QRPattern) return;
  int mode = 0, version = 0, moduleCount = 0;
  QRPattern->GetQRModeSize(mode, version, moduleCount);
  if (!SymbolSideDrawable(moduleCount, Settings.Multiplier)) return;
  PaintSymbol(painter, *QRPattern, Settings.Multiplier, exposed);
}

void TForm1::BringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

bool TForm1::SymbolImageAvailable(const QString& doing) {
  if (!QRPattern) return false;
  if (!QRPattern->Ready) {
    // Never a version-0 symbol: only a complete one is copied or exported.
    ShowMessage(this, tr("There is no symbol to %1: the text has not been encoded. "
                         "Choose the text with Configure > Set Data...").arg(doing));
    return false;
  }
  if (!PaintBox1->size().isEmpty()) return true;
  int mode = 0, version = 0, moduleCount = 0;
  QRPattern->GetQRModeSize(mode, version, moduleCount);
  const QString why =
      Settings.Multiplier <= 0
          ? tr("at a multiplier of %1 the image has no pixels").arg(Settings.Multiplier)
          : tr("at a multiplier of %1 the image would be larger than %2 pixels a side")
                .arg(Settings.Multiplier)
                .arg(kMaxSymbolSide);
  ShowMessage(this, tr("There is no image to %1: %2. Choose a multiplier from 1 to %3 with "
                          "Configure > Set Data...")
                           .arg(doing, why)
                           .arg(MaxMultiplier(moduleCount)));
  return false;
}

void TForm1::Copy1Click() {
  if (!SymbolImageAvailable(tr("copy"))) return;
  // The paint box was sized for this symbol and multiplier, so the image
  // has its size.
  const QImage image = RenderSymbolImage(*QRPattern, Settings.Multiplier);
  if (image.isNull()) {
    ShowMessage(this, tr("lack of memory"));
    return;
  }
  // Qt offers the image to other programs in their formats (PNG, BMP, ...).
  QGuiApplication::clipboard()->setImage(image);
}

const QStringList TForm1::kExportFilters = SymbolExportFilters();

namespace {
// The format of a filter of the save dialog ("BMP" for an unknown one, the
// first); its extension, in lower case, is what the filter gives a name typed
// without one.
QByteArray ExportFilterFormat(const QString& nameFilter) {
  return SymbolExportFormat(std::max(0, int(TForm1::kExportFilters.indexOf(nameFilter))));
}
}  // namespace

QByteArray TForm1::ExportFormat(const QString& path, const QString& nameFilter) {
  const QByteArray typed = SymbolFileFormatOfName(path);
  if (!typed.isEmpty()) return typed;
  return ExportFilterFormat(nameFilter);
}

QString TForm1::ExportFileName(const QString& path, const QString& nameFilter, bool& appended) {
  appended = false;
  if (!SymbolFileFormatOfName(path).isEmpty()) return path;
  const QString suffix = QString::fromLatin1(ExportFilterFormat(nameFilter).toLower());
  const QString name = QFileInfo(path).fileName();
  if (name.endsWith(u'.')) return path + suffix;
  if (!name.contains(u'.')) return path + u'.' + suffix;
  appended = true;
  return path + u'.' + suffix;
}

double TForm1::ExportPixelsPerInch() const {
  const double ppi = Settings.MPI * Settings.Multiplier;
  return std::isfinite(ppi) && ppi > 0 ? ppi : 0.0;
}

void TForm1::ExportFile1Click() {
  if (!SymbolImageAvailable(tr("export"))) return;
  QFileDialog& dialog = SaveDialog1();
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The filter chosen last in this run stays chosen, as the folder and the
  // file name do; the first export starts with the bitmap.
  const QString chosenFilter = dialog.selectedNameFilter();
  dialog.setNameFilters(kExportFilters);
  if (kExportFilters.contains(chosenFilter)) dialog.selectNameFilter(chosenFilter);
  auto useFilter = [&dialog](const QString& nameFilter) {
    dialog.setDefaultSuffix(QString::fromLatin1(ExportFilterFormat(nameFilter).toLower()));
  };
  useFilter(dialog.selectedNameFilter());
  const QMetaObject::Connection followFilter =
      connect(&dialog, &QFileDialog::filterSelected, &dialog, useFilter);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  // Show files ending in .bmp as well as .BMP.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const int answer = dialog.exec();
  disconnect(followFilter);
  if (answer != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  bool appended = false;
  const QString path = ExportFileName(chosen.first(), dialog.selectedNameFilter(), appended);
  if (appended) {
    // A typed extension of another kind of file: the filter's extension is
    // added, after a question that says so; Cancel writes nothing.
    QMessageBox ask(QMessageBox::Question, kCaption,
                    tr("Squarewise writes %1 files only, and \"%2\" "
                       "is none of them.\n\nSave the image as \"%3\"?")
                        .arg(QString::fromStdString(ExportTypeList("and")), QFileInfo(chosen.first()).fileName(),
                             QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    ask.button(QMessageBox::Yes)->setText(tr("&Save"));
    ask.setDefaultButton(QMessageBox::Yes);
    if (ask.exec() != QMessageBox::Yes) return;
    if (QFileInfo::exists(path)) {
      // The dialog confirmed the name typed, not this one.
      QMessageBox replace(QMessageBox::Question, kCaption,
                          tr("\"%1\" already exists.\n\nReplace it?")
                              .arg(QDir::toNativeSeparators(path)),
                          QMessageBox::Yes | QMessageBox::No, this);
      replace.setDefaultButton(QMessageBox::No);
      if (replace.exec() != QMessageBox::Yes) return;
    }
  }
  ExportSymbol(path, ExportFormat(path, dialog.selectedNameFilter()).constData());
}

bool TForm1::ExportSymbol(const QString& path, const char* format) {
  if (!QRPattern) return false;
  QString error;
  if (WriteSymbolImage(*QRPattern, Settings.Multiplier, path, format, &error, ExportPixelsPerInch()))
    return true;
  ShowMessage(this, error);
  return false;
}

void TForm1::PageSetup1Click() {
  // The choice stays with the run's printer; nothing of it is stored and
  // nothing is printed. Qt's print dialog is the one that chooses the
  // printer as well as the paper and orientation (its page set-up dialog
  // has no printer choice); its confirm button, "Print" as Qt labels it,
  // says "OK" here, since confirming only keeps the choice.
  QPrintDialog dialog(&Printer(), this);
  dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
  dialog.setWindowTitle(tr("Page Setup"));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(tr("OK"));
  dialog.exec();
  ShowPrintedSize();
}

void TForm1::Print1Click() {
  // The dialog closes accepted only once a job with its values completed.
  const std::unique_ptr<TForm3> dialog = RunDialog(Form3, Settings.Print());
  if (dialog->result() == QDialog::Accepted) Settings.Print() = dialog->Values;
  ShowPrintedSize();
}

void TForm1::PrintPreview1Click() {
  // The settings are those Print starts from; printing from the preview
  // leaves them as they are.
  RunPrintPreview(*this, this, Settings.Print());
  ShowPrintedSize();  // the preview's printer choice may change the resolution
}

void TForm1::Exit1Click() { close(); }

void TForm1::SetData1Click() {
  // OK closes the dialog only with values whose symbol it has built.
  const std::unique_ptr<TForm2> dialog = RunDialog(Form2, Settings.Symbol());
  if (dialog->result() == QDialog::Accepted && dialog->Symbol) {
    Settings.Symbol() = dialog->Values;
    QRPattern = std::move(dialog->Symbol);
  }
  RefreshSymbol();
}

void TForm1::Information1Click() { RunDialog(Form6, QRPattern.get()); }

void TForm1::Version1Click() { RunDialog(Form5); }

void TForm1::ReadManual1Click() {
  if (!Form4) Form4 = new TForm4(this);
  Form4->show();
  Form4->raise();
  Form4->activateWindow();
}
