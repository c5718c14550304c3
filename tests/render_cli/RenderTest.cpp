// The render library against the image rule (quiet zone of four modules, M x M
// pixels per module, read per pixel through GetPixelData) and against
// independent readers: zxing-cpp for the image, QImage for the files (the
// Qt-free core's BMP and PNG among them), QXmlStreamReader for the SVG.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "Decode.h"
#include "OutputTypes.h"
#include "QRPattern.h"
#include "SymbolRaster.h"
#include "SymbolRender.h"

namespace {

std::unique_ptr<TQRPattern> Encode(const std::u16string& text, int version, int level,
                                   int* result = nullptr) {
  auto pattern = std::make_unique<TQRPattern>();
  EXPECT_TRUE(pattern->SetCodePage(1252));
  const int r = pattern->CreateQRPattern(text, 0, version, level);
  if (result) *result = r;
  else EXPECT_EQ(r, QRResultOK);
  return pattern;
}

int ModuleCount(const TQRPattern& pattern) {
  int mode = 0, version = 0, n = 0;
  pattern.GetQRModeSize(mode, version, n);
  return n;
}

bool Dark(const TQRPattern& pattern, int row, int col) {
  int info = 0;
  return pattern.GetPixelData(row, col, info);
}

// The image rule pixel by pixel, as the slow reference.
QImage RuleImage(const TQRPattern& pattern, int m) {
  const int n = ModuleCount(pattern);
  const int side = (n + 8) * m;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < n * m; ++y)
    for (int x = 0; x < n * m; ++x)
      if (Dark(pattern, y / m, x / m)) image.setPixel(4 * m + x, 4 * m + y, qRgb(0, 0, 0));
  return image;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

bool AllWhite(const QImage& image) {
  const QImage rgb = Rgb(image);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x)
      if (rgb.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

std::string Grey(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::string pixels;
  for (int y = 0; y < grey.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
  return pixels;
}

// The core's BMP or PNG file of the symbol, read by QImage; a null image when
// the core refuses.
QImage CoreFileImage(const TQRPattern& pattern, int m, const char* format) {
  std::string bytes, reason;
  const bool made = QByteArray(format) == "BMP" ? SymbolBmpFile(pattern, m, bytes, reason)
                                                : SymbolPngFile(pattern, m, bytes, reason);
  EXPECT_TRUE(made) << reason;
  EXPECT_EQ(reason, "");
  return QImage::fromData(QByteArray::fromStdString(bytes), format);
}

// ---- The image ---------------------------------------------------------------

struct SImageCase {
  const char* Name;
  const char16_t* Text;
  int Version;
  int Level;
  int Multiplier;
  const char* Bytes;  // the text in code page 1252
};

void PrintTo(const SImageCase& c, std::ostream* os) {
  *os << "version " << c.Version << " level " << c.Level << " multiplier " << c.Multiplier;
}

class SymbolImage : public testing::TestWithParam<SImageCase> {};

TEST_P(SymbolImage, EqualsThePixelRuleAndDecodes) {
  const SImageCase& c = GetParam();
  auto pattern = Encode(c.Text, c.Version, c.Level);
  const int n = ModuleCount(*pattern);
  const QImage image = RenderSymbolImage(*pattern, c.Multiplier);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_Mono);
  EXPECT_EQ(image.width(), (n + 8) * c.Multiplier);
  EXPECT_EQ(image.height(), image.width());
  EXPECT_EQ(SymbolImageSide(n, c.Multiplier), image.width());
  EXPECT_TRUE(Rgb(image) == RuleImage(*pattern, c.Multiplier));

  const std::string grey = Grey(image);
  const SDecoded decoded =
      DecodeGrey(reinterpret_cast<const unsigned char*>(grey.data()), image.width(), image.height());
  ASSERT_TRUE(decoded.Ok);
  EXPECT_EQ(decoded.Bytes, c.Bytes);
}

// The core's raster, BMP and PNG against the Qt image, pixel for pixel; the
// cases' sides (29 to 657 pixels) end rows at every kind of byte and word boundary.
TEST_P(SymbolImage, CoreRasterAndFilesEqualTheImage) {
  const SImageCase& c = GetParam();
  auto pattern = Encode(c.Text, c.Version, c.Level);
  const QImage image = RenderSymbolImage(*pattern, c.Multiplier);
  ASSERT_FALSE(image.isNull());
  const QImage rgb = Rgb(image);

  SSymbolRaster raster;
  std::string reason;
  ASSERT_TRUE(RenderSymbolRaster(*pattern, c.Multiplier, raster, reason)) << reason;
  ASSERT_EQ(raster.Side, image.width());
  ASSERT_EQ(raster.BytesPerLine, static_cast<size_t>(image.bytesPerLine()));
  EXPECT_EQ(raster.Bits, std::vector<uint8_t>(image.constBits(), image.constBits() + image.sizeInBytes()));

  for (const char* format : {"BMP", "PNG"}) {
    SCOPED_TRACE(format);
    const QImage read = CoreFileImage(*pattern, c.Multiplier, format);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.depth(), 1);
    EXPECT_TRUE(Rgb(read) == rgb);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolImage,
    testing::Values(SImageCase{"NumericMultiplier1", u"01234567", 1, 2, 1, "01234567"},
                    SImageCase{"NumericMultiplier2", u"01234567", 1, 2, 2, "01234567"},
                    // Bit runs that start and end inside a byte of the scanline.
                    SImageCase{"AlphanumericMultiplier3", u"HELLO WORLD", 0, 3, 3, "HELLO WORLD"},
                    SImageCase{"Latin1Version7", u"Grüße aus Köln", 7, 1, 5,
                               "Gr\xFC\xDF" "e aus K\xF6ln"},
                    SImageCase{"AddressVersion12", u"https://example.org/a?b=c", 12, 4, 9,
                               "https://example.org/a?b=c"}),
    [](const testing::TestParamInfo<SImageCase>& info) { return std::string(info.param.Name); });

TEST(SymbolImageEdges, Version1AtMultiplier2) {
  auto pattern = Encode(u"01234567", 1, 2);
  const QImage image = Rgb(RenderSymbolImage(*pattern, 2));
  ASSERT_EQ(image.width(), 58);
  // The top left finder's corner module is the first dark pixel: all rows
  // above pixel row 8 and all pixels left of it in row 8 are quiet zone.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 58; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(image.pixel(x, 8), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 0));
  // The symbol ends at pixel 49: the top right finder's last column.
  EXPECT_EQ(image.pixel(49, 8), qRgb(0, 0, 0));
  for (int x = 50; x < 58; ++x) EXPECT_EQ(image.pixel(x, 8), qRgb(255, 255, 255));
}

TEST(SymbolImageEdges, NoImageForMultiplierZeroOrLess) {
  auto pattern = Encode(u"01234567", 1, 2);
  EXPECT_EQ(SymbolImageSide(21, 0), 0);
  EXPECT_EQ(SymbolImageSide(21, -3), 0);
  EXPECT_TRUE(RenderSymbolImage(*pattern, 0).isNull());
  EXPECT_TRUE(RenderSymbolImage(*pattern, -1).isNull());
  std::string bytes = "old", reason;
  SSymbolRaster raster;
  EXPECT_FALSE(RenderSymbolRaster(*pattern, 0, raster, reason));
  EXPECT_EQ(reason, "the image is empty (multiplier 0)");
  EXPECT_TRUE(raster.Bits.empty());
  reason.clear();
  EXPECT_FALSE(SymbolBmpFile(*pattern, -1, bytes, reason));
  EXPECT_EQ(reason, "the image is empty (multiplier -1)");
  EXPECT_EQ(bytes, "");
  bytes = "old";
  reason.clear();
  EXPECT_FALSE(SymbolPngFile(*pattern, 0, bytes, reason));
  EXPECT_EQ(reason, "the image is empty (multiplier 0)");
  EXPECT_EQ(bytes, "");
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(Qt::red);
  QPainter painter(&target);
  PaintSymbol(painter, *pattern, 0, target.rect());
  painter.end();
  EXPECT_EQ(target.pixel(5, 5), QColor(Qt::red).rgb());
}

TEST(SymbolImageEdges, FailedEncodingGivesAnAllWhiteImage) {
  int result = 0;
  // 3000 bytes at level H: more than version 40 holds.
  auto tooLong = Encode(std::u16string(3000, u'a'), 0, 4, &result);
  ASSERT_EQ(result, QRResultTooLong);
  QImage image = RenderSymbolImage(*tooLong, 3);
  EXPECT_EQ(image.width(), (17 + 8) * 3);
  EXPECT_TRUE(AllWhite(image));
  for (const char* format : {"BMP", "PNG"}) {
    const QImage read = CoreFileImage(*tooLong, 3, format);
    EXPECT_EQ(read.width(), (17 + 8) * 3) << format;
    EXPECT_TRUE(AllWhite(read)) << format;
  }

  // A complete symbol, then a refused one on the same object: the old matrix
  // must not show through.
  auto pattern = Encode(u"01234567", 1, 2);
  ASSERT_EQ(pattern->CreateQRPattern(std::u16string(100, u'7'), 0, 1, 2), QRResultVersionTooSmall);
  image = RenderSymbolImage(*pattern, 2);
  EXPECT_EQ(image.width(), (21 + 8) * 2);
  EXPECT_TRUE(AllWhite(image));
  std::string lightRows;
  for (int row = 0; row < 21; ++row) lightRows += std::string(21, '0') + '\n';
  EXPECT_EQ(SymbolMatrixText(*pattern), lightRows);
}

// ---- Painting ------------------------------------------------------------------

}  // namespace

// Read by GoogleTest through argument-dependent lookup, so beside QRect.
void PrintTo(const QRect& r, std::ostream* os) {
  *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

class PaintSymbolRect : public testing::TestWithParam<QRect> {};

TEST_P(PaintSymbolRect, PaintsOnlyTheExposedRectWithTheImagePixels) {
  const int m = 3;
  auto pattern = Encode(u"PAINT 123", 2, 2);
  const QImage reference = Rgb(RenderSymbolImage(*pattern, m));
  const QRect exposed = GetParam();
  QImage target(reference.size(), QImage::Format_RGB32);
  target.fill(Qt::red);
  QPainter painter(&target);
  PaintSymbol(painter, *pattern, m, exposed);
  painter.end();
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      const QRgb expected = exposed.contains(x, y) ? reference.pixel(x, y) : QColor(Qt::red).rgb();
      ASSERT_EQ(target.pixel(x, y), expected) << "pixel " << x << "," << y;
    }
}

std::string RectCaseName(const testing::TestParamInfo<QRect>& info) {
  const char* const names[] = {"WholeImage", "OddCuttingModules", "OnePixel", "BeyondTheImage",
                               "OnlyQuietZone"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Rects, PaintSymbolRect,
                         testing::Values(QRect(0, 0, 99, 99),     // the whole image (25 x 3 + 24)
                                         QRect(13, 7, 31, 23),    // odd, cutting modules
                                         QRect(50, 61, 1, 1),     // one pixel
                                         QRect(-5, 80, 200, 40),  // reaching beyond the image
                                         QRect(0, 0, 12, 99)),    // only quiet zone
                         RectCaseName);

// ---- Files -----------------------------------------------------------------------

TEST(WriteSymbolImage, BmpAndPngReadBackAsTheImageAtOneBitPerPixel) {
  QTemporaryDir dir;
  auto pattern = Encode(u"Squarewise", 3, 3);
  const QImage image = RenderSymbolImage(*pattern, 4);
  for (const char* format : {"BMP", "PNG"}) {
    SCOPED_TRACE(format);
    const QString path = dir.filePath(QStringLiteral("symbol.") + format);
    QString error;
    ASSERT_TRUE(WriteSymbolImage(*pattern, 4, path, format, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const QImage read(path, format);
    EXPECT_TRUE(Rgb(read) == Rgb(image));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (QByteArray(format) == "BMP") {
      ASSERT_GT(bytes.size(), 30);
      EXPECT_EQ(bytes.left(2), "BM");
      EXPECT_EQ(bytes[28], 1) << "bits per pixel";
      // Version 3 at 4 pixels: 148 pixels a row in 20 bytes (padded to 4),
      // 148 rows, after the two headers and the two-colour palette.
      EXPECT_EQ(bytes.size(), 14 + 40 + 8 + 20 * 148);
    } else {
      EXPECT_EQ(bytes[24], 1) << "PNG bit depth";
      EXPECT_TRUE(bytes[25] == 0 || bytes[25] == 3) << "PNG colour type greyscale or palette";
    }
  }
}

TEST(WriteSymbolImage, FailureNamesTheFileAndLeavesNothing) {
  QTemporaryDir dir;
  auto pattern = Encode(u"Squarewise", 0, 2);
  QString error;
  const QString missing = dir.filePath("no-such-folder/symbol.png");
  EXPECT_FALSE(WriteSymbolImage(*pattern, 4, missing, "PNG", &error));
  EXPECT_TRUE(error.contains(missing)) << error.toStdString();
  EXPECT_TRUE(error.contains("No such file or directory")) << error.toStdString();

  // A folder in the way of the file.
  const QString folder = dir.filePath("folder.bmp");
  ASSERT_TRUE(QDir().mkdir(folder));
  error.clear();
  EXPECT_FALSE(WriteSymbolImage(*pattern, 4, folder, "BMP", &error));
  EXPECT_TRUE(error.contains(folder)) << error.toStdString();

  // A format other than BMP and PNG is refused by name, before any file.
  error.clear();
  EXPECT_FALSE(WriteSymbolImage(*pattern, 4, dir.filePath("symbol.jpg"), "jpg", &error));
  EXPECT_TRUE(error.contains("symbol.jpg") && error.contains("\"JPG\" is not supported"))
      << error.toStdString();

  // Nothing to write: the message says so and the old file stays.
  const QString kept = dir.filePath("kept.bmp");
  ASSERT_TRUE(WriteSymbolImage(*pattern, 1, kept, "BMP", &error));
  const qint64 size = QFileInfo(kept).size();
  error.clear();
  EXPECT_FALSE(WriteSymbolImage(*pattern, 0, kept, "BMP", &error));
  EXPECT_TRUE(error.contains(kept) && error.contains("empty")) << error.toStdString();
  EXPECT_EQ(QFileInfo(kept).size(), size);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.bmp"});
}

// ---- SVG, matrix and terminal text ------------------------------------------------

// Module grid (quiet zone included) of the dark path's "MX,Yh<L>v1h-<L>z" runs.
std::vector<std::string> GridOfPath(const QString& d, int side) {
  std::vector<std::string> grid(side, std::string(side, '0'));
  static const QRegularExpression run(QStringLiteral("^M(\\d+),(\\d+)h(\\d+)v1h-(\\d+)z$"));
  for (const QString& part : d.split(' ', Qt::SkipEmptyParts)) {
    const auto match = run.match(part);
    EXPECT_TRUE(match.hasMatch()) << part.toStdString();
    const int x = match.captured(1).toInt(), y = match.captured(2).toInt();
    const int length = match.captured(3).toInt();
    EXPECT_EQ(length, match.captured(4).toInt());
    for (int k = 0; k < length; ++k) grid.at(y).at(x + k) = '1';
  }
  return grid;
}

std::vector<std::string> ExpectedGrid(const TQRPattern& pattern) {
  const int n = ModuleCount(pattern);
  std::vector<std::string> grid(n + 8, std::string(n + 8, '0'));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (Dark(pattern, r, c)) grid[r + 4][c + 4] = '1';
  return grid;
}

TEST(SymbolSvg, ParsesWithViewBoxInModulesAndThePathOfTheDarkModules) {
  auto pattern = Encode(u"SVG 42", 2, 1);
  const QByteArray svg = SymbolSvg(*pattern, 5);
  QXmlStreamReader xml(svg);
  QString viewBox, width, height, d;
  int paths = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"svg") {
      EXPECT_EQ(xml.namespaceUri(), u"http://www.w3.org/2000/svg");
      viewBox = xml.attributes().value("viewBox").toString();
      width = xml.attributes().value("width").toString();
      height = xml.attributes().value("height").toString();
    } else if (xml.name() == u"path") {
      ++paths;
      d = xml.attributes().value("d").toString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(viewBox, "0 0 33 33");  // version 2: 25 modules and the quiet zone
  EXPECT_EQ(width, "165");
  EXPECT_EQ(height, "165");
  EXPECT_EQ(paths, 1);
  EXPECT_EQ(GridOfPath(d, 33), ExpectedGrid(*pattern));
}

// "MATRIX" at version 1-H in code page 1252, as zbarimg reads it from the
// image of these modules: one line a module row, '1' dark.
TEST(SymbolMatrixText, EqualsTheGoldenMatrix) {
  auto pattern = Encode(u"MATRIX", 1, 4);
  EXPECT_EQ(SymbolMatrixText(*pattern),
      "111111101001001111111\n"
      "100000100101001000001\n"
      "101110101011101011101\n"
      "101110100101001011101\n"
      "101110101100101011101\n"
      "100000100111001000001\n"
      "111111101010101111111\n"
      "000000001001100000000\n"
      "000001100101001010101\n"
      "011111001011000110001\n"
      "000111101110001100001\n"
      "110101010001101101101\n"
      "101000101110000111000\n"
      "000000001010101000011\n"
      "111111100100001010100\n"
      "100000101011011001010\n"
      "101110100101111011100\n"
      "101110100100001000100\n"
      "101110100100110111011\n"
      "100000100101001001001\n"
      "111111100100001100100\n");
}

TEST(SymbolTerminalText, HalfBlocksShowTheLightModules) {
  auto pattern = Encode(u"TERMINAL", 1, 2);
  const QString text = QString::fromStdString(SymbolTerminalText(*pattern));
  ASSERT_TRUE(text.endsWith('\n'));
  const QStringList lines = text.chopped(1).split('\n');
  ASSERT_EQ(lines.size(), 15);  // 29 module rows, two a line
  // Read the blocks back into modules: a light half is drawn, a dark one is background.
  std::vector<std::string> grid(30, std::string(29, '?'));
  for (int line = 0; line < 15; ++line) {
    ASSERT_EQ(lines[line].size(), 29) << line;
    for (int col = 0; col < 29; ++col) {
      const QChar cell = lines[line][col];
      const bool upperLight = cell == u'\u2588' || cell == u'\u2580';
      const bool lowerLight = cell == u'\u2588' || cell == u'\u2584';
      ASSERT_TRUE(upperLight || lowerLight || cell == u' ') << int(cell.unicode());
      grid[2 * line][col] = upperLight ? '0' : '1';
      grid[2 * line + 1][col] = lowerLight ? '0' : '1';
    }
  }
  EXPECT_EQ(grid.back(), std::string(29, '1')) << "below the last row: background";
  grid.pop_back();
  EXPECT_EQ(grid, ExpectedGrid(*pattern));
}

// ---- Information lines --------------------------------------------------------------

TEST(InformationLines, SixLinesForANumericVersion1Symbol) {
  auto pattern = Encode(u"0123456789", 0, 2);
  const QStringList lines = InformationLines(*pattern);
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], "Version : 1");
  EXPECT_EQ(lines[1], "Numeric mode");
  EXPECT_EQ(lines[2], "Module size : 21 x 21");
  EXPECT_EQ(lines[3], "Mask score;");
  ASSERT_EQ(lines[4].size(), 8 * 7);
  for (int mask = 0; mask < 8; ++mask) {
    const QString field = lines[4].mid(7 * mask, 7);
    EXPECT_EQ(field.trimmed().toInt(), pattern->GetPenalty(mask));
    EXPECT_EQ(field, field.trimmed().rightJustified(7)) << "right-aligned";
  }
  EXPECT_EQ(lines[5], QStringLiteral("Best mask ID : %1").arg(pattern->GetBestMaskID()));
}

TEST(InformationLines, ScoresInSevenColumnsAndTheStateAfterARefusal) {
  auto pattern = Encode(u"HELLO", 0, 2);
  pattern->Penalty[0] = 312;
  pattern->Penalty[1] = 1045;
  pattern->Penalty[2] = 999999;
  EXPECT_TRUE(InformationLines(*pattern)[4].startsWith("    312   1045 999999"));

  // A refused encoding: the refused size with the last complete symbol's scores.
  const QString scores = InformationLines(*pattern)[4];
  const int best = pattern->GetBestMaskID();
  ASSERT_EQ(pattern->CreateQRPattern(std::u16string(100, u'7'), 0, 1, 2), QRResultVersionTooSmall);
  const QStringList lines = InformationLines(*pattern);
  EXPECT_EQ(lines[0], "Version : 1");
  EXPECT_EQ(lines[1], "Numeric mode");
  EXPECT_EQ(lines[4], scores);
  EXPECT_EQ(lines[5], QStringLiteral("Best mask ID : %1").arg(best));
}

TEST(ModeName, NamesOfTheModes) {
  EXPECT_EQ(ModeName(1), "Numeric mode");
  EXPECT_EQ(ModeName(2), "Alpha-Numeric mode");
  EXPECT_EQ(ModeName(3), "8bit-Byte mode");
  EXPECT_EQ(ModeName(4), "Kanji mode");
  EXPECT_EQ(ModeName(5), "Mixed mode");
  EXPECT_TRUE(ModeName(0).isEmpty());
  EXPECT_TRUE(ModeName(6).isEmpty());
}

// ---- Image style ------------------------------------------------------------------
//
// Every file form with quiet zones of 0, 1, 4 and 10 modules, with and
// without a recorded resolution, in black on white, navy on cream and dark
// red on a transparent background: read back by independent readers (QImage
// for BMP and PNG, rsvg-convert for SVG), decoded by zxing-cpp, and the
// recorded resolution and the bit depth read from the file's own bytes.

struct SColours {
  const char* Name;
  uint32_t Foreground, Background;  // 0xRRGGBBAA
};

const SColours kColours[] = {
    {"BlackOnWhite", 0x000000FF, 0xFFFFFFFF},
    {"NavyOnCream", 0x1A237EFF, 0xFFF8E1FF},
    {"RedOnClear", 0x8B0000FF, 0xFFFFFF00},
};

QRgb Argb(uint32_t rgba) { return qRgba(rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF); }

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

uint32_t LittleEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

// The data of each PNG chunk of type, in file order.
std::vector<std::string> PngChunks(const std::string& png, const char* type) {
  std::vector<std::string> found;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(png, at);
    if (png.compare(at + 4, 4, type) == 0) found.push_back(png.substr(at + 8, length));
    at += 12 + length;
  }
  return found;
}

// The image laid on white with a white border that makes its quiet zone at
// least four modules of m pixels (readers need four: a margin-0 symbol does
// not decode bare), then decoded by zxing-cpp.
SDecoded DecodeOnWhite(const QImage& image, int margin, int m) {
  const int pad = std::max(0, kQuietZoneModules - margin) * m;
  QImage white(image.width() + 2 * pad, image.height() + 2 * pad, QImage::Format_RGB32);
  white.fill(Qt::white);
  QPainter painter(&white);
  painter.drawImage(pad, pad, image);
  painter.end();
  const std::string grey = Grey(white);
  return DecodeGrey(reinterpret_cast<const unsigned char*>(grey.data()), white.width(),
                    white.height());
}

// The image rule with a style: margin modules of background, then the
// modules in foreground and background.
QImage StyledRuleImage(const TQRPattern& pattern, int m, const SSymbolImageStyle& style) {
  const int n = ModuleCount(pattern);
  const int side = (n + 2 * style.Margin) * m;
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Argb(style.Background));
  const int quiet = style.Margin * m;
  for (int y = 0; y < n * m; ++y)
    for (int x = 0; x < n * m; ++x)
      if (Dark(pattern, y / m, x / m)) image.setPixel(quiet + x, quiet + y, Argb(style.Foreground));
  return image;
}

