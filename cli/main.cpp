// squarewise-cli: encodes a text as a QR Code symbol and writes it as an image,
// SVG, text for a terminal, a module matrix or the information text.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Batch.h"
#include "CodePage.h"
#include "ConsistencyMessage.h"
#include "Input.h"
#include "Options.h"
#include "QRPattern.h"
#include "SymbolRaster.h"
#include "SymbolText.h"
#include "SymbolVector.h"
#include "Utf8.h"
#ifdef _WIN32
#include "WindowsConsole.h"
#endif

namespace {

// Exit statuses (sysexits.h values for usage, data, input, service and
// output errors).
enum : int {
  ExitOk = 0,
  ExitTooLong = 1,
  ExitVersionTooSmall = 2,
  ExitUsage = 64,
  ExitData = 65,
  ExitNoInput = 66,
  ExitUnavailable = 69,
  ExitSoftware = 70,
  ExitIo = 74,
};

// Every message: the program's name, then lower-case words without a full stop.
void Say(const std::string& message) {
#ifdef _WIN32
  if (WriteConsoleUtf8(stderr, "squarewise-cli: " + message + "\n")) return;
#endif
  std::fprintf(stderr, "squarewise-cli: %s\n", message.c_str());
}

int Fail(int status, const std::string& message) {
  Say(message);
  return status;
}

// The system's words for error, lower case.
std::string Words(int error) {
  std::string words = std::strerror(error);
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

char LevelLetter(int level) { return "LMQH"[level - 1]; }

std::string CodePageName(int codePage) {
  return "code page " + std::to_string(codePage) + " (" + CodePageDescription(codePage) + ")";
}

std::string InputErrorMessage(int error) {
  if (error == EISDIR) return "cannot read the input: standard input is a folder";
  if (error == EBADF) return "cannot read the input: standard input is closed";
  return "cannot read the input from standard input: " + Words(error);
}

// The one message for a text that no version holds; detail says how long it is.
std::string TooLongMessage(int level, const std::string& detail) {
  return "the text is too long for any QR Code version at level " +
         std::string(1, LevelLetter(level)) + " (" + detail + ")";
}

std::string Utf8Of(char32_t c) {
  std::string bytes;
  AppendUtf8(bytes, c);
  return bytes;
}

// "U+3053 'こ'": the code point, and the character itself where it shows.
std::string CharacterName(char32_t c) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
  const bool invisible = c < 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0xD800 && c <= 0xDFFF) ||
                         (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
  return invisible ? number : std::string(number) + " " + Quoted(Utf8Of(c));
}

// Where character index (0-based) stands in text: "character 5 of the text", with the
// line and column when the text has more than one line.
std::string CharacterPlace(const std::u16string& text, size_t index) {
  size_t line = 1, column = 1, character = 0;
  bool lines = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool secondHalf = i > 0 && text[i] >= 0xDC00 && text[i] <= 0xDFFF &&
                            text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
    if (secondHalf) continue;
    if (character == index) {
      for (size_t k = i; k < text.size() && !lines; ++k) lines = text[k] == u'\n';
      break;
    }
    ++character;
    if (text[i] == u'\n') {
      lines = true;
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string place = "character " + std::to_string(index + 1) + " of the text";
  if (lines) place += ", line " + std::to_string(line) + " column " + std::to_string(column);
  return place;
}

// Characters missing from the code page, either kind: those it cannot
// represent and those readers would misread.
SCodePageReplacements CombinedReplacements(const SCodePageReplacements& a, const SCodePageReplacements& b) {
  if (a.Count == 0) return b;
  if (b.Count == 0) return a;
  SCodePageReplacements both = a.FirstIndex < b.FirstIndex ? a : b;
  both.Count = a.Count + b.Count;
  return both;
}

// The characters of text that codePage lacks or that readers would misread.
SCodePageReplacements MissingCharacters(const std::u16string& text, int codePage) {
  std::u16string safe;
  const SCodePageReplacements misread = ReplaceMisreadCharacters(text, codePage, safe);
  std::string bytes;
  SCodePageReplacements replaced;
  if (ConvertText(safe, codePage, bytes, &replaced) != ECodePageConversion::Converted) replaced.Count = 1;
  return CombinedReplacements(replaced, misread);
}

// The message for a text with characters that codePage lacks: the first
// few, where they are, and the code pages that hold every character of the
// text.
std::string MissingCharacterMessage(const std::u16string& text, int codePage,
                                    const SCodePageReplacements& replacements) {
  std::vector<std::string> holders;
  size_t count = 0;
  const int* codePages = SupportedCodePages(count);
  for (size_t k = 0; k < count; ++k) {
    if (codePages[k] == codePage || codePages[k] == kCodePageUtf8) continue;
    if (MissingCharacters(text, codePages[k]).Count == 0) holders.push_back(std::to_string(codePages[k]));
  }
  holders.push_back("utf-8");
  std::string choices = holders[0];
  if (holders.size() > 1) {
    choices += " (or ";
    for (size_t k = 1; k < holders.size(); ++k) choices += (k > 1 ? ", " : "") + holders[k];
    choices += ")";
  }
  const std::string replace = ", or give --replace to send \"?\" in place of each missing character";
  if (replacements.Count == 1)
    return CodePageName(codePage) + " has no " + CharacterName(replacements.FirstCharacter) + " (" +
           CharacterPlace(text, replacements.FirstIndex) + "); choose a code page that has it with --codepage " +
           choices + replace;

  // The first three missing characters, each converted alone.
  constexpr size_t kNamed = 3;
  std::string named;
  size_t found = 0, index = 0;
  for (size_t i = 0; i < text.size() && found < kNamed; ++index) {
    const size_t units = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                                 text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF
                             ? 2
                             : 1;
    SCodePageReplacements replaced;
    if (text[i] >= 0x80 && (replaced = MissingCharacters(text.substr(i, units), codePage)).Count > 0) {
      std::string place = CharacterPlace(text, index);
      place.erase(place.find(" of the text"), std::string(" of the text").size());
      named += std::string(found == 0 ? "" : ", ") + CharacterName(replaced.FirstCharacter) + " (" + place + ")";
      ++found;
    }
    i += units;
  }
  if (replacements.Count > found) named += " and " + std::to_string(replacements.Count - found) + " more";
  return CodePageName(codePage) + " lacks " + std::to_string(replacements.Count) +
         " characters of the text: " + named + "; choose a code page that has them all with --codepage " +
         choices + replace;
}

bool WriteStandardOutput(const std::string& data, std::string& message) {
#ifdef _WIN32
  // Text for a console window goes out as UTF-16, which it shows whatever its code page.
  if (WriteConsoleUtf8(stdout, data)) return true;
#endif
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0) {
    message = errno == EBADF ? std::string("cannot write to standard output: it is closed")
                             : "cannot write to standard output: " + Words(errno);
    return false;
  }
  return true;
}

// Encodes the text and writes its symbol to output as type (the same for
// every line of a batch), saying every problem
// after prefix ("" for the one text, "line N: " in a batch). Returns the exit
// status.
int WriteSymbol(TQRPattern& pattern, const SCliOptions& options, const SOutputTypeRow& type, int codePage,
                std::string_view textBytes, const std::string& output, const std::string& prefix) {
  auto fail = [&](int status, const std::string& message) { return Fail(status, prefix + message); };
  std::u16string text;
  if (SUtf8Error error; !DecodeUtf8(textBytes, text, error))
    return fail(ExitData, "the text is not valid UTF-8: " + error.Reason + " at byte offset " +
                              std::to_string(error.Offset));

  // Characters that readers would decode as others count as missing from
  // the code page: they go in as "?" too.
  std::u16string safe;
  const SCodePageReplacements misread = ReplaceMisreadCharacters(text, codePage, safe);
  const int result = pattern.CreateQRPattern(safe, options.Mode, options.Version, options.Level);
  if (result == QRResultConversionFailed)
    return fail(ExitUnavailable, "cannot convert the text to " + CodePageName(codePage) +
                                     ": this system has no converter for it (iconv); choose "
                                     "another code page with --codepage, such as utf-8");
  const SCodePageReplacements replacements = CombinedReplacements(pattern.GetReplacements(), misread);
  if (replacements.Count > 0 && !options.Replace)
    return fail(ExitData, MissingCharacterMessage(text, codePage, replacements));
  if (result == QRResultNotKanji)
    return fail(ExitData, "the text is not all Kanji-mode characters, which --mode kanji needs "
                          "(double-byte Shift JIS characters 0x8140 to 0x9FFC and 0xE040 to "
                          "0xEBBF); give --mode auto");
  if (result == QRResultModeTooLow || result == QRResultModeAndVersion) {
    static const char* const kHolds[] = {"", "numeric mode holds the digits 0 to 9",
                                         "alphanumeric mode holds 0 to 9, A to Z, space and $%*+-./:"};
    return fail(ExitData, std::string("the text holds characters that --mode ") +
                              (options.Mode == QRModeNumeric ? "numeric" : "alphanumeric") +
                              " cannot (" + kHolds[options.Mode] + "); give --mode auto");
  }
  if (result == QRResultTooLong) {
    std::string converted;
    ConvertToCodePage(text, codePage, converted);
    std::string detail = std::to_string(converted.size()) + " bytes in code page " + std::to_string(codePage);
    if (pattern.GetDataBits() > 0) {
      int n, f, i, d, codewords, r;
      TQRPattern::GetQRDimension(kMaxVersion, n, f, i, d, codewords, r);
      detail += "; its shortest bit stream takes " + std::to_string(pattern.GetDataBits()) +
                " bits, and version 40 holds " +
                std::to_string(8 * (codewords - pattern.ECCodewords[kMaxVersion - 1][options.Level - 1])) +
                " at this level";
    }
    return fail(ExitTooLong, TooLongMessage(options.Level, detail));
  }
  if (result == QRResultVersionTooSmall) {
    std::string message = "the text does not fit QR Code version " +
                          std::to_string(options.Version) + " at level " +
                          std::string(1, LevelLetter(options.Level));
    if (pattern.CreateQRPattern(text, options.Mode, 0, options.Level) == QRResultOK) {
      int mode = 0, version = 0, moduleCount = 0;
      pattern.GetQRModeSize(mode, version, moduleCount);
      message += "; it needs version " + std::to_string(version) + " (or -v 0 to choose)";
    }
    return fail(ExitVersionTooSmall, message);
  }
  if (result != QRResultOK)
    return fail(ExitSoftware, "the encoder refused the text with result " + std::to_string(result));

  SOutputRequest request;
  request.Multiplier = options.Scale;
  request.Style = ImageStyle(options);
  request.SegmentLines = options.SegmentationGiven && options.Segmentation == ESegmentation::Optimal;
  request.Replaced = replacements.Count;
  int mode = 0, version = 0, moduleCount = 0;
  pattern.GetQRModeSize(mode, version, moduleCount);
  // The scale against this symbol: a small symbol allows a larger one.
  if (type.Options & kStyleScale) {
    if (const int largest = MaxMultiplier(moduleCount, request.Style.Margin); options.Scale > largest)
      return fail(ExitUsage, (options.ScaleGiven ? "scale " : "the default scale ") + std::to_string(options.Scale) +
                                 " would make the image of this version " + std::to_string(version) + " symbol " +
                                 std::to_string(static_cast<long long>(moduleCount + 2 * request.Style.Margin) * options.Scale) +
                                 " pixels a side, more than 32767; use -s 1 to " + std::to_string(largest) +
                                 " for it");
  }
  // A module size against this symbol: the page must stay within the bounds.
  if ((type.Options & kStylePhysicalSize) && options.ModulePoints > 0) {
    const double side = SymbolSidePoints(moduleCount, options.Scale, request.Style);
    if (side > kMaxSidePoints)
      return fail(ExitUsage, options.PhysicalSizeGiven + " would make this version " + std::to_string(version) +
                                 " symbol " + std::to_string(RoundHalfAway(side)) +
                                 "pt a side with its quiet zone, more than 14400pt (5080mm); give a smaller "
                                 "module size or --size");
  }
  std::string data, reason;
  if (!WriteOutput(pattern, type.Type, request, data, reason)) return fail(ExitIo, reason);
  if (output == "-") {
    if (std::string message; !WriteStandardOutput(data, message)) return fail(ExitIo, message);
  } else if (!WriteFileAtomically(output, data, reason, /*syncToDisk=*/false)) {
    return fail(ExitIo, "cannot write " + Quoted(output) + ": " + reason);
  }
  if (replacements.Count > 0)
    Say(prefix + std::to_string(replacements.Count) + " character" + (replacements.Count == 1 ? "" : "s") +
        " not in " + CodePageName(codePage) + " sent as \"?\"");
  return ExitOk;
}

// "more than N bytes in code page C": how long a text cut off at the input
// bound is.
std::string InputTooLongDetail(int codePage) {
  return "more than " + std::to_string(kMostSymbolCharacters) + " bytes in code page " +
         std::to_string(codePage);
}

// Writes one symbol a line of the batch input, each to its file from the
// output pattern. Every failing line is said with its number and the others
// are still written; returns 0 when all were, else the first failure's status.
int WriteBatch(TQRPattern& pattern, const SCliOptions& options, const SOutputTypeRow& type, int codePage) {
  const bool standardInput = options.BatchInput == "-";
  int fd = STDIN_FILENO;
  if (!standardInput) {
    fd = OpenForReading(options.BatchInput);
    if (fd < 0)
      return Fail(ExitNoInput, "cannot read the batch file " + Quoted(options.BatchInput) + ": " +
                                   Words(errno));
  }
  int firstFailure = ExitOk;
  uint64_t lines = 0, failed = 0;
  const int error = ForEachBatchLine(fd, [&](uint64_t number, std::string_view text, bool tooLong) {
    if (text.empty() && !tooLong) return;
    ++lines;
    const std::string prefix = "line " + std::to_string(number) + ": ";
    const int status =
        tooLong ? Fail(ExitTooLong, prefix + TooLongMessage(options.Level, InputTooLongDetail(codePage)))
                : WriteSymbol(pattern, options, type, codePage, text,
                              BatchOutputName(options.Output, number), prefix);
    if (status == ExitOk) return;
    ++failed;
    if (firstFailure == ExitOk) firstFailure = status;
  });
  if (!standardInput) close(fd);
  if (error != 0) {
    const std::string what = standardInput ? std::string("standard input") : Quoted(options.BatchInput);
    Fail(ExitNoInput, "cannot read the batch input from " + what + ": " + Words(error));
    if (firstFailure == ExitOk) firstFailure = ExitNoInput;
  }
  if (failed > 0)
    Say(std::to_string(failed) + " of " + std::to_string(lines) + " lines not written");
  return firstFailure;
}

}  // namespace

