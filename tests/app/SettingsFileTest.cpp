// The settings file without a window: the reader on a table of files, the
// writer byte for byte (also under a German C locale), and the file
// operations' failures.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include "SettingsFile.h"

// Readable failures.
void PrintTo(const SSettings& s, std::ostream* os) {
  *os << "{QRVersion " << s.QRVersion << ", ECQuality " << s.ECQuality << ", Data \""
      << s.Data.toStdString() << "\", Multiplier " << s.Multiplier << ", MPI " << s.MPI
      << ", PrPosition " << s.PrPosition << ", PrOffsetX " << s.PrOffsetX << ", PrOffsetY "
      << s.PrOffsetY << ", Utf8WithEci " << s.Utf8WithEci << ", MixedModes " << s.MixedModes << "}";
}

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// The file savefile writes for the defaults of a program of version 1.0.1.0.
const QByteArray kDefaultFile = kBom +
    "$SQUAREWISE,01000100\r\n"
    "$QRVERSION,0\r\n"
    "$ECQUALITY,2\r\n"
    "$MULTIPLIER,2\r\n"
    "$DATA\r\n"
    "Squarewise\r\n"
    "$END\r\n"
    "$MPI, 7.20000000E+01\r\n"
    "$PRPOSITION,4\r\n"
    "$PROFFSETX, 0.00000000E+00\r\n"
    "$PROFFSETY, 0.00000000E+00\r\n";

SSettings Parsed(const QByteArray& file) {
  SSettings settings;
  ParseSettingsFile(file, settings);
  return settings;
}

}  // namespace

TEST(SettingsFileWriter, DefaultsByteForByte) {
  EXPECT_EQ(FormatSettingsFile(SSettings(), 1000100), kDefaultFile);
}

TEST(SettingsFileWriter, NegativeOffsetsFillTheField) {
  SSettings settings;
  settings.PrOffsetX = -12.5;
  settings.PrOffsetY = -0.001;
  settings.MPI = 1e100;
  const QByteArray file = FormatSettingsFile(settings, 99999999);
  EXPECT_TRUE(file.startsWith(kBom + "$SQUAREWISE,99999999\r\n"));
  EXPECT_TRUE(file.contains("\r\n$MPI,1.00000000E+100\r\n"));
  EXPECT_TRUE(file.contains("\r\n$PROFFSETX,-1.25000000E+01\r\n"));
  EXPECT_TRUE(file.endsWith("\r\n$PROFFSETY,-1.00000000E-03\r\n"));
  // The writer writes any number; the reader takes it within its range.
  SSettings expected = settings;
  expected.MPI = SSettings().MPI;
  EXPECT_EQ(Parsed(file), expected);
}

TEST(SettingsFileWriter, ExponentForm) {
  EXPECT_EQ(FormatExponent15(72.0), QStringLiteral(" 7.20000000E+01"));
  EXPECT_EQ(FormatExponent15(0.0), QStringLiteral(" 0.00000000E+00"));
  EXPECT_EQ(FormatExponent15(-12.5), QStringLiteral("-1.25000000E+01"));
  EXPECT_EQ(FormatExponent15(123456789.0), QStringLiteral(" 1.23456789E+08"));
  EXPECT_EQ(FormatExponent15(-1e-100), QStringLiteral("-1.00000000E-100"));
}

