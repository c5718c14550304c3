/*
 * Turns the command line into SCliOptions in three passes. Tokenise splits the arguments into
 * tokens through the kOptions table. ParseCliOptions hands each token's value to its row's Apply
 * function, in order. CheckCliOptions then enforces the rules that span several options: batch
 * output patterns, mode against code page and ECI, and style options against the resolved output
 * type. The output type rows also feed the usage text, and the colour warning compares WCAG
 * relative luminances read from a precomputed sRGB table.
 */
#include "Options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Batch.h"
#include "CodePage.h"
#include "SymbolVector.h"  // kMinSidePoints, kMaxSidePoints

namespace {

// The module count of the smallest symbol, which bounds the scale before
// the symbol is known.
constexpr int kMaxScaleModules = 4 * 1 + 17;

// Lowercases through the unsigned char value, so bytes above 127 never reach tolower as negative
// numbers. Every case-insensitive value (levels, units, "system", segments, ECI, mode) passes
// through here before it is compared.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A decimal number of at most 9 digits, nothing else (no sign, no spaces).
std::optional<int> ParseNumber(std::string_view text) {
  // Nine digits at most keep the value below 1,000,000,000, so the int never overflows. Leading
  // zeros pass ("0040" gives 40), while "", "+4" and "-1" give nothing, so callers need only check
  // their bounds.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  // There is no escaping: a value holding a quote shows as it stands in the message.
  return quoted.append(1, '\'').append(text).append(1, '\'');
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // Lets the transparent-colour refusal name the output type in capitals.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The end of the refusal of an output name whose type is not known.
std::string TypeHint() {
  // Appended to both refusals in CheckCliOptions of an output name whose type cannot be told from
  // the name.
  return "; name the file " + OutputTypeList(0, "or", true) + ", or give the type with -t (" +
         OutputTypeList(0, "or") + ")";
}

// True for an output that is written in place and takes the terminal
// drawing by default: a device, a pipe or a socket (as /dev/stdout,
// /dev/fd/N and -o >(cmd) give), not a regular file, a folder or a name
// that does not exist yet.
bool IsDeviceOrPipe(const std::string& name) {
#ifdef _WIN32
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Windows device names match in any case ("nul", "Con") and count as devices before stat is
  // tried.
  if (upper == "NUL" || upper == "CON") return true;
#endif
  struct stat status;
  // A name stat cannot reach, such as a file not yet created, is not a device, so CheckCliOptions
  // refuses it rather than writing terminal text into a new file.
  if (stat(name.c_str(), &status) != 0) return false;
  // Character devices, FIFOs and sockets pass; regular files and folders do not.
  return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// A colour as RRGGBB or RRGGBBAA in hexadecimal digits of either case, with
// an optional leading '#'; 0xRRGGBBAA (alpha FF for RRGGBB).
std::optional<uint32_t> ParseColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  // After an optional '#', only 6 or 8 digits are taken, and 8 digits shift exactly 32 bits in.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    // Each digit shifts in four bits. "#FF8000" builds 0xFF8000, which the return makes 0xFF8000FF
    // (opaque). "FFFFFF00" stays 0xFFFFFF00, with alpha 0.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return text.size() == 6 ? value << 8 | 0xFF : value;
}

// The text quoted for a POSIX shell, so that a suggested command can be pasted.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close, escaped quote, reopen), so it's prints as 'it'\''s' and
  // pastes back as the same word.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The extension of the output file's name (from its last dot on), or
// nothing for a name without one; a leading dot only hides a file.
std::optional<std::string> OutputExtension(const std::string& output) {
  // "-" is standard output, which has no extension, and so falls to the terminal type.
  if (output == "-") return std::nullopt;
  const size_t slash = output.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = output.rfind('.');
  // A dot before the last slash belongs to a folder, so "out.d/label" has no extension. A dot that
  // starts the name has none either (".png"). "label.tar.png" gives ".png", dot included.
  if (dot == std::string::npos || dot <= nameStart) return std::nullopt;
  return output.substr(dot);
}

// The refusal of a scale outside 1 to the largest that the smallest
// symbol's image with margin modules of quiet zone allows.
std::string ScaleMessage(const std::string& name, const std::string& value, int margin) {
  // The bound is MaxMultiplier for the 21 modules of a version 1 symbol and the margin. The margin
  // is named only when it differs from kQuietZoneModules.
  return "bad scale " + Quoted(value) + " for " + name + "; use 1 to " +
         std::to_string(MaxMultiplier(kMaxScaleModules, margin)) + " pixels per module" +
         (margin == kQuietZoneModules
              ? std::string()
              : " with a margin of " + std::to_string(margin) + " modules") +
         " (the image side must stay below 32768 pixels; larger symbols allow less)";
}

// One value per kOptions row; ParseCliOptions uses it to spot -s, and CheckCliOptions to tell the
// foreground row from the background row.
enum class EOption {
  Level, Version, Scale, Output, Type, CodePage, Replace, Batch, Help, ShowVersion, Margin, Dpi,
  Foreground, Background, Size, ModuleSize, Segments, Eci, Mode, AllowEmpty, NoWarnings,
};

// Stores an option's value (a flag's is empty); returns the message for a bad
// value. name is the option as given, quoted.
using TApply = std::string (*)(const std::string& name, const std::string& value, SCliOptions& options);

// Tokenise finds a row by Short or Long, ParseCliOptions calls its Apply, and CheckCliOptions
// tests its Style bits against the resolved output type's Options mask.
struct SOptionRow {
  char Short;        // 0 when there is no short form
  // Must match the whole word after "--"; no abbreviation is taken.
  const char* Long;
  EOption Option;
  // True when the option consumes a value, joined (--level=H, -lH) or as the next argument.
  bool TakesValue;
  bool Stops;        // the parse ends here (-h, -V)
  unsigned Style;    // the EStyleOption it sets, 0 none: the output types it applies to
  TApply Apply;
};

// The values of --mode, in the encoder's numbering from 0 (auto).
constexpr const char* kModeNames[] = {"auto", "numeric", "alphanumeric", "byte", "kanji"};

// A length with its unit, "0.5mm", "1in", "72pt", in points; nothing for
// anything else (no sign, no exponent, at most 12 characters of number).
std::optional<double> ParseLength(std::string_view text) {
  // Units are tried as suffixes of the lowercased text. The first suffix that matches decides, so
  // a bad number with a known unit is refused rather than tried against another unit.
  static const struct {
    const char* Unit;
    double Points;
  } kUnits[] = {{"mm", 72 / 25.4}, {"in", 72}, {"pt", 1}};
  const std::string lower = Lower(text);
  for (const auto& unit : kUnits) {
    // min stops the subtraction from wrapping for text shorter than the unit: "m" gives length 0,
    // and the compare with "mm" then fails.
    const size_t length = lower.size() - std::min(lower.size(), std::strlen(unit.Unit));
    if (lower.compare(length, std::string::npos, unit.Unit) != 0) continue;
    const std::string number = lower.substr(0, length);
    // A lone "." would read as 0. It is refused here along with an empty number, while values that
    // are truly 0 ("0mm") are left to the callers' check for above 0.
    if (number.empty() || number.size() > 12 || number == ".") return std::nullopt;
    double value = 0, scale = 0;
    for (char c : number) {
      // scale becomes 1 at the first dot. A second dot then fails this branch and the digit
      // branch, and is refused.
      if (c == '.' && scale == 0) {
        scale = 1;
      } else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        scale *= 10;
      } else {
        return std::nullopt;
      }
    }
    // "0.5mm" reads value 5 and scale 10, so 0.5 mm times 72/25.4, about 1.417pt. "20" keeps scale
    // 0 (ten times zero) and stays 20. "2." has scale 1 and gives 2.
    return (scale > 0 ? value / scale : value) * unit.Points;
  }
  return std::nullopt;
}

std::string LengthMessage(const std::string& what, const std::string& name, const std::string& value) {
  return "bad " + what + " " + Quoted(value) + " for " + name +
         "; use a number above 0 with mm, in or pt, such as 20mm, 0.5in or 72pt";
}

std::string ApplyLevel(const std::string& name, const std::string& value, SCliOptions& options) {
  const std::string level = Lower(value);
  if (level.size() != 1 || std::string_view("lmqh").find(level[0]) == std::string_view::npos)
    return "bad level " + Quoted(value) + " for " + name + "; use L, M, Q or H";
  // The letter's place in "lmqh" plus one gives L 1, M 2, Q 3 and H 4.
  options.Level = 1 + static_cast<int>(std::string_view("lmqh").find(level[0]));
  return {};
}

std::string ApplyVersion(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto version = ParseNumber(value);
  // ParseNumber already refuses signs, so only the upper bound needs checking; 0 asks for the
  // smallest version that fits.
  if (!version || *version > 40)
    return "bad QR Code version " + Quoted(value) + " for " + name + "; use 0 (smallest that fits) or 1 to 40";
  options.Version = *version;
  return {};
}

// The upper bound depends on --margin, which may come later: checked once
// all options are read.
std::string ApplyScale(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto scale = ParseNumber(value);
  // Only the lower bound is tested here, so a scale that is too large passes until
  // CheckCliOptions. ScaleGiven lets that check tell a given scale from the default.
  if (!scale || *scale < 1) return ScaleMessage(name, value, options.Margin);
  options.Scale = *scale;
  options.ScaleGiven = true;
  return {};
}

std::string ApplyMargin(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto margin = ParseNumber(value);
  // With signs refused by ParseNumber, 0 to kMaxMargin is the whole accepted range.
  if (!margin || *margin > kMaxMargin)
    return "bad margin " + Quoted(value) + " for " + name + "; use 0 to " + std::to_string(kMaxMargin) +
           " modules of quiet zone (readers need 4; the image side must stay below 32768 pixels)";
  options.Margin = *margin;
  return {};
}

std::string ApplyDpi(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto dpi = ParseNumber(value);
  if (!dpi || *dpi < 1 || *dpi > kMaxDpi)
    return "bad resolution " + Quoted(value) + " for " + name + "; use 1 to " + std::to_string(kMaxDpi) +
           " pixels per inch";
  options.Dpi = *dpi;
  return {};
}

std::string ColourMessage(const std::string& name, const std::string& value) {
  return "bad colour " + Quoted(value) + " for " + name +
         "; use RRGGBB or RRGGBBAA in hexadecimal, such as 000000 or FFFFFF00";
}

std::string ApplyForeground(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto colour = ParseColour(value);
  if (!colour) return ColourMessage(name, value);
  // Stored as 0xRRGGBBAA; whether a transparent colour suits the output type is judged in
  // CheckCliOptions.
  options.Foreground = *colour;
  return {};
}

std::string ApplyBackground(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto colour = ParseColour(value);
  if (!colour) return ColourMessage(name, value);
  options.Background = *colour;
  return {};
}

// The side is bounded here; a module size against the margin and the
// symbol once they are known.
std::string ApplySize(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto points = ParseLength(value);
  // Zero and unparsable lengths share one message, so the range test after it only sees positive
  // sizes.
  if (!points || *points <= 0) return LengthMessage("size", name, value);
  if (*points < kMinSidePoints || *points > kMaxSidePoints)
    return "size " + Quoted(value) + " for " + name + " is out of range; use 3pt to 14400pt (1.06mm to "
           "5080mm), the pages PDF readers take";
  options.SidePoints = *points;
  // Clearing ModulePoints leaves only the last of --size and --module-size in effect;
  // CheckCliOptions refuses giving both, by their names.
  options.ModulePoints = 0;
  // name arrives quoted, so its quotes are stripped before the value joins it: '--size' with 20mm
  // gives '--size 20mm', used later in messages.
  options.PhysicalSizeGiven = Quoted(name.substr(1, name.size() - 2) + ' ' + value);
  return {};
}

std::string ApplyModuleSize(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto points = ParseLength(value);
  if (!points || *points <= 0) return LengthMessage("module size", name, value);
  // Unlike --size, this has no range here; CheckCliOptions tests it against the margin.
  options.ModulePoints = *points;
  options.SidePoints = 0;
  options.PhysicalSizeGiven = Quoted(name.substr(1, name.size() - 2) + ' ' + value);
  return {};
}

std::string ApplyOutput(const std::string& name, const std::string& value, SCliOptions& options) {
  // Only an empty name is refused; "-" stays standard output, and any other name is judged by its
  // extension later.
  if (value.empty()) return "empty output file name for " + name + "; use - for standard output";
  options.Output = value;
  return {};
}

std::string ApplyType(const std::string& name, const std::string& value, SCliOptions& options) {
  const auto type = OutputTypeFromName(value);
  if (!type) return "unknown output type " + Quoted(value) + " for " + name + "; use " + OutputTypeList(0, "or");
  // Type is optional and set only here, so ResolvedOutputType can tell -t from a type taken from
  // the extension.
  options.Type = type;
  return {};
}

std::string ApplyCodePage(const std::string& name, const std::string& value, SCliOptions& options) {
  // Set before the value is checked, so "system" counts as given even though it stores 0. The
  // checks treat 0 as exempt from code page rules. A 0 from CodePageFromName means an unsupported
  // name.
  options.CodePageGiven = true;
  if (Lower(value) == "system") {
    options.CodePage = 0;
    return {};
  }
  const int codePage = CodePageFromName(value);
  if (codePage == 0)
    return "code page " + Quoted(value) + " for " + name + " is not supported; use " + CodePageList(true, true, " to ", "or") +
           ", or a name such as " + CodePageNameExamples() + " or system";
  options.CodePage = codePage;
  return {};
}

std::string ApplySegments(const std::string& name, const std::string& value, SCliOptions& options) {
  const std::string segments = Lower(value);
  if (segments != "single" && segments != "optimal")
    return "bad segments " + Quoted(value) + " for " + name + "; use optimal or single";
  options.Segmentation = segments == "single" ? ESegmentation::Single : ESegmentation::Optimal;
  // Lets CheckCliOptions refuse only an explicit '--segments optimal' beside --mode, not the
  // default.
  options.SegmentationGiven = true;
  return {};
}

std::string ApplyEci(const std::string& name, const std::string& value, SCliOptions& options) {
  const std::string eci = Lower(value);
  if (eci != "auto" && eci != "on" && eci != "off")
    return "bad ECI setting " + Quoted(value) + " for " + name + "; use auto, on or off";
  options.Eci = eci == "on" ? EEciMode::On : eci == "off" ? EEciMode::Off : EEciMode::Auto;
  // EciGiven records that the value was written out, even when it is auto.
  options.EciGiven = true;
  return {};
}

std::string ApplyMode(const std::string& name, const std::string& value, SCliOptions& options) {
  // Each name is compared with the lowered value. The index of the match is the mode number, so
  // kModeNames must stay in the encoder's order.
  const auto found = std::find(std::begin(kModeNames), std::end(kModeNames), Lower(value));
  if (found == std::end(kModeNames))
    return "bad mode " + Quoted(value) + " for " + name + "; use auto, numeric, alphanumeric, byte or kanji";
  options.Mode = static_cast<int>(found - std::begin(kModeNames));
  return {};
}

std::string ApplyBatch(const std::string& name, const std::string& value, SCliOptions& options) {
  // "-" is kept as the input name; only an empty name is refused.
  if (value.empty()) return "empty batch file name for " + name + "; use - for standard input";
  options.Batch = true;
  options.BatchInput = value;
  return {};
}

// Every option, flags and options with a value alike.
const SOptionRow kOptions[] = {
    {'l', "level", EOption::Level, true, false, 0, ApplyLevel},
    {'v', "qr-version", EOption::Version, true, false, 0, ApplyVersion},
    {'s', "scale", EOption::Scale, true, false, kStyleScale, ApplyScale},
    {'o', "output", EOption::Output, true, false, 0, ApplyOutput},
    {'t', "type", EOption::Type, true, false, 0, ApplyType},
    {0, "codepage", EOption::CodePage, true, false, 0, ApplyCodePage},
    {0, "replace", EOption::Replace, false, false, 0,
     [](const std::string&, const std::string&, SCliOptions& o) { o.Replace = true; return std::string(); }},
    {0, "batch", EOption::Batch, true, false, 0, ApplyBatch},
    {'h', "help", EOption::Help, false, true, 0,
     [](const std::string&, const std::string&, SCliOptions& o) { o.Help = true; return std::string(); }},
    {'V', "version", EOption::ShowVersion, false, true, 0,
     [](const std::string&, const std::string&, SCliOptions& o) { o.ShowVersion = true; return std::string(); }},
    {0, "margin", EOption::Margin, true, false, kStyleMargin, ApplyMargin},
    {0, "dpi", EOption::Dpi, true, false, kStyleDpi, ApplyDpi},
    {0, "foreground", EOption::Foreground, true, false, kStyleColours, ApplyForeground},
    {0, "background", EOption::Background, true, false, kStyleColours, ApplyBackground},
    {0, "size", EOption::Size, true, false, kStylePhysicalSize, ApplySize},
    {0, "module-size", EOption::ModuleSize, true, false, kStylePhysicalSize, ApplyModuleSize},
    {0, "segments", EOption::Segments, true, false, 0, ApplySegments},
    {0, "eci", EOption::Eci, true, false, 0, ApplyEci},
    {0, "mode", EOption::Mode, true, false, 0, ApplyMode},
    {0, "allow-empty", EOption::AllowEmpty, false, false, 0,
     [](const std::string&, const std::string&, SCliOptions& o) { o.AllowEmpty = true; return std::string(); }},
    {0, "no-warnings", EOption::NoWarnings, false, false, 0,
     [](const std::string&, const std::string&, SCliOptions& o) { o.NoWarnings = true; return std::string(); }},
};

// ---- Tokenise ------------------------------------------------------------------

// One word of the command line: an option with its value, a text, or the
// problem that ends the parse there.
struct SToken {
  const SOptionRow* Row = nullptr;  // the option; nullptr for a text or a problem
  std::string Name;                 // the option as given, quoted: '-l', '--level'
  std::string Value;                // the option's value, or the text
  bool StandardInput = false;       // the text "-" before "--"
  std::string Problem;              // not empty: the parse stops with this message
};

// The arguments as getopt reads them: "--name=value" and "--name value",
// short options grouped ("-hV", "-lH", "-Vl H"), "--" ending the options.
// Stops after an option that ends the parse (-h, -V) and at the first
// problem, so that what comes after them is never read.
std::vector<SToken> Tokenise(const std::vector<std::string>& args) {
  std::vector<SToken> tokens;
  bool optionsEnded = false;
  // Appends a token that carries only the problem and returns the list, so each caller returns at
  // once. ParseCliOptions applies the tokens before it, then stops with its message.
  auto problem = [&](std::string message) {
    tokens.push_back({nullptr, {}, {}, false, std::move(message)});
    return tokens;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A word is a text after "--", when it has at most one character, or when it does not begin
    // with '-'. Only "-" before "--" means standard input.
    if (optionsEnded || arg.size() <= 1 || arg[0] != '-') {
      tokens.push_back({nullptr, {}, arg, !optionsEnded && arg == "-", {}});
      continue;
    }
    if (arg == "--") {
      // The "--" itself is consumed, and every later word, even "-l", becomes a text.
      optionsEnded = true;
      continue;
    }
    // Built for every option word, but only the unknown-option refusals use it.
    const std::string textHint = "; to encode a text that begins with '-', put it after '--' "
                                 "(squarewise-cli -- " + ShellQuoted(arg) + ")";
    if (arg[1] == '-') {  // --name or --name=value
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      const SOptionRow* found = nullptr;
      for (const auto& candidate : kOptions)
        if (name.compare(2, std::string::npos, candidate.Long) == 0) found = &candidate;
      if (!found) return problem("unknown option " + Quoted(name) + " (see --help)" + textHint);
      // A flag written with '=', such as --help=x, is refused rather than having its value
      // dropped.
      if (!found->TakesValue && equals != std::string::npos)
        return problem("option " + Quoted(name) + " takes no value");
      std::string value;
      if (found->TakesValue) {
        // A joined value may be empty ("--level="), which the row's Apply refuses. A separate
        // value is taken as it stands, even "-" or a word starting with '-', and consumes that
        // argument.
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        else if (i + 1 >= args.size()) return problem("option " + Quoted(name) + " needs a value");
        else value = args[++i];
      }
      tokens.push_back({found, Quoted(name), value, false, {}});
      // -h and -V end tokenising here, so nothing after them is read, however wrong.
      if (found->Stops) return tokens;
      continue;
    }
    // A group: flags, then at most one option with a value, which is the
    // rest of the group or the next argument. Every letter is checked before
    // any acts, so that "-hello" is an unknown option rather than a request
    // for help.
    std::vector<const SOptionRow*> group;
    // In "-lH", 'l' takes a value and the break stops the lookup, so 'H' is never treated as an
    // option letter. In "-hello", 'e' is unknown and refused before -h can act.
    for (size_t k = 1; k < arg.size(); ++k) {
      const SOptionRow* found = nullptr;
      for (const auto& candidate : kOptions)
        if (candidate.Short != 0 && candidate.Short == arg[k]) found = &candidate;
      // The whole group is named in the message only when it holds more than one letter.
      if (!found)
        return problem("unknown option " + Quoted("-" + arg.substr(k, 1)) +
                       (arg.size() > 2 ? " in " + Quoted(arg) : std::string()) + " (see --help)" + textHint);
      group.push_back(found);
      if (found->TakesValue) break;
    }
    for (size_t k = 0; k < group.size(); ++k) {
      const SOptionRow& row = *group[k];
      const std::string name = Quoted(std::string("-") + row.Short);
      std::string value;
      if (row.TakesValue) {
        // Letter k of the group sits at argument position k + 1, so its joined value starts at k +
        // 2. In "-lH", l is letter 0 and takes "H". In "-l H", nothing follows l, so the next
        // argument "H" is taken.
        if (k + 2 < arg.size()) value = arg.substr(k + 2);
        else if (i + 1 >= args.size()) return problem("option " + name + " needs a value");
        else value = args[++i];
      }
      tokens.push_back({&row, name, value, false, {}});
      // In "-hV", V passes the lookup but is never tokenised: only -h comes out.
      if (row.Stops) return tokens;
    }
  }
  return tokens;
}

// ---- Check ---------------------------------------------------------------------

// What the checks need to know of the options as given.
struct SGiven {
  std::vector<std::pair<const SOptionRow*, std::string>> Style;  // style options and their quoted names
  std::string ScaleName, ScaleValue;                             // the last -s as given
};

// The rules between options, once all are read.
std::string CheckCliOptions(const SCliOptions& options, const SGiven& given) {
  // A batch takes its texts from its input file and names each line's file from -o. It therefore
  // needs no text and a pattern holding %n.
  if (options.Batch) {
    if (options.TextGiven)
      return "--batch reads its texts from " +
             (options.BatchInput == "-" ? std::string("standard input") : Quoted(options.BatchInput)) +
             ", one a line; give no text beside it";
    // "-" is refused with its own message; CheckOutputPattern would refuse it anyway for lacking
    // %n.
    if (options.Output == "-")
      return "--batch needs -o PATTERN to name each line's file, such as -o 'label-%04n.png'";
    if (std::string message = CheckOutputPattern(options.Output); !message.empty()) return message;
  }
  // A mode sends the whole text in one segment, and Kanji mode holds
  // Shift JIS only.
  std::string modeName = "--mode ";
  // modeName gets the mode's name only for a mode other than auto, as in "--mode byte", for the
  // messages below.
  if (options.Mode != 0) modeName += kModeNames[options.Mode];
  // Only an explicit '--segments optimal' contradicts a mode; the default Optimal and '--segments
  // single' both pass.
  if (options.Mode != 0 && options.Segmentation == ESegmentation::Optimal && options.SegmentationGiven)
    return "options " + Quoted(modeName) + " and '--segments optimal' contradict each other: a "
           "mode sends the whole text in one segment; give one of them";
  // Only a code page given other than 932 and other than "system" (0) contradicts Kanji mode. A
  // code page not given at all is refused by the next check.
  if (options.Mode == QRModeKanji && options.CodePage != 932 && options.CodePageGiven && options.CodePage != 0)
    return "options " + Quoted(modeName) + " and " + Quoted("--codepage " + std::to_string(options.CodePage)) +
           " contradict each other: Kanji mode holds Shift JIS characters only; give "
           "--codepage 932 with it";
  if (options.Mode == QRModeKanji && !options.CodePageGiven)
    return "option " + Quoted(modeName) + " needs Shift JIS, and the code page is utf-8 by "
           "default; give --codepage 932 with it";
  // A code page whose designator is negative cannot be named in an ECI header; "system" (0) is not
  // checked here.
  if (options.Eci == EEciMode::On && options.CodePage != 0 && CodePageEciDesignator(options.CodePage) < 0)
    return "options '--eci on' and '--codepage " + std::to_string(options.CodePage) +
           "' contradict each other: code page " + std::to_string(options.CodePage) + " (" +
           CodePageDescription(options.CodePage) +
           ") has no ECI designator; use --codepage utf-8, or --eci auto or off";
  // Only without -t does the type come from the extension, which must then be a known one.
  if (!options.Type) {
    const auto extension = OutputExtension(options.Output);
    if (extension && !OutputTypeRowOfExtension(*extension))
      return "unknown file type " + Quoted(*extension) + " of output " + Quoted(options.Output) + TypeHint();
    // A file without an extension would get terminal text: only devices
    // and pipes (and standard output) take it by default.
    if (!extension && options.Output != "-" && (options.Batch || !IsDeviceOrPipe(options.Output)))
      return "output " + Quoted(options.Output) + " has no file type" + TypeHint();
  }
  // By here, ResolvedOutputType gives -t, the known extension's type, or utf8.
  const SOutputTypeRow& type = OutputTypeRow(ResolvedOutputType(options));
  // A page has no pixels; every other type keeps the scale within the
  // margin's bound (the text types too, should the default scale be used).
  const bool page = (type.Options & kStylePhysicalSize) && !(type.Options & kStyleScale);
  if (!page && options.Scale > MaxMultiplier(kMaxScaleModules, options.Margin)) {
    // A given -s gets the same message as the parse would give, now with the final margin. Without
    // -s, only a wide margin can push the default scale past the bound, and the second message
    // names that margin.
    if (!given.ScaleName.empty()) return ScaleMessage(given.ScaleName, given.ScaleValue, options.Margin);
    // The default scale with a wide quiet zone: the margin is what was asked.
    return "a margin of " + std::to_string(options.Margin) + " modules leaves room for at most " +
           std::to_string(MaxMultiplier(kMaxScaleModules, options.Margin)) +
           " pixels per module, less than the default scale " + std::to_string(options.Scale) +
           "; give -s 1 to " + std::to_string(MaxMultiplier(kMaxScaleModules, options.Margin)) +
           " (the image side must stay below 32768 pixels)";
  }
  std::string sizeName;  // the physical size option as given, quoted
  for (const auto& [row, name] : given.Style) {
    // Each style option given must be in the type's Options mask; a refused option's message lists
    // the types its style bits do apply to.
    if ((type.Options & row->Style) == 0)
      return "option " + name + " does not apply to output type " + type.Name + "; it applies to " +
             OutputTypeList(row->Style, "and");
    // Only the colour rows carry a colour to test. Every other row uses 0xFF, whose alpha byte is
    // opaque, so it passes the next check.
    const uint32_t colour = row->Option == EOption::Foreground   ? options.Foreground
                            : row->Option == EOption::Background ? options.Background
                                                                 : 0xFF;
    // The low byte is alpha: FFFFFF00 is refused for an opaque-only type, and OpaqueOnlyInstead
    // names what to write instead.
    if (type.OpaqueOnlyInstead && (colour & 0xFF) != 0xFF)
      return "option " + name + " gives a transparent colour, which " +
             (type.Name[0] == 'e' ? "an " : "a ") + Upper(type.Name) + " file cannot hold; give an opaque "
             "colour (RRGGBB), or write " + type.OpaqueOnlyInstead;
    if (row->Style == kStylePhysicalSize) {
      // The first physical size option is remembered. The other one afterwards is a contradiction,
      // while the same option twice passes and its last value stands.
      if (!sizeName.empty() && sizeName != name)
        return "options " + sizeName + " and " + name + " contradict each other: give the size of the "
               "whole symbol or of one module, not both";
      sizeName = name;
    }
  }
  if (!sizeName.empty()) {
    // An exact size leaves nothing to the pixels of an SVG image.
    for (const auto& [row, name] : given.Style)
      if (row->Style == kStyleScale || row->Style == kStyleDpi)
        return "options " + sizeName + " and " + name + " contradict each other: " + sizeName +
               " gives the exact size; leave out " + name;
    // The smallest symbol with this quiet zone within the page bounds;
    // larger ones are checked once built.
    const double side = options.ModulePoints * (kMaxScaleModules + 2.0 * options.Margin);
    if (options.ModulePoints > 0 && (side < kMinSidePoints || side > kMaxSidePoints))
      return "module size in " + options.PhysicalSizeGiven + " makes even a version 1 symbol " +
             (side < kMinSidePoints ? "smaller than 3pt" : "larger than 14400pt") +
             " a side with its quiet zone; the whole symbol must be 3pt to 14400pt (1.06mm to 5080mm)";
  }
  return {};
}

}  // namespace