using TStyleCase = std::tuple<const char*, int, int, SColours>;  // format, margin, dpi, colours

class StyledFile : public testing::TestWithParam<TStyleCase> {};

TEST_P(StyledFile, ReadsBackDecodesAndRecordsItsResolution) {
  const auto& [format, margin, dpi, colours] = GetParam();
  const int m = 3;
  auto pattern = Encode(u"https://example.org/style", 0, 2);
  const int side = (ModuleCount(*pattern) + 2 * margin) * m;
  SSymbolImageStyle style;
  style.Margin = margin;
  style.PixelsPerInch = dpi;
  style.Foreground = colours.Foreground;
  style.Background = colours.Background;
  const bool opaque = (colours.Background & 0xFF) == 0xFF;
  const uint32_t perMetre = dpi == 0 ? 0 : 11811;  // 300 / 0.0254 = 11811.02

  QImage read;
  const std::string name(format);
  if (name == "SVG") {
    const std::string svg = SymbolSvgText(*pattern, m, style);
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    ASSERT_TRUE(xml.readNextStartElement());
    const QString width = xml.attributes().value("width").toString();
    EXPECT_EQ(xml.attributes().value("height").toString(), width);
    if (dpi == 0) {
      EXPECT_EQ(width, QString::number(side));
    } else {
      ASSERT_TRUE(width.endsWith("mm")) << width.toStdString();
      EXPECT_NEAR(width.chopped(2).toDouble(), side * 25.4 / dpi, 0.0005) << width.toStdString();
    }
    EXPECT_EQ(svg.find("<rect") != std::string::npos, (colours.Background & 0xFF) != 0);
    QTemporaryDir dir;
    const QString svgPath = dir.filePath("s.svg"), pngPath = dir.filePath("s.png");
    QFile file(svgPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(svg));
    file.close();
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-w", QString::number(side), "-h", QString::number(side), "-o",
                                pngPath, svgPath});
    ASSERT_TRUE(rsvg.waitForFinished(30000)) << "rsvg-convert did not finish within 30 s";
    ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
    read = QImage(pngPath);
  } else {
    std::string bytes, reason;
    const bool bmp = name == "BMP";
    const bool made = bmp ? SymbolBmpFile(*pattern, m, bytes, reason, style)
                          : SymbolPngFile(*pattern, m, bytes, reason, style);
    if (bmp && !opaque) {
      EXPECT_FALSE(made);
      EXPECT_EQ(reason, "a BMP file has no transparency; use PNG or SVG");
      EXPECT_EQ(bytes, "");
      return;
    }
    ASSERT_TRUE(made) << reason;
    if (bmp) {
      EXPECT_EQ(LittleEndian32(bytes, 18), static_cast<uint32_t>(side));  // width
      EXPECT_EQ(bytes.at(28), 1) << "bits per pixel";
      EXPECT_EQ(LittleEndian32(bytes, 38), dpi == 0 ? 3780u : perMetre);  // x pixels a metre
      EXPECT_EQ(LittleEndian32(bytes, 42), dpi == 0 ? 3780u : perMetre);  // y
    } else {
      EXPECT_EQ(BigEndian32(bytes, 16), static_cast<uint32_t>(side));  // IHDR width
      EXPECT_EQ(bytes.at(24), 1) << "bit depth";
      const bool blackOnWhite = colours.Foreground == 0x000000FF && colours.Background == 0xFFFFFFFF;
      EXPECT_EQ(bytes.at(25), blackOnWhite ? 0 : 3) << "colour type greyscale or palette";
      EXPECT_EQ(PngChunks(bytes, "tRNS").size(), opaque ? 0u : 1u);
      const auto physical = PngChunks(bytes, "pHYs");
      if (dpi == 0) {
        EXPECT_TRUE(physical.empty());
      } else {
        ASSERT_EQ(physical.size(), 1u);
        EXPECT_EQ(physical[0], std::string("\0\0\x2E\x23\0\0\x2E\x23\x01", 9));  // 11811 a metre
      }
    }
    read = QImage::fromData(QByteArray::fromStdString(bytes), format);
    ASSERT_FALSE(read.isNull());
    EXPECT_TRUE(read.convertToFormat(QImage::Format_ARGB32) ==
                StyledRuleImage(*pattern, m, style));
  }
  ASSERT_EQ(read.width(), side);
  ASSERT_EQ(read.height(), side);
  const QImage argb = read.convertToFormat(QImage::Format_ARGB32);
  if (margin > 0 && opaque) {
    EXPECT_EQ(argb.pixel(0, 0), Argb(colours.Background)) << "quiet zone";
  } else if (margin > 0) {  // a clear pixel's colour is the reader's choice
    EXPECT_EQ(qAlpha(argb.pixel(0, 0)), 0) << "quiet zone";
  }
  EXPECT_EQ(argb.pixel(margin * m, margin * m), Argb(colours.Foreground)) << "finder corner";
  const SDecoded decoded = DecodeOnWhite(read, margin, m);
  ASSERT_TRUE(decoded.Ok);
  EXPECT_EQ(decoded.Bytes, "https://example.org/style");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StyledFile,
    testing::Combine(testing::Values("BMP", "PNG", "SVG"), testing::Values(0, 1, 4, 10),
                     testing::Values(0, 300), testing::ValuesIn(kColours)),
    [](const testing::TestParamInfo<TStyleCase>& info) {
      return std::string(std::get<0>(info.param)) + "Margin" +
             std::to_string(std::get<1>(info.param)) + "Dpi" +
             std::to_string(std::get<2>(info.param)) + std::get<3>(info.param).Name;
    });