// Qt takes the C library's locale from the environment at start-up, so a
// German user's printf and strtod use a decimal comma. The file must not.
TEST(SettingsFileWriter, GermanLocaleStillWritesAndReadsAPoint) {
  QTemporaryDir locales;
  ASSERT_TRUE(locales.isValid());
  // Compile the German locale into a private folder; the machine need not
  // have it installed.
  const int built = QProcess::execute(
      QStringLiteral("localedef"),
      {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
       locales.filePath(QStringLiteral("de_DE.UTF-8"))});
  qputenv("LOCPATH", QFile::encodeName(locales.path()));
  const char* active = built == 0 ? std::setlocale(LC_ALL, "de_DE.UTF-8") : nullptr;
  char probe[16] = {};
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  if (!active || QByteArray(probe) != "1,5") {
    qunsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale could be made (localedef " << built << ")";
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

  SSettings settings;
  settings.PrOffsetX = -12.5;
  const QByteArray file = FormatSettingsFile(settings, 1000100);
  const SSettings back = Parsed(file);

  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
  qunsetenv("LOCPATH");
  EXPECT_TRUE(file.contains("\r\n$MPI, 7.20000000E+01\r\n"));
  EXPECT_TRUE(file.contains("\r\n$PROFFSETX,-1.25000000E+01\r\n"));
  EXPECT_EQ(back, settings);
}

// Splitting of key lines.
struct SFieldsCase {
  const char* Name;
  QString Line;
  QStringList Fields;
};

class SettingsFields : public testing::TestWithParam<SFieldsCase> {};

TEST_P(SettingsFields, Split) { EXPECT_EQ(SplitSettingsFields(GetParam().Line), GetParam().Fields); }

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsFields,
    testing::Values(
        SFieldsCase{"Comma", "$MPI, 7.2E+01", {"$MPI", "7.2E+01"}},
        SFieldsCase{"BlanksAround", "  $A ,  b  ", {"$A", "b"}},
        SFieldsCase{"BlankSplits", "$A b\tc", {"$A", "b", "c"}},
        SFieldsCase{"Quoted", "\"$A b\",\"c,d\"", {"$A b", "c,d"}},
        SFieldsCase{"DoubledQuote", "$A,\"x\"\"y\"", {"$A", "x\"y"}},
        SFieldsCase{"EmptyBetweenCommas", "$A,,b", {"$A", "", "b"}},
        SFieldsCase{"TrailingComma", "$A,", {"$A", ""}},
        SFieldsCase{"UnclosedQuote", "$A,\"b c", {"$A", "b c"}},
        SFieldsCase{"Blank", " \t ", {}},
        SFieldsCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<SFieldsCase>& info) { return info.param.Name; });

// Reading: each file and the members it must give, starting from the
// defaults as the main window assigns them before loading.
struct SReadCase {
  const char* Name;
  QByteArray File;
  void (*Expect)(SSettings&);  // turns the defaults into the expected members
};

class SettingsRead : public testing::TestWithParam<SReadCase> {};

TEST_P(SettingsRead, Members) {
  SSettings expected;
  GetParam().Expect(expected);
  EXPECT_EQ(Parsed(GetParam().File), expected);
}

