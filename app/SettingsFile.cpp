#include "SettingsFile.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include "AtomicFile.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// "%d" and "%08d" of an int: plain digits, never grouped.
QString Decimal(int value, int width = 0) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return QString::fromLatin1(buffer);
}

bool IsBlank(QChar c) { return c.unicode() <= 32; }

// One line of the file without its ending, and the ending ("\r\n", "\n",
// "\r", or empty for a last line without one).
struct SLine {
  QString Text;
  QString Ending;
};

// The file's lines: a line ends at CR LF, at LF or at a lone CR. A last line
// without an ending counts; an ending at the very end adds no empty line.
QList<SLine> SplitLines(const QString& text) {
  QList<SLine> lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      const qsizetype end = i;
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      lines.append({text.mid(start, end - start), text.mid(end, i + 1 - end)});
      start = i + 1;
    }
  }
  if (start < n) lines.append({text.mid(start), QString()});
  return lines;
}

// The line that ends the text block: "$END", or where a line of the text
// itself reads "$END" in any letter case, the first of "$END1", "$END2", ...
// that no line of the text reads.
QString BlockTerminator(const QString& data) {
  QStringList upper;
  for (const SLine& line : SplitLines(data)) upper.append(line.Text.toUpper());
  QString terminator = QStringLiteral("$END");
  for (int k = 1; upper.contains(terminator); ++k) terminator = QStringLiteral("$END%1").arg(k);
  return terminator;
}

// A decimal integer with an optional sign, nothing else, within int.
bool ReadInt(const QString& field, int& value) {
  QByteArray bytes = field.toLatin1();
  if (field.size() != bytes.size() || bytes.isEmpty()) return false;
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  if (*first == '+') ++first;
  if (first == last || (*first == '-' && first + 1 == last)) return false;
  int parsed = 0;
  const auto [end, ec] = std::from_chars(first, last, parsed);
  if (ec != std::errc() || end != last) return false;
  value = parsed;
  return true;
}

// A finite decimal number with an optional sign, point and exponent:
// "7.20000000E+01", "-12.5", "72". No "inf", "nan" or hexadecimal forms.
bool ReadReal(const QString& field, double& value) {
  QByteArray bytes = field.toLatin1();
  if (field.size() != bytes.size() || bytes.isEmpty()) return false;
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  if (*first == '+') ++first;
  const char* p = *first == '-' ? first + 1 : first;
  int digits = 0;
  while (p < last && *p >= '0' && *p <= '9') ++p, ++digits;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && *p >= '0' && *p <= '9') ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < last && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < last && (*p == '+' || *p == '-')) ++p;
    int exponentDigits = 0;
    while (p < last && *p >= '0' && *p <= '9') ++p, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (p != last) return false;
  double parsed = 0.0;
  const auto [end, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
  if (ec != std::errc() || end != last) return false;
  value = parsed;
  return true;
}

// The encoding choices' keys: "$CODEPAGE" 65001 (UTF-8 with ECI) or 0 (the
// system's code page), "$SEGMENTS" OPTIMAL or SINGLE. Any other value, or
// another key, changes nothing.
constexpr int kUtf8CodePage = 65001;

void ReadEncodingChoice(const QString& key, const QString& value, SSettings& s) {
  if (key == QLatin1String("$CODEPAGE")) {
    int codePage = -1;
    if (ReadInt(value, codePage) && (codePage == 0 || codePage == kUtf8CodePage))
      s.Utf8WithEci = codePage == kUtf8CodePage;
  } else if (key == QLatin1String("$SEGMENTS")) {
    const QString word = value.toUpper();
    if (word == QLatin1String("OPTIMAL") || word == QLatin1String("SINGLE"))
      s.MixedModes = word == QLatin1String("OPTIMAL");
  }
}

}  // namespace

QString FormatExponent15(double value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 8);
  QString text = ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
  return text.toUpper().rightJustified(15, u' ');
}