// The default BMP, PNG and SVG, and the desktop's export at its default
// settings (multiplier 2, 72 modules an inch: 144 pixels an inch recorded),
// byte for byte as they were written before the output types were gathered
// into one table (SHA-256).
TEST(ImageStyle, DefaultFilesKeepTheirGoldenBytes) {
  auto pattern = Encode(u"DEFAULT", 0, 3);
  auto sha256 = [](const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
  };
  std::string bytes, reason;
  ASSERT_TRUE(SymbolBmpFile(*pattern, 2, bytes, reason)) << reason;
  EXPECT_EQ(sha256(bytes), "d988bfdfa0fc8fb81c86606ebf777df67a53527cf2f3860f9b83bcab9023856a");
  ASSERT_TRUE(SymbolPngFile(*pattern, 2, bytes, reason)) << reason;
  EXPECT_EQ(sha256(bytes), "3533f9c58e362fd8f6dcf6bc32cb528f5f1027974ef3bb50830ea7a80dddce31");
  EXPECT_EQ(sha256(SymbolSvgText(*pattern, 2)), "8b5d9e91eb4b4b29a11230d42d37307ff416087b49be7f8327f514e81e44be28");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* Format;
    const char* Sha256;
  } exports[] = {{"BMP", "62dc035d6e78788a01dec0e5f42bd97108d7d85cf0d9f2b8ce9204552adab250"}, {"PNG", "127753ee57f19432c41ffc1066187af1ce93ed4e7aaa386df1712fe7faaa96ab"}, {"SVG", "e6bdbd07a857b454f5b438088f00d807c0960cc01ad716e1817aae14e7e7bbbb"}};
  for (const auto& e : exports) {
    const QString path = dir.filePath(QStringLiteral("export.") + QString::fromLatin1(e.Format).toLower());
    QString error;
    ASSERT_TRUE(WriteSymbolImage(*pattern, 2, path, e.Format, &error, 144.0)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(sha256(file.readAll().toStdString()), e.Sha256) << e.Format;
  }
}