std::string ParseCliOptions(const std::vector<std::string>& args, SCliOptions& options) {
  // Tokens are applied in order, so a repeated option such as -l keeps its last value.
  SGiven given;
  for (const SToken& token : Tokenise(args)) {
    if (!token.Problem.empty()) return token.Problem;
    if (!token.Row) {
      // One text only. A "-" text shows as '-' in the refusal, because Text stays empty for it.
      if (options.TextGiven)
        return "more than one text given (" + Quoted(options.TextIsStandardInput ? "-" : options.Text) +
               " and " + Quoted(token.Value) + "); quote a text that holds spaces";
      options.TextGiven = true;
      options.TextIsStandardInput = token.StandardInput;
      if (!token.StandardInput) options.Text = token.Value;
      continue;
    }
    const SOptionRow& row = *token.Row;
    if (row.Option == EOption::Scale) {
      // Only the last -s is kept, matching the value ApplyScale leaves in options.
      given.ScaleName = token.Name;
      given.ScaleValue = token.Value;
    }
    // Each style option is listed every time it is given, with its name as written, so a refusal
    // names the exact spelling used.
    if (row.Style != 0) given.Style.emplace_back(&row, token.Name);
    if (std::string message = row.Apply(token.Name, token.Value, options); !message.empty()) return message;
    // After -h or -V no cross-option check runs, so a help request succeeds beside otherwise
    // conflicting options applied before it.
    if (row.Stops) return {};
  }
  return CheckCliOptions(options, given);
}