const QByteArray kHead = kBom + "$SQUAREWISE,01000100\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    testing::Values(
        SReadCase{"Defaults", kDefaultFile, [](SSettings&) {}},
        SReadCase{"AllMembers",
                  kHead + "$QRVERSION,7\r\n$ECQUALITY,4\r\n$MULTIPLIER,5\r\n$DATA\r\nabc\r\n$END\r\n"
                          "$MPI, 1.50000000E+02\r\n$PRPOSITION,8\r\n$PROFFSETX,-1.25000000E+01\r\n"
                          "$PROFFSETY, 3.00000000E+00\r\n",
                  [](SSettings& s) {
                    s.QRVersion = 7;
                    s.ECQuality = 4;
                    s.Data = "abc";
                    s.Multiplier = 5;
                    s.MPI = 150.0;
                    s.PrPosition = 8;
                    s.PrOffsetX = -12.5;
                    s.PrOffsetY = 3.0;
                  }},
        SReadCase{"TextKeptWhole",
                  kHead + "$DATA\r\n $x, \"y\" z,,\t\r\n$END\r\n",
                  [](SSettings& s) { s.Data = " $x, \"y\" z,,\t"; }},
        SReadCase{"EmptyText", kHead + "$DATA\r\n\r\n$END\r\n", [](SSettings& s) { s.Data = ""; }},
        SReadCase{"EndInAnyCaseEndsTheBlock",
                  kHead + "$DATA\r\n$eNd\r\n$END\r\n$MULTIPLIER,3\r\n",
                  [](SSettings& s) { s.Multiplier = 3; }},
        SReadCase{"EmptyBlockKeepsText", kHead + "$DATA\r\n$END\r\n", [](SSettings&) {}},
        // A text with line breaks, as any version writes it: the breaks are
        // those of the text, the one before "$END" the file's own.
        SReadCase{"BlockLinesJoinedWithTheirEndings",
                  kHead + "$DATA\r\nBEGIN:VCARD\r\nN:Doe\nFN:J\rEND:VCARD\r\n$END\r\n",
                  [](SSettings& s) { s.Data = "BEGIN:VCARD\r\nN:Doe\nFN:J\rEND:VCARD"; }},
        SReadCase{"EndLineNamedOnTheDataLine",
                  kHead + "$DATA,$End1\r\na\r\n$END\r\nb\r\n$end1\r\n$MULTIPLIER,3\r\n",
                  [](SSettings& s) {
                    s.Data = "a\r\n$END\r\nb";
                    s.Multiplier = 3;
                  }},
        SReadCase{"LowerCaseKeysBlanksExtraFields",
                  kBom + "$squarewise\r\n$multiplier ,  3, 4\r\n$Mpi 1.0E+01 x\r\n$data\r\nt\r\n$end\r\n",
                  [](SSettings& s) {
                    s.Multiplier = 3;
                    s.MPI = 10.0;
                    s.Data = "t";
                  }},
        SReadCase{"QuotedKeyAndValue", kHead + "\"$MULTIPLIER\",\"5\"\r\n",
                  [](SSettings& s) { s.Multiplier = 5; }},
        SReadCase{"NoByteOrderMarkLfAndLoneCr",
                  "$SQUAREWISE,1\n$MULTIPLIER,6\r$DATA\nx y\r\n$END",
                  [](SSettings& s) {
                    s.Multiplier = 6;
                    s.Data = "x y";
                  }},
        SReadCase{"LastOccurrenceWins", kHead + "$QRVERSION,3\r\n$QRVERSION,+4\r\n",
                  [](SSettings& s) { s.QRVersion = 4; }},
        SReadCase{"OutOfRangeSkipped",
                  kHead + "$QRVERSION,-3\r\n$ECQUALITY,7\r\n$MULTIPLIER,0\r\n$PRPOSITION,99\r\n",
                  [](SSettings&) {}},
        SReadCase{"OutOfRangeKeepsTheValueReadBefore",
                  kHead + "$QRVERSION,3\r\n$QRVERSION,41\r\n$MPI,1.0E+02\r\n$MPI,0\r\n",
                  [](SSettings& s) {
                    s.QRVersion = 3;
                    s.MPI = 100.0;
                  }},
        SReadCase{"UnrelatedFileReadsNothing", kBom + "$OTHER,1\r\n$MULTIPLIER,9\r\n",
                  [](SSettings&) {}},
        SReadCase{"EmptyFile", QByteArray(), [](SSettings&) {}},
        SReadCase{"OnlyByteOrderMark", kBom, [](SSettings&) {}},
        SReadCase{"EmptyFirstLine", "\r\n$MULTIPLIER,9\r\n", [](SSettings&) {}},
        SReadCase{"BlankAndUnknownLinesSkipped",
                  kHead + "\r\n   \r\n$COLOUR,red\r\n,5\r\n$MULTIPLIER,9\r\n",
                  [](SSettings& s) { s.Multiplier = 9; }},
        SReadCase{"KeyWithoutValueSkipped", kHead + "$MULTIPLIER,7\r\n$MULTIPLIER\r\n$MPI,\r\n",
                  [](SSettings& s) { s.Multiplier = 7; }},
        SReadCase{"ValuesThatAreNoNumbersSkipped",
                  kHead + "$QRVERSION,abc\r\n$ECQUALITY,3.5\r\n$MULTIPLIER,99999999999\r\n"
                          "$PRPOSITION,0x10\r\n$MPI,nan\r\n$PROFFSETX,1e999\r\n$PROFFSETY,inf\r\n"
                          "$MPI,1.0E\r\n$PROFFSETY,.\r\n",
                  [](SSettings&) {}},
        SReadCase{"GermanCommaSplitsTheValue", kHead + "$MPI, 7,5E+01\r\n",
                  [](SSettings& s) { s.MPI = 7.0; }},
        SReadCase{"FileEndsInsideTextBlock", kHead + "$MULTIPLIER,3\r\n$DATA\r\nabc\r\ndef",
                  [](SSettings& s) {
                    s.Multiplier = 3;
                    s.Data = "abc\r\ndef";
                  }},
        SReadCase{"FileEndsRightAfterData", kHead + "$DATA\r\n", [](SSettings&) {}},
        SReadCase{"EncodingChoices", kHead + "$CODEPAGE,65001\r\n$segments , Optimal\r\n",
                  [](SSettings& s) {
                    s.Utf8WithEci = true;
                    s.MixedModes = true;
                  }},
        SReadCase{"EncodingChoicesTurnedOffLater",
                  kHead + "$CODEPAGE,65001\r\n$SEGMENTS,OPTIMAL\r\n$CODEPAGE,0\r\n$SEGMENTS,single\r\n",
                  [](SSettings&) {}},
        // A code page this program does not offer, or another word: the line
        // is skipped and the choice stands.
        SReadCase{"EncodingChoicesOtherValuesSkipped",
                  kHead + "$CODEPAGE,65001\r\n$CODEPAGE,1252\r\n$CODEPAGE,utf-8\r\n$CODEPAGE\r\n"
                          "$SEGMENTS,OPTIMAL\r\n$SEGMENTS,1\r\n$SEGMENTS,fast\r\n",
                  [](SSettings& s) {
                    s.Utf8WithEci = true;
                    s.MixedModes = true;
                  }},
        SReadCase{"InvalidUtf8InText", kHead + "$DATA\r\na\xFF\xFE b\r\n$END\r\n",
                  [](SSettings& s) { s.Data = QString::fromUtf8("a\xFF\xFE b"); }}),
    [](const testing::TestParamInfo<SReadCase>& info) { return info.param.Name; });