TEST(ImageStyle, SizesFollowTheMargin) {
  // Version 40 (177 modules) at the side limit of 32767 pixels.
  EXPECT_EQ(MaxMultiplier(177), 177);     // 185 x 177 = 32745
  EXPECT_EQ(MaxMultiplier(177, 0), 185);  // 177 x 185 = 32745
  EXPECT_EQ(MaxMultiplier(177, 10), 166); // 197 x 166 = 32702
  EXPECT_EQ(MaxMultiplier(177, (32767 - 177) / 2), 1);
  EXPECT_EQ(MaxMultiplier(0, 0), kMaxSymbolSide);
  EXPECT_EQ(SymbolImageSide(21, 3, 0), 63);
  EXPECT_EQ(SymbolImageSide(21, 3, 10), 123);
  EXPECT_EQ(SymbolImageSide(21, 3, -1), 0);
  EXPECT_TRUE(SymbolSideDrawable(177, 185, 0));
  EXPECT_FALSE(SymbolSideDrawable(177, 186, 0));
  EXPECT_EQ(SymbolSide64(177, 1, 1 << 30), 177 + (int64_t{1} << 31));  // no overflow

  auto pattern = Encode(u"01234567", 1, 2);
  std::string bytes, reason;
  SSymbolImageStyle style;
  style.Margin = -1;
  EXPECT_FALSE(SymbolPngFile(*pattern, 2, bytes, reason, style));
  EXPECT_EQ(reason, "the quiet zone cannot be negative (margin -1)");
  style.Margin = 16295;  // 21 + 32590 = 32611 pixels at multiplier 1, 65222 at 2
  EXPECT_FALSE(SymbolBmpFile(*pattern, 2, bytes, reason, style));
  EXPECT_NE(reason.find("larger than 32767 pixels"), std::string::npos) << reason;
  EXPECT_TRUE(SymbolPngFile(*pattern, 1, bytes, reason, style)) << reason;
}

