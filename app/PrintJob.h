// The print job of the symbol on a QPrinter: the layout from the printer's
// numbers and the user's entries, the page painted with the dark modules,
// and Qt's print preview of that same page. The print dialog (TForm3) and
// File > Print Preview... both go through here, so that the preview shows
// the page the job prints, dot for dot.
#pragma once

#include <QString>

#include "PrintLayout.h"
#include "SettingsFile.h"

class QPainter;
class QPrinter;
class QWidget;
class TForm1;
class TQRPattern;

// What the user asks of the printed page: the print dialog's entries, or
// the print settings of the main window.
using SPrintEntries = SPrintSettings;

// The print job's name in the print queue.
extern const QString kPrintJobTitle;

// A number in the user's format without digit grouping: up to 15
// significant digits (72.0 shows as 72, -12.5 as -12,5 in German).
QString FormatUserNumber(double value);
// A finite number in the user's format, blanks around it allowed; a group
// separator is refused so that "1.500" in German is not read as 1500.
bool ParseUserNumber(const QString& text, double& value);

// The layout request for printer's page (its logical resolution and
// printable rectangle, in dots) and pattern's module count (0 for none).
SPrintRequest PrintRequestFor(const QPrinter& printer, const TQRPattern* pattern,
                              const SPrintEntries& entries);

// Lays the symbol out on printer's page; false, with the message for the
// user in error, when the layout refuses the request.
bool LayOutPrintPage(const QPrinter& printer, const TQRPattern* pattern,
                     const SPrintEntries& entries, SPrintLayout& layout, QString& error);

// Paints the page: the dark modules of pattern filled black at the dots of
// layout; light modules and the quiet zone left blank. The one drawing of
// the printed page, for the job and for its preview.
void PaintPrintPage(QPainter& painter, const SPrintLayout& layout, const TQRPattern* pattern);

// One page on printer (a real printer, a PDF file, or the preview's
// recording printer): lays out, begins, paints, ends. False, with error set
// for the user, when the layout is refused or the printer does not start or
// finish the job. A job that failed leaves the printer active only when Qt
// does; the caller renews it then.
bool PrintSymbolPage(QPrinter& printer, const TQRPattern* pattern, const SPrintEntries& entries,
                     QString& error);

// The words for a symbol that would be cut: "The symbol would be cut by
// 5.8 mm at the right and bottom edges ..." (the largest amount, and each
// edge); empty when it fits the printable page.
QString OverhangText(const SPageOverhang& overhang);

// Before a job or a preview: true when the symbol with its quiet zone fits
// the printable page of printer, or the user chose to print anyway; the
// question says how much and where, with "Go back" as the default.
bool ConfirmSymbolFitsPage(QWidget* parent, const QPrinter& printer, const TQRPattern* pattern,
                           const SPrintEntries& entries);

// The usual rule for a proposed file name: folder/base.extension, or the
// first of folder/base-2.extension, base-3, ... that no file takes.
QString UnusedFileName(const QString& folder, const QString& base, const QString& extension);

// Before a job on printer: true when it writes no file that exists, or the
// user agreed to replace it; the question names the file, with No as the
// default, as Export asks.
bool ConfirmPrintFileReplaced(QWidget* parent, const QPrinter& printer);

// Shows Qt's print preview over parent: the page of owner's symbol as
// PrintSymbolPage prints it on owner's printer with entries as they stand.
// Printing from the preview is that job on that printer. Returns true when
// the user printed from the preview and the job completed; a refused layout
// or a failed job is told to the user (the printer renewed if the job left
// it active) and returns false, as does closing the preview.
bool RunPrintPreview(TForm1& owner, QWidget* parent, const SPrintEntries& entries);
