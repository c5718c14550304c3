// The settings file: the main window's eight settings, carried from one run
// to the next in <Documents>/Squarewise/config.txt.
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

// The values the file carries, named as the main window's members.
struct SSettings {
  int QRVersion = 0;      // 0 automatic, 1..40 fixed (not range-checked on reading)
  int ECQuality = 2;      // 1 L, 2 M, 3 Q, 4 H
  QString Data = QStringLiteral("Squarewise");
  int Multiplier = 2;     // pixels per module
  double MPI = 72.0;      // modules per inch when printing
  int PrPosition = 4;     // print anchor 0..8
  double PrOffsetX = 0.0; // millimetres to the right
  double PrOffsetY = 0.0; // millimetres downward
  // The data entry dialog's encoding choices. Each is written only when it
  // is not its default, so that a file of the defaults is the file every
  // earlier version wrote, and earlier readers skip the keys they do not know.
  bool Utf8WithEci = false;  // "$CODEPAGE,65001": the text in UTF-8, with an ECI designator where
                             // a reader would otherwise misread it; else the system's code page
  bool MixedModes = false;   // "$SEGMENTS,OPTIMAL": the smallest symbol, segments of mixed modes;
                             // else one mode for the whole text

  bool operator==(const SSettings&) const = default;
};

// The whole file as savefile writes it: byte order mark, eleven lines (more
// when Data holds line breaks, which are written as they stand; then
// "$CODEPAGE,65001" and "$SEGMENTS,OPTIMAL" for the choices that are not at
// their defaults), each ended by CR LF. Numbers never depend on the user's
// locale: "%15.8E" always has a point. ParseSettingsFile reads every text back byte for byte.
QByteArray FormatSettingsFile(const SSettings& settings, int versionInfo);

// Reads a file's bytes into settings. A file whose first key is not
// "$SQUAREWISE" changes nothing. Lines that cannot be used (blank, unknown
// key, a known key without a value or with a value that is not a number of
// the expected kind, a "$CODEPAGE" other than 0 or 65001, a "$SEGMENTS"
// other than SINGLE or OPTIMAL in any letter case) are skipped; the values
// read so far stand. The lines of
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
bool ReadSettingsFile(const QString& path, SSettings& settings, QString* error);
// Atomic: the file is written to a temporary file in the same folder and
// then renamed, so a failed write leaves the old file as it was.
bool WriteSettingsFile(const QString& path, const SSettings& settings, int versionInfo,
                       QString* error);