TEST(ImageStyle, SvgSizeInMillimetresAndOpacity) {
  auto pattern = Encode(u"01234567", 1, 2);
  SSymbolImageStyle style;
  style.PixelsPerInch = 300;
  style.Foreground = 0x11223380;
  // 29 modules x 17 pixels = 493 pixels: 41.7407 mm at 300 dpi, rounded to 41.741.
  const std::string svg = SymbolSvgText(*pattern, 17, style);
  EXPECT_NE(svg.find("width=\"41.741mm\" height=\"41.741mm\""), std::string::npos) << svg.substr(0, 200);
  EXPECT_NE(svg.find("<path fill=\"#112233\" fill-opacity=\"0.502\" d=\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ffffff\"/>"), std::string::npos) << "an opaque background has no opacity";
}

// The terminal drawing read back as pixels, one a module, and decoded: the
// normal form as a light-on-dark terminal shows it (blocks light, background
// dark), the inverted one as a dark-on-light terminal does.
TEST(SymbolTerminalText, EveryMarginInBothFormsDecodes) {
  auto pattern = Encode(u"TERMINAL 42", 0, 2);
  const int n = ModuleCount(*pattern);
  for (int margin : {0, 1, 2, 4, 7}) {
    for (bool inverted : {false, true}) {
      SCOPED_TRACE("margin " + std::to_string(margin) + (inverted ? " inverted" : ""));
      const int side = n + 2 * margin;
      const QString text = QString::fromStdString(SymbolTerminalText(*pattern, margin, inverted));
      const QStringList lines = text.chopped(1).split('\n');
      ASSERT_EQ(lines.size(), (side + 1) / 2);
      QImage image(side, side, QImage::Format_RGB32);
      const QRgb block = inverted ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      const QRgb background = inverted ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      for (int line = 0; line < lines.size(); ++line) {
        ASSERT_EQ(lines[line].size(), side);
        for (int col = 0; col < side; ++col) {
          const QChar cell = lines[line][col];
          const bool upper = cell == u'\u2588' || cell == u'\u2580';
          const bool lower = cell == u'\u2588' || cell == u'\u2584';
          image.setPixel(col, 2 * line, upper ? block : background);
          if (2 * line + 1 < side) {
            image.setPixel(col, 2 * line + 1, lower ? block : background);
          } else {
            EXPECT_FALSE(lower) << "below the last row: background";
          }
        }
      }
      // The module at the top left of the finder is dark.
      EXPECT_EQ(image.pixel(margin, margin), qRgb(0, 0, 0));
      if (margin > 0) {
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
      }
      const SDecoded decoded = DecodeOnWhite(image.scaled(side * 3, side * 3), margin, 3);
      ASSERT_TRUE(decoded.Ok);
      EXPECT_EQ(decoded.Bytes, "TERMINAL 42");
    }
  }
  EXPECT_EQ(SymbolTerminalText(*pattern, kQuietZoneModules, false), SymbolTerminalText(*pattern));
}

}  // namespace