bool ReadsStandardInput(const SCliOptions& options) {
  // True when no text was given or the text was "-".
  return !options.TextGiven || options.TextIsStandardInput;
}

EOutputType ResolvedOutputType(const SCliOptions& options) {
  // -t wins, then a known extension; anything else, including "-" and an unknown extension, gives
  // utf8.
  if (options.Type) return *options.Type;
  if (const auto extension = OutputExtension(options.Output))
    if (const SOutputTypeRow* row = OutputTypeRowOfExtension(*extension)) return row->Type;
  return EOutputType::Utf8;
}

const char* OutputTypeName(EOutputType type) { return OutputTypeRow(type).Name; }

std::optional<EOutputType> OutputTypeFromName(std::string_view name) {
  // Gives nothing for an unknown name, which ApplyType turns into its refusal.
  if (const SOutputTypeRow* row = OutputTypeRowOfName(name)) return row->Type;
  return std::nullopt;
}

namespace {

// The linear value of each 8-bit sRGB channel value v, c = v / 255: c / 12.92
// up to 0.04045, else ((c + 0.055) / 1.055)^2.4, exactly as those formulas
// give them in double (printed from them), so that the program needs no
// maths library: linking it, and calling pow, would take over half a
// megabyte more resident memory for every symbol written.
constexpr double kLinearChannel[256] = {
    0x0p+0, 0x1.3e45677c176f7p-12, 0x1.3e45677c176f7p-11, 0x1.dd681b3a23272p-11,
    0x1.3e45677c176f7p-10, 0x1.8dd6c15b1d4b4p-10, 0x1.dd681b3a23272p-10, 0x1.167cba8c94818p-9,
    0x1.3e45677c176f7p-9, 0x1.660e146b9a5d5p-9, 0x1.8dd6c15b1d4b4p-9, 0x1.b6a31b5259c99p-9,
    0x1.e1e31d70c99ddp-9, 0x1.07c38bf8583a9p-8, 0x1.1fcc2beed6421p-8, 0x1.390ffaf95e279p-8,
    0x1.53936cc7bc928p-8, 0x1.6f5addb50c915p-8, 0x1.8c6a94031b561p-8, 0x1.aac6c0fb97351p-8,
    0x1.ca7381f9f602bp-8, 0x1.eb74e160978dp-8, 0x1.06e76bbda92b8p-7, 0x1.18c2a5a8a8044p-7,
    0x1.2b4e09b3f0ae3p-7, 0x1.3e8b7b3bde965p-7, 0x1.527cd60af8b85p-7, 0x1.6723eea8d3709p-7,
    0x1.7c8292a3db6b3p-7, 0x1.929a88d67b521p-7, 0x1.a96d91a8016bdp-7, 0x1.c0fd67499fab6p-7,
    0x1.d94bbdefd740ep-7, 0x1.f25a44089883fp-7, 0x1.061551372c694p-6, 0x1.135f3e4c2cce2p-6,
    0x1.210bb8642b172p-6, 0x1.2f1b8c1ae46bdp-6, 0x1.3d8f839b79c0bp-6, 0x1.4c6866b3e9fa4p-6,
    0x1.5ba6fae794313p-6, 0x1.6b4c0380d2deep-6, 0x1.7b5841a1bf3acp-6, 0x1.8bcc74542addbp-6,
    0x1.9ca95898dc8b5p-6, 0x1.adefa9761c02p-6, 0x1.bfa0200597bd9p-6, 0x1.d1bb7381aec1fp-6,
    0x1.e442595227bcap-6, 0x1.f73585185e1b5p-6, 0x1.054ad45d76878p-5, 0x1.0f31ba386ff26p-5,
    0x1.194fcb663747bp-5, 0x1.23a55e62a662ap-5, 0x1.2e32c8e148d11p-5, 0x1.38f85fd21eacfp-5,
    0x1.43f67766310ffp-5, 0x1.4f2d6313fa8dp-5, 0x1.5a9d759ba5edp-5, 0x1.6647010b254eep-5,
    0x1.722a56c2239eep-5, 0x1.7e47c775d2427p-5, 0x1.8a9fa33494b07p-5, 0x1.973239698b9ccp-5,
    0x1.a3ffd8e001389p-5, 0x1.b108cfc6b7fbcp-5, 0x1.be4d6bb31d522p-5, 0x1.cbcdf9a4616f2p-5,
    0x1.d98ac60675833p-5, 0x1.e7841cb4f16dfp-5, 0x1.f5ba48fde2048p-5, 0x1.0216cad240765p-4,
    0x1.096f2671eb815p-4, 0x1.10e65c38a5192p-4, 0x1.187c90bf8bce2p-4, 0x1.2031e85f5d6dap-4,
    0x1.28068731a1952p-4, 0x1.2ffa9111cb94bp-4, 0x1.380e299e53f92p-4, 0x1.40417439ca10fp-4,
    0x1.4894940bddbfbp-4, 0x1.5107ac0261e59p-4, 0x1.599aded247aacp-4, 0x1.624e4ef892ed4p-4,
    0x1.6b221ebb4817ep-4, 0x1.7416702a539d1p-4, 0x1.7d2b65206b527p-4, 0x1.86611f43e9e6ap-4,
    0x1.8fb7c007a4a7p-4, 0x1.992f68abbbc89p-4, 0x1.a2c83a3e6566dp-4, 0x1.ac82559cb3644p-4,
    0x1.b65ddb7354604p-4, 0x1.c05aec3f4fe5ep-4, 0x1.ca79a84ebe03p-4, 0x1.d4ba2fc17a6a5p-4,
    0x1.df1ca289d34b8p-4, 0x1.e9a1206d34003p-4, 0x1.f447c904cbb4ep-4, 0x1.ff10bbbe302c2p-4,
    0x1.04fe0bedfe5f1p-3, 0x1.0a84fe3b36d8fp-3, 0x1.101d443dfc06fp-3, 0x1.15c6ed58eefdfp-3,
    0x1.1b8208da5fefp-3, 0x1.214ea5fc9514ap-3, 0x1.272cd3e610123p-3, 0x1.2d1ca1a9d1cfbp-3,
    0x1.331e1e479cdf5p-3, 0x1.393158ac3674ep-3, 0x1.3f565fb1a5fd5p-3, 0x1.458d421f735dfp-3,
    0x1.4bd60eaae3e73p-3, 0x1.5230d3f736034p-3, 0x1.589da095dbaa1p-3, 0x1.5f1c8306b3a3cp-3,
    0x1.65ad89b841a2bp-3, 0x1.6c50c307e53bfp-3, 0x1.73063d420fc8p-3, 0x1.79ce06a279303p-3,
    0x1.80a82d5453b5dp-3, 0x1.8794bf727eb3fp-3, 0x1.8e93cb07b8679p-3, 0x1.95a55e0ecec0bp-3,
    0x1.9cc98672cf47ep-3, 0x1.a400520f3619cp-3, 0x1.ab49ceb01c003p-3, 0x1.b2a60a1263b0ap-3,
    0x1.ba1511e3e632dp-3, 0x1.c196f3c39e76fp-3, 0x1.c92bbd41d41fep-3, 0x1.d0d37be045851p-3,
    0x1.d88e3d1250f68p-3, 0x1.e05c0e3d1d3ep-3, 0x1.e83cfcb7c16fp-3, 0x1.f03115cb6bfd3p-3,
    0x1.f83866b38924dp-3, 0x1.00297e4ef4553p-2, 0x1.044072557177ap-2, 0x1.086115f6beb3ap-2,
    0x1.0c8b6fb5c735ep-2, 0x1.10bf860ef039ap-2, 0x1.14fd5f782a5a6p-2, 0x1.1945026102997p-2,
    0x1.1d967532b31b1p-2, 0x1.21f1be50339e7p-2, 0x1.2656e41649ae3p-2, 0x1.2ac5ecdb988f8p-2,
    0x1.2f3edef0b0ed8p-2, 0x1.33c1c0a020438p-2, 0x1.384e982e800b1p-2, 0x1.3ce56bda84a81p-2,
    0x1.418641dd0c1bcp-2, 0x1.463120692c7afp-2, 0x1.4ae60dac4229dp-2, 0x1.4fa50fcdfde15p-2,
    0x1.546e2cf0727a9p-2, 0x1.59416b3022858p-2, 0x1.5e1ed0a40daabp-2, 0x1.6306635dbdd7bp-2,
    0x1.67f82969543a2p-2, 0x1.6cf428cd96079p-2, 0x1.71fa678bf915dp-2, 0x1.770aeba0b042ap-2,
    0x1.7c25bb02b7ac5p-2, 0x1.814adba3e0bd9p-2, 0x1.867a5370de0b1p-2, 0x1.8bb428514f067p-2,
    0x1.90f86027cb84ep-2, 0x1.964700d1ef1b1p-2, 0x1.9ba0102864521p-2, 0x1.a10393feefafdp-2,
    0x1.a67192247a9bep-2, 0x1.abea10631e195p-2, 0x1.b16d14802d5cap-2, 0x1.b6faa43c403bbp-2,
    0x1.bc92c5533d785p-2, 0x1.c2357d7c64e5dp-2, 0x1.c7e2d26a596dep-2, 0x1.cd9ac9cb2aef2p-2,
    0x1.d35d69485ffc5p-2, 0x1.d92ab686ff782p-2, 0x1.df02b7279a10dp-2, 0x1.e4e570c6539c5p-2,
    0x1.ead2e8faec526p-2, 0x1.f0cb2558c9ea4p-2, 0x1.f6ce2b6f00983p-2, 0x1.fcdc00c85bec2p-2,
    0x1.017a5575b3cb2p-1, 0x1.048c17ad3c04bp-1, 0x1.07a349c9d9837p-1, 0x1.0abfee888c05p-1,
    0x1.0de208a4444c8p-1, 0x1.11099ad5e83ebp-1, 0x1.1436a7d456eefp-1, 0x1.176932546ca12p-1,
    0x1.1aa13d0906bdap-1, 0x1.1ddecaa307b85p-1, 0x1.2121ddd15aecep-1, 0x1.246a7940f86d1p-1,
    0x1.27b89f9ce8c4bp-1, 0x1.2b0c538e48b07p-1, 0x1.2e6597bc4ccap-1, 0x1.31c46ecc4528dp-1,
    0x1.3528db61a0f73p-1, 0x1.3892e01df1fccp-1, 0x1.3c027fa0f01ebp-1, 0x1.3f77bc887cd3bp-1,
    0x1.42f29970a68f8p-1, 0x1.467318f3ac22dp-1, 0x1.49f93daa00113p-1, 0x1.4d850a2a4bde1p-1,
    0x1.51168109734e5p-1, 0x1.54ada4da97a1bp-1, 0x1.584a782f1ac23p-1, 0x1.5becfd96a2698p-1,
    0x1.5f95379f1b3edp-1, 0x1.634328d4bbe97p-1, 0x1.66f6d3c2081cfp-1, 0x1.6ab03aefd39aap-1,
    0x1.6e6f60e5452b1p-1, 0x1.72344827d98f6p-1, 0x1.75fef33b6669bp-1, 0x1.79cf64a21d1e2p-1,
    0x1.7da59edc8dabp-1, 0x1.8181a469a9787p-1, 0x1.856377c6c6224p-1, 0x1.894b1b6fa0377p-1,
    0x1.8d3891de5df49p-1, 0x1.912bdd8b91f45p-1, 0x1.952500ee3dda5p-1, 0x1.9923fe7bd4f67p-1,
    0x1.9d28d8a83edfcp-1, 0x1.a13391e5da09fp-1, 0x1.a5442ca57e52ep-1, 0x1.a95aab567f88fp-1,
    0x1.ad771066afec2p-1, 0x1.b1995e4262a69p-1, 0x1.b5c197546e3f8p-1, 0x1.b9efbe062f086p-1,
    0x1.be23d4bf8981bp-1, 0x1.c25ddde6ecbbbp-1, 0x1.c69ddbe154af1p-1, 0x1.cae3d1124c90bp-1,
    0x1.cf2fbfdbf11f1p-1, 0x1.d381aa9ef2e82p-1, 0x1.d7d993ba988d4p-1, 0x1.dc377d8cc0fd5p-1,
    0x1.e09b6a71e5aa6p-1, 0x1.e5055cc51cbb4p-1, 0x1.e97556e01b351p-1, 0x1.edeb5b1b37216p-1,
    0x1.f2676bcd69adep-1, 0x1.f6e98b4c51466p-1, 0x1.fb71bbec33ab2p-1, 0x1p+0
};

// The relative luminance of an 0xRRGGBBAA colour (sRGB, as WCAG defines it).
double Luminance(uint32_t rgba) {
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  // Channel k is read from the byte at bits 31 - 8k down: red, then green, then blue. The alpha
  // byte is ignored. The weights sum to 1, so the result stays within the range of the linear
  // channel values.
  for (int k = 0; k < 3; ++k) sum += weights[k] * kLinearChannel[(rgba >> (24 - 8 * k)) & 0xFF];
  return sum;
}

std::string Hex(uint32_t rgba) {
  char text[8];
  // Shifting by 8 drops the alpha byte, leaving at most 0xFFFFFF, so six lowercase digits and the
  // terminator fit the eight characters.
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(rgba >> 8));
  return text;
}

}  // namespace

