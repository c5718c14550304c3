// Fuzzes squarewise-cli's option parser and its reading of the text.
//
// Input: the arguments, separated by LF, up to the first NUL byte; what
// follows the NUL is standard input: its first byte r, then bytes repeated
// 1 + r % 16 times (so that standard input reaches past the bound where
// reading stops). The parser must never fail without a message, every
// accepted option set must hold values in range (a code page by any name a
// supported one), standard input must be read through a real descriptor
// up to the bound and lose only a byte order mark and one final line
// break, and the UTF-8 decoder must agree with a reference decoder written
// differently (code point first, then its range), down to the offset of a
// refusal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "CodePage.h"
#include "Input.h"
#include "Options.h"
#include "Utf8.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "command line fuzzer: %s\n", what.c_str());
  std::abort();
}

// Well-formed UTF-8 decoded into code points; on a bad sequence returns
// false with the offset of its first byte.
bool ReferenceDecode(std::string_view bytes, std::u32string& out, size_t& badOffset) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool ok = length != 0 && i + length <= bytes.size();
    for (int k = 1; ok && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      ok = (next & 0xC0) == 0x80;
      cp = cp << 6 | (next & 0x3F);
    }
    static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok) ok = cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      badOffset = i;
      return false;
    }
    out += cp;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string_view argumentText = all.substr(0, nul);
  std::string_view stdinPart = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
  std::string input;
  if (!stdinPart.empty()) {
    const int repeats = 1 + static_cast<unsigned char>(stdinPart[0]) % 16;
    stdinPart.remove_prefix(1);
    for (int k = 0; k < repeats; ++k) input += stdinPart;
  }

  std::vector<std::string> args;
  if (!argumentText.empty()) {
    for (size_t start = 0;;) {
      const size_t end = argumentText.find('\n', start);
      args.emplace_back(argumentText.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  SCliOptions options;
  const std::string message = ParseCliOptions(args, options);
  if (message.empty()) {
    if (options.Level < 1 || options.Level > 4) Fail("level out of range");
    if (options.Version < 0 || options.Version > 40) Fail("version out of range");
    if (options.Scale < 1 || options.Scale > MaxMultiplier(kMaxModules, options.Margin))
      Fail("scale out of range");
    if (options.Margin < 0 || options.Margin > kMaxMargin) Fail("margin out of range");
    if (options.CodePage != 0 && !CodePageSupported(options.CodePage)) Fail("code page not supported");
    if (options.CodePage != 0 && CodePageFromName(std::to_string(options.CodePage)) != options.CodePage)
      Fail("code page number does not round-trip");
    if (options.Output.empty()) Fail("empty output name accepted");
    const EOutputType type = ResolvedOutputType(options);
    if (OutputTypeFromName(OutputTypeName(type)) != type) Fail("output type name does not round-trip");
  } else if (message.find('\n') != std::string::npos) {
    Fail("a usage message spans lines: " + message);
  }

  // Every code page name the parser would meet: none but a supported one.
  for (const std::string& arg : args)
    if (const int codePage = CodePageFromName(arg); codePage != 0 && !CodePageSupported(codePage))
      Fail("a name gives an unsupported code page");

  // Standard input through a descriptor, as the program reads it.
  std::string read;
  if (ReadsStandardInput(options)) {
    const int fd = memfd_create("stdin", MFD_CLOEXEC);
    if (fd < 0) Fail("no memory file");
    for (size_t done = 0; done < input.size();) {
      const ssize_t wrote = write(fd, input.data() + done, input.size() - done);
      if (wrote <= 0) Fail("cannot fill the memory file");
      done += static_cast<size_t>(wrote);
    }
    lseek(fd, 0, SEEK_SET);
    bool tooLong = false;
    int error = 0;
    if (!ReadInput(fd, read, tooLong, error)) Fail("reading a memory file failed");
    close(fd);
    if (tooLong != (input.size() > kMaxInputBytes)) Fail("wrong verdict on the input's length");
    if (read != std::string_view(input).substr(0, kMaxInputBytes + 1)) Fail("read other bytes than given");
    if (tooLong) return 0;
  }

  // The text as the program takes it: the argument, or standard input
  // without a byte order mark and one final line break.
  const std::string_view bytes = ReadsStandardInput(options) ? InputText(read) : std::string_view(options.Text);
  if (ReadsStandardInput(options)) {
    const std::string_view rest = std::string_view(read).substr(read.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    if (!rest.starts_with(bytes)) Fail("more than a byte order mark removed at the start");
    const size_t cut = rest.size() - bytes.size();
    const bool expectedCut = rest.ends_with("\r\n") ? cut == 2 : rest.ends_with('\n') ? cut == 1 : cut == 0;
    if (!expectedCut) Fail("wrong final line break removed");
  }

  std::u16string text;
  SUtf8Error error;
  std::u32string reference;
  size_t badOffset = 0;
  const bool decoded = DecodeUtf8(bytes, text, error);
  if (decoded != ReferenceDecode(bytes, reference, badOffset))
    Fail(decoded ? "ill-formed UTF-8 accepted" : "well-formed UTF-8 refused at offset " + std::to_string(error.Offset));
  if (!decoded) {
    if (error.Offset != badOffset)
      Fail("refusal at offset " + std::to_string(error.Offset) + ", expected " + std::to_string(badOffset));
    if (error.Reason.empty()) Fail("refusal without a reason");
    return 0;
  }
  std::u16string expected;
  for (char32_t cp : reference) {
    if (cp < 0x10000) {
      expected += static_cast<char16_t>(cp);
    } else {
      expected += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      expected += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  if (text != expected) Fail("decoded text differs from the reference");
  return 0;
}
