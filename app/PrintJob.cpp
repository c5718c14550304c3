/*
 * Turns the print dialog's entries into one printed page. PrintRequestFor gathers the printer's
 * resolution, its printable size, the symbol's module count and the entries; LayOutPrintPage lays
 * them out with ComputePrintLayout and puts any refusal into words; PrintSymbolPage paints the
 * dark modules as black rectangles of printer dots. Before a job, ConfirmSymbolFitsPage and
 * ConfirmPrintFileReplaced ask the user about a symbol that would be cut and about an existing PDF
 * file. RunPrintPreview drives Qt's preview dialog, which paints both the recorded preview pages
 * and the real job through PrintSymbolPage.
 */
#include "PrintJob.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

#include "MainForm.h"
#include "QRPattern.h"
#include "ShowMessage.h"

// The document name that PrintSymbolPage gives each job.
const QString kPrintJobTitle = QStringLiteral("Squarewise");

namespace {

// The context of the texts of this file in the translations.
class TPrintJob {
  Q_DECLARE_TR_FUNCTIONS(TPrintJob)
};

// FormatUserNumber and ParseUserNumber share this locale, so a number that is written out reads
// back the same. Typed group separators are refused: in an English locale "1,000" is not a number.
QLocale UserNumberLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

// True while printer paints for Qt's print preview: its pages are then
// recorded as pictures (QPrintPreviewWidget swaps the paint engine), and
// nothing reaches a printer or a file.
bool PaintsForPreview(QPrinter& printer) {
  // paintEngine() may return null, so it is checked before its type is read.
  const QPaintEngine* engine = printer.paintEngine();
  return engine && engine->type() == QPaintEngine::Picture;
}

// Why printer cannot take a job, in words for the user.
QString PrinterFailure(const QPrinter& printer) {
  // PDF output format means that the page goes to a file, which may not be named yet.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    if (printer.outputFileName().isEmpty())
      return TPrintJob::tr("The symbol could not be printed: no printer and no output file is "
                           "chosen. Choose one with File > Page Setup...");
    return TPrintJob::tr("The symbol could not be printed: the file \"%1\" could not be written.")
        .arg(QDir::toNativeSeparators(printer.outputFileName()));
  }
  return TPrintJob::tr("The symbol could not be printed: the printer \"%1\" did not take the job.")
      .arg(printer.printerName());
}

// The message for a refused layout; empty for none.
QString LayoutRefusal(TPrintLayoutResult result, const SPrintRequest& request) {
  // Each enumerator has its own case. The return after the switch covers any value outside them.
  switch (result) {
    case TPrintLayoutResult::Ok: return QString();
    case TPrintLayoutResult::NoResolution:
      return TPrintJob::tr("The printer reports no resolution (%1 x %2 dots per inch); choose "
                           "another printer with File > Page Setup...")
          .arg(request.ResolutionX)
          .arg(request.ResolutionY);
    case TPrintLayoutResult::DensityNotPositive:
      return TPrintJob::tr("The module density must be greater than 0 modules per inch.");
    case TPrintLayoutResult::ModuleBelowOneDot:
      return TPrintJob::tr("At %1 modules per inch a module would be smaller than one dot of "
                           "the printer (%2 x %3 dots per inch). The module density can be at "
                           "most %4.")
          .arg(FormatUserNumber(request.Density))
          .arg(request.ResolutionX)
          .arg(request.ResolutionY)
          .arg(FormatUserNumber(MaxPrintDensity(request.ResolutionX, request.ResolutionY)));
    case TPrintLayoutResult::BeyondCoordinates:
      return TPrintJob::tr("The symbol would lie too far beyond the page for the printer "
                           "(module density %1, offset %2 mm, %3 mm). Use a higher module "
                           "density or smaller offsets.")
          .arg(FormatUserNumber(request.Density), FormatUserNumber(request.OffsetX),
               FormatUserNumber(request.OffsetY));
  }
  return QString();
}

}  // namespace

QString FormatUserNumber(double value) { return UserNumberLocale().toString(value, 'g', 15); }

