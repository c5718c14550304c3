#include "Options.h"

#include <algorithm>
#include <cctype>

#include "CodePage.h"

namespace {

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

enum class EOption { Level, Version, Scale, Output, Type, CodePage, Help, ShowVersion };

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
    {'h', "help", EOption::Help, false},       {'V', "version", EOption::ShowVersion, false},
};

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
      const auto scale = ParseNumber(value);
      if (!scale || *scale < 1 || *scale > kMaxScale)
        return "bad scale " + Quoted(value) + " for " + name + "; use 1 to " +
               std::to_string(kMaxScale) +
               " pixels per module (the image side must stay below 32768 pixels)";
      options.Scale = *scale;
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
               "; use bmp, png, svg, matrix, utf8 or info";
      options.Type = type;
      return {};
    }
    case EOption::CodePage: {
      const auto codePage = ParseNumber(value);
      if (!codePage || !CodePageSupported(*codePage))
        return "code page " + Quoted(value) + " for " + name +
               " is not supported; use 874, 932, 936, 949, 950 or 1250 to 1258";
      options.CodePage = *codePage;
      return {};
    }
    case EOption::Help:
    case EOption::ShowVersion:
      break;
  }
  return {};
}

}  // namespace

std::string ParseCliOptions(const std::vector<std::string>& args, SCliOptions& options) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (options.TextGiven)
        return "more than one text given (" + Quoted(options.Text) + " and " + Quoted(arg) +
               "); quote a text that holds spaces";
      options.TextGiven = true;
      options.Text = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // Find the option: --name, --name=value, -x, -xvalue.
    const SOptionName* found = nullptr;
    std::string name;
    std::optional<std::string> attached;
    if (arg[1] == '-') {
      const size_t equals = arg.find('=');
      name = arg.substr(0, equals);
      if (equals != std::string::npos) attached = arg.substr(equals + 1);
      for (const auto& candidate : kOptions)
        if (name.compare(2, std::string::npos, candidate.Long) == 0) found = &candidate;
    } else {
      name = arg.substr(0, 2);
      if (arg.size() > 2) attached = arg.substr(2);
      for (const auto& candidate : kOptions)
        if (candidate.Short != 0 && candidate.Short == arg[1]) found = &candidate;
    }
    if (!found) return "unknown option " + Quoted(name) + "; see --help";

    if (!found->TakesValue) {
      if (attached) return "option " + Quoted(name) + " takes no value";
      if (found->Option == EOption::Help) options.Help = true;
      if (found->Option == EOption::ShowVersion) options.ShowVersion = true;
      return {};
    }
    std::string value;
    if (attached) {
      value = *attached;
    } else {
      if (i + 1 >= args.size()) return "option " + Quoted(name) + " needs a value";
      value = args[++i];
    }
    if (std::string message = ApplyValue(found->Option, Quoted(name), value, options);
        !message.empty())
      return message;
  }
  return {};
}

bool ReadsStandardInput(const SCliOptions& options) {
  return !options.TextGiven || options.Text == "-";
}

EOutputType ResolvedOutputType(const SCliOptions& options) {
  if (options.Type) return *options.Type;
  if (options.Output != "-") {
    const size_t slash = options.Output.rfind('/');
    const size_t dot = options.Output.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
      const std::string extension = Lower(std::string_view(options.Output).substr(dot + 1));
      if (extension == "bmp") return EOutputType::Bmp;
      if (extension == "png") return EOutputType::Png;
      if (extension == "svg") return EOutputType::Svg;
    }
  }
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
  }
  return "";
}

std::optional<EOutputType> OutputTypeFromName(std::string_view name) {
  const std::string lower = Lower(name);
  for (EOutputType type : {EOutputType::Utf8, EOutputType::Bmp, EOutputType::Png,
                           EOutputType::Svg, EOutputType::Matrix, EOutputType::Info})
    if (lower == OutputTypeName(type)) return type;
  return std::nullopt;
}

std::string UsageText() {
  return "Usage: squarewise-cli [options] [TEXT]\n"
         "Encodes TEXT as a QR Code symbol.\n"
         "\n"
         "  TEXT                 text to encode, UTF-8; without it (or \"-\") standard input is\n"
         "                       read whole, one final line break (LF or CR LF) removed\n"
         "  -l, --level L|M|Q|H  error correction level (default M)\n"
         "  -v, --qr-version N   0 = smallest that fits (default), 1..40 fixed\n"
         "  -s, --scale N        pixels per module for images, 1..177 (default 4)\n"
         "  -o, --output FILE    output file, \"-\" = standard output (default)\n"
         "  -t, --type T         bmp | png | svg | matrix | utf8 | info; default from the\n"
         "                       output file's extension, else utf8\n"
         "      --codepage N     8-bit code page for the text (default: as the system's)\n"
         "  -h, --help           usage;  -V, --version  program version\n"
         "  --                   ends the options (a text may begin with \"-\")\n"
         "\n"
         "Exit status: 0 symbol written; 1 text too long for any version; 2 text does not\n"
         "fit the requested version; 64 bad usage; 65 text that is not valid UTF-8;\n"
         "74 output cannot be written.\n";
}