// Every text comes back byte for byte: commas, quotes, a leading "$", no
// text at all, non-ASCII, line breaks of each kind anywhere, and lines that
// read "$END" (or the end line chosen instead) in any letter case.
class SettingsRoundTrip : public testing::TestWithParam<QString> {};

TEST_P(SettingsRoundTrip, Text) {
  SSettings settings;
  settings.Data = GetParam();
  settings.Multiplier = 7;  // a key line after the block is still read
  EXPECT_EQ(Parsed(FormatSettingsFile(settings, 1000100)), settings);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsRoundTrip,
    testing::Values(QString("a, b \"c\" d"), QString("$MULTIPLIER,9"), QString(""),
                    QString("  spaces  "), QString::fromUtf8("日本語 Ärger"),
                    QString("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nEND:VCARD\r\n"),
                    QString("first\nlast"), QString("first\rlast"), QString("a\r\n\nb\r\r\nc"),
                    QString("\n"), QString("\r"), QString("\r\n"), QString("x\r"),
                    QString("\nleading"), QString("\n\n\n"), QString("$END"), QString("$eNd"),
                    QString("a\n$END\nb"), QString("$END\n$END1\n$end2\nz"),
                    QString("$DATA\r\n$END\r\n")));

// The encoding choices are written after the eleven lines, each only when
// it is not its default, so that a file of the defaults is byte for byte
// the file of every earlier version; they come back as written.
TEST(SettingsFileWriter, EncodingChoicesOnlyWhenChosen) {
  for (const bool utf8WithEci : {false, true}) {
    for (const bool mixedModes : {false, true}) {
      SSettings settings;
      settings.Utf8WithEci = utf8WithEci;
      settings.MixedModes = mixedModes;
      QByteArray expected = kDefaultFile;
      if (utf8WithEci) expected += "$CODEPAGE,65001\r\n";
      if (mixedModes) expected += "$SEGMENTS,OPTIMAL\r\n";
      const QByteArray file = FormatSettingsFile(settings, 1000100);
      EXPECT_EQ(file, expected);
      EXPECT_EQ(Parsed(file), settings) << file.toStdString();
    }
  }
}

