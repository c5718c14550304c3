// The command line's option parser and its strict UTF-8 input, called directly.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "Batch.h"
#include "Input.h"
#include "Options.h"
#include "Utf8.h"

namespace {

// ---- Options ------------------------------------------------------------------

struct SGoodCase {
  // The arguments alone, with no program name: the first element is already parsed as an option or
  // a text.
  std::vector<std::string> Args;
  int Level, Version, Scale;
  const char* Output;
  // Compared with ResolvedOutputType, not with a raw field. The type comes from -t, or else from
  // the output's extension in any case ("a.PNG" gives Png), or else Utf8 for "-" and device paths.
  EOutputType Type;  // resolved
  // Expected code page number; names are mapped to numbers, so "shift_jis" must give 932 and
  // "UTF-8" 65001.
  int CodePage;
  // Expected ReadsStandardInput result; when true, Text is not compared at all.
  bool Stdin;
  const char* Text;
};

// Quotes each argument and joins them with spaces, so {"-o", "a b"} prints as "'-o' 'a b'" and an
// empty argument stays visible as ''. An empty list gives "".
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += (joined.empty() ? "'" : " '") + arg + "'";
  return joined;
}

// Found by gtest through argument-dependent lookup, so a failing case is named by its command line
// instead of a byte dump of the struct.
void PrintTo(const SGoodCase& c, std::ostream* os) { *os << Joined(c.Args); }

class GoodOptions : public testing::TestWithParam<SGoodCase> {};

TEST_P(GoodOptions, Parse) {
  const SGoodCase& c = GetParam();
  SCliOptions options;
  // An empty message means success. ASSERT ends the case here so the fields of a refused parse are
  // never compared.
  ASSERT_EQ(ParseCliOptions(c.Args, options), "");
  EXPECT_EQ(options.Level, c.Level);
  EXPECT_EQ(options.Version, c.Version);
  EXPECT_EQ(options.Scale, c.Scale);
  EXPECT_EQ(options.Output, c.Output);
  EXPECT_EQ(ResolvedOutputType(options), c.Type);
  EXPECT_EQ(options.CodePage, c.CodePage);
  EXPECT_EQ(ReadsStandardInput(options), c.Stdin);
  // Text holds nothing meaningful when the text is to come from standard input, so it is checked
  // only for texts given on the command line.
  if (!c.Stdin) {
    EXPECT_EQ(options.Text, c.Text);
  }
}

using T = EOutputType;
// Defaults shown by the first case are level 2, version 0, scale 4, output "-", type Utf8 and code
// page 65001. With no text, standard input is read. The level letters map L, M, Q and H to 1 to 4
// in either case, so "-lq" gives 3. A value given with -t wins over the file's extension, as "-t
// png -o x.jpg" shows. A name that is only a dot-name, such as ".hidden", counts as having no
// extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodOptions,
    testing::Values(
        SGoodCase{{}, 2, 0, 4, "-", T::Utf8, 65001, true, ""},
        SGoodCase{{"-"}, 2, 0, 4, "-", T::Utf8, 65001, true, ""},
        SGoodCase{{"-l", "h", "-v", "40", "-s", "177", "-t", "png", "hello"}, 4, 40, 177, "-", T::Png, 65001,
                  false, "hello"},
        SGoodCase{{"--level=Q", "--qr-version=0", "--scale", "1", "-t", "svg", "x"}, 3, 0, 1, "-", T::Svg, 65001,
                  false, "x"},
        // Any scale that the smallest symbol allows: a larger symbol's limit
        // is checked once it is built.
        SGoodCase{{"-s", "1129", "-t", "bmp", "x"}, 2, 0, 1129, "-", T::Bmp, 65001, false, "x"},
        SGoodCase{{"-lL", "-v7", "-s9", "-oa.PNG", "x"}, 1, 7, 9, "a.PNG", T::Png, 65001, false, "x"},
        SGoodCase{{"-o", "dir.svg/out", "-t", "utf8", "x"}, 2, 0, 4, "dir.svg/out", T::Utf8, 65001, false, "x"},
        SGoodCase{{"--output", "out.bmp", "--codepage", "932"}, 2, 0, 4, "out.bmp", T::Bmp, 932,
                  true, ""},
        SGoodCase{{"-o", "out.bmp", "-t", "INFO", "x"}, 2, 0, 4, "out.bmp", T::Info, 65001, false, "x"},
        SGoodCase{{"-t", "matrix", "--", "-v"}, 2, 0, 4, "-", T::Matrix, 65001, false, "-v"},
        SGoodCase{{"--", "--"}, 2, 0, 4, "-", T::Utf8, 65001, false, "--"},
        SGoodCase{{""}, 2, 0, 4, "-", T::Utf8, 65001, false, ""},
        SGoodCase{{"text", "--codepage=1252"}, 2, 0, 4, "-", T::Utf8, 1252, false, "text"},
        // Short options grouped as getopt groups them; a value takes the rest.
        SGoodCase{{"-lq", "-s2", "-o-", "-tpng", "x"}, 3, 0, 2, "-", T::Png, 65001, false, "x"},
        SGoodCase{{"-ofile.svg", "-"}, 2, 0, 4, "file.svg", T::Svg, 65001, true, ""},
        // "-" is standard input before "--", the text "-" after it.
        SGoodCase{{"--", "-"}, 2, 0, 4, "-", T::Utf8, 65001, false, "-"},
        SGoodCase{{"-", "--"}, 2, 0, 4, "-", T::Utf8, 65001, true, ""},
        // Code pages by number and by name.
        SGoodCase{{"--codepage", "65001", "x"}, 2, 0, 4, "-", T::Utf8, 65001, false, "x"},
        SGoodCase{{"--codepage=UTF-8", "x"}, 2, 0, 4, "-", T::Utf8, 65001, false, "x"},
        SGoodCase{{"--codepage", "shift_jis", "x"}, 2, 0, 4, "-", T::Utf8, 932, false, "x"},
        SGoodCase{{"--codepage", "cp1251", "x"}, 2, 0, 4, "-", T::Utf8, 1251, false, "x"},
        SGoodCase{{"--codepage", "windows-1252", "x"}, 2, 0, 4, "-", T::Utf8, 1252, false, "x"},
        // Devices take the terminal drawing without an extension; any name with -t.
        SGoodCase{{"-o", "/dev/stdout", "x"}, 2, 0, 4, "/dev/stdout", T::Utf8, 65001, false, "x"},
        SGoodCase{{"-o", "/dev/null", "x"}, 2, 0, 4, "/dev/null", T::Utf8, 65001, false, "x"},
        SGoodCase{{"-o", "symbol", "-t", "ansi", "x"}, 2, 0, 4, "symbol", T::Ansi, 65001, false, "x"},
        SGoodCase{{"-o", "out/.hidden", "-t", "utf8", "x"}, 2, 0, 4, "out/.hidden", T::Utf8, 65001, false, "x"},
        SGoodCase{{"-t", "png", "-o", "x.jpg", "x"}, 2, 0, 4, "x.jpg", T::Png, 65001, false, "x"},
        SGoodCase{{"-o", "x.txt", "-t", "matrix", "x"}, 2, 0, 4, "x.txt", T::Matrix, 65001, false, "x"}));