QStringList SplitSettingsFields(const QString& line) {
  QStringList fields;
  const qsizetype n = line.size();
  qsizetype i = 0;
  while (i < n && IsBlank(line.at(i))) ++i;
  while (i < n) {
    QString field;
    if (line.at(i) == u'"') {
      ++i;
      while (i < n) {
        if (line.at(i) == u'"') {
          if (i + 1 < n && line.at(i + 1) == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line.at(i++);
      }
    }
    while (i < n && line.at(i) != u',' && !IsBlank(line.at(i))) field += line.at(i++);
    fields.append(field);
    while (i < n && IsBlank(line.at(i))) ++i;
    if (i < n && line.at(i) == u',') {
      ++i;
      while (i < n && IsBlank(line.at(i))) ++i;
      if (i == n) fields.append(QString());  // a trailing comma ends an empty field
    }
  }
  return fields;
}

QByteArray FormatSettingsFile(const SSettings& s, int versionInfo) {
  // The text block: "$DATA", the text, and a line that ends the block. The
  // text is written as it stands, its own line breaks (CR LF, LF or CR)
  // included, followed by the file's CR LF; the reader joins the block's
  // lines with the endings they had, so every text comes back byte for byte
  // and a one-line text is written exactly as it always was. Only a text
  // with a line that reads "$END" in any letter case names another end
  // line on the "$DATA" line: "$DATA,$END1" ... "$END1".
  const QString terminator = BlockTerminator(s.Data);
  const QString dataLine = terminator == QLatin1String("$END")
                               ? QStringLiteral("$DATA")
                               : QStringLiteral("$DATA,") + terminator;
  QStringList lines = {
      QStringLiteral("$SQUAREWISE,") + Decimal(versionInfo, 8),
      QStringLiteral("$QRVERSION,") + Decimal(s.QRVersion),
      QStringLiteral("$ECQUALITY,") + Decimal(s.ECQuality),
      QStringLiteral("$MULTIPLIER,") + Decimal(s.Multiplier),
      dataLine,
      s.Data,
      terminator,
      QStringLiteral("$MPI,") + FormatExponent15(s.MPI),
      QStringLiteral("$PRPOSITION,") + Decimal(s.PrPosition),
      QStringLiteral("$PROFFSETX,") + FormatExponent15(s.PrOffsetX),
      QStringLiteral("$PROFFSETY,") + FormatExponent15(s.PrOffsetY),
  };
  // Written only when chosen: a file of the defaults stays as it always was.
  if (s.Utf8WithEci) lines.append(QStringLiteral("$CODEPAGE,") + Decimal(kUtf8CodePage));
  if (s.MixedModes) lines.append(QStringLiteral("$SEGMENTS,OPTIMAL"));
  QByteArray bytes = kByteOrderMark;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

void ParseSettingsFile(const QByteArray& fileBytes, SSettings& s) {
  QByteArray bytes = fileBytes;
  if (bytes.startsWith(kByteOrderMark)) bytes.remove(0, kByteOrderMark.size());
  const QList<SLine> lines = SplitLines(QString::fromUtf8(bytes));
  if (lines.isEmpty()) return;
  const QStringList head = SplitSettingsFields(lines.first().Text);
  if (head.isEmpty() || head.first().toUpper() != QLatin1String("$SQUAREWISE")) return;

  const qsizetype n = lines.size();
  for (qsizetype i = 1; i < n; ++i) {
    const QStringList fields = SplitSettingsFields(lines.at(i).Text);
    if (fields.isEmpty()) continue;
    const QString key = fields.first().toUpper();
    if (key == QLatin1String("$DATA")) {
      // The block ends at a line that reads its end line ("$END" unless the
      // "$DATA" line names another) in any letter case, or at the end of the
      // file. Its lines are joined with the endings they had in the file,
      // the last one's ending left out; an empty block keeps the text.
      const QString terminator =
          fields.size() >= 2 && !fields.at(1).isEmpty() ? fields.at(1).toUpper() : QStringLiteral("$END");
      QString text;
      bool any = false;
      for (++i; i < n && lines.at(i).Text.toUpper() != terminator; ++i) {
        if (any) text += lines.at(i - 1).Ending;
        text += lines.at(i).Text;
        any = true;
      }
      if (any) s.Data = text;
      continue;
    }
    if (fields.size() < 2) continue;
    const QString& value = fields.at(1);
    int* intMember = key == QLatin1String("$QRVERSION")    ? &s.QRVersion
                     : key == QLatin1String("$ECQUALITY")  ? &s.ECQuality
                     : key == QLatin1String("$MULTIPLIER") ? &s.Multiplier
                     : key == QLatin1String("$PRPOSITION") ? &s.PrPosition
                                                           : nullptr;
    double* realMember = key == QLatin1String("$MPI")         ? &s.MPI
                         : key == QLatin1String("$PROFFSETX") ? &s.PrOffsetX
                         : key == QLatin1String("$PROFFSETY") ? &s.PrOffsetY
                                                              : nullptr;
    if (intMember) ReadInt(value, *intMember);
    if (realMember) ReadReal(value, *realMember);
    ReadEncodingChoice(key, value, s);
  }
}

bool ReadSettingsFile(const QString& path, SSettings& settings, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("The settings file \"%1\" cannot be read: %2.")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  ParseSettingsFile(file.readAll(), settings);
  return true;
}

bool WriteSettingsFile(const QString& path, const SSettings& settings, int versionInfo,
                       QString* error) {
  // The same writer as every other file of the programs: a temporary file
  // synced to disk and renamed over the old one, so that a failure (a full
  // disk, a kill) keeps the old settings whole.
  QString reason;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    reason = QStringLiteral("its folder cannot be created");
  } else {
    const QByteArray bytes = FormatSettingsFile(settings, versionInfo);
    std::string why;
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(),
                             std::string_view(bytes.constData(), size_t(bytes.size())), why))
      reason = QString::fromLocal8Bit(why);
  }
  if (reason.isEmpty()) return true;
  if (error)
    *error = QStringLiteral("The settings file \"%1\" cannot be written: %2.")
                 .arg(QDir::toNativeSeparators(path), reason);
  return false;
}