int main(int argc, char** argv) {
  SetConsistencyHandler([](const std::string& message) {
    Say("internal consistency check failed: " + message);
  });
#ifdef _WIN32
  // The text and the file names come from the UTF-16 command line; the
  // standard streams carry bytes.
  std::vector<std::string> windowsArguments = WindowsArguments();
  windowsArguments.insert(windowsArguments.begin(), "squarewise-cli");
  std::vector<char*> windowsArgv;
  for (std::string& argument : windowsArguments) windowsArgv.push_back(argument.data());
  argc = static_cast<int>(windowsArgv.size());
  argv = windowsArgv.data();
  UseBinaryStandardStreams();
#endif
  SCliOptions options;
  if (std::string message = ParseCliOptions({argv + 1, argv + argc}, options); !message.empty())
    return Fail(ExitUsage, message);
  if (options.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return ExitOk;
  }
  if (options.ShowVersion) {
    std::printf("squarewise-cli %s\n", SQUAREWISE_VERSION_STRING);
    return ExitOk;
  }

  const SOutputTypeRow& type = OutputTypeRow(ResolvedOutputType(options));
  const bool toStandardOutput = options.Output == "-";
#ifdef _WIN32
  const bool terminal = IsConsole(stdout);
#else
  const bool terminal = isatty(STDOUT_FILENO);
#endif
  if (type.Binary && toStandardOutput && terminal)
    return Fail(ExitUsage, std::string("refusing to write a ") + type.Name +
                               (type.Options & kStyleScale ? " image" : " file") +
                               " to a terminal; give -o FILE or redirect standard output");

  if (!options.NoWarnings && (type.Options & kStyleColours))
    if (const std::string warning = ColourWarning(options); !warning.empty()) Say("warning: " + warning);

  const int codePage = options.CodePage != 0 ? options.CodePage : SystemCodePage();
  TQRPattern pattern;
  if (!pattern.SetCodePage(codePage))
    return Fail(ExitData, "cannot convert the text: code page " + std::to_string(codePage) +
                              " is not supported");
  // The locale's code page, known only now, may have no designator.
  if (options.Eci == EEciMode::On && CodePageEciDesignator(codePage) < 0)
    return Fail(ExitUsage, "options '--eci on' and '--codepage system' contradict each other: "
                           "the system's " + CodePageName(codePage) +
                           " has no ECI designator; use --codepage utf-8, or --eci auto or off");
  if (options.Mode == QRModeKanji && codePage != 932)
    return Fail(ExitUsage, "options '--mode kanji' and '--codepage system' contradict each other: "
                           "the system's " + CodePageName(codePage) +
                           " is not Shift JIS; give --codepage 932 with it");
  pattern.SetSegmentation(options.Segmentation);
  pattern.SetEciMode(options.Eci);
  if (options.Batch) return WriteBatch(pattern, options, type, codePage);

  std::string bytes;
  std::string_view textBytes = options.Text;
  if (ReadsStandardInput(options)) {
    bool tooLong = false;
    int error = 0;
    if (!ReadInput(STDIN_FILENO, bytes, tooLong, error)) return Fail(ExitNoInput, InputErrorMessage(error));
    // Past the bound every code page gives more bytes than any symbol holds.
    if (tooLong) return Fail(ExitTooLong, TooLongMessage(options.Level, InputTooLongDetail(codePage)));
    textBytes = InputText(bytes);
  }
  // An empty text is most often a shell variable that was not set.
  if (textBytes.empty() && !options.AllowEmpty)
    return Fail(ExitData, std::string("the text is empty") +
                              (ReadsStandardInput(options) ? " (standard input held no text)" : "") +
                              "; give a text, or --allow-empty for a symbol of nothing");
  return WriteSymbol(pattern, options, type, codePage, textBytes, options.Output, {});
}