// The image style options: their values, and the style they make.
struct SStyleCase {
  std::vector<std::string> Args;
  int Margin, Dpi;
  // Colours packed as 0xRRGGBBAA: six hex digits get alpha FF ("#1a237E" gives 0x1A237EFF), eight
  // keep their own alpha ("#00000080" stays 0x00000080), and the leading '#' is optional.
  uint32_t Foreground, Background;
  EOutputType Type;  // resolved
  int Scale;
};

void PrintTo(const SStyleCase& c, std::ostream* os) { *os << Joined(c.Args); }

class StyleOptions : public testing::TestWithParam<SStyleCase> {};

TEST_P(StyleOptions, ParseIntoTheStyle) {
  const SStyleCase& c = GetParam();
  SCliOptions options;
  ASSERT_EQ(ParseCliOptions(c.Args, options), "");
  EXPECT_EQ(ResolvedOutputType(options), c.Type);
  EXPECT_EQ(options.Scale, c.Scale);
  // ImageStyle derives the drawing style from the parsed options; PixelsPerInch is 0 unless --dpi
  // was given.
  const SSymbolImageStyle style = ImageStyle(options);
  EXPECT_EQ(style.Margin, c.Margin);
  EXPECT_EQ(style.PixelsPerInch, c.Dpi);
  EXPECT_EQ(style.Foreground, c.Foreground);
  EXPECT_EQ(style.Background, c.Background);
}

// The scale bound traced from these cases is the largest scale with (21 + 2 * margin) * scale
// below 32768, using version 1's 21 modules. Margin 0 allows 32767 / 21 = 1560 (185 passes);
// margin 10 allows 32767 / 41 = 799 (166 passes). The margin's own limit keeps version 40's 177
// modules at scale 1 below 32768: 177 + 2 * 16295 = 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleOptions,
    testing::Values(
        SStyleCase{{"x"}, 4, 0, 0x000000FF, 0xFFFFFFFF, T::Utf8, 4},
        SStyleCase{{"--margin", "0", "-t", "utf8i", "x"}, 0, 0, 0x000000FF, 0xFFFFFFFF, T::Utf8Inverted, 4},
        SStyleCase{{"--margin=10", "-o", "a.svg", "x"}, 10, 0, 0x000000FF, 0xFFFFFFFF, T::Svg, 4},
        SStyleCase{{"--dpi", "300", "-o", "a.png", "x"}, 4, 300, 0x000000FF, 0xFFFFFFFF, T::Png, 4},
        SStyleCase{{"--dpi=100000", "-t", "BMP", "x"}, 4, 100000, 0x000000FF, 0xFFFFFFFF, T::Bmp, 4},
        SStyleCase{{"--foreground", "#1a237E", "--background=fff8e1", "-o", "a.bmp", "x"}, 4, 0,
                   0x1A237EFF, 0xFFF8E1FF, T::Bmp, 4},
        SStyleCase{{"--background", "FFFFFF00", "--foreground", "#00000080", "-o", "a.png", "x"}, 4, 0,
                   0x00000080, 0xFFFFFF00, T::Png, 4},
        // The scale's bound follows the margin, in either order.
        SStyleCase{{"-s", "185", "--margin", "0", "-o", "a.png", "x"}, 0, 0, 0x000000FF, 0xFFFFFFFF, T::Png, 185},
        SStyleCase{{"--margin", "10", "-s", "166", "-o", "a.png", "x"}, 10, 0, 0x000000FF, 0xFFFFFFFF, T::Png, 166},
        SStyleCase{{"--margin", "16295", "-s", "1", "-o", "a.png", "x"}, 16295, 0, 0x000000FF, 0xFFFFFFFF, T::Png, 1}));

