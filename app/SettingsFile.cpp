#include "SettingsFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <system_error>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include "AtomicFile.h"
#include "SymbolRaster.h"

static_assert(SettingsRange::kMaxMultiplier == MaxMultiplier(21),
              "the multiplier range is the largest that draws a version 1 symbol");

namespace {

// The context of the messages of this file in the translations.
class TSettingsFile {
  Q_DECLARE_TR_FUNCTIONS(TSettingsFile)
};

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

// ---- The key table -------------------------------------------------------
//
// Every key of the file after "$SQUAREWISE", in the order the writer writes
// them: its name, the member it fills, its default and, for a number, its
// range (SettingsRange). A new setting is one row here and its field in
// SSettings; reading, writing and the defaults follow from the row.

struct SIntKey {  // "%d"; read as a decimal integer within its range
  int SSettings::*Member;
  int Default;
  bool (*InRange)(int);
};
struct SRealKey {  // "%15.8E"; read as a finite decimal number within its range
  double SSettings::*Member;
  double Default;
  bool (*InRange)(double);
};
struct STextKey {  // a text block: the key's line, the text, an end line
  QString SSettings::*Member;
  const char* Default;  // UTF-8
};
// One of two values, written only when not at its default, so that a file
// of the defaults stays as it always was. A value that is a number is read
// as a number ("065001" is 65001), a word in any letter case; any other
// value changes nothing.
struct SChoiceKey {
  bool SSettings::*Member;
  bool Default;
  const char* Off;
  const char* On;
};
struct SKey {
  const char* Name;
  std::variant<SIntKey, SRealKey, STextKey, SChoiceKey> Value;
};

constexpr SKey kKeys[] = {
    {"$QRVERSION", SIntKey{&SSettings::QRVersion, 0, SettingsRange::QRVersionInRange}},
    {"$ECQUALITY", SIntKey{&SSettings::ECQuality, 2, SettingsRange::ECQualityInRange}},
    {"$MULTIPLIER", SIntKey{&SSettings::Multiplier, 2, SettingsRange::MultiplierInRange}},
    {"$DATA", STextKey{&SSettings::Data, "Squarewise"}},
    {"$MPI", SRealKey{&SSettings::MPI, 72.0, SettingsRange::MPIInRange}},
    {"$PRPOSITION", SIntKey{&SSettings::PrPosition, 4, SettingsRange::PrPositionInRange}},
    {"$PROFFSETX", SRealKey{&SSettings::PrOffsetX, 0.0, SettingsRange::PrOffsetInRange}},
    {"$PROFFSETY", SRealKey{&SSettings::PrOffsetY, 0.0, SettingsRange::PrOffsetInRange}},
    // The text in UTF-8 with ECI (65001), or the system's code page (0).
    {"$CODEPAGE", SChoiceKey{&SSettings::Utf8WithEci, false, "0", "65001"}},
    // Segments of mixed modes (OPTIMAL), or one mode (SINGLE).
    {"$SEGMENTS", SChoiceKey{&SSettings::MixedModes, false, "SINGLE", "OPTIMAL"}},
};

// The row of an upper-cased key; null for a key the file does not know.
const SKey* FindKey(const QString& upperKey) {
  for (const SKey& key : kKeys)
    if (upperKey == QLatin1String(key.Name)) return &key;
  return nullptr;
}

// Whether value spells a choice's word (Off or On): as a number when the
// word is one, else in any letter case.
bool Spells(const QString& value, const char* word) {
  int number = 0;
  if (ReadInt(QString::fromLatin1(word), number)) {
    int read = 0;
    return ReadInt(value, read) && read == number;
  }
  return value.toUpper() == QLatin1String(word);
}

// Reads the value of a key line into its member; a value that is not of
// the key's kind or outside its range changes nothing.
void ReadKeyValue(const SKey& key, const QString& value, SSettings& s) {
  if (const auto* k = std::get_if<SIntKey>(&key.Value)) {
    int parsed = 0;
    if (ReadInt(value, parsed) && k->InRange(parsed)) s.*k->Member = parsed;
  } else if (const auto* k = std::get_if<SRealKey>(&key.Value)) {
    double parsed = 0.0;
    if (ReadReal(value, parsed) && k->InRange(parsed)) s.*k->Member = parsed;
  } else if (const auto* k = std::get_if<SChoiceKey>(&key.Value)) {
    if (Spells(value, k->On))
      s.*k->Member = true;
    else if (Spells(value, k->Off))
      s.*k->Member = false;
  }
}

}  // namespace

