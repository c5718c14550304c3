/*
 * Qt forms of the symbol over the Qt-free raster and text code. RenderSymbolImage fills a
 * Format_Mono image through DrawSymbolRaster, and PaintSymbol repaints only an exposed rectangle
 * from the same dark runs and the same module rule. Export filters, format names and file writing
 * all read the output type table and keep only rows with an export filter, so their lists and
 * indices stay in step.
 */
#include "SymbolRender.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

#include "AtomicFile.h"
#include "OutputTypes.h"
#include "QRPattern.h"

namespace {

// Division rounding toward negative infinity for b above 0, where C++ division truncates toward
// zero: FloorDiv(-5, 2) is -3, but -5 / 2 gives -2. Pixels of the leading quiet zone give negative
// offsets, so truncation would pick the wrong module.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

QImage RenderSymbolImage(const TQRPattern& pattern, int multiplier) {
  const int side = SymbolImageSide(SymbolModuleCount(pattern), multiplier);
  if (side <= 0) return {};
  QImage image(side, side, QImage::Format_Mono);
  // A null QImage here means the memory for the side could not be had.
  if (image.isNull()) return {};
  // Index 0 white and index 1 black match the raster's 0 light and 1 dark.
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  // Format_Mono rows are the raster's: most significant bit first, 1 black
  // by the colour table above.
  DrawSymbolRaster(pattern, multiplier, image.bits(), static_cast<size_t>(image.bytesPerLine()));
  return image;
}

void PaintSymbol(QPainter& painter, const TQRPattern& pattern, int multiplier,
                 const QRect& exposed) {
  const int n = SymbolModuleCount(pattern);
  const int side = SymbolImageSide(n, multiplier);
  if (side <= 0) return;
  const QRect area = exposed & QRect(0, 0, side, side);
  if (area.isEmpty()) return;
  painter.fillRect(area, Qt::white);

  const int m = multiplier;
  const int quiet = kQuietZoneModules * m;
  // Module rows and columns that reach into the exposed area.
  const int firstRow = std::max(0, FloorDiv(area.top() - quiet, m));
  // QRect's bottom() and right() are inclusive, so flooring them gives the last module touched.
  // With m 2 and quiet 8, exposed rows 3 to 12 give FloorDiv(-5, 2) = -3, clamped to row 0, and
  // FloorDiv(4, 2) = 2. An area lying wholly in the quiet zone gives an empty loop.
  const int lastRow = std::min(n - 1, FloorDiv(area.bottom() - quiet, m));
  const int firstCol = std::max(0, FloorDiv(area.left() - quiet, m));
  const int lastCol = std::min(n - 1, FloorDiv(area.right() - quiet, m));
  for (int row = firstRow; row <= lastRow; ++row) {
    ForEachDarkRun(pattern, row, firstCol, lastCol + 1, [&](int begin, int end) {
      const QRect run(quiet + begin * m, quiet + row * m, (end - begin) * m, m);
      // Clipping each run to area keeps painting inside the exposed rectangle.
      painter.fillRect(run & area, Qt::black);
    });
  }
}

QByteArray SymbolFileFormatOfName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  // The table is looked up by the extension with its dot. The name returned is upper-cased, the
  // form WriteSymbolImage takes.
  const SOutputTypeRow* row = OutputTypeRowOfExtension(("." + suffix).toStdString());
  if (suffix.isEmpty() || !row || !row->ExportFilter) return QByteArray();
  return QByteArray(row->Name).toUpper();
}

QStringList SymbolExportFilters() {
  QStringList filters;
  for (const SOutputTypeRow& row : OutputTypeRows())
    if (row.ExportFilter) filters += QString::fromLatin1(row.ExportFilter);
  return filters;
}

QByteArray SymbolExportFormat(int filter) {
  for (const SOutputTypeRow& row : OutputTypeRows())
    if (row.ExportFilter && filter-- == 0) return QByteArray(row.Name).toUpper();
  return QByteArray();
}

bool WriteSymbolImage(const TQRPattern& pattern, int multiplier, const QString& path,
                      const char* format, QString* error, double pixelsPerInch) {
  const std::string fileName = QFile::encodeName(path).toStdString();
  const std::string name = QByteArray(format ? format : "").toUpper().toStdString();
  const SOutputTypeRow* row = OutputTypeRowOfName(name);
  SOutputRequest request;
  request.Multiplier = multiplier;
  // Any value not above 0, NaN included, records no resolution.
  request.Style.PixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 0;
  std::string bytes, reason;
  bool encoded = false;
  // CheckedSymbolSide runs first and short-circuits. Vector formats are therefore refused with the
  // raster's reason when the image would be empty or wider than kMaxSymbolSide.
  if (row && row->ExportFilter) {
    // Every type the desktop writes is the image it shows, so refused where
    // that image is.
    encoded = CheckedSymbolSide(SymbolModuleCount(pattern), multiplier, request.Style.Margin, reason) > 0 &&
              WriteOutput(pattern, row->Type, request, bytes, reason);
  } else {
    reason = "the image format \"" + name + "\" is not supported (" + ExportTypeList("or") + ")";
  }
  // The file is written only after encoding succeeds. A failure at either step leaves its reason
  // for the message, and error is set only when one is given.
  if (encoded && WriteFileAtomically(fileName, bytes, reason)) return true;
  if (error) *error = QString::fromStdString(CannotWriteFileMessage(fileName, reason));
  return false;
}

QByteArray SymbolSvg(const TQRPattern& pattern, int multiplier) {
  return QByteArray::fromStdString(SymbolSvgText(pattern, multiplier));
}

QString ModeName(int mode) { return QString::fromStdString(SymbolModeName(mode)); }

QStringList InformationLines(const TQRPattern& pattern) {
  QStringList lines;
  for (const std::string& line : SymbolInformationLines(pattern))
    lines += QString::fromStdString(line);
  // With the optimal segmentation the segment lines appear even for one segment and no ECI.
  const bool optimal = pattern.Ready && pattern.GetSegmentation() == ESegmentation::Optimal;
  if (optimal || SymbolUsesSegmentsOrEci(pattern))
    for (const std::string& line : SymbolSegmentLines(pattern)) lines += QString::fromStdString(line);
  return lines;
}