// The symbol's options: code page, segments, ECI and mode, with their
// defaults (UTF-8, optimal, auto, auto).
struct SSymbolCase {
  std::vector<std::string> Args;
  // Code page 0 is what "--codepage system" gives.
  int CodePage;
  ESegmentation Segmentation;
  EEciMode Eci;
  // Mode as a number: auto 0, numeric 1, alphanumeric 2, byte 3, kanji 4, as the cases below map
  // them.
  int Mode;
};

class SymbolOptions : public testing::TestWithParam<SSymbolCase> {};

TEST_P(SymbolOptions, Parse) {
  const SSymbolCase& c = GetParam();
  SCliOptions options;
  ASSERT_EQ(ParseCliOptions(c.Args, options), "");
  EXPECT_EQ(options.CodePage, c.CodePage);
  EXPECT_EQ(options.Segmentation, c.Segmentation);
  EXPECT_EQ(options.Eci, c.Eci);
  EXPECT_EQ(options.Mode, c.Mode);
}

using S = ESegmentation;
using E = EEciMode;
// Value names are matched without regard to case ("SYSTEM", "Optimal", "ON"). Kanji mode is
// accepted only with code page 932, and ECI on only with code pages that have a designator, as the
// refusals further down show.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolOptions,
    testing::Values(
        SSymbolCase{{"x"}, 65001, S::Optimal, E::Auto, 0},
        // The desktop program's symbol.
        SSymbolCase{{"--codepage", "system", "--segments", "single", "--eci", "off", "x"}, 0, S::Single,
                    E::Off, 0},
        SSymbolCase{{"--codepage=SYSTEM", "--segments=Optimal", "--eci=ON", "x"}, 0, S::Optimal, E::On, 0},
        SSymbolCase{{"--codepage", "932", "--mode", "kanji", "x"}, 932, S::Optimal, E::Auto, 4},
        SSymbolCase{{"--mode", "numeric", "--segments", "single", "1"}, 65001, S::Single, E::Auto, 1},
        SSymbolCase{{"--mode", "Alphanumeric", "--eci", "on", "A"}, 65001, S::Optimal, E::On, 2},
        SSymbolCase{{"--mode", "byte", "--codepage", "1253", "x"}, 1253, S::Optimal, E::Auto, 3},
        SSymbolCase{{"--mode", "auto", "--segments", "optimal", "x"}, 65001, S::Optimal, E::Auto, 0},
        SSymbolCase{{"--eci", "on", "--codepage", "1256", "x"}, 1256, S::Optimal, E::On, 0}));

struct SBadCase {
  std::vector<std::string> Args;
  // Matched as a substring, so a case can pin a whole message or just its distinctive part.
  const char* Message;  // part of the message
};

void PrintTo(const SBadCase& c, std::ostream* os) { *os << Joined(c.Args); }

class BadOptions : public testing::TestWithParam<SBadCase> {};

TEST_P(BadOptions, NameTheProblem) {
  SCliOptions options;
  const std::string message = ParseCliOptions(GetParam().Args, options);
  // The full message is printed on failure so the expected fragment can be compared by eye.
  EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
}