bool ParseUserNumber(const QString& text, double& value) {
  bool ok = false;
  // Spaces around the number are ignored. A result that is not finite is refused, and value is
  // left untouched on every failure.
  const double parsed = UserNumberLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

SPrintRequest PrintRequestFor(const QPrinter& printer, const TQRPattern* pattern,
                              const SPrintEntries& entries) {
  int mode = 0, version = 0, moduleCount = 0;
  // Without a pattern the module count stays 0, and ComputePrintLayout decides what that means.
  if (pattern) pattern->GetQRModeSize(mode, version, moduleCount);
  SPrintRequest request;
  // A printer's logical resolution is the one its painter's coordinates use.
  request.ResolutionX = printer.logicalDpiX();
  request.ResolutionY = printer.logicalDpiY();
  request.PageWidth = printer.width();  // the printable rectangle, in dots
  request.PageHeight = printer.height();
  request.ModuleCount = moduleCount;
  request.Density = entries.MPI;
  request.Position = entries.PrPosition;
  request.OffsetX = entries.PrOffsetX;
  request.OffsetY = entries.PrOffsetY;
  return request;
}

bool LayOutPrintPage(const QPrinter& printer, const TQRPattern* pattern,
                     const SPrintEntries& entries, SPrintLayout& layout, QString& error) {
  const SPrintRequest request = PrintRequestFor(printer, pattern, entries);
  // Any result other than Ok becomes the message that LayoutRefusal gives for it.
  const TPrintLayoutResult placed = ComputePrintLayout(request, layout);
  if (placed == TPrintLayoutResult::Ok) return true;
  error = LayoutRefusal(placed, request);
  return false;
}

void PaintPrintPage(QPainter& painter, const SPrintLayout& layout, const TQRPattern* pattern) {
  if (!pattern) return;
  // Each rectangle spans X0 up to but not including X1, so its width is X1 - X0, in the painter's
  // dot coordinates.
  for (const SDotRect& r : DarkModuleDotRects(layout, *pattern))
    painter.fillRect(QRect(r.X0, r.Y0, r.X1 - r.X0, r.Y1 - r.Y0), Qt::black);
}

bool PrintSymbolPage(QPrinter& printer, const TQRPattern* pattern, const SPrintEntries& entries,
                     QString& error) {
  SPrintLayout layout;
  if (!LayOutPrintPage(printer, pattern, entries, layout, error)) return false;
  // The name is set on every call, before painting, so each job carries it.
  printer.setDocName(kPrintJobTitle);
  // Without a printer or an output file Qt's PDF engine refuses the job but
  // stays active, and an active printer takes no new output file: such a
  // job is refused before it starts. The preview records pages and needs
  // neither.
  if (!PaintsForPreview(printer) && printer.outputFormat() == QPrinter::PdfFormat &&
      printer.outputFileName().isEmpty()) {
    error = PrinterFailure(printer);
    return false;
  }
  QPainter painter;
  // begin fails when the printer or the file cannot be opened; nothing has been painted yet.
  if (!painter.begin(&printer)) {
    error = PrinterFailure(printer);
    return false;
  }
  PaintPrintPage(painter, layout, pattern);
  // A job can fail when it ends, or leave the printer in an Error or Aborted state; each of these
  // counts as a failure.
  if (!painter.end() || printer.printerState() == QPrinter::Error ||
      printer.printerState() == QPrinter::Aborted) {
    error = PrinterFailure(printer);
    return false;
  }
  return true;
}

QString OverhangText(const SPageOverhang& o) {
  if (!o.Any()) return QString();
  QStringList edges;
  // The message gives only the largest overhang, but it names every edge that has one.
  const double largest = std::max({o.Left, o.Top, o.Right, o.Bottom});
  if (o.Left > 0.0) edges << TPrintJob::tr("left");
  if (o.Top > 0.0) edges << TPrintJob::tr("top");
  if (o.Right > 0.0) edges << TPrintJob::tr("right");
  if (o.Bottom > 0.0) edges << TPrintJob::tr("bottom");
  // Tenths of a millimetre, rounded up, so that a cut is never told as 0.
  const QString shown = FormatUserNumber(std::ceil(largest * 10.0) / 10.0);
  if (edges.size() == 1)
    return TPrintJob::tr("The symbol would be cut by %1 mm at the %2 edge of the page.")
        .arg(shown, edges.first());
  // Three edges read "left, top and right": all but the last are joined with commas, and the last
  // follows "and".
  const QString last = edges.takeLast();
  const QString where = TPrintJob::tr("%1 and %2").arg(edges.join(TPrintJob::tr(", ")), last);
  return TPrintJob::tr("The symbol would be cut by up to %1 mm at the %2 edges of the page.")
      .arg(shown, where);
}

bool ConfirmSymbolFitsPage(QWidget* parent, const QPrinter& printer, const TQRPattern* pattern,
                           const SPrintEntries& entries) {
  const SPrintRequest request = PrintRequestFor(printer, pattern, entries);
  SPrintLayout layout;
  // A refused layout is not asked about here. LayOutPrintPage reports it with its own message.
  if (ComputePrintLayout(request, layout) != TPrintLayoutResult::Ok) return true;  // refused later
  const QString text = OverhangText(PrintOverhang(request, layout));
  if (text.isEmpty()) return true;
  QMessageBox ask(QMessageBox::Warning, QStringLiteral("Squarewise"),
                  text + QStringLiteral("\n\n") +
                      TPrintJob::tr("Change the module density, the position or the offsets, "
                                    "or print anyway?"),
                  QMessageBox::Yes | QMessageBox::No, parent);
  ask.button(QMessageBox::Yes)->setText(TPrintJob::tr("&Print anyway"));
  ask.button(QMessageBox::No)->setText(TPrintJob::tr("&Go back"));
  // Enter and Esc both go back, so printing a cut symbol takes a deliberate click.
  ask.setDefaultButton(QMessageBox::No);
  ask.setEscapeButton(QMessageBox::No);
  return ask.exec() == QMessageBox::Yes;
}

QString UnusedFileName(const QString& folder, const QString& base, const QString& extension) {
  const QDir dir(folder);
  QString name = dir.filePath(base + u'.' + extension);
  // base.ext is tried first, then base-2.ext, base-3.ext and so on. A dangling symbolic link also
  // counts as taken, although QFileInfo::exists reports it as absent.
  for (int k = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++k)
    name = dir.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(k).arg(extension));
  return name;
}

