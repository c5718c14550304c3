#include "Options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "Batch.h"
#include "CodePage.h"

namespace {

// The module count of the smallest symbol, which bounds the scale before
// the symbol is known.
constexpr int kMaxScaleModules = 4 * 1 + 17;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A decimal number of at most 9 digits, nothing else (no sign, no spaces).
std::optional<int> ParseNumber(std::string_view text) {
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
  return quoted.append(1, '\'').append(text).append(1, '\'');
}

enum class EOption {
  Level, Version, Scale, Output, Type, CodePage, Replace, Batch, Help, ShowVersion,
  Margin, Dpi, Foreground, Background, Segments, Eci, Mode, AllowEmpty, NoWarnings,
};

struct SOptionName {
  char Short;  // 0 when there is no short form
  const char* Long;
  EOption Option;
  bool TakesValue;
};

constexpr SOptionName kOptions[] = {
    {'l', "level", EOption::Level, true},      {'v', "qr-version", EOption::Version, true},
    {'s', "scale", EOption::Scale, true},      {'o', "output", EOption::Output, true},
    {'t', "type", EOption::Type, true},        {0, "codepage", EOption::CodePage, true},
    {0, "replace", EOption::Replace, false},   {0, "batch", EOption::Batch, true},
    {'h', "help", EOption::Help, false},
    {'V', "version", EOption::ShowVersion, false},
    {0, "margin", EOption::Margin, true},      {0, "dpi", EOption::Dpi, true},
    {0, "foreground", EOption::Foreground, true}, {0, "background", EOption::Background, true},
    {0, "segments", EOption::Segments, true},  {0, "eci", EOption::Eci, true},
    {0, "mode", EOption::Mode, true},          {0, "allow-empty", EOption::AllowEmpty, false},
    {0, "no-warnings", EOption::NoWarnings, false},
};

// The values of --mode, in the encoder's numbering from 0 (auto).
constexpr const char* kModeNames[] = {"auto", "numeric", "alphanumeric", "byte", "kanji"};

// The output types each option of the image style applies to, as the
// refusal names them.
struct SOptionTypes {
  EOption Option;
  std::vector<EOutputType> Types;
  const char* Names;
};

const SOptionTypes kStyleOptionTypes[] = {
    {EOption::Scale, {EOutputType::Bmp, EOutputType::Png, EOutputType::Svg}, "bmp, png and svg"},
    {EOption::Margin,
     {EOutputType::Bmp, EOutputType::Png, EOutputType::Svg, EOutputType::Utf8,
      EOutputType::Utf8Inverted, EOutputType::Ansi},
     "bmp, png, svg, utf8, utf8i and ansi"},
    {EOption::Dpi, {EOutputType::Bmp, EOutputType::Png, EOutputType::Svg}, "bmp, png and svg"},
    {EOption::Foreground, {EOutputType::Bmp, EOutputType::Png, EOutputType::Svg}, "bmp, png and svg"},
    {EOption::Background, {EOutputType::Bmp, EOutputType::Png, EOutputType::Svg}, "bmp, png and svg"},
};

// The end of the refusal of an output name whose type is not known.
constexpr const char* kTypeHint =
    "; name the file .bmp, .png or .svg, or give the type with -t (bmp, png, svg, matrix, utf8, "
    "utf8i, ansi or info)";

// True for an output that is written in place and takes the terminal
// drawing by default: a device, a pipe or a socket (as /dev/stdout,
// /dev/fd/N and -o >(cmd) give), not a regular file, a folder or a name
// that does not exist yet.
bool IsDeviceOrPipe(const std::string& name) {
#ifdef _WIN32
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "NUL" || upper == "CON") return true;
#endif
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return false;
  return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// A colour as RRGGBB or RRGGBBAA in hexadecimal digits of either case, with
// an optional leading '#'; 0xRRGGBBAA (alpha FF for RRGGBB).
std::optional<uint32_t> ParseColour(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return text.size() == 6 ? value << 8 | 0xFF : value;
}

// The text quoted for a POSIX shell, so that a suggested command can be pasted.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The extension of the output file's name (from its last dot on), or
// nothing for a name without one; a leading dot only hides a file.
std::optional<std::string> OutputExtension(const std::string& output) {
  if (output == "-") return std::nullopt;
  const size_t slash = output.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = output.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return std::nullopt;
  return output.substr(dot);
}

// The type an extension names: .bmp, .png, .svg in any case.
std::optional<EOutputType> ExtensionType(const std::string& extension) {
  const std::string lower = Lower(extension);
  if (lower == ".bmp") return EOutputType::Bmp;
  if (lower == ".png") return EOutputType::Png;
  if (lower == ".svg") return EOutputType::Svg;
  return std::nullopt;
}

// The refusal of a scale outside 1 to the largest that the smallest
// symbol's image with margin modules of quiet zone allows.
std::string ScaleMessage(const std::string& name, const std::string& value, int margin) {
  return "bad scale " + Quoted(value) + " for " + name + "; use 1 to " +
         std::to_string(MaxMultiplier(kMaxScaleModules, margin)) + " pixels per module" +
         (margin == kQuietZoneModules
              ? std::string()
              : " with a margin of " + std::to_string(margin) + " modules") +
         " (the image side must stay below 32768 pixels; larger symbols allow less)";
}

// Stores value for option; returns the message for a bad value.
std::string ApplyValue(EOption option, const std::string& name, const std::string& value,
                       SCliOptions& options) {
  switch (option) {
    case EOption::Level: {
      const std::string level = Lower(value);
      if (level.size() != 1 || std::string_view("lmqh").find(level[0]) == std::string_view::npos)
        return "bad level " + Quoted(value) + " for " + name + "; use L, M, Q or H";
      options.Level = 1 + static_cast<int>(std::string_view("lmqh").find(level[0]));
      return {};
    }
    case EOption::Version: {
      const auto version = ParseNumber(value);
      if (!version || *version > 40)
        return "bad QR Code version " + Quoted(value) + " for " + name +
               "; use 0 (smallest that fits) or 1 to 40";
      options.Version = *version;
      return {};
    }
    case EOption::Scale: {
      // The upper bound depends on --margin, which may come later: checked
      // once all options are read.
      const auto scale = ParseNumber(value);
      if (!scale || *scale < 1) return ScaleMessage(name, value, options.Margin);
      options.Scale = *scale;
      options.ScaleGiven = true;
      return {};
    }
    case EOption::Margin: {
      const auto margin = ParseNumber(value);
      if (!margin || *margin > kMaxMargin)
        return "bad margin " + Quoted(value) + " for " + name + "; use 0 to " +
               std::to_string(kMaxMargin) +
               " modules of quiet zone (readers need 4; the image side must stay below "
               "32768 pixels)";
      options.Margin = *margin;
      return {};
    }
    case EOption::Dpi: {
      const auto dpi = ParseNumber(value);
      if (!dpi || *dpi < 1 || *dpi > kMaxDpi)
        return "bad resolution " + Quoted(value) + " for " + name + "; use 1 to " +
               std::to_string(kMaxDpi) + " pixels per inch";
      options.Dpi = *dpi;
      return {};
    }
    case EOption::Foreground:
    case EOption::Background: {
      const auto colour = ParseColour(value);
      if (!colour)
        return "bad colour " + Quoted(value) + " for " + name +
               "; use RRGGBB or RRGGBBAA in hexadecimal, such as 000000 or FFFFFF00";
      (option == EOption::Foreground ? options.Foreground : options.Background) = *colour;
      return {};
    }
    case EOption::Output:
      if (value.empty()) return "empty output file name for " + name + "; use - for standard output";
      options.Output = value;
      return {};
    case EOption::Type: {
      const auto type = OutputTypeFromName(value);
      if (!type)
        return "unknown output type " + Quoted(value) + " for " + name +
               "; use bmp, png, svg, matrix, utf8, utf8i, ansi or info";
      options.Type = type;
      return {};
    }
    case EOption::CodePage: {
      options.CodePageGiven = true;
      if (Lower(value) == "system") {
        options.CodePage = 0;
        return {};
      }
      const int codePage = CodePageFromName(value);
      if (codePage == 0)
        return "code page " + Quoted(value) + " for " + name +
               " is not supported; use 874, 932, 936, 949, 950, 1250 to 1258 or 65001 (UTF-8), "
               "or a name such as cp932, shift_jis, windows-1252, utf-8 or system";
      options.CodePage = codePage;
      return {};
    }
    case EOption::Segments: {
      const std::string segments = Lower(value);
      if (segments != "single" && segments != "optimal")
        return "bad segments " + Quoted(value) + " for " + name + "; use optimal or single";
      options.Segmentation = segments == "single" ? ESegmentation::Single : ESegmentation::Optimal;
      options.SegmentationGiven = true;
      return {};
    }
    case EOption::Eci: {
      const std::string eci = Lower(value);
      if (eci != "auto" && eci != "on" && eci != "off")
        return "bad ECI setting " + Quoted(value) + " for " + name + "; use auto, on or off";
      options.Eci = eci == "on" ? EEciMode::On : eci == "off" ? EEciMode::Off : EEciMode::Auto;
      options.EciGiven = true;
      return {};
    }
    case EOption::Mode: {
      const auto found = std::find(std::begin(kModeNames), std::end(kModeNames), Lower(value));
      if (found == std::end(kModeNames))
        return "bad mode " + Quoted(value) + " for " + name +
               "; use auto, numeric, alphanumeric, byte or kanji";
      options.Mode = static_cast<int>(found - std::begin(kModeNames));
      return {};
    }
    case EOption::Batch:
      if (value.empty()) return "empty batch file name for " + name + "; use - for standard input";
      options.Batch = true;
      options.BatchInput = value;
      return {};
    case EOption::Replace:
    case EOption::AllowEmpty:
    case EOption::NoWarnings:
    case EOption::Help:
    case EOption::ShowVersion:
      break;
  }
  return {};
}

}  // namespace

