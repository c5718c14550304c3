#include "SymbolRender.h"

#include <QByteArray>
#include <QColor>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QRPattern.h"

namespace {

constexpr int kQuietZoneModules = 4;

int ModuleCountOf(const TQRPattern& pattern) {
  int mode = 0, version = 0, moduleCount = 0;
  pattern.GetQRModeSize(mode, version, moduleCount);
  return std::max(moduleCount, 0);
}

bool IsDark(const TQRPattern& pattern, int row, int col) {
  int info = 0;
  return pattern.GetPixelData(row, col, info);
}

// End (exclusive) of the run of dark modules of row that starts at col.
int DarkRunEnd(const TQRPattern& pattern, int row, int col, int end) {
  while (col < end && IsDark(pattern, row, col)) ++col;
  return col;
}

// Sets count bits from bit first on in a Format_Mono scanline (most
// significant bit of each byte first): whole bytes by memset, the two partial
// bytes at the ends by mask.
void SetMonoBits(uchar* line, int first, int count) {
  if (count <= 0) return;
  int last = first + count;  // exclusive
  int firstByte = first >> 3, lastByte = (last - 1) >> 3;
  const uchar headMask = static_cast<uchar>(0xFFu >> (first & 7));
  const uchar tailMask = static_cast<uchar>(0xFFu << (7 - ((last - 1) & 7)));
  if (firstByte == lastByte) {
    line[firstByte] |= headMask & tailMask;
    return;
  }
  line[firstByte] |= headMask;
  if (lastByte - firstByte > 1) std::memset(line + firstByte + 1, 0xFF, lastByte - firstByte - 1);
  line[lastByte] |= tailMask;
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

QString FileWriteError(const QString& path, const QString& reason) {
  return QStringLiteral("Cannot write the file \"%1\": %2.").arg(path, reason);
}

}  // namespace

int SymbolImageSide(int moduleCount, int multiplier) {
  if (multiplier <= 0) return 0;
  // A side beyond int cannot be an image; report it as no image at all.
  const int64_t side = int64_t{std::max(moduleCount, 0) + 2 * kQuietZoneModules} * multiplier;
  return side > INT_MAX ? 0 : static_cast<int>(side);
}

QImage RenderSymbolImage(const TQRPattern& pattern, int multiplier) {
  const int n = ModuleCountOf(pattern);
  const int side = SymbolImageSide(n, multiplier);
  if (side <= 0) return {};
  QImage image(side, side, QImage::Format_Mono);
  if (image.isNull()) return {};
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});

  const int m = multiplier;
  const int quiet = kQuietZoneModules * m;
  const qsizetype bytesPerLine = image.bytesPerLine();
  uchar* bits = image.bits();
  auto scanLine = [&](int y) { return bits + static_cast<qsizetype>(y) * bytesPerLine; };

  // Quiet zone rows above and below the symbol: colour 0, white.
  for (int y = 0; y < quiet; ++y) {
    std::memset(scanLine(y), 0, bytesPerLine);
    std::memset(scanLine(side - 1 - y), 0, bytesPerLine);
  }
  // Each module row is built once as a scanline and copied into its M pixel rows.
  std::vector<uchar> line(bytesPerLine);
  for (int row = 0; row < n; ++row) {
    std::fill(line.begin(), line.end(), uchar{0});
    for (int col = 0; col < n;) {
      const int end = DarkRunEnd(pattern, row, col, n);
      if (end > col) {
        SetMonoBits(line.data(), quiet + col * m, (end - col) * m);
        col = end;
      } else {
        ++col;
      }
    }
    for (int k = 0; k < m; ++k) std::memcpy(scanLine(quiet + row * m + k), line.data(), bytesPerLine);
  }
  return image;
}

void PaintSymbol(QPainter& painter, const TQRPattern& pattern, int multiplier,
                 const QRect& exposed) {
  const int n = ModuleCountOf(pattern);
  const int side = SymbolImageSide(n, multiplier);
  if (side <= 0) return;
  const QRect area = exposed & QRect(0, 0, side, side);
  if (area.isEmpty()) return;
  painter.fillRect(area, Qt::white);

  const int m = multiplier;
  const int quiet = kQuietZoneModules * m;
  // Module rows and columns that reach into the exposed area.
  const int firstRow = std::max(0, FloorDiv(area.top() - quiet, m));
  const int lastRow = std::min(n - 1, FloorDiv(area.bottom() - quiet, m));
  const int firstCol = std::max(0, FloorDiv(area.left() - quiet, m));
  const int lastCol = std::min(n - 1, FloorDiv(area.right() - quiet, m));
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol;) {
      const int end = DarkRunEnd(pattern, row, col, lastCol + 1);
      if (end > col) {
        const QRect run(quiet + col * m, quiet + row * m, (end - col) * m, m);
        painter.fillRect(run & area, Qt::black);
        col = end;
      } else {
        ++col;
      }
    }
  }
}