bool ConfirmPrintFileReplaced(QWidget* parent, const QPrinter& printer) {
  // The question is asked only when the output is a named PDF file.
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
    return true;
  const QString path = printer.outputFileName();
  if (!QFileInfo::exists(path)) return true;
  QMessageBox ask(QMessageBox::Question, QStringLiteral("Squarewise"),
                  TPrintJob::tr("\"%1\" already exists.\n\nReplace it with the printed page?")
                      .arg(QDir::toNativeSeparators(path)),
                  QMessageBox::Yes | QMessageBox::No, parent);
  ask.setDefaultButton(QMessageBox::No);
  return ask.exec() == QMessageBox::Yes;
}

bool RunPrintPreview(TForm1& owner, QWidget* parent, const SPrintEntries& entries) {
  QPrinter& printer = owner.Printer();
  const TQRPattern* pattern = owner.QRPattern.get();
  QString error;
  SPrintLayout layout;
  // The layout is checked first, so a refusal is shown before the preview opens.
  if (!LayOutPrintPage(printer, pattern, entries, layout, error)) {
    ShowMessage(parent, error);
    return false;
  }

  if (!ConfirmSymbolFitsPage(parent, printer, pattern, entries)) return false;
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintPreviewDialog1"));
  dialog.setWindowTitle(TPrintJob::tr("Print Preview"));
  // The preview asks for the page whenever it is shown or the page setup
  // changes in it, and once more on the printer itself when the user prints.
  bool printed = false;
  QString jobError;
  // The lambda captures locals by reference. This holds only because exec() is modal and returns
  // before they go out of scope.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&](QPrinter* target) {
                     const bool forPreview = PaintsForPreview(*target);
                     QString failure;
                     const bool done = PrintSymbolPage(*target, pattern, entries, failure);
                     // Painting for the preview is ignored; only the result of a real print is
                     // kept.
                     if (forPreview) return;
                     printed = done;
                     jobError = failure;
                   });
  dialog.exec();
  // As after Print, a failed job that leaves the printer active renews it for the next job.
  if (!jobError.isEmpty()) {
    if (printer.printerState() == QPrinter::Active) owner.RenewPrinter();
    ShowMessage(parent, jobError);
    return false;
  }
  if (printed) owner.TellPrintedFile();
  // False also when the user closes the preview without printing.
  return printed;
}
