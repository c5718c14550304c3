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
#include "CodePage.h"
#include "Options.h"
#include "QRPattern.h"
#include "SymbolRaster.h"
#include "SymbolText.h"
#include "Utf8.h"

namespace {

// Exit statuses (sysexits.h values for usage, data and I/O errors).
enum : int {
  ExitOk = 0,
  ExitTooLong = 1,
  ExitVersionTooSmall = 2,
  ExitUsage = 64,
  ExitData = 65,
  ExitSoftware = 70,
  ExitIo = 74,
};

// More input than this cannot be a QR Code symbol (a version 40 symbol holds
// at most 7089 characters); reading stops there instead of filling memory.
constexpr size_t kMaxInputBytes = 16 * 1024 * 1024;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "squarewise-cli: %s\n", message.c_str());
  return status;
}

char LevelLetter(int level) { return "LMQH"[level - 1]; }

// Reads standard input whole. False with a message on a read error; tooLong
// when it holds more than kMaxInputBytes.
bool ReadStandardInput(std::string& bytes, bool& tooLong, std::string& message) {
  tooLong = false;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      message = std::string("cannot read standard input: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + static_cast<size_t>(got) > kMaxInputBytes) {
      tooLong = true;
      return true;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

bool WriteStandardOutput(const std::string& data, std::string& message) {
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0) {
    message = std::string("cannot write to standard output: ") + std::strerror(errno);
    return false;
  }
  return true;
}

std::string TextOutput(const TQRPattern& pattern, EOutputType type, int scale) {
  switch (type) {
    case EOutputType::Svg: return SymbolSvgText(pattern, scale);
    case EOutputType::Matrix: return SymbolMatrixText(pattern);
    case EOutputType::Info: {
      std::string text;
      for (const std::string& line : SymbolInformationLines(pattern)) text += line + '\n';
      return text;
    }
    default: return SymbolTerminalText(pattern);
  }
}

}  // namespace

int main(int argc, char** argv) {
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

  const EOutputType type = ResolvedOutputType(options);
  const bool image = type == EOutputType::Bmp || type == EOutputType::Png;
  const bool toStandardOutput = options.Output == "-";
  if (image && toStandardOutput && isatty(STDOUT_FILENO))
    return Fail(ExitUsage, std::string("refusing to write a ") + OutputTypeName(type) +
                               " image to a terminal; give -o FILE or redirect standard output");

  std::string bytes;
  if (ReadsStandardInput(options)) {
    bool tooLong = false;
    std::string message;
    if (!ReadStandardInput(bytes, tooLong, message)) return Fail(ExitIo, message);
    if (tooLong)
      return Fail(ExitTooLong, "the text on standard input is too long for any QR Code version "
                               "(more than 16 MiB)");
    bytes.resize(WithoutFinalLineBreak(bytes).size());
  } else {
    bytes = options.Text;
  }
  std::u16string text;
  if (SUtf8Error error; !DecodeUtf8(bytes, text, error))
    return Fail(ExitData, "the text is not valid UTF-8: " + error.Reason + " at byte offset " +
                              std::to_string(error.Offset));

  const int codePage = options.CodePage != 0 ? options.CodePage : SystemCodePage();
  auto pattern = std::make_unique<TQRPattern>();
  if (!pattern->SetCodePage(codePage))
    return Fail(ExitData, "cannot convert the text: code page " + std::to_string(codePage) +
                              " is not supported");
  const int result = pattern->CreateQRPattern(text, 0, options.Version, options.Level);
  if (result == QRResultTooLong) {
    std::string converted;
    ConvertToCodePage(text, codePage, converted);
    return Fail(ExitTooLong, "the text is too long for any QR Code version at level " +
                                 std::string(1, LevelLetter(options.Level)) + " (" +
                                 std::to_string(converted.size()) + " bytes in code page " +
                                 std::to_string(codePage) + ")");
  }
  if (result == QRResultVersionTooSmall) {
    std::string message = "the text does not fit QR Code version " +
                          std::to_string(options.Version) + " at level " +
                          std::string(1, LevelLetter(options.Level));
    if (pattern->CreateQRPattern(text, 0, 0, options.Level) == QRResultOK) {
      int mode = 0, version = 0, moduleCount = 0;
      pattern->GetQRModeSize(mode, version, moduleCount);
      message += "; it needs version " + std::to_string(version) + " (or -v 0 to choose)";
    }
    return Fail(ExitVersionTooSmall, message);
  }
  if (result != QRResultOK)
    return Fail(ExitSoftware, "the encoder refused the text with result " + std::to_string(result));

  std::string data, reason;
  if (image) {
    const bool encoded = type == EOutputType::Bmp
                             ? SymbolBmpFile(*pattern, options.Scale, data, reason)
                             : SymbolPngFile(*pattern, options.Scale, data, reason);
    if (!encoded)
      return Fail(ExitIo, toStandardOutput ? reason : CannotWriteFileMessage(options.Output, reason));
  } else {
    data = TextOutput(*pattern, type, options.Scale);
  }
  if (toStandardOutput) {
    if (std::string message; !WriteStandardOutput(data, message)) return Fail(ExitIo, message);
  } else if (!WriteFileAtomically(options.Output, data, reason, /*syncToDisk=*/false)) {
    return Fail(ExitIo, CannotWriteFileMessage(options.Output, reason));
  }
  return ExitOk;
}