// Points the cases pin down. Long options need their whole name ("--lev" is unknown). Numbers
// allow no leading space and no overflow ("99999999999"). Options for other output types are
// refused with the list of types they apply to. In a short group an unknown letter is reported
// even after -h ("-hello" names '-e'), while a value takes the rest of the group ("-lHx" gives
// level "Hx"). The extension is taken after the last dot of the last path component ("x.png.txt"
// gives ".txt", "dir.png/x.GIF" gives ".GIF"). The margin 5000 case traces as 21 + 10000 = 10021
// modules, and 10021 * 3 = 30063 fits below 32768 while 4 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    testing::Values(SBadCase{{"--bogus"}, "unknown option '--bogus'"},
                    SBadCase{{"-x"}, "unknown option '-x'"},
                    SBadCase{{"--lev", "M"}, "unknown option '--lev'"},
                    SBadCase{{"-l"}, "option '-l' needs a value"},
                    SBadCase{{"x", "--output"}, "option '--output' needs a value"},
                    SBadCase{{"-l", "X"}, "bad level 'X'"},
                    SBadCase{{"-l", "MM"}, "bad level 'MM'"},
                    SBadCase{{"-v", "41"}, "bad QR Code version '41'"},
                    SBadCase{{"-v", "-1"}, "bad QR Code version '-1'"},
                    SBadCase{{"-v", " 4"}, "bad QR Code version ' 4'"},
                    SBadCase{{"-s", "0"}, "bad scale '0'"},
                    SBadCase{{"-s", "1130", "-t", "png"}, "bad scale '1130' for '-s'; use 1 to 1129 pixels per module "
                                                           "(the image side must stay below 32768 pixels; larger "
                                                           "symbols allow less)"},
                    // The scale applies to images only.
                    SBadCase{{"-s", "9", "-t", "matrix"}, "option '-s' does not apply to output type matrix; it "
                                                          "applies to bmp, png and svg"},
                    SBadCase{{"--scale=2", "x"}, "option '--scale' does not apply to output type utf8"},
                    SBadCase{{"-s", "2", "-t", "ansi"}, "option '-s' does not apply to output type ansi"},
                    SBadCase{{"-t", "info", "-s4"}, "option '-s' does not apply to output type info"},
                    // A file without an extension: refused with the hint of an unknown one.
                    SBadCase{{"-o", "label", "x"}, "output 'label' has no file type; name the file .bmp, .png, "
                                                   ".svg, .pdf or .eps, or give the type with -t (bmp, png, svg, "
                                                   "pdf, eps, matrix, utf8, utf8i, ansi or info)"},
                    SBadCase{{"-o", ".png", "x"}, "output '.png' has no file type"},
                    SBadCase{{"--batch", "list", "-o", "lab-%n"}, "output 'lab-%n' has no file type"},
                    SBadCase{{"-s", "99999999999"}, "bad scale"},
                    SBadCase{{"-t", "jpeg"}, "unknown output type 'jpeg'"},
                    SBadCase{{"-o", ""}, "empty output file name"},
                    SBadCase{{"--codepage", "437"}, "code page '437' for '--codepage' is not supported"},
                    SBadCase{{"--codepage", "abc"}, "code page 'abc'"},
                    SBadCase{{"--codepage", "utf-16"}, "or a name such as cp932, shift_jis"},
                    // Segments, ECI and mode: bad values and contradictions.
                    SBadCase{{"--segments", "mixed"}, "bad segments 'mixed' for '--segments'; use optimal or single"},
                    SBadCase{{"--eci", "yes"}, "bad ECI setting 'yes' for '--eci'; use auto, on or off"},
                    SBadCase{{"--mode", "kanjii"}, "bad mode 'kanjii' for '--mode'; use auto, numeric"},
                    SBadCase{{"--eci", "on", "--codepage", "1253", "x"},
                             "options '--eci on' and '--codepage 1253' contradict each other: code page "
                             "1253 (Greek) has no ECI designator; use --codepage utf-8"},
                    SBadCase{{"--codepage", "1258", "--eci", "on", "x"}, "code page 1258 (Vietnamese) has no ECI"},
                    SBadCase{{"--mode", "byte", "--segments", "optimal", "x"},
                             "options '--mode byte' and '--segments optimal' contradict each other"},
                    SBadCase{{"--mode", "kanji", "--codepage", "utf-8", "x"},
                             "options '--mode kanji' and '--codepage 65001' contradict each other"},
                    SBadCase{{"--mode", "kanji", "x"}, "option '--mode kanji' needs Shift JIS"},
                    // The image style: bad values, options for other output
                    // types, transparency in BMP, the scale against the margin.
                    SBadCase{{"--margin", "-1", "x"}, "bad margin '-1' for '--margin'; use 0 to 16295"},
                    SBadCase{{"--margin", "16296", "x"}, "bad margin '16296'"},
                    SBadCase{{"--dpi", "0", "-o", "a.png"}, "bad resolution '0' for '--dpi'; use 1 to 100000"},
                    SBadCase{{"--dpi", "72.5", "-o", "a.png"}, "bad resolution '72.5'"},
                    SBadCase{{"--foreground", "12345", "-o", "a.png"}, "bad colour '12345' for '--foreground'"},
                    SBadCase{{"--background", "##ffffff", "-o", "a.png"}, "bad colour '##ffffff'"},
                    SBadCase{{"--background", "fffffg", "-o", "a.png"}, "bad colour 'fffffg'"},
                    SBadCase{{"--background=", "-o", "a.png"}, "bad colour ''"},
                    SBadCase{{"--dpi", "300", "x"}, "option '--dpi' does not apply to output type utf8; "
                                                    "it applies to bmp, png and svg"},
                    SBadCase{{"-t", "utf8i", "--foreground", "ff0000"}, "option '--foreground' does not "
                                                                        "apply to output type utf8i"},
                    SBadCase{{"--margin", "2", "-t", "matrix"}, "option '--margin' does not apply to output "
                                                                "type matrix; it applies to bmp, png, svg, pdf, eps, utf8, utf8i and ansi"},
                    SBadCase{{"-t", "info", "--background", "000000"}, "does not apply to output type info"},
                    SBadCase{{"-o", "a.bmp", "--background", "ffffff00"}, "option '--background' gives a "
                                                                          "transparent colour, which a BMP file cannot hold"},
                    SBadCase{{"-t", "bmp", "--foreground", "00000080"}, "option '--foreground' gives a transparent"},
                    SBadCase{{"-s", "1561", "--margin", "0", "-o", "a.png"}, "bad scale '1561' for '-s'; use 1 "
                                                                            "to 1560 pixels per module with a margin of 0 modules"},
                    SBadCase{{"--margin", "10", "--scale=800", "-o", "a.png"}, "bad scale '800' for '--scale'; use 1 to 799"},
                    SBadCase{{"-t", "UTF8I", "-t", "gif"}, "use bmp, png, svg, pdf, eps, matrix, utf8, utf8i, ansi or info"},
                    SBadCase{{"--help=1"}, "takes no value"},
                    SBadCase{{"--replace=yes"}, "option '--replace' takes no value"},
                    SBadCase{{"one", "two"}, "more than one text"},
                    SBadCase{{"-", "-"}, "more than one text given ('-' and '-')"},
                    // Unknown options, with the way to give such a text.
                    SBadCase{{"-hello"}, "unknown option '-e' in '-hello' (see --help); to encode a "
                                         "text that begins with '-', put it after '--' "
                                         "(squarewise-cli -- '-hello')"},
                    SBadCase{{"-5"}, "unknown option '-5' (see --help); to encode"},
                    SBadCase{{"-it's"}, "(squarewise-cli -- '-it'\\''s')"},
                    SBadCase{{"--- title ---"}, "(squarewise-cli -- '--- title ---')"},
                    SBadCase{{"-lHx"}, "bad level 'Hx' for '-l'"},
                    SBadCase{{"-Ll"}, "unknown option '-L' in '-Ll'"},
                    // Extensions that name no type.
                    SBadCase{{"-o", "x.jpg"}, "unknown file type '.jpg' of output 'x.jpg'; name the "
                                              "file .bmp, .png, .svg, .pdf or .eps, or give the type with -t"},
                    SBadCase{{"-o", "x.png.txt"}, "unknown file type '.txt'"},
                    SBadCase{{"-o", "dir.png/x.GIF"}, "unknown file type '.GIF'"},
                    SBadCase{{"-o", "x."}, "unknown file type '.'"},
                    // Batches: no text beside them, a pattern with the line number.
                    SBadCase{{"--batch", "list.txt", "x", "-o", "%n.png"},
                             "--batch reads its texts from 'list.txt', one a line; give no text"},
                    SBadCase{{"--batch", "-", "-", "-o", "%n.png"}, "from standard input"},
                    SBadCase{{"--batch", "list.txt"}, "--batch needs -o PATTERN"},
                    // A quiet zone too wide for the default scale of 4.
                    SBadCase{{"--margin", "5000", "x"},
                             "a margin of 5000 modules leaves room for at most 3 pixels per "
                             "module, less than the default scale 4; give -s 1 to 3"},
                    SBadCase{{"--batch=", "-o", "%n"}, "empty batch file name"},
                    SBadCase{{"--batch", "-", "-o", "label.png"}, "has no %n"},
                    SBadCase{{"--batch", "-", "-o", "100%.png"}, "bad item '%.'"},
                    SBadCase{{"--batch", "-", "-o", "%n-%d.png"}, "bad item '%d'"},
                    SBadCase{{"--batch", "-", "-o", "%10n.png"}, "bad item '%10'"},
                    SBadCase{{"--batch", "-", "-o", "%0n.png"}, "bad item '%0n'"},
                    SBadCase{{"--batch", "-", "-o", "%n%"}, "bad item '%'"},
                    SBadCase{{"--batch", "-", "-o", "%n.jpg"}, "unknown file type '.jpg'"}));