// ---- PDF and EPS pages ----------------------------------------------------------

namespace {

// Runs program with args, at most 60 s; its standard output, or a failure.
std::string RunTool(const QString& program, const QStringList& args) {
  QProcess tool;
  tool.start(program, args);
  if (!tool.waitForFinished(60000)) {
    ADD_FAILURE() << program.toStdString() << " did not finish within 60 s";
    tool.kill();
    tool.waitForFinished(5000);
    return {};
  }
  EXPECT_EQ(tool.exitCode(), 0) << program.toStdString() << ": " << tool.readAllStandardError().toStdString();
  return tool.readAllStandardOutput().toStdString();
}

// The number after label in text ("Page size:       56.6929 x"), or -1.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return QString::fromStdString(text.substr(at + label.size(), 40)).simplified().section(' ', 0, 0).toDouble();
}

}  // namespace

// Each page written, checked by qpdf, its size read back (pdfinfo's page
// size; the EPS bounding boxes), rasterised by pdftoppm or Ghostscript,
// compared module for module with the symbol, and decoded by zxing-cpp.
TEST(SymbolPage, RasterisedPagesShowTheSymbolAtTheirStatedSize) {
  struct SPageCase {
    EOutputType Type;
    const char16_t* Text;
    int Level;
    double SidePoints, ModulePoints, PixelsPerInch;
    int Margin;
    uint32_t Foreground, Background;
    double Expected;  // the side in points
  };
  const SPageCase cases[] = {
      {EOutputType::Pdf, u"HELLO WORLD", 2, 0, 0, 0, 4, 0x000000FF, 0xFFFFFFFF, 29 * 3},  // 4 px of 1/96 in
      {EOutputType::Pdf, u"https://example.org/a?b=1", 4, 20 * 72 / 25.4, 0, 0, 4, 0x000000FF, 0xFFFFFFFF,
       20 * 72 / 25.4},
      {EOutputType::Pdf, u"MODULES", 1, 0, 0.5 * 72 / 25.4, 0, 2, 0x1A237EFF, 0xFFF8E1FF, 25 * 0.5 * 72 / 25.4},
      {EOutputType::Pdf, u"SEE THROUGH", 2, 0, 2, 0, 4, 0x00000080, 0xFFFFFF00, 29 * 2},
      {EOutputType::Pdf, u"DENSITY", 3, 0, 0, 300, 4, 0x000000FF, 0xFFFFFFFF, 29 * 4 * 72 / 300.0},
      {EOutputType::Eps, u"HELLO WORLD", 2, 0, 1, 0, 4, 0x000000FF, 0xFFFFFFFF, 29},
      {EOutputType::Eps, u"https://example.org/a?b=1", 3, 1.5 * 72, 0, 0, 0, 0x000000FF, 0xFFFFFFFF, 1.5 * 72},
      {EOutputType::Eps, u"COLOURS", 2, 0, 0, 0, 4, 0x1A237EFF, 0xFFF8E1FF, 29 * 3},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const SPageCase& c : cases) {
    auto pattern = Encode(c.Text, 0, c.Level);
    const int n = ModuleCount(*pattern);
    const std::string name = OutputTypeRow(c.Type).Name;
    SCOPED_TRACE(name + " " + QString::fromStdU16String(c.Text).toStdString());
    SOutputRequest request;
    request.Style.SidePoints = c.SidePoints;
    request.Style.ModulePoints = c.ModulePoints;
    request.Style.PixelsPerInch = c.PixelsPerInch;
    request.Style.Margin = c.Margin;
    request.Style.Foreground = c.Foreground;
    request.Style.Background = c.Background;
    std::string bytes, reason;
    ASSERT_TRUE(WriteOutput(*pattern, c.Type, request, bytes, reason)) << reason;
    const QString path = dir.filePath(QString::fromStdString("page." + name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(bytes));
    file.close();

    const int modules = n + 2 * c.Margin;
    // Eight pixels a module, or more.
    const double dpi = std::ceil(8.0 * modules * 72 / c.Expected);
    const QString png = dir.filePath("page.png");
    if (c.Type == EOutputType::Pdf) {
      RunTool("qpdf", {"--check", path});
      const std::string info = RunTool("pdfinfo", {path});
      EXPECT_NEAR(NumberAfter(info, "Page size:"), c.Expected, 0.01) << info;
      EXPECT_EQ(NumberAfter(info, "Pages:"), 1) << info;
      const std::string fonts = RunTool("pdffonts", {path});
      EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2) << "no font below the header: " << fonts;
      RunTool("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", path, dir.filePath("page")});
    } else {
      EXPECT_NEAR(NumberAfter(bytes, "%%HiResBoundingBox: 0 0"), c.Expected, 0.0001);
      EXPECT_EQ(NumberAfter(bytes, "%%BoundingBox: 0 0"), std::ceil(c.Expected - 1e-9));
      EXPECT_EQ(bytes.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
      RunTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m",
                     "-r" + QString::number(dpi), "-o", png, path});
    }
    QImage page(png);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), c.Expected * dpi / 72, 1.0);
    // Over white, as a reader sees a transparent page; each module's centre
    // in the foreground or background colour.
    QImage seen(page.size(), QImage::Format_RGB32);
    seen.fill(Qt::white);
    QPainter(&seen).drawImage(0, 0, page);
    const double pixels = static_cast<double>(page.width()) / modules;
    int wrong = 0;
    for (int row = 0; row < n; ++row)
      for (int col = 0; col < n; ++col) {
        const QRgb centre = seen.pixel(static_cast<int>((c.Margin + col + 0.5) * pixels),
                                       static_cast<int>((c.Margin + row + 0.5) * pixels));
        const bool darkPixel = qGray(centre) < 128;
        if (darkPixel != Dark(*pattern, row, col)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    const SDecoded decoded = DecodeOnWhite(seen, c.Margin, static_cast<int>(pixels));
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Text, QString::fromStdU16String(c.Text).toStdString());
  }
}