// Masking keeps any int inside the table: 256 reads entry 0 and -1 reads entry 255.
double LinearChannel(int value) { return kLinearChannel[value & 0xFF]; }

std::string ColourWarning(const SCliOptions& options) {
  // No warning is given when the background's alpha is not FF; the foreground's alpha is not
  // looked at.
  if ((options.Background & 0xFF) != 0xFF) return {};
  const double dark = Luminance(options.Foreground), light = Luminance(options.Background);
  const std::string colours = "the dark modules (" + Hex(options.Foreground) + ") and the light ones (" +
                              Hex(options.Background) + ")";
  // Dark modules lighter than the background are reported as reversed before any contrast is
  // worked out.
  if (dark > light)
    return colours + " are reversed: the dark modules are the lighter colour, which most readers "
           "cannot read; swap --foreground and --background";
  // Luminances 0.25 and 0.02 give 0.30 / 0.07, about 4.3, which passes. Luminances 0.10 and 0.02
  // give 0.15 / 0.07, about 2.1, which is reported as "2.1:1".
  const double ratio = (light + 0.05) / (dark + 0.05);
  if (ratio >= 3.0) return {};
  char figure[16];
  std::snprintf(figure, sizeof figure, "%.1f:1", ratio);
  return colours + " differ by a contrast of " + figure + "; common readers need at least 3:1, "
         "dark modules on a light background";
}