std::string ParseCliOptions(const std::vector<std::string>& args, SCliOptions& options) {
  bool optionsEnded = false;
  // Options of the image style as given (their name as quoted in messages),
  // and the scale as given, for the checks once all options are read.
  std::vector<std::pair<EOption, std::string>> styleGiven;
  std::string scaleName, scaleValue;
  auto apply = [&](EOption option, const std::string& name, const std::string& value) {
    if (option == EOption::Scale) {
      scaleName = name;
      scaleValue = value;
    }
    for (const auto& applies : kStyleOptionTypes)
      if (applies.Option == option) styleGiven.emplace_back(option, name);
    return ApplyValue(option, name, value, options);
  };
  // Sets a flag; true when the parse stops there (-h, -V).
  auto setFlag = [&](EOption option) {
    if (option == EOption::Replace) options.Replace = true;
    if (option == EOption::AllowEmpty) options.AllowEmpty = true;
    if (option == EOption::NoWarnings) options.NoWarnings = true;
    if (option == EOption::Help) options.Help = true;
    if (option == EOption::ShowVersion) options.ShowVersion = true;
    return option == EOption::Help || option == EOption::ShowVersion;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (options.TextGiven)
        return "more than one text given (" + Quoted(options.TextIsStandardInput ? "-" : options.Text) +
               " and " + Quoted(arg) + "); quote a text that holds spaces";
      options.TextGiven = true;
      options.TextIsStandardInput = !optionsEnded && arg == "-";
      if (!options.TextIsStandardInput) options.Text = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::string textHint = "; to encode a text that begins with '-', put it after '--' "
                                 "(squarewise-cli -- " + ShellQuoted(arg) + ")";

    if (arg[1] == '-') {  // --name or --name=value
      const size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      const SOptionName* found = nullptr;
      for (const auto& candidate : kOptions)
        if (name.compare(2, std::string::npos, candidate.Long) == 0) found = &candidate;
      if (!found) return "unknown option " + Quoted(name) + " (see --help)" + textHint;
      if (!found->TakesValue) {
        if (equals != std::string::npos) return "option " + Quoted(name) + " takes no value";
        if (setFlag(found->Option)) return {};
        continue;
      }
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else {
        if (i + 1 >= args.size()) return "option " + Quoted(name) + " needs a value";
        value = args[++i];
      }
      if (std::string message = apply(found->Option, Quoted(name), value); !message.empty())
        return message;
      continue;
    }

    // A group of short options, as getopt takes them: flags, then at most
    // one option with a value, which is the rest of the group or the next
    // argument ("-hV", "-lH", "-Vl H"). Every letter is checked before any
    // acts, so that "-hello" is an unknown option rather than a request for help.
    std::vector<const SOptionName*> group;
    for (size_t k = 1; k < arg.size(); ++k) {
      const SOptionName* found = nullptr;
      for (const auto& candidate : kOptions)
        if (candidate.Short != 0 && candidate.Short == arg[k]) found = &candidate;
      if (!found) {
        const std::string letter = arg.substr(k, 1);
        return "unknown option " + Quoted("-" + letter) +
               (arg.size() > 2 ? " in " + Quoted(arg) : std::string()) + " (see --help)" + textHint;
      }
      group.push_back(found);
      if (found->TakesValue) break;
    }
    for (size_t k = 0; k < group.size(); ++k) {
      const SOptionName& option = *group[k];
      const std::string name = Quoted(std::string("-") + option.Short);
      if (!option.TakesValue) {
        if (setFlag(option.Option)) return {};
        continue;
      }
      std::string value;
      if (k + 2 < arg.size()) {
        value = arg.substr(k + 2);
      } else {
        if (i + 1 >= args.size()) return "option " + name + " needs a value";
        value = args[++i];
      }
      if (std::string message = apply(option.Option, name, value); !message.empty())
        return message;
    }
  }

  if (options.Batch) {
    if (options.TextGiven)
      return "--batch reads its texts from " +
             (options.BatchInput == "-" ? std::string("standard input") : Quoted(options.BatchInput)) +
             ", one a line; give no text beside it";
    if (options.Output == "-")
      return "--batch needs -o PATTERN to name each line's file, such as -o 'label-%04n.png'";
    if (std::string message = CheckOutputPattern(options.Output); !message.empty()) return message;
  }
  // A mode sends the whole text in one segment, and Kanji mode holds
  // Shift JIS only.
  std::string modeName = "--mode ";
  if (options.Mode != 0) modeName += kModeNames[options.Mode];
  if (options.Mode != 0 && options.Segmentation == ESegmentation::Optimal && options.SegmentationGiven)
    return "options " + Quoted(modeName) + " and '--segments optimal' contradict each other: a "
           "mode sends the whole text in one segment; give one of them";
  if (options.Mode == QRModeKanji && options.CodePage != 932 && options.CodePageGiven && options.CodePage != 0)
    return "options " + Quoted(modeName) + " and " + Quoted("--codepage " + std::to_string(options.CodePage)) +
           " contradict each other: Kanji mode holds Shift JIS characters only; give "
           "--codepage 932 with it";
  if (options.Mode == QRModeKanji && !options.CodePageGiven)
    return "option " + Quoted(modeName) + " needs Shift JIS, and the code page is utf-8 by "
           "default; give --codepage 932 with it";
  if (options.Eci == EEciMode::On && options.CodePage != 0 && CodePageEciDesignator(options.CodePage) < 0)
    return "options '--eci on' and '--codepage " + std::to_string(options.CodePage) +
           "' contradict each other: code page " + std::to_string(options.CodePage) + " (" +
           CodePageDescription(options.CodePage) +
           ") has no ECI designator; use --codepage utf-8, or --eci auto or off";
  if (!options.Type) {
    const auto extension = OutputExtension(options.Output);
    if (extension && !ExtensionType(*extension))
      return "unknown file type " + Quoted(*extension) + " of output " + Quoted(options.Output) + kTypeHint;
    // A file without an extension would get terminal text: only devices
    // and pipes (and standard output) take it by default.
    if (!extension && options.Output != "-" && (options.Batch || !IsDeviceOrPipe(options.Output)))
      return "output " + Quoted(options.Output) + " has no file type" + kTypeHint;
  }
  if (options.Scale > MaxMultiplier(kMaxScaleModules, options.Margin)) {
    if (!scaleName.empty()) return ScaleMessage(scaleName, scaleValue, options.Margin);
    // The default scale with a wide quiet zone: the margin is what was asked.
    return "a margin of " + std::to_string(options.Margin) + " modules leaves room for at most " +
           std::to_string(MaxMultiplier(kMaxScaleModules, options.Margin)) +
           " pixels per module, less than the default scale " + std::to_string(options.Scale) +
           "; give -s 1 to " + std::to_string(MaxMultiplier(kMaxScaleModules, options.Margin)) +
           " (the image side must stay below 32768 pixels)";
  }
  const EOutputType type = ResolvedOutputType(options);
  for (const auto& [option, name] : styleGiven) {
    for (const auto& applies : kStyleOptionTypes)
      if (applies.Option == option &&
          std::find(applies.Types.begin(), applies.Types.end(), type) == applies.Types.end())
        return "option " + name + " does not apply to output type " + OutputTypeName(type) +
               "; it applies to " + applies.Names;
    const uint32_t colour = option == EOption::Foreground   ? options.Foreground
                            : option == EOption::Background ? options.Background
                                                            : 0xFF;
    if (type == EOutputType::Bmp && (colour & 0xFF) != 0xFF)
      return "option " + name + " gives a transparent colour, which a BMP file cannot hold; "
             "give an opaque colour (RRGGBB), or write PNG or SVG";
  }
  return {};
}

