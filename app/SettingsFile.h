// The settings file: the main window's settings, carried from one run to the
// next in <Documents>/Squarewise/config.txt.
//
// Format: UTF-8 with a byte order mark, lines ended by CR LF, one key record a
// line ("$KEY,value"), the first being "$SQUAREWISE" with the packed program
// version, and the text between a "$DATA" line and an "$END" line. The text
// keeps its own line breaks, and a text with a line reading "$END" ends at
// the line the "$DATA" line names ("$DATA,$END1" ... "$END1"); see
// FormatSettingsFile.
#pragma once

#include <QByteArray>
#include <QString>

// The values the file carries. The main window holds one SSettings; each
// dialog gets its part (SSymbolSettings, SPrintSettings) by value and gives
// back the new values on OK. The defaults, like the file's keys and each
// value's range, are stated once, in the key table of SettingsFile.cpp.

// The data entry dialog's part: the symbol and how it is drawn.
struct SSymbolSettings {
  int QRVersion;     // 0 automatic, 1..40 fixed
  int ECQuality;     // 1 L, 2 M, 3 Q, 4 H
  QString Data;      // the text to encode
  int Multiplier;    // pixels per module on screen and in image files
  // The encoding choices. Each is written only when it is not its default,
  // so that a file of the defaults is the file every earlier version wrote,
  // and earlier readers skip the keys they do not know.
  bool Utf8WithEci;  // "$CODEPAGE,65001": the text in UTF-8, with an ECI designator where
                     // a reader would otherwise misread it; else the system's code page
  bool MixedModes;   // "$SEGMENTS,OPTIMAL": the smallest symbol, segments of mixed modes;
                     // else one mode for the whole text

  bool operator==(const SSymbolSettings&) const = default;
};

// The print dialog's part: where and how large the symbol is printed.
struct SPrintSettings {
  double MPI;        // modules per inch
  int PrPosition;    // print anchor 0..8 (any other value: top and left edges)
  double PrOffsetX;  // millimetres to the right
  double PrOffsetY;  // millimetres downward

  bool operator==(const SPrintSettings&) const = default;
};

struct SSettings : SSymbolSettings, SPrintSettings {
  // Every value at its default.
  SSettings();

  SSymbolSettings& Symbol() { return *this; }
  const SSymbolSettings& Symbol() const { return *this; }
  SPrintSettings& Print() { return *this; }
  const SPrintSettings& Print() const { return *this; }

  bool operator==(const SSettings&) const = default;
};

// The range of each value, the one place that states it: the key table
// gives each key its range, and the reader skips a value outside it, as it
// skips one that is no number, so that the default (or the value read
// before) stands; the dialogs accept the same ranges.
namespace SettingsRange {
constexpr int kMinQRVersion = 0, kMaxQRVersion = 40;
constexpr int kMinECQuality = 1, kMaxECQuality = 4;
// 1 up to the largest multiplier that draws a version 1 symbol with its
// quiet zone (MaxMultiplier(21)); a larger symbol may allow less, which the
// main window checks once it has encoded.
constexpr int kMinMultiplier = 1, kMaxMultiplier = 1129;
// Modules per inch: above 0, at most 100000 (a module of a quarter of a
// micrometre, far below any printer's dot).
constexpr double kMaxMPI = 100000.0;
constexpr int kMinPrPosition = 0, kMaxPrPosition = 8;
// Millimetres either way: a metre, beyond any sheet a printer takes.
constexpr double kMaxPrOffset = 1000.0;

constexpr bool QRVersionInRange(int v) { return v >= kMinQRVersion && v <= kMaxQRVersion; }
constexpr bool ECQualityInRange(int v) { return v >= kMinECQuality && v <= kMaxECQuality; }
constexpr bool MultiplierInRange(int v) { return v >= kMinMultiplier && v <= kMaxMultiplier; }
// NaN and the infinities are out of every real range.
constexpr bool MPIInRange(double v) { return v > 0.0 && v <= kMaxMPI; }
constexpr bool PrPositionInRange(int v) { return v >= kMinPrPosition && v <= kMaxPrPosition; }
constexpr bool PrOffsetInRange(double v) { return v >= -kMaxPrOffset && v <= kMaxPrOffset; }
}  // namespace SettingsRange

// The largest settings file read, in bytes: far above the largest file the
// program writes (a version 40 text of at most 7089 characters, each of at
// most 4 bytes in UTF-8, plus the other keys: under 30 KiB). A larger file,
// or anything that is not a regular file (a folder, a pipe, a device), is
// refused unread beyond this bound.
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// The whole file as savefile writes it: byte order mark, eleven lines (more
// when Data holds line breaks, which are written as they stand; then
// "$CODEPAGE,65001" and "$SEGMENTS,OPTIMAL" for the choices that are not at
// their defaults), each ended by CR LF. Numbers never depend on the user's
// locale: "%15.8E" always has a point. ParseSettingsFile reads every text back byte for byte.
QByteArray FormatSettingsFile(const SSettings& settings, int versionInfo);

// Reads a file's bytes into settings. A file whose first key is not
// "$SQUAREWISE", or that is larger than kMaxSettingsFileBytes, changes
// nothing. Lines that cannot be used (blank, unknown key, a known key
// without a value, with a value that is not a number of the expected kind
// or outside its SettingsRange, a "$CODEPAGE" other than 0 or 65001, a
// "$SEGMENTS" other than SINGLE or OPTIMAL in any letter case) are skipped;
// the values read so far stand. The lines of
// a text block are joined with the line endings they had in the file. A text
// block that the file ends inside keeps the text read so far.
void ParseSettingsFile(const QByteArray& bytes, SSettings& settings);

// Splits one key line into fields: a field ends at a comma or at a blank
// (any character of code 32 or less) unless it is enclosed in double quotes,
// where a doubled quote stands for one quote; blanks around fields are
// skipped.
QStringList SplitSettingsFields(const QString& line);

// "%15.8E" in the C locale: 72.0 gives " 7.20000000E+01".
QString FormatExponent15(double value);

// File operations. On failure they return false and set *error to a
// sentence naming the file and the reason.
//
// Reading opens the file without blocking (a named pipe never stalls it),
// refuses anything but a regular file, and reads at most
// kMaxSettingsFileBytes + 1 bytes, refusing a larger file. *refused, when
// given, is set true when the file was refused for its kind or size (a
// file that exists and that the program must not overwrite unasked), false
// otherwise. *bytesRead, when given, is the number of bytes read.
bool ReadSettingsFile(const QString& path, SSettings& settings, QString* error,
                      bool* refused = nullptr, qint64* bytesRead = nullptr);
// Atomic: the file is written to a temporary file in the same folder and
// then renamed, so a failed write leaves the old file as it was.
bool WriteSettingsFile(const QString& path, const SSettings& settings, int versionInfo,
                       QString* error);