SSymbolImageStyle ImageStyle(const SCliOptions& options) {
  // Copies the style values one by one; the scale is not copied here.
  SSymbolImageStyle style;
  style.Margin = options.Margin;
  style.PixelsPerInch = options.Dpi;
  style.Foreground = options.Foreground;
  style.Background = options.Background;
  style.SidePoints = options.SidePoints;
  style.ModulePoints = options.ModulePoints;
  return style;
}

namespace {

// One entry of the usage: head in the first 23 columns (the text follows
// after two spaces when it is longer), text wrapped at word ends to lines of
// at most 79 columns, the rest indented to column 23.
std::string UsageEntry(const std::string& head, const std::string& text) {
  constexpr size_t kIndent = 23, kWidth = 79;
  std::string entry = head, line;
  // A head of up to 21 characters is padded to column 23. "  -l, --level L|M|Q|H" has exactly 21
  // and gets two spaces. A longer head, such as the 26 characters of --module-size's, gets two
  // spaces too, and its text starts past column 23.
  entry += head.size() + 2 > kIndent ? std::string(2, ' ') : std::string(kIndent - head.size(), ' ');
  size_t column = entry.size();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    // A word goes to a new line, indented to column 23, when it would pass column 79. A word on a
    // still-empty line stays there, so a word longer than the room stands alone rather than
    // wrapping forever.
    if (column + (line.empty() ? 0 : 1) + word.size() > kWidth && !line.empty()) {
      entry += line + '\n' + std::string(kIndent, ' ');
      column = kIndent;
      line.clear();
    }
    // column tracks the width of the entry's current line, counting the space before each word
    // after the first.
    column += (line.empty() ? 0 : 1) + word.size();
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return entry + line + '\n';
}

}  // namespace