// Pages refused: beyond the sizes PDF readers take, a transparent colour in
// EPS, a negative quiet zone; and the desktop's export of a page at its
// print density (pixels per inch of the image, MPI x multiplier).
TEST(SymbolPage, RefusalsAndTheDesktopDensity) {
  auto pattern = Encode(u"PAGE", 1, 2);
  std::string bytes, reason;
  SOutputRequest request;
  request.Style.ModulePoints = 1000;  // 29000 points
  EXPECT_FALSE(WriteOutput(*pattern, EOutputType::Pdf, request, bytes, reason));
  EXPECT_EQ(reason, "the page would be 29000 points a side; it must be 3 to 14400 points (1.06 mm to 5.08 m)");
  EXPECT_EQ(bytes, "");
  request.Style.ModulePoints = 0.1;  // 2.9 points
  EXPECT_FALSE(WriteOutput(*pattern, EOutputType::Eps, request, bytes, reason));
  EXPECT_NE(reason.find("2.9 points a side"), std::string::npos) << reason;
  request.Style = {};
  request.Style.Background = 0xFFFFFF00;
  EXPECT_FALSE(WriteOutput(*pattern, EOutputType::Eps, request, bytes, reason));
  EXPECT_EQ(reason, "an EPS file has no transparency; use PDF or SVG");
  request.Style = {};
  request.Style.Margin = -1;
  EXPECT_FALSE(WriteOutput(*pattern, EOutputType::Pdf, request, bytes, reason));
  EXPECT_EQ(reason, "the quiet zone cannot be negative (margin -1)");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  // 72 modules an inch at multiplier 3: 216 pixels an inch, one point a module.
  const QString pdf = dir.filePath("export.pdf"), eps = dir.filePath("export.eps");
  ASSERT_TRUE(WriteSymbolImage(*pattern, 3, pdf, "pdf", &error, 216)) << error.toStdString();
  EXPECT_NEAR(NumberAfter(RunTool("pdfinfo", {pdf}), "Page size:"), 29, 0.0001);
  ASSERT_TRUE(WriteSymbolImage(*pattern, 3, eps, "EPS", &error, 216)) << error.toStdString();
  QFile file(eps);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_NE(file.readAll().indexOf("%%HiResBoundingBox: 0 0 29 29\n"), -1);
  EXPECT_EQ(SymbolFileFormatOfName("a.Pdf"), "PDF");
  EXPECT_EQ(SymbolFileFormatOfName("a.eps"), "EPS");
  EXPECT_EQ(SymbolFileFormatOfName("a.matrix"), "");
  EXPECT_FALSE(WriteSymbolImage(*pattern, 3, dir.filePath("a.txt"), "MATRIX", &error));
  EXPECT_TRUE(error.contains("(BMP, PNG, SVG, PDF or EPS)")) << error.toStdString();
}
