// A finished symbol as pixels and text: the image shared by the window, the
// clipboard, BMP/PNG export and the command line, plus SVG, terminal, matrix
// and information text. Qt Gui only, no window.
//
// Image rule: a white quiet zone of four modules on every side, then each
// module an M x M square (M = multiplier, pixels per module), black when
// dark, white when light; the side is (moduleCount + 8) x M pixels. While
// the encoder holds no complete symbol every module reads light.
#pragma once

#include <string>

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;
class TQRPattern;

// Pixels a side of the image: (moduleCount + 8) x multiplier; 0 when the
// multiplier is 0 or less.
int SymbolImageSide(int moduleCount, int multiplier);

// The whole image, 1 bit per pixel (colour 0 white, 1 black). A null image
// when the side is 0 or the memory for it cannot be had.
QImage RenderSymbolImage(const TQRPattern& pattern, int multiplier);

// Paints the part of the image inside exposed (image coordinates) onto
// painter, whole modules at a time; the pixels equal RenderSymbolImage's.
void PaintSymbol(QPainter& painter, const TQRPattern& pattern, int multiplier,
                 const QRect& exposed);

// Writes the image as a BMP (1 bit per pixel) or PNG file. On failure returns
// false and sets error to a sentence naming the file and the reason.
bool WriteSymbolImage(const TQRPattern& pattern, int multiplier, const QString& path,
                      const char* format, QString* error);

// SVG document of the image: one path of the dark modules, quiet zone included.
QByteArray SymbolSvg(const TQRPattern& pattern, int multiplier);

// ModuleCount lines of ModuleCount characters, '1' dark and '0' light, no
// quiet zone, each ended by LF.
std::string SymbolMatrixText(const TQRPattern& pattern);

// The symbol with its quiet zone in Unicode half blocks (two module rows a
// text line), UTF-8, lines ended by LF; dark modules print as the terminal's
// background and light ones as full or half blocks.
std::string SymbolTerminalText(const TQRPattern& pattern);

// "Numeric mode", "Alpha-Numeric mode", "8bit-Byte mode" for modes 1 to 3;
// empty for any other.
QString ModeName(int mode);

// The six lines of the information window: "Version : %d", the mode name,
// "Module size : %d x %d", "Mask score;", the eight scores each "%7d" on one
// line, "Best mask ID : %d".
QStringList InformationLines(const TQRPattern& pattern);
