// A finished symbol as Qt pixels and text: the image shared by the window,
// the clipboard and BMP/PNG export, plus SVG, terminal, matrix and
// information text. Qt Gui only, no window. Thin forms over the Qt-free core
// (SymbolRaster.h, SymbolText.h), which draws, encodes and words everything.
// The image rule is the one stated in SymbolRaster.h.
#pragma once

#include <string>

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include "SymbolRaster.h"  // SymbolImageSide
#include "SymbolText.h"    // SymbolMatrixText, SymbolTerminalText

class QPainter;
class TQRPattern;

// The whole image, 1 bit per pixel (colour 0 white, 1 black). A null image
// when the side is 0 or the memory for it cannot be had.
QImage RenderSymbolImage(const TQRPattern& pattern, int multiplier);

// Paints the part of the image inside exposed (image coordinates) onto
// painter, whole modules at a time; the pixels equal RenderSymbolImage's.
void PaintSymbol(QPainter& painter, const TQRPattern& pattern, int multiplier,
                 const QRect& exposed);

// The format a file name asks for by its extension, among those the
// desktop exports (the output types with an export filter): "BMP", "PNG",
// "SVG", "PDF" or "EPS" for ".bmp", ... in any case; empty for any other name.
QByteArray SymbolFileFormatOfName(const QString& path);

// The save dialog's filters, one for each output type the desktop exports,
// in the table's order ("Bitmap file (*.BMP)" first); the format of the
// filter at index (empty past the last).
QStringList SymbolExportFilters();
QByteArray SymbolExportFormat(int filter);

// Writes the symbol as a file of format ("BMP", "PNG", "SVG", "PDF" or
// "EPS" in any case; others are refused), all or nothing
// (WriteFileAtomically): 1-bit BMP and PNG images, SVG with one path of the
// dark modules, a PDF or EPS page of one path. pixelsPerInch, when above 0,
// is the physical resolution the file records (pixels per metre in BMP,
// pHYs in PNG, width and height in millimetres in SVG, the page size in PDF
// and EPS); 0 records none (a BMP then says 96 dpi, a page takes 96 pixels
// an inch). Every format is refused where the image it shows is (a side
// beyond 32767 pixels). On failure returns false and sets error to a
// sentence naming the file and the reason.
bool WriteSymbolImage(const TQRPattern& pattern, int multiplier, const QString& path,
                      const char* format, QString* error, double pixelsPerInch = 0);

// SVG document of the image: one path of the dark modules, quiet zone included.
QByteArray SymbolSvg(const TQRPattern& pattern, int multiplier);

// "Numeric mode", "Alpha-Numeric mode", "8bit-Byte mode" for modes 1 to 3;
// empty for any other.
QString ModeName(int mode);

// The lines of the information window: the six of SymbolInformationLines,
// then, where the finished symbol has several segments or an ECI header or
// was built with the optimal segmentation, the three of SymbolSegmentLines
// (segments, ECI, data bits), as squarewise-cli -t info prints them.
QStringList InformationLines(const TQRPattern& pattern);