// A one-line text is written exactly as before: "$DATA", the text, "$END".
TEST(SettingsFileWriter, OneLineTextBlockAsBefore) {
  SSettings settings;
  settings.Data = "$END2 is only a text";
  const QByteArray file = FormatSettingsFile(settings, 1000100);
  EXPECT_TRUE(file.contains("\r\n$DATA\r\n$END2 is only a text\r\n$END\r\n")) << file.toStdString();
  settings.Data = "a\n$end";
  EXPECT_TRUE(FormatSettingsFile(settings, 1000100).contains("\r\n$DATA,$END1\r\na\n$end\r\n$END1\r\n"));
}

TEST(SettingsFileIo, WriteThenReadAndReplace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The folder is made when missing.
  const QString path = dir.filePath(QStringLiteral("Squarewise/config.txt"));
  SSettings settings;
  settings.Multiplier = 9;
  QString error;
  ASSERT_TRUE(WriteSettingsFile(path, settings, 1000100, &error)) << error.toStdString();
  settings.Data = "again";
  ASSERT_TRUE(WriteSettingsFile(path, settings, 1000100, &error)) << error.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), FormatSettingsFile(settings, 1000100));
  // Only the file itself stays in the folder: no temporary left behind.
  EXPECT_EQ(QDir(dir.filePath("Squarewise")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"config.txt"});
  SSettings back;
  ASSERT_TRUE(ReadSettingsFile(path, back, &error));
  EXPECT_EQ(back, settings);
}

TEST(SettingsFileIo, FailuresNameThePathAndKeepTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A plain file where the folder should be: neither reading nor writing
  // can succeed, whoever runs the test.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = dir.filePath("blocker/config.txt");
  QString error;
  SSettings settings;
  EXPECT_FALSE(WriteSettingsFile(path, settings, 1000100, &error));
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
  error.clear();
  EXPECT_FALSE(ReadSettingsFile(path, settings, &error));
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
  EXPECT_EQ(settings, SSettings());

  // A directory standing at the file's path cannot be replaced; it stays.
  const QString taken = dir.filePath("taken");
  ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
  EXPECT_FALSE(WriteSettingsFile(taken, settings, 1000100, &error));
  EXPECT_TRUE(QFileInfo(taken + "/inside").isDir());
}

// Every value out of its key's range, or malformed, is
// skipped, so that the default stands; the range's own ends are read.
struct SRangeCase {
  const char* Name;
  const char* Line;
  bool Read;  // the value is taken
};

class SettingsRanges : public testing::TestWithParam<SRangeCase> {};