bool WriteSymbolImage(const TQRPattern& pattern, int multiplier, const QString& path,
                      const char* format, QString* error) {
  auto fail = [&](const QString& reason) {
    if (error) *error = FileWriteError(path, reason);
    return false;
  };
  const QImage image = RenderSymbolImage(pattern, multiplier);
  if (image.isNull()) {
    return fail(multiplier <= 0 ? QStringLiteral("the image is empty (multiplier %1)").arg(multiplier)
                                : QStringLiteral("not enough memory for the image"));
  }
  // QSaveFile writes a temporary file and renames it over the target only
  // once everything is written, so a failed write leaves no half file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  QImageWriter writer(&file, format);
  if (!writer.write(image)) {
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                 : writer.errorString();
    file.cancelWriting();
    return fail(reason);
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

QByteArray SymbolSvg(const TQRPattern& pattern, int multiplier) {
  const int n = ModuleCountOf(pattern);
  const int modulesPerSide = n + 2 * kQuietZoneModules;
  const int side = SymbolImageSide(n, multiplier);
  // Coordinates are in modules; width and height give the image's pixels.
  QByteArray svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         QByteArray::number(side) + "\" height=\"" + QByteArray::number(side) +
         "\" viewBox=\"0 0 " + QByteArray::number(modulesPerSide) + ' ' +
         QByteArray::number(modulesPerSide) + "\" shape-rendering=\"crispEdges\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + QByteArray::number(modulesPerSide) + "\" height=\"" +
         QByteArray::number(modulesPerSide) + "\" fill=\"#ffffff\"/>\n";
  svg += "<path fill=\"#000000\" d=\"";
  bool first = true;
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n;) {
      const int end = DarkRunEnd(pattern, row, col, n);
      if (end > col) {
        const QByteArray length = QByteArray::number(end - col);
        if (!first) svg += ' ';
        first = false;
        svg += 'M' + QByteArray::number(kQuietZoneModules + col) + ',' +
               QByteArray::number(kQuietZoneModules + row) + 'h' + length + "v1h-" + length + 'z';
        col = end;
      } else {
        ++col;
      }
    }
  }
  svg += "\"/>\n</svg>\n";
  return svg;
}

std::string SymbolMatrixText(const TQRPattern& pattern) {
  const int n = ModuleCountOf(pattern);
  std::string text;
  text.reserve(static_cast<size_t>(n) * (n + 1));
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) text += IsDark(pattern, row, col) ? '1' : '0';
    text += '\n';
  }
  return text;
}

std::string SymbolTerminalText(const TQRPattern& pattern) {
  const int n = ModuleCountOf(pattern);
  const int sideModules = n + 2 * kQuietZoneModules;
  // True when the module at (row, col) of the symbol with its quiet zone is
  // light; rows below the last one belong to no module and show background.
  auto light = [&](int row, int col) {
    if (row >= sideModules) return false;
    const int r = row - kQuietZoneModules, c = col - kQuietZoneModules;
    if (r < 0 || c < 0 || r >= n || c >= n) return true;
    return !IsDark(pattern, r, c);
  };
  static const char* const kCells[4] = {
      " ",             // both dark: background
      "\u2584",        // lower half light
      "\u2580",        // upper half light
      "\u2588",        // both light: full block
  };
  std::string text;
  for (int row = 0; row < sideModules; row += 2) {
    for (int col = 0; col < sideModules; ++col)
      text += kCells[(light(row, col) ? 2 : 0) | (light(row + 1, col) ? 1 : 0)];
    text += '\n';
  }
  return text;
}

QString ModeName(int mode) {
  switch (mode) {
    case 1: return QStringLiteral("Numeric mode");
    case 2: return QStringLiteral("Alpha-Numeric mode");
    case 3: return QStringLiteral("8bit-Byte mode");
    default: return {};
  }
}

QStringList InformationLines(const TQRPattern& pattern) {
  // Read as the encoder stands, Ready or not: after a refused encoding the
  // lines show the refused attempt's size with the last complete symbol's scores.
  int mode = 0, version = 0, moduleCount = 0;
  pattern.GetQRModeSize(mode, version, moduleCount);
  QString scores;
  for (int mask = 0; mask < 8; ++mask) scores += QString::asprintf("%7d", pattern.GetPenalty(mask));
  return {
      QString::asprintf("Version : %d", version),
      ModeName(mode),
      QString::asprintf("Module size : %d x %d", moduleCount, moduleCount),
      QStringLiteral("Mask score;"),
      scores,
      QString::asprintf("Best mask ID : %d", pattern.GetBestMaskID()),
  };
}