// ---- Batches ----------------------------------------------------------------------

TEST(Options, Batch) {
  SCliOptions options;
  // "-lH" is a grouped short option whose value is the rest of the argument, giving level 4. The
  // pattern's ".PNG" extension resolves the type even with %04n in the name.
  ASSERT_EQ(ParseCliOptions({"--batch", "list.txt", "-o", "label-%04n.PNG", "-lH"}, options), "");
  EXPECT_TRUE(options.Batch);
  EXPECT_EQ(options.BatchInput, "list.txt");
  EXPECT_EQ(ResolvedOutputType(options), EOutputType::Png);
  EXPECT_EQ(options.Level, 4);
  SCliOptions fromStandardInput;
  // With -t given, a pattern without an extension is accepted, and "--batch=-" names standard
  // input as the list.
  ASSERT_EQ(ParseCliOptions({"-t", "matrix", "--batch=-", "-o", "%n"}, fromStandardInput), "");
  EXPECT_EQ(fromStandardInput.BatchInput, "-");
}

// %n writes the line number and %Wn or %0Wn pads it with zeros to width W (1 to 9). A longer
// number is never cut, and %% writes a single '%'. The last case shows the largest uint64_t
// written whole.
TEST(BatchOutputName, NumbersThePattern) {
  struct SCase {
    const char* Pattern;
    uint64_t Line;
    const char* Name;
  } cases[] = {
      {"%n.png", 1, "1.png"},
      {"label-%04n.png", 7, "label-0007.png"},
      {"label-%4n.png", 7, "label-0007.png"},
      {"%2n", 12345, "12345"},  // a longer number is written whole
      {"%9n", 1, "000000001"},
      {"out/%n/%03n-%%.svg", 42, "out/42/042-%.svg"},
      {"%%n%n", 5, "%n5"},
      {"%n", 18446744073709551615u, "18446744073709551615"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Pattern);
    // Each pattern must pass the same check the parser applies before it is used to make a name.
    EXPECT_EQ(CheckOutputPattern(c.Pattern), "");
    EXPECT_EQ(BatchOutputName(c.Pattern, c.Line), c.Name);
  }
}

// The lines of an input written to a pipe in pieces of every size, so that
// lines and CR LF pairs fall across reads.
std::vector<std::string> BatchLines(const std::string& input, size_t piece, int* error = nullptr) {
  // fds[0] is the read end handed to ForEachBatchLine and fds[1] the write end fed by the thread.
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  // Writing runs on its own thread because writing the whole input first on this thread could
  // block once the pipe's buffer is full, with nobody reading. Closing the write end is what lets
  // the reader see end of file.
  std::thread writer([&] {
    for (size_t at = 0; at < input.size(); at += piece)
      EXPECT_GT(write(fds[1], input.data() + at, std::min(piece, input.size() - at)), 0);
    close(fds[1]);
  });
  std::vector<std::string> lines;
  // Line numbers must arrive 1, 2, 3 in order. A too-long line is recorded by the length of the
  // text handed over, which the cases expect to be one byte past kMaxBatchLineBytes.
  const int result = ForEachBatchLine(fds[0], [&](uint64_t number, std::string_view text, bool tooLong) {
    EXPECT_EQ(number, lines.size() + 1);
    lines.push_back(tooLong ? "<too long " + std::to_string(text.size()) + ">" : std::string(text));
  });
  // Joined before returning because the thread captures input and fds by reference.
  writer.join();
  close(fds[0]);
  if (error) *error = result;
  return lines;
}