bool ReadsStandardInput(const SCliOptions& options) {
  return !options.TextGiven || options.TextIsStandardInput;
}

EOutputType ResolvedOutputType(const SCliOptions& options) {
  if (options.Type) return *options.Type;
  if (const auto extension = OutputExtension(options.Output))
    if (const auto type = ExtensionType(*extension)) return *type;
  return EOutputType::Utf8;
}

const char* OutputTypeName(EOutputType type) {
  switch (type) {
    case EOutputType::Utf8: return "utf8";
    case EOutputType::Bmp: return "bmp";
    case EOutputType::Png: return "png";
    case EOutputType::Svg: return "svg";
    case EOutputType::Matrix: return "matrix";
    case EOutputType::Info: return "info";
    case EOutputType::Utf8Inverted: return "utf8i";
    case EOutputType::Ansi: return "ansi";
  }
  return "";
}

std::optional<EOutputType> OutputTypeFromName(std::string_view name) {
  const std::string lower = Lower(name);
  for (EOutputType type : {EOutputType::Utf8, EOutputType::Bmp, EOutputType::Png,
                           EOutputType::Svg, EOutputType::Matrix, EOutputType::Info,
                           EOutputType::Utf8Inverted, EOutputType::Ansi})
    if (lower == OutputTypeName(type)) return type;
  return std::nullopt;
}