SSettings::SSettings() : SSymbolSettings{}, SPrintSettings{} {
  for (const SKey& key : kKeys) {
    if (const auto* k = std::get_if<SIntKey>(&key.Value)) this->*k->Member = k->Default;
    else if (const auto* k = std::get_if<SRealKey>(&key.Value)) this->*k->Member = k->Default;
    else if (const auto* k = std::get_if<STextKey>(&key.Value)) this->*k->Member = QString::fromUtf8(k->Default);
    else if (const auto* k = std::get_if<SChoiceKey>(&key.Value)) this->*k->Member = k->Default;
  }
}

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
  QStringList lines = {QStringLiteral("$SQUAREWISE,") + Decimal(versionInfo, 8)};
  for (const SKey& key : kKeys) {
    const QString name = QLatin1String(key.Name);
    if (const auto* k = std::get_if<SIntKey>(&key.Value)) {
      lines.append(name + u',' + Decimal(s.*k->Member));
    } else if (const auto* k = std::get_if<SRealKey>(&key.Value)) {
      lines.append(name + u',' + FormatExponent15(s.*k->Member));
    } else if (const auto* k = std::get_if<STextKey>(&key.Value)) {
      // The text block: the key, the text, and a line that ends the block.
      // The text is written as it stands, its own line breaks (CR LF, LF or
      // CR) included, followed by the file's CR LF; the reader joins the
      // block's lines with the endings they had, so every text comes back
      // byte for byte and a one-line text is written exactly as it always
      // was. Only a text with a line that reads "$END" in any letter case
      // names another end line on the key's line: "$DATA,$END1" ... "$END1".
      const QString& text = s.*k->Member;
      const QString terminator = BlockTerminator(text);
      lines.append(terminator == QLatin1String("$END") ? name : name + u',' + terminator);
      lines.append(text);
      lines.append(terminator);
    } else if (const auto* k = std::get_if<SChoiceKey>(&key.Value)) {
      if (s.*k->Member != k->Default)
        lines.append(name + u',' + QLatin1String(s.*k->Member ? k->On : k->Off));
    }
  }
  QByteArray bytes = kByteOrderMark;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

void ParseSettingsFile(const QByteArray& fileBytes, SSettings& s) {
  if (fileBytes.size() > kMaxSettingsFileBytes) return;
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
    const SKey* key = FindKey(fields.first().toUpper());
    if (!key) continue;
    if (const auto* k = std::get_if<STextKey>(&key->Value)) {
      // The block ends at a line that reads its end line ("$END" unless the
      // key's line names another) in any letter case, or at the end of the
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
      if (any) s.*k->Member = text;
      continue;
    }
    if (fields.size() >= 2) ReadKeyValue(*key, fields.at(1), s);
  }
}

bool ReadSettingsFile(const QString& path, SSettings& settings, QString* error, bool* refused,
                      qint64* bytesRead) {
  if (refused) *refused = false;
  if (bytesRead) *bytesRead = 0;
  QString reason;
  bool ofKindOrSize = false;
  QByteArray bytes;
  // Opened without blocking, so that a named pipe without a writer returns
  // at once; its kind is then looked at on the open file itself.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd < 0) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
  } else if (::fstat(fd, &status) != 0) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
  } else if (!S_ISREG(status.st_mode)) {
    ofKindOrSize = true;
    reason = S_ISDIR(status.st_mode)    ? TSettingsFile::tr("it is a folder, not a file")
             : S_ISFIFO(status.st_mode) ? TSettingsFile::tr("it is a named pipe, not a file")
             : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)
                 ? TSettingsFile::tr("it is a device, not a file")
                 : TSettingsFile::tr("it is not a regular file");
  } else if (status.st_size > kMaxSettingsFileBytes) {
    ofKindOrSize = true;
  } else {
    // At most one byte beyond the bound, so that a file that grows while it
    // is read is refused all the same.
    bytes.resize(kMaxSettingsFileBytes + 1);
    qint64 total = 0;
    while (total < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        break;
      }
      if (got == 0) break;
      total += got;
    }
    bytes.resize(total);
    if (bytesRead) *bytesRead = total;
    if (reason.isEmpty() && total > kMaxSettingsFileBytes) ofKindOrSize = true;
  }
  if (fd >= 0) ::close(fd);
  if (ofKindOrSize && reason.isEmpty())
    reason = TSettingsFile::tr("it is larger than the %1 bytes a settings file can have")
                 .arg(kMaxSettingsFileBytes);
  if (reason.isEmpty()) {
    ParseSettingsFile(bytes, settings);
    return true;
  }
  if (refused) *refused = ofKindOrSize;
  if (error)
    *error = TSettingsFile::tr("The settings file \"%1\" cannot be read: %2.")
                 .arg(QDir::toNativeSeparators(path), reason);
  return false;
}

bool WriteSettingsFile(const QString& path, const SSettings& settings, int versionInfo,
                       QString* error) {
  // The same writer as every other file of the programs: a temporary file
  // synced to disk and renamed over the old one, so that a failure (a full
  // disk, a kill) keeps the old settings whole.
  QString reason;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    reason = TSettingsFile::tr("its folder cannot be created");
  } else {
    const QByteArray bytes = FormatSettingsFile(settings, versionInfo);
    std::string why;
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(),
                             std::string_view(bytes.constData(), size_t(bytes.size())), why))
      reason = QString::fromLocal8Bit(why);
  }
  if (reason.isEmpty()) return true;
  if (error)
    *error = TSettingsFile::tr("The settings file \"%1\" cannot be written: %2.")
                 .arg(QDir::toNativeSeparators(path), reason);
  return false;
}