TEST(ForEachBatchLine, SplitsLinesAcrossReads) {
  using L = std::vector<std::string>;
  const std::string longLine(kMaxBatchLineBytes + 10, 'x');
  struct SCase {
    std::string Input;
    L Lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"\n\nthree\n", {"", "", "three"}},
      {"a\rb\n", {"a\rb"}},  // a lone CR stays in the text
      {"\xEF\xBB\xBF" "bom\n\xEF\xBB\xBF" "kept", {"bom", "\xEF\xBB\xBF" "kept"}},
      {"x\n" + longLine + "\r\ny", {"x", "<too long " + std::to_string(kMaxBatchLineBytes + 1) + ">", "y"}},
      {std::string(kMaxBatchLineBytes, 'z'), {std::string(kMaxBatchLineBytes, 'z')}},
  };
  for (const SCase& c : cases)
    for (size_t piece : {size_t{1}, size_t{3}, size_t{65536}}) {
      SCOPED_TRACE(testing::Message() << c.Input.substr(0, 20) << " in pieces of " << piece);
      int error = -1;
      EXPECT_EQ(BatchLines(c.Input, piece, &error), c.Lines);
      // 0 is the success value; on failure ForEachBatchLine returns an errno value, as the next
      // case shows.
      EXPECT_EQ(error, 0);
    }
}

TEST(ForEachBatchLine, AFolderIsAnError) {
  // Reading a directory descriptor fails with EISDIR, which ForEachBatchLine returns before
  // calling back even once.
  const int folder = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  int lines = 0;
  EXPECT_EQ(ForEachBatchLine(folder, [&](uint64_t, std::string_view, bool) { ++lines; }), EISDIR);
  EXPECT_EQ(lines, 0);
  close(folder);
}

TEST(Options, HelpAndVersionStopTheParse) {
  SCliOptions options;
  // "--bogus" after -h is never examined, so the parse succeeds.
  EXPECT_EQ(ParseCliOptions({"-h", "--bogus"}, options), "");
  EXPECT_TRUE(options.Help);
  SCliOptions version;
  // "-s 0" after --version would otherwise be refused as a bad scale.
  EXPECT_EQ(ParseCliOptions({"-l", "Q", "--version", "-s", "0"}, version), "");
  EXPECT_TRUE(version.ShowVersion);
  EXPECT_FALSE(version.Help);
  // In a group, the first of the two.
  SCliOptions group;
  EXPECT_EQ(ParseCliOptions({"-hV"}, group), "");
  EXPECT_TRUE(group.Help);
  SCliOptions help;
  // The group's missing value for -l would be an error, but the parse ends at -h first.
  EXPECT_EQ(ParseCliOptions({"-hl"}, help), "");  // -h acts before -l misses its value
  EXPECT_TRUE(help.Help);
  SCliOptions reversed;
  EXPECT_EQ(ParseCliOptions({"-Vh"}, reversed), "");
  EXPECT_TRUE(reversed.ShowVersion);
  EXPECT_FALSE(reversed.Help);
  EXPECT_NE(UsageText().find("--codepage CP"), std::string::npos);
  EXPECT_NE(UsageText().find("--replace"), std::string::npos);
}

TEST(Options, Replace) {
  SCliOptions options;
  EXPECT_EQ(ParseCliOptions({"x"}, options), "");
  EXPECT_FALSE(options.Replace);
  // The same options object is reused. A parse with no text and no "--replace" is not shown
  // resetting the flag, so only the false-to-true step is checked.
  EXPECT_EQ(ParseCliOptions({"--replace"}, options), "");
  EXPECT_TRUE(options.Replace);
}

// ---- Standard input ------------------------------------------------------------------