namespace {

// The relative luminance of an 0xRRGGBBAA colour (sRGB, as WCAG defines it).
double Luminance(uint32_t rgba) {
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = ((rgba >> (24 - 8 * k)) & 0xFF) / 255.0;
    sum += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

std::string Hex(uint32_t rgba) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(rgba >> 8));
  return text;
}

}  // namespace

std::string ColourWarning(const SCliOptions& options) {
  if ((options.Background & 0xFF) != 0xFF) return {};
  const double dark = Luminance(options.Foreground), light = Luminance(options.Background);
  const std::string colours = "the dark modules (" + Hex(options.Foreground) + ") and the light ones (" +
                              Hex(options.Background) + ")";
  if (dark > light)
    return colours + " are reversed: the dark modules are the lighter colour, which most readers "
           "cannot read; swap --foreground and --background";
  const double ratio = (light + 0.05) / (dark + 0.05);
  if (ratio >= 3.0) return {};
  char figure[16];
  std::snprintf(figure, sizeof figure, "%.1f:1", ratio);
  return colours + " differ by a contrast of " + figure + "; common readers need at least 3:1, "
         "dark modules on a light background";
}

SSymbolImageStyle ImageStyle(const SCliOptions& options) {
  SSymbolImageStyle style;
  style.Margin = options.Margin;
  style.PixelsPerInch = options.Dpi;
  style.Foreground = options.Foreground;
  style.Background = options.Background;
  return style;
}