std::string UsageText() {
  // The types an option applies to, as the end of its entry: "bmp, png, svg".
  auto types = [](unsigned style) { return OutputTypeList(style, ","); };
  std::string typeNames, extensions, opaqueOnly;
  // The type list, the extensions and the opaque-only types come from the output type rows, so the
  // usage follows that table; rows without an extension are left out of the extension list.
  for (const SOutputTypeRow& row : OutputTypeRows()) {
    typeNames += (typeNames.empty() ? "" : " | ") + std::string(row.Name);
    if (row.Extension) extensions += (extensions.empty() ? "" : ", ") + std::string(row.Extension);
    if (row.OpaqueOnlyInstead) opaqueOnly += (opaqueOnly.empty() ? "" : ", ") + std::string(row.Name);
  }
  // An empty head continues the previous entry at column 23, as for the COLOUR note. Each style
  // option's type list comes from the same style bits that CheckCliOptions tests.
  return "Usage: squarewise-cli [options] [TEXT]\n"
         "Encodes TEXT as a QR Code symbol.\n"
         "\n" +
         UsageEntry("  TEXT", "text to encode, UTF-8; without it (or as \"-\" before \"--\") standard input is "
                              "read whole, a byte order mark at its start and one final line break (LF or CR "
                              "LF) removed") +
         UsageEntry("  -l, --level L|M|Q|H", "error correction level (default M)") +
         UsageEntry("  -v, --qr-version N", "0 = smallest that fits (default), 1..40 fixed") +
         UsageEntry("  -s, --scale N", "pixels per module for images (default 4): the image side, (modules + 2 "
                                       "x margin) x N, must stay below 32768 pixels (1..1129 for version 1, "
                                       "1..177 for version 40); " + types(kStyleScale)) +
         UsageEntry("  -o, --output FILE", "output file, \"-\" = standard output (default); pipes and devices "
                                           "are written in place, files replaced whole") +
         UsageEntry("  -t, --type T", typeNames + "; default from the output file's extension (" + extensions +
                                      "; a file with another extension or none is refused); utf8 for standard "
                                      "output, devices and pipes") +
         UsageEntry("      --margin N", "quiet zone in modules on each side (default 4); 0 allowed, but readers "
                                        "need 4; " + types(kStyleMargin)) +
         UsageEntry("      --dpi N", "pixels per inch recorded in the file, 1..100000: pHYs in PNG, pixels per "
                                     "metre in BMP (else 96 dpi), width and height in mm in SVG (else pixels); " +
                                     types(kStyleDpi)) +
         UsageEntry("      --size LENGTH", "the whole symbol with its quiet zone exactly LENGTH a side: a number "
                                           "with mm, in or pt (20mm, 1in, 72pt), 3pt..14400pt; without it (or "
                                           "--module-size) a page takes 3pt a module; " + types(kStylePhysicalSize)) +
         UsageEntry("      --module-size LENGTH", "one module exactly LENGTH a side (0.5mm); " +
                                                  types(kStylePhysicalSize)) +
         UsageEntry("      --foreground COLOUR", "dark modules (default 000000)") +
         UsageEntry("      --background COLOUR", "light modules and quiet zone (default FFFFFF)") +
         UsageEntry("", "COLOUR is RRGGBB or RRGGBBAA in hex, '#' optional; images stay 1 bit per pixel; " +
                            types(kStyleColours) + " (" + opaqueOnly +
                            ": opaque only); colours that readers cannot read are warned about") +
         UsageEntry("      --no-warnings", "no warning about colours") +
         UsageEntry("      --codepage CP", "code page of the text's bytes (default utf-8): " +
                                           CodePageList(true, true, "..", "or") + "; names such as " +
                                           CodePageNameExamples() +
                                           "; system for the locale's code page, as the desktop program uses") +
         UsageEntry("      --segments S", "optimal (default): the text split into numeric, alphanumeric, byte "
                                          "and (code page 932) Kanji segments for the smallest symbol; single: "
                                          "one mode for the text") +
         UsageEntry("      --eci E", "auto (default): an ECI header naming the code page when readers would "
                                     "otherwise misread the bytes as ISO-8859-1; on: always (not for " +
                                     CodePageList(false, true, "..", "and") + "); off: never") +
         UsageEntry("      --mode M", "auto (default) | numeric | alphanumeric | byte | kanji: the whole text in "
                                      "that one mode (kanji: code page 932)") +
         UsageEntry("      --replace", "send characters the code page lacks as \"?\" (without it such a text is "
                                       "refused)") +
         UsageEntry("      --allow-empty", "encode an empty text (without it an empty text is refused)") +
         UsageEntry("      --batch FILE", "one text a line of FILE (\"-\" = standard input), each written to the "
                                          "file -o PATTERN names: %n the line number, %04n padded to 4 digits "
                                          "(%1n..%9n, %01n..%09n), %% a percent sign; empty lines are skipped") +
         UsageEntry("  -h, --help", "usage;  -V, --version  program version") +
         UsageEntry("  --", "ends the options (a text may begin with \"-\")") +
         "\n"
         "The desktop program's symbol is --codepage system --segments single --eci off.\n"
         "\n"
         "Terminal drawings: utf8 draws dark modules as the terminal's background and\n"
         "reads on light text on a dark background (most terminals' default); utf8i\n"
         "draws them as blocks and reads on dark text on a light background; ansi draws\n"
         "both with ANSI background colours and reads on any terminal that shows them.\n"
         "\n"
         "Short options group as in -hV or -lH. Exit status: 0 symbol written; 1 text too\n"
         "long for any version; 2 text does not fit the requested version; 64 bad usage,\n"
         "or a scale or module size too large for the symbol; 65 text that is empty, is\n"
         "not valid UTF-8, holds characters the code page cannot represent, or that the\n"
         "--mode cannot hold; 66 input cannot be read; 69 no converter for the code page\n"
         "on this system; 74 output cannot be written. A batch exits 0 when every line\n"
         "was written, else with the status of the first line that failed.\n";
}