TEST(InputText, DropsAByteOrderMarkAndOneFinalLineBreak) {
  // One leading UTF-8 byte order mark and one final LF or CR LF are dropped. A second mark, a mark
  // later in the text, or the first two bytes of a mark are kept as they are.
  EXPECT_EQ(InputText("\xEF\xBB\xBFHELLO\r\n"), "HELLO");
  EXPECT_EQ(InputText("\xEF\xBB\xBF"), "");
  EXPECT_EQ(InputText("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");  // only the first
  EXPECT_EQ(InputText("a\xEF\xBB\xBF\n"), "a\xEF\xBB\xBF");            // not inside the text
  EXPECT_EQ(InputText("\xEF\xBBx"), "\xEF\xBBx");                         // not a whole mark
}

// Reading stops one byte past the bound, whatever the input's length; the
// file offset shows how far it read.
TEST(ReadInput, StopsPastTheLongestUsefulInput) {
  char name[] = "/tmp/squarewise-input-XXXXXX";
  // mkstemp replaces the Xs and opens the file. Unlinking it at once leaves it reachable only
  // through fd, so nothing remains on disk after close.
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  struct SCase {
    size_t Size;
    bool TooLong;
  } cases[] = {{0, false}, {kMaxInputBytes, false}, {kMaxInputBytes + 1, true}, {16u << 20, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Size);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    // Truncating to 0 first and then to the size refills the file with zero bytes each round,
    // whatever the earlier case left.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.Size)), 0);  // zero bytes
    // ReadInput reads from the current offset, so it is rewound for each case.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    std::string bytes;
    bool tooLong = false;
    int error = 0;
    ASSERT_TRUE(ReadInput(fd, bytes, tooLong, error));
    EXPECT_EQ(tooLong, c.TooLong);
    // The 16 MiB case shows the read is capped at kMaxInputBytes + 1 bytes; one extra byte is
    // enough to set tooLong.
    EXPECT_EQ(bytes.size(), std::min(c.Size, kMaxInputBytes + 1));
    // The offset equal to the bytes kept proves nothing past the cap was read.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(bytes.size()));
  }
  close(fd);
  // Four bytes a character for the most characters of any symbol, a byte
  // order mark and a CR LF.
  EXPECT_EQ(kMaxInputBytes, 4u * 7089 + 5);
}

// The same number is used again after close, so the second call sees a closed descriptor and
// reports EBADF.
TEST(ReadInput, AFolderOrAClosedDescriptorIsAnError) {
  const int folder = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  std::string bytes;
  bool tooLong = false;
  int error = 0;
  EXPECT_FALSE(ReadInput(folder, bytes, tooLong, error));
  EXPECT_EQ(error, EISDIR);
  close(folder);
  EXPECT_FALSE(ReadInput(folder, bytes, tooLong, error));
  EXPECT_EQ(error, EBADF);
}

// ---- UTF-8 ------------------------------------------------------------------------

TEST(DecodeUtf8, WellFormedTextOfEveryLength) {
  std::u16string text;
  SUtf8Error error;
  // An empty input is well formed and gives an empty text.
  ASSERT_TRUE(DecodeUtf8("", text, error));
  EXPECT_EQ(text, u"");
  // 1, 2, 3 and 4 bytes, the limits of each length, and NUL.
  ASSERT_TRUE(DecodeUtf8(std::string("A\0\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"
                                     "\xE6\x97\xA5\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\xED\x9F\xBF",
                                     27),
                         text, error));
  // The length 27 and 13 are given because both strings hold NUL, which would end a plain literal.
  // Four-byte sequences become surrogate pairs: U+10000 gives D800 DC00 and U+10FFFF gives DBFF
  // DFFF. U+D7FF is the last three-byte value before the surrogate range.
  EXPECT_EQ(text, std::u16string(u"A\0\x7F\x80\x7FF\x800\xFFFF\x65E5\xD800\xDC00\xDBFF\xDFFF\xD7FF", 13));
}

struct SBadUtf8 {
  std::string Bytes;
  // Byte offset of the lead byte of the refused sequence, not of the byte where decoding stopped:
  // "\xC3\xA9\xC3\xC3\xA9" reports 2, where the cut-short sequence starts.
  size_t Offset;
  const char* Reason;
};

// PrintToString escapes the raw bytes so a failing case prints readably.
void PrintTo(const SBadUtf8& c, std::ostream* os) { *os << testing::PrintToString(c.Bytes); }

class BadUtf8 : public testing::TestWithParam<SBadUtf8> {};

TEST_P(BadUtf8, RefusedAtTheOffsetOfTheSequence) {
  std::u16string text;
  SUtf8Error error;
  ASSERT_FALSE(DecodeUtf8(GetParam().Bytes, text, error));
  EXPECT_EQ(error.Offset, GetParam().Offset);
  EXPECT_EQ(error.Reason, GetParam().Reason);
}

// "\xE6" and "A\x97" are separate literals because 'A' is a hex digit that would otherwise join
// the escape. A sequence cut short by a non-continuation byte is reported with the same reason as
// one cut short by the end of the text, both at the lead byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUtf8,
    testing::Values(SBadUtf8{"ab\x80", 2, "continuation byte without a lead byte"},
                    SBadUtf8{"\xC0\xAF", 0, "overlong encoding"},
                    SBadUtf8{"x\xC1\xBF", 1, "overlong encoding"},
                    SBadUtf8{"\xE0\x9F\xBF", 0, "overlong encoding"},
                    SBadUtf8{"\xF0\x8F\xBF\xBF", 0, "overlong encoding"},
                    SBadUtf8{"ok\xED\xA0\x80", 2, "encoded surrogate"},
                    SBadUtf8{"\xED\xBF\xBF", 0, "encoded surrogate"},
                    SBadUtf8{"\xF4\x90\x80\x80", 0, "code point above U+10FFFF"},
                    SBadUtf8{"\xF5\x80\x80\x80", 0, "code point above U+10FFFF"},
                    SBadUtf8{"\xFF", 0, "byte that never occurs in UTF-8"},
                    SBadUtf8{"abc\xE6\x97", 3, "sequence cut short by the end of the text"},
                    SBadUtf8{"\xF0\x90\x80", 0, "sequence cut short by the end of the text"},
                    SBadUtf8{"\xE6" "A\x97", 0, "sequence cut short"},
                    SBadUtf8{"\xC3\xA9\xC3\xC3\xA9", 2, "sequence cut short"}));

// Exactly one LF or CR LF is removed; a lone CR or a second LF stays.
TEST(WithoutFinalLineBreak, RemovesOneLfOrCrLf) {
  EXPECT_EQ(WithoutFinalLineBreak("abc\n"), "abc");
  EXPECT_EQ(WithoutFinalLineBreak("abc\r\n"), "abc");
  EXPECT_EQ(WithoutFinalLineBreak("abc\n\n"), "abc\n");
  EXPECT_EQ(WithoutFinalLineBreak("abc\r"), "abc\r");
  EXPECT_EQ(WithoutFinalLineBreak("a\nb"), "a\nb");
  EXPECT_EQ(WithoutFinalLineBreak("\r\n"), "");
  EXPECT_EQ(WithoutFinalLineBreak(""), "");
}

}  // namespace