std::string UsageText() {
  return "Usage: squarewise-cli [options] [TEXT]\n"
         "Encodes TEXT as a QR Code symbol.\n"
         "\n"
         "  TEXT                 text to encode, UTF-8; without it (or as \"-\" before \"--\")\n"
         "                       standard input is read whole, a byte order mark at its\n"
         "                       start and one final line break (LF or CR LF) removed\n"
         "  -l, --level L|M|Q|H  error correction level (default M)\n"
         "  -v, --qr-version N   0 = smallest that fits (default), 1..40 fixed\n"
         "  -s, --scale N        pixels per module for images (default 4): the image side,\n"
         "                       (modules + 2 x margin) x N, must stay below 32768 pixels\n"
         "                       (1..1129 for version 1, 1..177 for version 40); bmp,\n"
         "                       png, svg\n"
         "  -o, --output FILE    output file, \"-\" = standard output (default); pipes and\n"
         "                       devices are written in place, files replaced whole\n"
         "  -t, --type T         bmp | png | svg | matrix | utf8 | utf8i | ansi | info;\n"
         "                       default from the output file's extension (.bmp, .png,\n"
         "                       .svg; a file with another extension or none is\n"
         "                       refused); utf8 for standard output, devices and pipes\n"
         "      --margin N       quiet zone in modules on each side (default 4); 0 allowed,\n"
         "                       but readers need 4; bmp, png, svg, utf8, utf8i, ansi\n"
         "      --dpi N          pixels per inch recorded in the file, 1..100000: pHYs in\n"
         "                       PNG, pixels per metre in BMP (else 96 dpi), width and\n"
         "                       height in mm in SVG (else pixels); bmp, png, svg\n"
         "      --foreground COLOUR  dark modules (default 000000)\n"
         "      --background COLOUR  light modules and quiet zone (default FFFFFF)\n"
         "                       COLOUR is RRGGBB or RRGGBBAA in hex, '#' optional; images\n"
         "                       stay 1 bit per pixel; bmp, png, svg (bmp: opaque only);\n"
         "                       colours that readers cannot read are warned about\n"
         "      --no-warnings    no warning about colours\n"
         "      --codepage CP    code page of the text's bytes (default utf-8): 874, 932,\n"
         "                       936, 949, 950, 1250..1258, or 65001 for UTF-8; names such\n"
         "                       as cp932, shift_jis, windows-1252, utf-8; system for the\n"
         "                       locale's code page, as the desktop program uses\n"
         "      --segments S     optimal (default): the text split into numeric,\n"
         "                       alphanumeric, byte and (code page 932) Kanji segments\n"
         "                       for the smallest symbol; single: one mode for the text\n"
         "      --eci E          auto (default): an ECI header naming the code page when\n"
         "                       readers would otherwise misread the bytes as ISO-8859-1;\n"
         "                       on: always (not for 1253..1255, 1257, 1258); off: never\n"
         "      --mode M         auto (default) | numeric | alphanumeric | byte | kanji:\n"
         "                       the whole text in that one mode (kanji: code page 932)\n"
         "      --replace        send characters the code page lacks as \"?\" (without it\n"
         "                       such a text is refused)\n"
         "      --allow-empty    encode an empty text (without it an empty text is refused)\n"
         "      --batch FILE     one text a line of FILE (\"-\" = standard input), each\n"
         "                       written to the file -o PATTERN names: %n the line\n"
         "                       number, %04n padded to 4 digits (%1n..%9n, %01n..%09n),\n"
         "                       %% a percent sign; empty lines are skipped\n"
         "  -h, --help           usage;  -V, --version  program version\n"
         "  --                   ends the options (a text may begin with \"-\")\n"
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
         "or a scale too large for the symbol; 65 text that is empty, is not valid UTF-8,\n"
         "holds characters the code page cannot represent, or that the --mode cannot\n"
         "hold; 66 input cannot be read; 69 no converter for the code page on this\n"
         "system; 74 output cannot be written. A batch exits 0 when every line was\n"         "written, else with the status of the first line that failed.\n";
}
