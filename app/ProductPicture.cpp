// Draws the product picture at build time: a rounded tile in two blues with
// a white card carrying a real version 1 symbol of "Squarewise" (level M),
// made by the program's own encoder. Written as squarewise-<side>.png with
// an alpha channel for each side given.
//
//   squarewise_product_picture OUTPUT_FOLDER SIDE...
#include <cstdio>
#include <cstdlib>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "QRPattern.h"

namespace {

QImage DrawPicture(const TQRPattern& pattern, int side) {
  int mode = 0, version = 0, modules = 0;
  pattern.GetQRModeSize(mode, version, modules);

  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Everything is laid out on a 128-unit grid and scaled to the side.
  painter.scale(side / 128.0, side / 128.0);

  QLinearGradient background(0, 0, 128, 128);
  background.setColorAt(0.0, QColor(0x1F, 0x6F, 0xC5));
  background.setColorAt(1.0, QColor(0x0B, 0x2E, 0x6B));
  QPainterPath tile;
  tile.addRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
  painter.fillPath(tile, background);

  // The card holds the symbol with a quiet zone of two modules: 25 modules
  // of 4 units.
  const double unit = 4.0;
  const double card = (modules + 4) * unit;
  const double origin = (128 - card) / 2;
  QPainterPath cardPath;
  cardPath.addRoundedRect(QRectF(origin, origin, card, card), 6, 6);
  painter.fillPath(cardPath, Qt::white);

  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int row = 0; row < modules; ++row) {
    for (int col = 0; col < modules; ++col) {
      int info = 0;
      if (!pattern.GetPixelData(row, col, info)) continue;
      painter.fillRect(QRectF(origin + (col + 2) * unit, origin + (row + 2) * unit, unit, unit),
                       QColor(0x10, 0x18, 0x28));
    }
  }
  painter.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: squarewise_product_picture OUTPUT_FOLDER SIDE...\n");
    return 64;
  }
  TQRPattern pattern;
  pattern.SetCodePage(1252);
  if (pattern.CreateQRPattern(u"Squarewise", 0, 1, 2) != QRResultOK) {
    std::fprintf(stderr, "squarewise_product_picture: the symbol cannot be built\n");
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/squarewise-%1.png").arg(side);
    if (side <= 0 || !DrawPicture(pattern, side).save(path, "PNG")) {
      std::fprintf(stderr, "squarewise_product_picture: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