// The contrast warning's channel table is the sRGB formula itself, value by
// value and bit for bit, so that the program needs no maths library.
TEST(ColourContrast, ChannelTableIsTheSrgbFormula) {
  // Exact equality, not a tolerance: every one of the 256 table entries must be the same double
  // that the sRGB formula yields through std::pow, with the linear part below 0.04045.
  for (int v = 0; v < 256; ++v) {
    const double c = v / 255.0;
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    EXPECT_EQ(LinearChannel(v), linear) << v;
  }
}

// ---- Physical size --------------------------------------------------------------

// --size and --module-size: lengths in mm, in and pt, for the vector types
// only, one of them at a time and never beside the pixel options.
TEST(Options, PhysicalSize) {
  // Lengths are compared in points: 1 in is 72 pt and 1 mm is 72 / 25.4 pt, so 20 mm is about
  // 56.69 pt. The allowed side runs from 3 pt to 14400 pt (200 in). A module size is checked
  // against version 1 with the default margin of 4: 21 + 8 = 29 modules, so 500 pt gives 14500 pt,
  // too large, and 0.1 pt gives 2.9 pt, too small. The last accepted case shows a transparent
  // background passing for PDF, and a margin of 9000 passing where no pixel scale applies.
  struct SCase {
    std::vector<std::string> Args;
    double SidePoints, ModulePoints;
    const char* Message;  // part of the refusal; nullptr: accepted
  };
  const SCase cases[] = {
      {{"--size", "20mm", "-o", "a.pdf"}, 20 * 72 / 25.4, 0, nullptr},
      {{"--size=1IN", "-t", "eps"}, 72, 0, nullptr},
      {{"--module-size", "0.5mm", "-o", "a.svg"}, 0, 0.5 * 72 / 25.4, nullptr},
      {{"--module-size", "2pt", "--margin", "0", "-o", "a.eps"}, 0, 2, nullptr},
      {{"--size", "14400pt", "-o", "a.pdf"}, 14400, 0, nullptr},
      {{"--size", "-3mm", "-o", "a.pdf"}, 0, 0, "bad size '-3mm' for '--size'; use a number above 0 with mm, in or pt"},
      {{"--size", "5furlongs", "-o", "a.pdf"}, 0, 0, "bad size '5furlongs'"},
      {{"--size", "20", "-o", "a.pdf"}, 0, 0, "bad size '20'"},
      {{"--size", "1.2.3mm", "-o", "a.pdf"}, 0, 0, "bad size '1.2.3mm'"},
      {{"--size", "0mm", "-o", "a.pdf"}, 0, 0, "bad size '0mm'"},
      {{"--module-size", ".mm", "-o", "a.pdf"}, 0, 0, "bad module size '.mm'"},
      {{"--size", "2pt", "-o", "a.pdf"}, 0, 0, "size '2pt' for '--size' is out of range; use 3pt to 14400pt"},
      {{"--size", "201in", "-o", "a.pdf"}, 0, 0, "is out of range"},
      {{"--module-size", "500pt", "-o", "a.pdf"}, 0, 0, "makes even a version 1 symbol larger than 14400pt"},
      {{"--module-size", "0.1pt", "-o", "a.pdf"}, 0, 0, "smaller than 3pt"},
      {{"--size", "20mm", "-o", "a.png"}, 0, 0, "option '--size' does not apply to output type png; it applies to "
                                                "svg, pdf and eps"},
      {{"--module-size", "1mm", "-t", "utf8"}, 0, 0, "does not apply to output type utf8"},
      {{"--size", "20mm", "--module-size", "1mm", "-o", "a.pdf"}, 0, 0,
       "options '--size' and '--module-size' contradict each other"},
      {{"--size", "20mm", "--dpi", "300", "-o", "a.svg"}, 0, 0,
       "options '--size' and '--dpi' contradict each other: '--size' gives the exact size; leave out '--dpi'"},
      {{"-s", "3", "--module-size", "1mm", "-o", "a.svg"}, 0, 0, "options '--module-size' and '-s' contradict"},
      {{"--dpi", "300", "-o", "a.pdf"}, 0, 0, "option '--dpi' does not apply to output type pdf; it applies to bmp, "
                                              "png and svg"},
      {{"-s", "3", "-t", "eps"}, 0, 0, "option '-s' does not apply to output type eps"},
      {{"--background", "ffffff00", "-o", "a.eps"}, 0, 0, "option '--background' gives a transparent colour, "
                                                          "which an EPS file cannot hold; give an opaque colour "
                                                          "(RRGGBB), or write PDF or SVG"},
      {{"--background", "ffffff00", "--margin", "9000", "-o", "a.pdf"}, 0, 0, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(Joined(c.Args));
    SCliOptions options;
    const std::string message = ParseCliOptions(c.Args, options);
    if (!c.Message) {
      EXPECT_EQ(message, "");
      // DOUBLE_EQ allows a few units of rounding, since the unit conversion need not match the
      // expected arithmetic bit for bit. The option not given reads 0.
      EXPECT_DOUBLE_EQ(ImageStyle(options).SidePoints, c.SidePoints);
      EXPECT_DOUBLE_EQ(ImageStyle(options).ModulePoints, c.ModulePoints);
    } else {
      EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
  }
}