TEST_P(SettingsRanges, OutOfRangeFallsBackToTheDefault) {
  const SSettings read = Parsed(kHead + GetParam().Line + "\r\n");
  if (GetParam().Read)
    EXPECT_NE(read, SSettings()) << GetParam().Line;
  else
    EXPECT_EQ(read, SSettings()) << GetParam().Line;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsRanges,
    testing::Values(
        SRangeCase{"Version0", "$QRVERSION,1", true},
        SRangeCase{"Version40", "$QRVERSION,40", true},
        SRangeCase{"Version41", "$QRVERSION,41", false},
        SRangeCase{"VersionMinus3", "$QRVERSION,-3", false},
        SRangeCase{"VersionHuge", "$QRVERSION,2147483647", false},
        SRangeCase{"Level1", "$ECQUALITY,1", true},
        SRangeCase{"Level4", "$ECQUALITY,4", true},
        SRangeCase{"Level0", "$ECQUALITY,0", false},
        SRangeCase{"Level5", "$ECQUALITY,5", false},
        SRangeCase{"LevelMinus1", "$ECQUALITY,-1", false},
        SRangeCase{"LevelText", "$ECQUALITY,M", false},
        SRangeCase{"Multiplier1", "$MULTIPLIER,1", true},
        SRangeCase{"MultiplierLargest", "$MULTIPLIER,1129", true},
        SRangeCase{"Multiplier0", "$MULTIPLIER,0", false},
        SRangeCase{"Multiplier1130", "$MULTIPLIER,1130", false},
        SRangeCase{"Multiplier99999", "$MULTIPLIER,99999", false},
        SRangeCase{"MultiplierNegative", "$MULTIPLIER,-3", false},
        SRangeCase{"MultiplierFraction", "$MULTIPLIER,1.5", false},
        SRangeCase{"MpiSmall", "$MPI,1.0E-03", true},
        SRangeCase{"MpiLargest", "$MPI,1.0E+05", true},
        SRangeCase{"Mpi0", "$MPI,0", false},
        SRangeCase{"MpiNegative", "$MPI,-7.2E+01", false},
        SRangeCase{"MpiNan", "$MPI,nan", false},
        SRangeCase{"MpiInf", "$MPI,inf", false},
        SRangeCase{"MpiOverflow", "$MPI,1e999", false},
        SRangeCase{"MpiHuge", "$MPI,1.0E+06", false},
        SRangeCase{"Position0", "$PRPOSITION,0", true},
        SRangeCase{"Position8", "$PRPOSITION,8", true},
        SRangeCase{"Position9", "$PRPOSITION,9", false},
        SRangeCase{"PositionMinus1", "$PRPOSITION,-1", false},
        SRangeCase{"OffsetXMetre", "$PROFFSETX,1.0E+03", true},
        SRangeCase{"OffsetYMinusMetre", "$PROFFSETY,-1.0E+03", true},
        SRangeCase{"OffsetXHuge", "$PROFFSETX,1.0E+09", false},
        SRangeCase{"OffsetXMinusHuge", "$PROFFSETX,-1.0E+300", false},
        SRangeCase{"OffsetYHuge", "$PROFFSETY,1.00001E+03", false},
        SRangeCase{"OffsetYNan", "$PROFFSETY,nan", false}),
    [](const testing::TestParamInfo<SRangeCase>& info) { return info.param.Name; });

// Anything but a regular file of at most the bound is
// refused, without blocking and without reading beyond the bound: a named
// pipe without a writer, a 64 MiB sparse file, a folder, a device. The
// bytes read are the measure of the memory the reader used.
class SettingsRefused : public testing::TestWithParam<const char*> {};

TEST_P(SettingsRefused, InBoundedTimeAndMemory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("config.txt");
  const std::string kind = GetParam();
  const QByteArray name = QFile::encodeName(path);
  if (kind == "pipe") {
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
  } else if (kind == "sparse") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kHead + "$MULTIPLIER,9\r\n");
    ASSERT_TRUE(file.resize(64 * 1024 * 1024));
  } else if (kind == "folder") {
    ASSERT_TRUE(QDir().mkpath(path));
  } else if (kind == "device") {
    ASSERT_TRUE(QFile::link("/dev/zero", path));
  } else if (kind == "oneByteOver") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kHead + "$MULTIPLIER,9\r\n");
    ASSERT_TRUE(file.resize(kMaxSettingsFileBytes + 1));
  }
  SSettings settings;
  QString error;
  bool refused = false;
  qint64 read = -1;
  EXPECT_FALSE(ReadSettingsFile(path, settings, &error, &refused, &read));
  EXPECT_TRUE(refused);
  EXPECT_LE(read, kMaxSettingsFileBytes + 1);
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
  EXPECT_EQ(settings, SSettings());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsRefused,
                         testing::Values("pipe", "sparse", "folder", "device", "oneByteOver"));

TEST(SettingsFileIo, FileOfExactlyTheBoundIsRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("config.txt");
  QByteArray bytes = kHead + "$MULTIPLIER,9\r\n";
  bytes.append(kMaxSettingsFileBytes - bytes.size(), ' ');
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  SSettings settings;
  bool refused = true;
  qint64 read = 0;
  EXPECT_TRUE(ReadSettingsFile(path, settings, nullptr, &refused, &read));
  EXPECT_FALSE(refused);
  EXPECT_EQ(read, kMaxSettingsFileBytes);
  EXPECT_EQ(settings.Multiplier, 9);
  // The largest file the program writes is far below the bound.
  SSettings largest;
  largest.Data = QString(7089, u'\u3042');
  EXPECT_LT(FormatSettingsFile(largest, 1000100).size() * 8, kMaxSettingsFileBytes);
}
