// squarewise-cli end to end: the built program run in a child process with a
// temporary HOME, its exit status, messages and files checked, and its PNG
// read back by zbarimg.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "Decode.h"
#include "QRPattern.h"
#include "SymbolRender.h"

namespace {

// Filled in by Spawn. Status keeps -1 when the child was killed or signalled. Out holds standard
// output as read back from the capture file, or as drained from the pipe when StdoutPipe is set.
// Out stays empty when output went to a terminal or to StdoutPath. Fd3 holds the bytes of
// descriptor 3's pipe, and Err is read back from the stderr file.
struct SRun {
  int Status = -1;  // exit status; -1 when the child did not exit normally
  std::string Out, Err, Fd3;
};

// Spawn decides standard output by precedence. StdoutPipe wins over everything. Next comes
// StdoutTerminal, then StdoutPath, and last the capture file in the temporary folder. StdinClosed
// acts after the dup2, so the program starts with no descriptor 0 even though a source was opened.
// Each Env entry replaces the default whose name, up to and including '=', it starts with.
struct SRunSetup {
  std::string Input;               // standard input
  std::string StdinPath;           // standard input opened from there instead (a folder too)
  bool StdinClosed = false;        // no standard input at all
  std::string StdoutPath;          // write standard output there instead of capturing it
  bool StdoutAppend = false;       // open StdoutPath for appending, as ">>" does
  bool StdoutPipe = false;         // standard output a pipe, its bytes captured in Out
  bool Fd3Pipe = false;            // descriptor 3 a pipe, its bytes captured in Fd3
  bool StdoutTerminal = false;     // standard output on a pseudo terminal
  bool AsNobody = false;           // run as the user nobody (setpriv), for permissions
  std::vector<std::string> Env;    // NAME=value entries replacing the defaults
};

// Each With* helper sets one field and leaves the rest at their defaults, so a case that needs two
// settings builds its SRunSetup field by field instead.
SRunSetup WithInput(std::string input) {
  SRunSetup setup;
  setup.Input = std::move(input);
  return setup;
}
SRunSetup WithStdoutPath(std::string path) {
  SRunSetup setup;
  setup.StdoutPath = std::move(path);
  return setup;
}
SRunSetup WithStdoutTerminal() {
  SRunSetup setup;
  setup.StdoutTerminal = true;
  return setup;
}
// For example, "LC_ALL=ja_JP.UTF-8" removes the default "LC_ALL=C" before it is added. The child
// never sees both entries.
SRunSetup WithEnv(std::string entry) {
  SRunSetup setup;
  setup.Env = {std::move(entry)};
  return setup;
}

// A file that cannot be opened reads as "", the same as an empty file. Tests that compare two
// files therefore also check that one of them is not empty.
std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Dir is a fresh folder for each test. It serves as the child's HOME and XDG_DOCUMENTS_DIR, and it
// holds the stdin, stdout and stderr files Spawn uses. Dir is public because the CliOutput cases
// swap it and reach it from their callbacks.
class Cli : public testing::Test {
public:
  QTemporaryDir Dir;

  QString Path(const char* name) const { return Dir.filePath(name); }

  // SQUAREWISE_CLI_PATH comes from the build and names the program under test by its full path.
  // execve does no PATH search, so a full path is required.
  SRun Run(const std::vector<std::string>& args, const SRunSetup& setup = {}) {
    return Spawn(SQUAREWISE_CLI_PATH, args, setup);
  }

  // Writes the input file, prepares the terminal and pipes, and builds argv and envp. It then
  // forks and redirects descriptors 0 to 3 in the child before execve. The parent polls for the
  // child's end for up to 60 s while draining the pipes, and finally collects status, output and
  // error.
  SRun Spawn(const std::string& program, const std::vector<std::string>& args,
             const SRunSetup& setup) {
    // The fixed names stdin, stdout and stderr sit in Dir next to the program's own files. The
    // stdout file is removed at the end, so the failure tests expect only stdin and stderr to
    // remain.
    const std::string in = Path("stdin").toStdString(), out = Path("stdout").toStdString(),
                      err = Path("stderr").toStdString();
    {
      // Rewritten and truncated on every run, even when StdinPath is used, so one run's input
      // never carries into the next. The inner scope closes the file before the child opens it.
      QFile input(QString::fromStdString(in));
      EXPECT_TRUE(input.open(QIODevice::WriteOnly | QIODevice::Truncate));
      input.write(setup.Input.data(), static_cast<qint64>(setup.Input.size()));
    }
    std::string terminal;
    int master = -1;
    // The child opens the slave side by the name ptsname gives, so its standard output is a real
    // terminal. O_NOCTTY keeps the pseudo terminal from becoming the test process's controlling
    // terminal. The master stays open until the run is collected.
    if (setup.StdoutTerminal) {
      master = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(master, 0);
      EXPECT_EQ(grantpt(master), 0);
      EXPECT_EQ(unlockpt(master), 0);
      terminal = ptsname(master);
    }
    int outPipe[2] = {-1, -1}, fd3Pipe[2] = {-1, -1};
    // With O_CLOEXEC the original pipe ends close at execve. The dup2 copies on descriptors 1 and
    // 3 do not inherit the flag, so the program holds only those write ends.
    if (setup.StdoutPipe) {
      EXPECT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
    }
    if (setup.Fd3Pipe) {
      EXPECT_EQ(pipe2(fd3Pipe, O_CLOEXEC), 0);
    }
    const std::string home = Dir.path().toStdString();
    std::vector<std::string> env = {"HOME=" + home, "XDG_DOCUMENTS_DIR=" + home,
                                    "PATH=/usr/bin:/bin", "LC_ALL=C", "QT_QPA_PLATFORM=offscreen"};
    // The name keeps its '=', so a setting like "LANG=x" does not also remove "LANGUAGE=...". An
    // entry without '=' gives npos + 1, which is 0. The name is then empty, and every default
    // matches and is removed.
    for (const std::string& entry : setup.Env) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      env.push_back(entry);
    }
    std::vector<std::string> argv = {program};
    // setpriv switches to user nobody, group nogroup and no supplementary groups, then runs the
    // program. The program's path becomes an argument of setpriv, and the permission tests rely on
    // these ids.
    if (setup.AsNobody)
      argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers point into argv's and env's strings. Both vectors must stay unchanged until
    // execve. They are built before fork so that the child only makes system calls.
    std::vector<char*> argvPointers, envPointers;
    for (auto& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    for (auto& e : env) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);
    // Precedence for standard output: the pseudo terminal, then an explicit path, then the capture
    // file. StdoutPipe is checked separately in the child and overrides all three.
    const std::string stdoutTarget =
        !terminal.empty() ? terminal : !setup.StdoutPath.empty() ? setup.StdoutPath : out;
    const std::string stdinSource = setup.StdinPath.empty() ? in : setup.StdinPath;

    // Every string and pointer the child needs already exists. Between fork and execve the child
    // only calls open, dup2, close, execve and _exit.
    const pid_t pid = fork();
    if (pid == 0) {
      const int fdIn = open(stdinSource.c_str(), O_RDONLY);
      const int fdOut = setup.StdoutPipe ? outPipe[1]
                                         : open(stdoutTarget.c_str(),
                                                O_WRONLY | O_CREAT | (setup.StdoutAppend ? O_APPEND : O_TRUNC), 0600);
      const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // A redirection that cannot be opened ends the child with 127, the same status as a failed
      // execve. The test then sees status 127 instead of the program's own.
      if (fdIn < 0 || fdOut < 0 || fdErr < 0) _exit(127);
      dup2(fdIn, 0);
      dup2(fdOut, 1);
      dup2(fdErr, 2);
      // Without Fd3Pipe, descriptor 3 is closed, so the program cannot write through "/dev/fd/3"
      // into whatever the test process happens to have open there. Closing a descriptor that is
      // not open only fails, which does no harm.
      if (setup.Fd3Pipe) dup2(fd3Pipe[1], 3);
      else close(3);
      // Descriptor 0 is closed after the dup2 on purpose. This is how "standard input is closed"
      // is tested; the program finds no descriptor 0 at all.
      if (setup.StdinClosed) close(0);
      execve(argvPointers[0], argvPointers.data(), envPointers.data());
      _exit(127);
    }
    SRun run;
    // Wait at most a minute, draining the pipes meanwhile so that a large
    // output cannot stall the child.
    for (int* ends : {outPipe, fd3Pipe})
      if (ends[1] >= 0) {
        // The parent must drop its write ends, or read would never return 0 after the child exits.
        // Non-blocking reads let drain return at once when nothing is pending.
        close(ends[1]);
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
      }
    // Reads until read returns 0 (all writers closed) or -1 (EAGAIN on the non-blocking end:
    // nothing more for now). A descriptor of -1 means that pipe was not asked for and is skipped.
    auto drain = [](int fd, std::string& into) {
      char buffer[65536];
      for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
        into.append(buffer, static_cast<size_t>(got));
    };
    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls with WNOHANG every 2 ms. If the pipes were not drained, a child writing more than the
    // pipe holds would block in write and never exit.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      drain(outPipe[0], run.Out);
      drain(fd3Pipe[0], run.Fd3);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // On timeout the child is killed and reaped, so no zombie outlives the test. ADD_FAILURE lets
    // the test carry on, and Status stays -1 because the child did not exit normally.
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << program << " did not end within 60 s";
    }
    // A last drain after the child's end picks up bytes written just before it exited. The reads
    // now end at end of file, since no writer is left.
    drain(outPipe[0], run.Out);
    drain(fd3Pipe[0], run.Fd3);
    for (int fd : {outPipe[0], fd3Pipe[0], master})
      if (fd >= 0) close(fd);
    if (WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    // Out is read from the capture file only when output actually went there. For a terminal or
    // StdoutPath the bytes are elsewhere, and for a pipe they were drained above.
    if (!setup.StdoutPipe && stdoutTarget == out) run.Out = ReadFile(QString::fromStdString(out));
    run.Err = ReadFile(QString::fromStdString(err));
    // The capture file is removed so that folder listings in the tests show only what the program
    // itself left, besides stdin and stderr.
    QFile::remove(QString::fromStdString(out));
    return run;
  }

  // The text as zbarimg reads it from an image file: the raw bytes.
  std::string Zbar(const QString& image) {
    // --raw prints only the decoded data, without the symbol type, and -q silences progress.
    // zbarimg ends with a non-zero status when it finds no symbol, which the check below reports
    // together with its error output.
    const SRun run = Spawn("/usr/bin/zbarimg", {"--raw", "-q", "-Sbinary", image.toStdString()}, {});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  }
};

// The same symbol built in process, to compare the program's files with.
std::unique_ptr<TQRPattern> Encode(const std::u16string& text, int version, int level) {
  // The reference symbol uses code page 1252, as every run it is compared with passes --codepage
  // 1252. Levels 1 to 4 stand for L, M, Q and H, so 3 matches "-l q".
  auto pattern = std::make_unique<TQRPattern>();
  EXPECT_TRUE(pattern->SetCodePage(1252));
  EXPECT_EQ(pattern->CreateQRPattern(text, 0, version, level), QRResultOK);
  return pattern;
}

// The symbol in a PNG file as zxing-cpp reads it.
SDecoded Zxing(const QString& png) {
  // Greyscale gives one byte per pixel. The bytes are copied row by row because QImage pads each
  // scan line to a 32-bit boundary. A file QImage cannot load gives a default SDecoded.
  const QImage image = QImage(png).convertToFormat(QImage::Format_Grayscale8);
  std::vector<unsigned char> grey;
  for (int y = 0; y < image.height(); ++y)
    grey.insert(grey.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
  return image.isNull() ? SDecoded{} : DecodeGrey(grey.data(), image.width(), image.height());
}

// Uses lstat rather than stat, so a symbolic link reports itself rather than its target. That is
// how the tests see that links stay links.
struct stat Lstat(const QString& path) {
  struct stat info {};
  EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info;
}

// rfind with position 0 only matches at the start, so this tests whether the bytes begin with the
// eight-byte PNG signature.
bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0; }

// ---- Outputs ------------------------------------------------------------------------

TEST_F(Cli, EachOutputTypeToAFile) {
  auto pattern = Encode(u"Hello, world", 0, 3);
  std::string info;
  for (const QString& line : InformationLines(*pattern)) info += line.toStdString() + '\n';
  // Images are compared by their pixels after conversion to RGB32, not by their bytes. That way
  // the BMP and the PNG are both checked against the one in-process rendering. The "s.PNG" case
  // shows that an extension matches regardless of its case.
  struct SCase {
    std::vector<std::string> Args;
    const char* File;
    std::string Expected;  // empty for images
  } cases[] = {
      {{"-s", "3", "-o", Path("s.bmp").toStdString()}, "s.bmp", {}},
      {{"-s", "3", "-o", Path("s.PNG").toStdString()}, "s.PNG", {}},
      {{"-s", "3", "-o", Path("s.svg").toStdString()}, "s.svg", SymbolSvg(*pattern, 3).toStdString()},
      {{"-t", "matrix", "-o", Path("m.txt").toStdString()}, "m.txt", SymbolMatrixText(*pattern)},
      {{"-t", "info", "-o", Path("i.txt").toStdString()}, "i.txt", info},
      {{"-t", "utf8", "-o", Path("u.txt").toStdString()}, "u.txt", SymbolTerminalText(*pattern)},
      {{"-t", "ansi", "-o", Path("a").toStdString()}, "a", SymbolAnsiText(*pattern)},
  };
  // Scale 3 matches the "-s 3" of every image case, so the pixel comparison is exact.
  const QImage image = RenderSymbolImage(*pattern, 3).convertToFormat(QImage::Format_RGB32);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.File);
    std::vector<std::string> args = {"--codepage", "1252", "-l", "q", "Hello, world"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const SRun run = Run(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    if (c.Expected.empty()) {
      EXPECT_TRUE(QImage(Path(c.File)).convertToFormat(QImage::Format_RGB32) == image);
    } else {
      EXPECT_EQ(ReadFile(Path(c.File)), c.Expected);
    }
  }
  // To standard output: utf8 by default, and an image when the output is no terminal.
  SRun run = Run({"--codepage", "1252", "-l", "Q", "Hello, world"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, SymbolTerminalText(*pattern));
  for (const char* format : {"png", "bmp"}) {
    SCOPED_TRACE(format);
    run = Run({"--codepage", "1252", "-l", "Q", "-s", "3", "-t", format, "-o", "-", "Hello, world"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(QImage::fromData(QByteArray::fromStdString(run.Out), format)
                    .convertToFormat(QImage::Format_RGB32) == image);
  }
}

// Every image style option on the command line, each file read back by
// zbarimg (SVG through rsvg-convert) and its bytes equal to the render
// core's with the same style; the terminal drawings equal to the core's.
TEST_F(Cli, ImageStyleOptionsDecode) {
  // Each SSymbolImageStyle in the table reads as margin, dpi, foreground and background, with
  // colours as 0xRRGGBBAA. A six-digit option gets alpha FF, an absent --margin gives 4 and an
  // absent --dpi gives 0. Terminal cases use only the margin.
  const char* text = "https://example.org/cli?style=1";
  auto pattern = Encode(u"https://example.org/cli?style=1", 0, 2);
  struct SCase {
    const char* Name;
    std::vector<std::string> Args;
    const char* File;  // in the temporary folder; null for standard output
    SSymbolImageStyle Style;
    bool Inverted;
  } cases[] = {
      {"png margin 0", {"--margin", "0"}, "a.png", {0, 0, 0x000000FF, 0xFFFFFFFF}, false},
      {"png 600 dpi colours", {"--dpi", "600", "--foreground", "1a237e", "--background", "#FFF8E1"},
       "b.png", {4, 600, 0x1A237EFF, 0xFFF8E1FF}, false},
      {"png clear background", {"--margin", "1", "--background", "ffffff00"}, "c.png",
       {1, 0, 0x000000FF, 0xFFFFFF00}, false},
      {"bmp 300 dpi margin 10", {"--dpi=300", "--margin=10", "--foreground=800000"}, "d.bmp",
       {10, 300, 0x800000FF, 0xFFFFFFFF}, false},
      {"svg 254 dpi", {"--dpi", "254", "--margin", "2"}, "e.svg", {2, 254, 0x000000FF, 0xFFFFFFFF}, false},
      {"svg colours", {"--foreground", "003300cc", "--background", "eeffee"}, "f.svg",
       {4, 0, 0x003300CC, 0xEEFFEEFF}, false},
      {"utf8 margin 1", {"-t", "utf8", "--margin", "1"}, nullptr, {1, 0, 0, 0}, false},
      {"utf8i", {"-t", "utf8i"}, nullptr, {4, 0, 0, 0}, true},
      {"utf8i margin 0", {"-t", "UTF8I", "--margin=0"}, nullptr, {0, 0, 0, 0}, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"--codepage", "1252"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    // File cases add "-s 3" so the bytes match the core's rendering at scale 3. Terminal cases
    // write their drawing to standard output.
    if (c.File) args.insert(args.end(), {"-s", "3", "-o", Path(c.File).toStdString()});
    args.push_back(text);
    const SRun run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    if (!c.File) {
      EXPECT_EQ(run.Out, SymbolTerminalText(*pattern, c.Style.Margin, c.Inverted));
      continue;
    }
    const std::string file = ReadFile(Path(c.File));
    const std::string name(c.File);
    std::string expected, reason;
    // The expected bytes come from the render core with the same pattern, scale and style, picked
    // by the file's extension.
    if (name.ends_with(".png")) {
      ASSERT_TRUE(SymbolPngFile(*pattern, 3, expected, reason, c.Style)) << reason;
    } else if (name.ends_with(".bmp")) {
      ASSERT_TRUE(SymbolBmpFile(*pattern, 3, expected, reason, c.Style)) << reason;
    } else {
      expected = SymbolSvgText(*pattern, 3, c.Style);
    }
    EXPECT_EQ(file, expected);
    QString image = Path(c.File);
    if (name.ends_with(".svg")) {
      // rsvg-convert draws the SVG at 96 dpi, with a white backdrop and
      // four modules of white around it so that a narrow quiet zone reads.
      image = Path("svg.png");
      const SRun rsvg = Spawn("/usr/bin/rsvg-convert",
                              {"-z", "3", "-b", "white", "-o", image.toStdString(),
                               Path(c.File).toStdString()}, {});
      ASSERT_EQ(rsvg.Status, 0) << rsvg.Err;
    }
    // A margin under four modules fails to read, and so does a transparent background. Drawing
    // onto opaque white fixes both: transparent pixels composite to white. For example, with 25
    // modules, margin 1 and a width of 81 pixels, pixelsPerModule is 81 / 27 = 3 and pad is 3 × 3
    // = 9 pixels a side.
    if (c.Style.Margin < 4 || (c.Style.Background & 0xFF) != 0xFF) {
      // A quiet zone under four modules does not read: lay the image on
      // white with the missing modules around it.
      QImage bare(image);
      ASSERT_FALSE(bare.isNull());
      const int pixelsPerModule = bare.width() / (SymbolModuleCount(*pattern) + 2 * c.Style.Margin);
      const int pad = (4 - std::min(c.Style.Margin, 4)) * pixelsPerModule;
      QImage padded(bare.width() + 2 * pad, bare.height() + 2 * pad, QImage::Format_RGB32);
      padded.fill(Qt::white);
      QPainter painter(&padded);
      painter.drawImage(pad, pad, bare);
      painter.end();
      image = Path("padded.png");
      ASSERT_TRUE(padded.save(image));
    }
    EXPECT_EQ(Zbar(image), text);
  }
}

// The default scale is 4 and the default margin is 4 modules a side. That makes (177 + 8) × 4 =
// 740 pixels.
TEST_F(Cli, ZbarReadsAFullVersion40SymbolFromEitherImageFile) {
  // The largest byte-mode symbol at level L: 2953 letters in version 40.
  const std::string text(2953, 'q');
  for (const char* name : {"v40.png", "v40.bmp"}) {
    SCOPED_TRACE(name);
    const SRun run = Run({"--codepage", "1252", "-l", "L", "-o", Path(name).toStdString(), text});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(QImage(Path(name)).width(), (177 + 8) * 4);
    EXPECT_EQ(Zbar(Path(name)), text);
  }
}

// With --eci off the symbol carries no character set designator. zbarimg then returns the code
// page bytes unconverted, so Expected is written in the code page, not in UTF-8.
TEST_F(Cli, ZbarReadsTheExactCodePageBytes) {
  struct SCase {
    const char* CodePage;
    const char* Text;      // UTF-8
    const char* Expected;  // bytes in the code page
  } cases[] = {
      {"1252", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "Gr\xFC\xDF" "e \x80"},
      // 日本語テキスト in Shift JIS.
      {"932", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
       "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.CodePage);
    const QString png = Path("symbol.png");
    const SRun run = Run({"--codepage", c.CodePage, "--eci", "off", "-o", png.toStdString(), c.Text});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Zbar(png), c.Expected);
  }
  // With --codepage system the locale decides: Japanese gives Shift JIS.
  const QString png = Path("locale.png");
  const SRun run = Run({"--codepage", "system", "--eci", "off", "-o", png.toStdString(), cases[1].Text},
                       WithEnv("LC_ALL=ja_JP.UTF-8"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), cases[1].Expected);
}

TEST_F(Cli, StandardInputAndTextsThatLookLikeOptions) {
  const QString png = Path("in.png");
  // One final CR LF is removed, an inner one and the line break before it stay.
  SRun run = Run({"--codepage", "1252", "-o", png.toStdString()}, WithInput("line 1\r\nline 2\n\r\n"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "line 1\r\nline 2\n");
  // "-" as the text reads standard input, and its final "\n" is dropped.
  run = Run({"--codepage", "1252", "-o", png.toStdString(), "-"}, WithInput("HELLO\n"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "HELLO");
  run = Run({"--codepage", "1252", "-o", png.toStdString(), "--", "-v --help"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "-v --help");
}

// ---- Batches ------------------------------------------------------------------------

// One process writes a file a line; a line that fails is said with its number,
// the others are still written, and the exit status is the first failure's.
TEST_F(Cli, BatchWritesEveryGoodLineAndNamesTheBadOnes) {
  const std::string digits(7090, '7');  // more digits than any symbol holds
  ASSERT_TRUE(QDir(Dir.path()).mkpath("out"));
  const std::string list = "first\n\n\xFF\ncaf\xC3\xA9\nHELLO WORLD\r\n" + digits + "\nlast";
  QFile input(Path("list.txt"));
  ASSERT_TRUE(input.open(QIODevice::WriteOnly));
  input.write(list.data(), static_cast<qint64>(list.size()));
  input.close();
  const SRun run = Run({"--codepage", "1252", "--batch", Path("list.txt").toStdString(), "-o",
                        Path("out/sym-%03n.png").toStdString()});
  EXPECT_EQ(run.Status, 65);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("squarewise-cli: line 3: the text is not valid UTF-8"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("squarewise-cli: line 6: the text is too long for any QR Code version"),
            std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("squarewise-cli: 2 of 6 lines not written\n"), std::string::npos) << run.Err;
  const std::pair<const char*, std::string> written[] = {
      {"sym-001.png", "first"}, {"sym-004.png", "caf\xE9"}, {"sym-005.png", "HELLO WORLD"},
      {"sym-007.png", "last"}};
  for (const auto& [name, text] : written) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Zbar(Path("out/") + name), text);
  }
  // Exactly four files confirms that the failed lines left nothing behind, not even an empty file.
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), 4);
}

// In the patterns, %n is the line number, %2n pads it to two digits and %% is a literal percent
// sign. A pattern without an extension relies on -t for its type.
TEST_F(Cli, BatchFromStandardInputInEveryType) {
  struct SCase {
    std::vector<std::string> Options;
    const char* Pattern;
    const char* Files[2];  // the files of lines 1 and 2
    const char* Type;
  } cases[] = {
      {{}, "p-%n.png", {"p-1.png", "p-2.png"}, "png"},
      {{"-l", "h"}, "b-%2n.BMP", {"b-01.BMP", "b-02.BMP"}, "bmp"},
      {{}, "s-%n-100%%.svg", {"s-1-100%.svg", "s-2-100%.svg"}, "svg"},
      {{"-t", "matrix"}, "m%n", {"m1", "m2"}, "matrix"},
      {{"--margin", "1", "--dpi", "300", "--foreground", "#102030"}, "c%n.png", {"c1.png", "c2.png"}, "png"},
      {{"-t", "utf8i", "--margin", "2"}, "t%n", {"t1", "t2"}, "utf8i"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Pattern);
    std::vector<std::string> args = {"--codepage", "1252", "--batch", "-", "-o", Path(c.Pattern).toStdString()};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const SRun run = Run(args, WithInput("one\ntwo\n"));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // Each file is what the one-text form writes for its line.
    const char* texts[] = {"one", "two"};
    for (int k = 0; k < 2; ++k) {
      // The single run writes a file with no extension, so "-t" with the case's type is needed to
      // produce the same kind of output.
      std::vector<std::string> single = {"--codepage", "1252", "-t", c.Type, "-o", Path("single").toStdString()};
      single.insert(single.end(), c.Options.begin(), c.Options.end());
      single.push_back(texts[k]);
      ASSERT_EQ(Run(single).Status, 0);
      const std::string batchFile = ReadFile(Path(c.Files[k]));
      // ReadFile gives "" for a missing file. Without this check, two missing files would compare
      // as equal.
      EXPECT_FALSE(batchFile.empty()) << c.Files[k];
      EXPECT_EQ(batchFile, ReadFile(Path("single"))) << c.Files[k];
    }
  }
  // A batch file that cannot be read.
  const SRun run = Run({"--batch", Path("missing.txt").toStdString(), "-o", Path("%n.png").toStdString()});
  // A batch file that cannot be opened gives 66, the status also used when standard input cannot
  // be read.
  EXPECT_EQ(run.Status, 66);
  EXPECT_NE(run.Err.find("cannot read the batch file"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("no such file or directory"), std::string::npos) << run.Err;
}

TEST_F(Cli, HelpAndVersion) {
  SRun run = Run({"-h"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out.rfind("Usage: squarewise-cli [options] [TEXT]\n", 0), 0u);
  EXPECT_EQ(run.Err, "");
  run = Run({"-V"});
  EXPECT_EQ(run.Status, 0);
  // The string literal is joined with SQUAREWISE_VERSION_STRING, which the build defines, so the
  // program and the test share one version.
  EXPECT_EQ(run.Out, "squarewise-cli " SQUAREWISE_VERSION_STRING "\n");
}

// ---- Refusals ------------------------------------------------------------------------

struct SFailure {
  // Message only needs to occur somewhere in standard error. Some entries hold a whole line,
  // ending in "\n", to pin its exact wording.
  const char* Name;
  std::vector<std::string> Args;  // "@" stands for the temporary folder
  std::string Input;
  int Status;
  const char* Message;  // part of standard error
  // A folder is made under this name so that it stands where the program wants to write its file.
  const char* Folder = nullptr;  // made in the temporary folder before the run
};

// Lets gtest print a case by its Name instead of dumping its fields when an assertion fails.
void PrintTo(const SFailure& c, std::ostream* os) { *os << c.Name; }

class CliFailure : public Cli, public testing::WithParamInterface<SFailure> {};

// Runs each SFailure with code page 1252 put first. The case's own "--codepage" comes later, and
// the checks expect it to take effect.
TEST_P(CliFailure, ExitStatusAndMessageAndNoFile) {
  const SFailure& c = GetParam();
  if (c.Folder) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir(c.Folder));
  }
  std::vector<std::string> args = {"--codepage", "1252"};
  for (std::string arg : c.Args) {
    // Only the first '@' of an argument is replaced. Every table entry has at most one.
    if (const size_t at = arg.find('@'); at != std::string::npos)
      arg.replace(at, 1, Dir.path().toStdString());
    args.push_back(arg);
  }
  const SRun run = Run(args, WithInput(c.Input));
  // The statuses in the table match the sysexits.h values: 64 usage, 65 data, 66 no input, 69
  // unavailable and 74 I/O. The statuses 1 and 2 are given to texts that fit no version or not the
  // version asked for.
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(run.Err.rfind("squarewise-cli: ", 0), 0u) << run.Err;
  // Worked numbers for the table. TooLong: 3000 bytes × 8 + 4 mode + 16 count = 24020 bits.
  // OneDigitTooMany: 7090 digits make 2363 groups × 10 + 4 for the last digit + 4 + 14 = 23652
  // bits. VersionTooSmall: 100 digits give 330 + 4 + 4 + 10 = 348 bits; version 2 at M holds 224
  // and version 3 holds 352.
  EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
  // Nothing but the child's own redirections is left in the folder, no
  // hidden temporary either.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"stderr", "stdin"}));
}

// The lambda names each instance after Name, so names must be unique and made of letters, digits
// and underscores. Scale bounds: version 1 with margin 4 is 29 modules, and 32767 / 29 gives 1129.
// Version 3 is 37 modules, so 37 × 1000 = 37000 and 32767 / 37 gives 885. Margin 10 on version 1
// is 41 modules, and 32767 / 41 gives 799.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    testing::Values(
        SFailure{"TooLong", {"-l", "H", "-o", "@/x.png"}, std::string(3000, 'a'), 1,
                 "too long for any QR Code version at level H (3000 bytes in code page 1252; its shortest bit "
                 "stream takes 24020 bits, and version 40 holds 10208 at this level)"},
        SFailure{"VersionTooSmall", {"-v", "1", "-o", "@/x.png", std::string(100, '7')}, "", 2,
                 "does not fit QR Code version 1 at level M; it needs version 3"},
        SFailure{"UnknownOption", {"--colour", "x"}, "", 64, "unknown option '--colour'"},
        SFailure{"BadLevel", {"-l", "X", "x"}, "", 64, "bad level 'X'"},
        SFailure{"BadVersion", {"-v", "41", "x"}, "", 64, "bad QR Code version '41'"},
        SFailure{"BadScale", {"-s", "1130", "-o", "@/x.png", "x"}, "", 64, "use 1 to 1129"},
        // A scale is checked against the symbol it is for.
        SFailure{"ScaleTooLargeForTheSymbol", {"-s", "1000", "-o", "@/x.png", std::string(100, '7')}, "", 64,
                 "squarewise-cli: scale 1000 would make the image of this version 3 symbol 37000 pixels a side, "
                 "more than 32767; use -s 1 to 885 for it\n"},
        SFailure{"ScaleOnTerminalText", {"-s", "9", "-t", "matrix", "x"}, "", 64,
                 "option '-s' does not apply to output type matrix; it applies to bmp, png and svg"},
        SFailure{"NoExtension", {"-o", "@/label", "x"}, "", 64, "/label' has no file type; name the file .bmp"},
        // An empty text, most often a shell variable that was not set.
        SFailure{"EmptyText", {"-o", "@/e.png", ""}, "", 65,
                 "squarewise-cli: the text is empty; give a text, or --allow-empty for a symbol of nothing\n"},
        SFailure{"EmptyInput", {"-o", "@/e.png"}, "\n", 65, "the text is empty (standard input held no text)"},
        SFailure{"BadCodePage", {"--codepage", "437", "x"}, "", 64, "code page '437'"},
        SFailure{"Overlong", {"-o", "@/x.png"}, "ab\xC0\xAF", 65,
                 "not valid UTF-8: overlong encoding at byte offset 2"},
        SFailure{"Surrogate", {"-o", "@/x.png", "x\xED\xB0\x80"}, "", 65,
                 "encoded surrogate at byte offset 1"},
        SFailure{"NoFolder", {"-o", "@/missing/x.png", "x"}, "", 74,
                 "/missing/x.png': no such file or directory\n"},
        SFailure{"NoFolderText", {"-t", "svg", "-o", "@/missing/x", "x"}, "", 74,
                 "/missing/x': no such file or directory\n"},
        SFailure{"FolderInTheWay", {"-o", "@/x.png", "x"}, "", 74, "/x.png': is a folder\n", "x.png"},
        SFailure{"FolderWithSlash", {"-t", "svg", "-o", "@/x.svg/", "x"}, "", 74,
                 "/x.svg/': is a folder\n", "x.svg"},
        // A device is written in place, never replaced.
        SFailure{"FullDevice", {"-t", "png", "-o", "/dev/full", "x"}, "", 74,
                 "squarewise-cli: cannot write '/dev/full': no space left on device\n"},
        // An extension that names no type.
        SFailure{"UnknownExtension", {"-o", "@/x.jpg", "x"}, "", 64,
                 "unknown file type '.jpg' of output '"},
        SFailure{"TextExtension", {"-o", "@/x.png.txt", "x"}, "", 64, "unknown file type '.txt'"},
        // Characters the code page lacks: the first one, where it is, and
        // the code pages that have it.
        SFailure{"NotInCodePage", {"-o", "@/x.png", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"}, "", 65,
                 "squarewise-cli: code page 1252 (Western European) lacks 5 characters of the text: U+3053 "
                 "'\xE3\x81\x93' (character 1), U+3093 '\xE3\x82\x93' (character 2), U+306B '\xE3\x81\xAB' "
                 "(character 3) and 2 more; choose a code page that has them all with --codepage 932 (or "
                 "936, 949, utf-8), or give --replace "
                 "to send \"?\" in place of each missing character\n"},
        // The hint names code pages that hold every character of the text.
        SFailure{"CodePageHintForAllCharacters", {"--codepage", "1252", "-o", "@/x.png", "\xC5\x81\xC3\xB3" "d\xC5\xBA, Dvo\xC5\x99\xC3\xA1k"}, "", 65,
                 "code page 1252 (Western European) lacks 3 characters of the text: U+0141 '\xC5\x81' (character "
                 "1), U+017A '\xC5\xBA' (character 4), U+0159 '\xC5\x99' (character 10); choose a code page that "
                 "has them all with --codepage 1250 (or utf-8), or give --replace"},
        SFailure{"EmojiNotInShiftJis", {"--codepage", "cp932", "-o", "@/x.png", "\xE6\x97\xA5\xF0\x9F\x98\x80"}, "", 65,
                 "code page 932 (Japanese, Shift JIS) has no U+1F600 '\xF0\x9F\x98\x80' (character 2 "
                 "of the text); choose a code page that has it with --codepage utf-8, or give --replace"},
        SFailure{"NotInCodePageOnLine2", {"-o", "@/x.png"}, "line 1\nab\xE2\x82\xAC\xE3\x81\x93\n", 65,
                 "has no U+3053 '\xE3\x81\x93' (character 11 of the text, line 2 column 4)"},
        SFailure{"ByteOrderMarkInArgument", {"-o", "@/x.png", "\xEF\xBB\xBFx"}, "", 65,
                 "has no U+FEFF (character 1 of the text)"},
        // Input beyond any symbol is refused as soon as that is clear.
        SFailure{"InputFarTooLong", {"-o", "@/x.png"}, std::string(4 * 7089 + 6, '1'), 1,
                 "squarewise-cli: the text is too long for any QR Code version at level M (more than "
                 "7089 bytes in code page 1252)\n"},
        SFailure{"OneDigitTooMany", {"-l", "L", "-o", "@/x.png"}, std::string(7090, '1') + "\n", 1,
                 "too long for any QR Code version at level L (7090 bytes in code page 1252; its shortest bit "
                 "stream takes 23652 bits, and version 40 holds 23648 at this level)"},
        // Image style options refused before anything is written.
        SFailure{"DpiForTerminal", {"--dpi", "300", "x"}, "", 64,
                 "option '--dpi' does not apply to output type utf8; it applies to bmp, png and svg\n"},
        SFailure{"MarginForMatrix", {"--margin", "0", "-t", "matrix", "-o", "@/m.txt", "x"}, "", 64,
                 "option '--margin' does not apply to output type matrix"},
        SFailure{"TransparentBmp", {"--background", "FFFFFF00", "-o", "@/x.bmp", "x"}, "", 64,
                 "gives a transparent colour, which a BMP file cannot hold; give an opaque colour "
                 "(RRGGBB), or write PNG or SVG\n"},
        SFailure{"BadColour", {"--foreground", "black", "-o", "@/x.png", "x"}, "", 64,
                 "bad colour 'black' for '--foreground'; use RRGGBB or RRGGBBAA"},
        SFailure{"ScaleTooLargeForTheMargin", {"--margin", "10", "-s", "800", "-o", "@/x.png", "x"}, "", 64,
                 "use 1 to 799 pixels per module with a margin of 10 modules"},
        SFailure{"OptionThatLooksLikeAText", {"-hello"}, "", 64,
                 "unknown option '-e' in '-hello' (see --help); to encode a text that begins with "
                 "'-', put it after '--' (squarewise-cli -- '-hello')\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Cli, StandardOutputThatCannotBeWritten) {
  // With /dev/full as standard output every write fails with ENOSPC. The program reports it as an
  // I/O error, 74.
  const SRun run = Run({"--codepage", "1252", "-t", "matrix", "x"}, WithStdoutPath("/dev/full"));
  EXPECT_EQ(run.Status, 74);
  EXPECT_EQ(run.Err, "squarewise-cli: cannot write to standard output: no space left on device\n");
}

TEST_F(Cli, NoImageOnATerminal) {
  for (const char* type : {"bmp", "png"}) {
    // The pseudo terminal makes the standard output a terminal, so the program refuses images
    // there with a usage status and writes no bytes.
    const SRun run = Run({"--codepage", "1252", "-t", type, "x"}, WithStdoutTerminal());
    EXPECT_EQ(run.Status, 64);
    EXPECT_NE(run.Err.find(std::string("refusing to write a ") + type + " image to a terminal"),
              std::string::npos)
        << run.Err;
  }
  // Text types go to a terminal as usual.
  EXPECT_EQ(Run({"--codepage", "1252", "x"}, WithStdoutTerminal()).Status, 0);
}

// ---- Text fidelity ---------------------------------------------------------------------

// What reaches the symbol, read back by zbarimg: standard input without its
// byte order mark, "-" after "--", explicit replacements, UTF-8 bytes.
TEST_F(Cli, TheSymbolHoldsTheTextAsGiven) {
  // The 7089 digits are the most any symbol holds. The case adds a byte order mark and CR LF,
  // seven bytes in all, to show that the program's bound on the input length leaves room for them.
  const std::string digits(7089, '7');
  struct SCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input;
    std::string Expected;  // the symbol's bytes
    std::string Err;       // standard error, whole
  } cases[] = {
      {"byte order mark on standard input", {}, "\xEF\xBB\xBFHELLO\r\n", "HELLO", ""},
      {"'-' before '--' reads standard input", {"-", "--"}, "STDIN\n", "STDIN", ""},
      {"'-' after '--' is the text", {"--", "-"}, "STDIN\n", "-", ""},
      {"replaced on request", {"--replace", "\xE3\x81\x93\xE3\x82\x93x\xF0\x9F\x98\x80"}, "", "??x?",
       "squarewise-cli: 3 characters not in code page 1252 (Western European) sent as \"?\"\n"},
      {"one replaced", {"--replace", "caf\xC3\xA9 \xE2\x98\x95"}, "", "caf\xE9 ?",
       "squarewise-cli: 1 character not in code page 1252 (Western European) sent as \"?\"\n"},
      {"UTF-8 by name", {"--codepage", "utf-8", "\xE6\x97\xA5\xF0\x9F\x98\x80"}, "",
       "\xE6\x97\xA5\xF0\x9F\x98\x80", ""},
      {"Shift JIS by name", {"--codepage", "shift_jis", "--eci", "off", "\xE6\x97\xA5"}, "", "\x93\xFA", ""},
      // The largest text of any symbol passes the input bound with room.
      {"7089 digits with a mark and CR LF", {"-l", "L"}, "\xEF\xBB\xBF" + digits + "\r\n", digits, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString png = Path("symbol.png");
    // The old symbol is removed first, so a case whose run writes nothing cannot be checked
    // against the previous case's file.
    QFile::remove(png);
    std::vector<std::string> args = {"--codepage", "1252", "-o", png.toStdString()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const SRun run = Run(args, WithInput(c.Input));
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Err is compared whole. A case expects either no output on standard error at all, or exactly
    // the one replacement notice.
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(Zbar(png), c.Expected);
  }
}

TEST_F(Cli, InfoSaysHowManyCharactersWereReplaced) {
  // In code page 1251 "Да" exists, while the two Kanji do not and become "?". That gives the count
  // 2 on the info line and in the notice.
  SRun run = Run({"--codepage", "1251", "--replace", "-t", "info", "\xD0\x94\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nBest mask ID : "), std::string::npos) << run.Out;
  EXPECT_TRUE(run.Out.ends_with("\nReplaced by ? : 2 characters not in code page 1251\n")) << run.Out;
  EXPECT_EQ(run.Err, "squarewise-cli: 2 characters not in code page 1251 (Cyrillic) sent as \"?\"\n");
  // Nothing replaced: the information window's lines alone.
  run = Run({"--codepage", "1251", "-t", "info", "\xD0\x94\xD0\xB0"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("Replaced"), std::string::npos);
}

// Japanese, Cyrillic and emoji texts sent as UTF-8, at every level, read
// back byte for byte by zbarimg and by zxing-cpp; and the replacement case.
TEST_F(Cli, Utf8TextsRoundTripThroughZbarAndZxing) {
  struct SCase {
    const char* Name;
    const char* CodePage;
    std::string Text;
    std::string Bytes;
  } cases[] = {
      {"Japanese", "65001", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE4\xB8\x96\xE7\x95\x8C", ""},
      {"Cyrillic", "utf-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80", ""},
      {"emoji", "utf8", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89 ok \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", ""},
      {"replaced", "1252", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xE9 ?"},
  };
  for (const SCase& c : cases) {
    for (const char* level : {"L", "M", "Q", "H"}) {
      SCOPED_TRACE(std::string(c.Name) + " at level " + level);
      const QString png = Path("utf8.png");
      QFile::remove(png);
      // Code pages 65001, "utf-8" and "utf8" all name UTF-8. --replace is given in every case but
      // only changes the last one. The level letters are compared as strings with the decoder's
      // ECLevel.
      const SRun run = Run({"--codepage", c.CodePage, "--replace", "-l", level, "-o", png.toStdString(), c.Text});
      ASSERT_EQ(run.Status, 0) << run.Err;
      const std::string expected = c.Bytes.empty() ? c.Text : c.Bytes;
      EXPECT_EQ(Zbar(png), expected);
      const SDecoded decoded = Zxing(png);
      ASSERT_TRUE(decoded.Ok);
      EXPECT_EQ(decoded.Bytes, expected);
      EXPECT_EQ(decoded.ECLevel, level);
    }
  }
}

// ---- Input that cannot be read ---------------------------------------------------------

TEST_F(Cli, InputThatCannotBeRead) {
  // Opening a folder read-only succeeds, so the child really gets a folder as standard input.
  // Reading from it then fails, which the program reports with status 66.
  SRunSetup folder;
  folder.StdinPath = Dir.path().toStdString();
  SRunSetup closed;
  closed.StdinClosed = true;
  struct SCase {
    const char* Name;
    SRunSetup Setup;
    const char* Err;
  } cases[] = {
      {"folder", folder, "squarewise-cli: cannot read the input: standard input is a folder\n"},
      {"closed", closed, "squarewise-cli: cannot read the input: standard input is closed\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const SRun run = Run({"--codepage", "1252", "-o", Path("x.png").toStdString()}, c.Setup);
    EXPECT_EQ(run.Status, 66);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_FALSE(QFileInfo::exists(Path("x.png")));
  }
  // With a text argument standard input is never read.
  EXPECT_EQ(Run({"--codepage", "1252", "-o", Path("x.png").toStdString(), "x"}, closed).Status, 0);
}

// ---- Outputs on disk, pipes and devices ------------------------------------------------

// One command line and what it leaves: the setup makes the objects in the
// temporary folder, the check looks at them afterwards.
struct SOutputCase {
  // Setup runs after Dir has been switched to the case's own folder, so Path() inside it names
  // files there. Check runs after the program and sees the same folder.
  const char* Name;
  std::function<void(Cli&)> Setup;
  std::vector<std::string> Args;  // "@" stands for the temporary folder
  // A "@" in StdoutPath or StdinPath is replaced by the case folder as well.
  SRunSetup Run;
  int Status;
  std::string Err;                // part of standard error; empty for none at all
  std::function<void(Cli&, const SRun&)> Check;
};

class CliOutput : public Cli {
public:
  // Each case gets its own folder, so files from one case cannot affect the next. After the second
  // swap caseDir holds the case folder and deletes it at the end of the iteration. A failing
  // ASSERT inside Setup or Check only leaves that callback, so the swap back still happens.
  void RunCases(const std::vector<SOutputCase>& cases) {
    for (const SOutputCase& c : cases) {
      SCOPED_TRACE(c.Name);
      QTemporaryDir caseDir;
      ASSERT_TRUE(caseDir.isValid());
      std::swap(Dir, caseDir);  // each case in a fresh folder
      if (c.Setup) c.Setup(*this);
      std::vector<std::string> args = {"--codepage", "1252"};
      for (std::string arg : c.Args) {
        if (const size_t at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, Dir.path().toStdString());
        args.push_back(arg);
      }
      SRunSetup setup = c.Run;
      for (std::string* path : {&setup.StdoutPath, &setup.StdinPath})
        if (const size_t at = path->find('@'); at != std::string::npos) path->replace(at, 1, Dir.path().toStdString());
      const SRun run = Run(args, setup);
      EXPECT_EQ(run.Status, c.Status) << run.Err;
      // An empty Err demands a silent standard error; otherwise the text only needs to occur in
      // it.
      if (c.Err.empty()) EXPECT_EQ(run.Err, "");
      else EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
      if (c.Check) c.Check(*this, run);
      std::swap(Dir, caseDir);
    }
  }
  // The folder's entries, hidden ones too, without the runner's own files.
  QStringList Entries(const QString& folder = {}) {
    QStringList names = QDir(folder.isEmpty() ? Dir.path() : folder)
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll("stdin");
    names.removeAll("stderr");
    return names;
  }
  // QFile creates the file with a mode shaped by the umask, so the chmod sets the mode a case
  // starts from explicitly. An ASSERT here only leaves Write, and the case then runs on.
  void Write(const char* name, const char* data, mode_t mode = 0644) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    ASSERT_EQ(chmod(QFile::encodeName(Path(name)).constData(), mode), 0);
  }
};

TEST_F(CliOutput, FilesLinksPipesAndDevices) {
  SRunSetup pipe;
  pipe.StdoutPipe = true;
  SRunSetup fd3;
  fd3.Fd3Pipe = true;
  SRunSetup append;
  append.StdoutPath = "@/log.txt";
  append.StdoutAppend = true;
  auto decodesX = [](const QString& png) { return Zxing(png).Bytes == "x"; };
  std::vector<SOutputCase> cases = {
      {"new file", {}, {"-o", "@/x.png", "x"}, {}, 0, "",
       [&](Cli& t, const SRun&) {
         EXPECT_TRUE(decodesX(t.Path("x.png")));
         const mode_t mask = umask(022);
         umask(mask);
         EXPECT_EQ(Lstat(t.Path("x.png")).st_mode & 07777, 0666u & ~mask);
       }},
      {"existing file replaced whole, keeping its mode",
       [](Cli& t) { static_cast<CliOutput&>(t).Write("x.png", "old", 0604); }, {"-o", "@/x.png", "x"}, {}, 0, "",
       [&](Cli& t, const SRun&) {
         EXPECT_TRUE(decodesX(t.Path("x.png")));
         EXPECT_EQ(Lstat(t.Path("x.png")).st_mode & 07777, 0604u);
         EXPECT_EQ(static_cast<CliOutput&>(t).Entries(), QStringList{"x.png"});
       }},
      {"link followed, its target replaced",
       [](Cli& t) {
         static_cast<CliOutput&>(t).Write("real.png", "old");
         ASSERT_EQ(symlink("real.png", QFile::encodeName(t.Path("link.png")).constData()), 0);
       },
       {"-o", "@/link.png", "x"}, {}, 0, "",
       [&](Cli& t, const SRun&) {
         EXPECT_TRUE(S_ISLNK(Lstat(t.Path("link.png")).st_mode));
         EXPECT_TRUE(decodesX(t.Path("real.png")));
       }},
      {"dangling link creates its target",
       [](Cli& t) { ASSERT_EQ(symlink("made.png", QFile::encodeName(t.Path("link.png")).constData()), 0); },
       {"-o", "@/link.png", "x"}, {}, 0, "",
       [&](Cli& t, const SRun&) {
         EXPECT_TRUE(S_ISLNK(Lstat(t.Path("link.png")).st_mode));
         EXPECT_TRUE(decodesX(t.Path("made.png")));
       }},
      {"link loop",
       [](Cli& t) {
         ASSERT_EQ(symlink("b.png", QFile::encodeName(t.Path("a.png")).constData()), 0);
         ASSERT_EQ(symlink("a.png", QFile::encodeName(t.Path("b.png")).constData()), 0);
       },
       {"-o", "@/a.png", "x"}, {}, 74, "a.png': too many levels of symbolic links\n",
       [](Cli& t, const SRun&) { EXPECT_EQ(static_cast<CliOutput&>(t).Entries(), (QStringList{"a.png", "b.png"})); }},
      {"named pipe written through",
       [](Cli& t) { ASSERT_EQ(mkfifo(QFile::encodeName(t.Path("q.png")).constData(), 0600), 0); },
       // The program writes the pipe while a reader copies it into a file.
       {"-o", "@/q.png", "x"}, {}, 0, "",
       [&](Cli& t, const SRun&) {
         EXPECT_TRUE(S_ISFIFO(Lstat(t.Path("q.png")).st_mode));
         EXPECT_TRUE(decodesX(t.Path("copy.png")));
       }},
      {"/dev/null", {}, {"-t", "png", "-o", "/dev/null", "x"}, {}, 0, "",
       [](Cli&, const SRun&) {
         struct stat info {};
         ASSERT_EQ(stat("/dev/null", &info), 0);
         EXPECT_TRUE(S_ISCHR(info.st_mode));
       }},
      {"/dev/stdout into a pipe", {}, {"-t", "png", "-o", "/dev/stdout", "x"}, pipe, 0, "",
       [](Cli&, const SRun& run) { EXPECT_TRUE(IsPng(run.Out)); }},
      {"/proc/self/fd/1 into a pipe", {}, {"-t", "matrix", "-o", "/proc/self/fd/1", "x"}, pipe, 0, "",
       [](Cli&, const SRun& run) { EXPECT_EQ(run.Out.find_first_not_of("01\n"), std::string::npos); }},
      {"/dev/fd/3 as >(cmd) gives it", {}, {"-t", "png", "-o", "/dev/fd/3", "x"}, fd3, 0, "",
       [](Cli&, const SRun& run) {
         EXPECT_TRUE(IsPng(run.Fd3));
         EXPECT_EQ(run.Out, "");
       }},
      {"/dev/stdout appending to a file keeps what it held",
       [](Cli& t) { static_cast<CliOutput&>(t).Write("log.txt", "before\n"); },
       {"-t", "matrix", "-o", "/dev/stdout", "x"}, append, 0, "",
       [](Cli& t, const SRun&) {
         const std::string log = ReadFile(t.Path("log.txt"));
         EXPECT_EQ(log.rfind("before\n1111111", 0), 0u) << log;
       }},
      {"socket refused and kept",
       [](Cli& t) {
         const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address {};
         address.sun_family = AF_UNIX;
         const std::string path = t.Path("s.png").toStdString();
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
         ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(listener);  // the socket file stays
       },
       {"-o", "@/s.png", "x"}, {}, 74, "s.png': no such device or address\n",
       [](Cli& t, const SRun&) { EXPECT_TRUE(S_ISSOCK(Lstat(t.Path("s.png")).st_mode)); }},
      {"unknown extension writes nothing", {}, {"-o", "@/x.jpg", "x"}, {}, 64, "unknown file type '.jpg'",
       [](Cli& t, const SRun&) { EXPECT_TRUE(static_cast<CliOutput&>(t).Entries().isEmpty()); }},
      {"unknown extension with -t", {}, {"-t", "png", "-o", "@/x.jpg", "x"}, {}, 0, "",
       [&](Cli& t, const SRun&) { EXPECT_TRUE(decodesX(t.Path("x.jpg"))); }},
  };
  // The named pipe's reader: a shell copying it into copy.png while the case runs.
  static pid_t reader = -1;
  for (SOutputCase& c : cases) {
    // The case is picked by its Name, so this string must stay equal to that case's name.
    if (std::string(c.Name) != "named pipe written through") continue;
    const auto setup = c.Setup;
    c.Setup = [setup](Cli& t) {
      setup(t);
      // The paths are passed as $0 and $1 after the script rather than being quoted into it. The
      // shell's open of the pipe waits until the program opens it for writing, and cat copies
      // until the program closes it.
      const std::string script = "exec cat \"$0\" > \"$1\"";
      reader = fork();
      if (reader == 0) {
        execl("/bin/sh", "sh", "-c", script.c_str(), QFile::encodeName(t.Path("q.png")).constData(),
              QFile::encodeName(t.Path("copy.png")).constData(), static_cast<char*>(nullptr));
        _exit(127);
      }
    };
    const auto check = c.Check;
    c.Check = [check](Cli& t, const SRun& run) {
      int status = 0;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      pid_t done = 0;
      // copy.png is complete only once cat has exited. On timeout the reader is killed and reaped,
      // and the ASSERT below skips the original check.
      while ((done = waitpid(reader, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (done == 0) {
        kill(reader, SIGKILL);
        waitpid(reader, &status, 0);
      }
      ASSERT_GT(done, 0) << "the pipe's reader did not end within 30 s";
      check(t, run);
    };
  }
  RunCases(cases);
}

// Permissions, with the program run as the user nobody: a folder that may
// not be written holding a file that may is written over in place; a file
// that may not be written is never replaced.
TEST_F(CliOutput, PermissionsAsAnUnprivilegedUser) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root (to make the files) and the user nobody";
  // The ids are copied out now because getpwnam returns static storage that a later lookup may
  // overwrite. The lambdas capture these copies.
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  SRunSetup asNobody;
  asNobody.AsNobody = true;
  // The case folder: root's, readable by all, writable by root only.
  auto lockedFolder = [](Cli& t) { ASSERT_EQ(chmod(QFile::encodeName(t.Dir.path()).constData(), 0755), 0); };
  auto own = [uid, gid](Cli& t, const char* name) {
    ASSERT_EQ(chown(QFile::encodeName(t.Path(name)).constData(), uid, gid), 0);
  };
  std::vector<SOutputCase> cases = {
      {"their file in a folder they may not write: written in place",
       [&](Cli& t) {
         lockedFolder(t);
         static_cast<CliOutput&>(t).Write("x.png", "old", 0640);
         own(t, "x.png");
       },
       {"-o", "@/x.png", "x"}, asNobody, 0, "",
       [uid](Cli& t, const SRun&) {
         EXPECT_EQ(Zxing(t.Path("x.png")).Bytes, "x");
         const struct stat info = Lstat(t.Path("x.png"));
         EXPECT_EQ(info.st_uid, uid);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
         EXPECT_EQ(static_cast<CliOutput&>(t).Entries(), QStringList{"x.png"});
       }},
      {"no file in a folder they may not write", lockedFolder, {"-o", "@/x.png", "x"}, asNobody, 74,
       "x.png': permission denied\n",
       [](Cli& t, const SRun&) { EXPECT_TRUE(static_cast<CliOutput&>(t).Entries().isEmpty()); }},
      {"root's file in a folder they may not write",
       [&](Cli& t) {
         lockedFolder(t);
         static_cast<CliOutput&>(t).Write("x.png", "old", 0644);
       },
       {"-o", "@/x.png", "x"}, asNobody, 74, "x.png': permission denied\n",
       [](Cli& t, const SRun&) { EXPECT_EQ(ReadFile(t.Path("x.png")), "old"); }},
      {"root's read-only file in their own folder is not replaced",
       [&](Cli& t) {
         lockedFolder(t);
         ASSERT_TRUE(QDir(t.Dir.path()).mkdir("theirs"));
         own(t, "theirs");
         static_cast<CliOutput&>(t).Write("theirs/x.png", "old", 0644);
       },
       {"-o", "@/theirs/x.png", "x"}, asNobody, 74, "x.png': permission denied\n",
       [](Cli& t, const SRun&) {
         EXPECT_EQ(ReadFile(t.Path("theirs/x.png")), "old");
         EXPECT_EQ(Lstat(t.Path("theirs/x.png")).st_uid, 0u);
         EXPECT_EQ(static_cast<CliOutput&>(t).Entries(t.Path("theirs")), QStringList{"x.png"});
       }},
      {"their own folder: a new file is theirs",
       [&](Cli& t) {
         lockedFolder(t);
         ASSERT_TRUE(QDir(t.Dir.path()).mkdir("theirs"));
         own(t, "theirs");
       },
       {"-o", "@/theirs/x.png", "x"}, asNobody, 0, "",
       [uid](Cli& t, const SRun&) {
         EXPECT_EQ(Zxing(t.Path("theirs/x.png")).Bytes, "x");
         EXPECT_EQ(Lstat(t.Path("theirs/x.png")).st_uid, uid);
       }},
      {"root replaces their file: owner and mode kept",
       [&](Cli& t) {
         static_cast<CliOutput&>(t).Write("x.png", "old", 0640);
         own(t, "x.png");
       },
       {"-o", "@/x.png", "x"}, {}, 0, "",
       [uid, gid](Cli& t, const SRun&) {
         const struct stat info = Lstat(t.Path("x.png"));
         EXPECT_EQ(info.st_uid, uid);
         EXPECT_EQ(info.st_gid, gid);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
         EXPECT_EQ(Zxing(t.Path("x.png")).Bytes, "x");
       }},
  };
  RunCases(cases);
}

// In a mount namespace of its own, as root: /dev/stdout (a link to
// /proc/self/fd/1) is written through and stays a link; and without the
// system's conversion modules, a text that needs one is refused.
TEST_F(Cli, AsRootInAPrivateMountNamespace) {
  // system returns 0 only when unshare could make a mount namespace and /bin/true ran. Anything
  // else skips the test.
  if (geteuid() != 0 || system("/usr/bin/unshare -m /bin/true 2>/dev/null") != 0)
    GTEST_SKIP() << "needs root and mount namespaces";
  SRunSetup pipe;
  pipe.StdoutPipe = true;
  // Inside the namespace a tmpfs hides the real /dev, and /dev/stdout is made as a link to
  // /proc/self/fd/1. "$0" is the program's path. The script reports a replaced link on standard
  // error, which makes Err non-empty. It ends with the program's status.
  const std::string devScript =
      "mount -t tmpfs none /dev && ln -s /proc/self/fd/1 /dev/stdout && "
      "\"$0\" --codepage 1252 -t png -o /dev/stdout x; status=$?; "
      "[ -L /dev/stdout ] || echo 'squarewise-cli: /dev/stdout was replaced' >&2; exit $status";
  SRun run = Spawn("/usr/bin/unshare", {"-m", "/bin/sh", "-c", devScript, SQUAREWISE_CLI_PATH}, pipe);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(IsPng(run.Out));

  // The first gconv folder that exists is used. A tmpfs mounted over it in the namespace leaves
  // iconv without its code page converters.
  std::string modules;
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib/aarch64-linux-gnu/gconv",
                             "/usr/lib64/gconv", "/usr/lib/gconv"})
    if (modules.empty() && QFileInfo(folder).isDir()) modules = folder;
  ASSERT_FALSE(modules.empty()) << "no gconv folder";
  // exec makes the program's own status the status of the run. "$1" is the gconv folder, "$2" the
  // PNG and "$3" the Japanese text.
  const std::string gconvScript = "mount -t tmpfs none \"$1\" && exec \"$0\" --codepage 932 -o \"$2\" \"$3\"";
  const QString png = Path("no-converter.png");
  run = Spawn("/usr/bin/unshare", {"-m", "/bin/sh", "-c", gconvScript, SQUAREWISE_CLI_PATH, modules,
                                   png.toStdString(), "\xE6\x97\xA5\xE6\x9C\xAC"}, {});
  EXPECT_EQ(run.Status, 69);
  EXPECT_EQ(run.Err, "squarewise-cli: cannot convert the text to code page 932 (Japanese, Shift JIS): "
                     "this system has no converter for it (iconv); choose another code page with "
                     "--codepage, such as utf-8\n");
  // The refusal with status 69 must happen before any file is created.
  EXPECT_FALSE(QFileInfo::exists(png));
}

}  // namespace

// ---- Segments and ECI ---------------------------------------------------------------

// The desktop program's symbol (--codepage system --segments single --eci
// off) and the same with the code page named: byte for byte the files that
// the program wrote before segments and ECI existed (SHA-256, first 16 hex
// digits, taken from that program with LC_ALL=C, -s 3).
TEST_F(Cli, SingleModeWithoutEciIsByteForByteAsBefore) {
  // Each case runs twice: once with "--codepage system" and a locale chosen to select its code
  // page, and once with the number. Both must give the same 16 hex digits.
  struct SGolden {
    const char* Text;
    int CodePage;
    const char* Level;
    const char* Type;
    const char* Sha256;
  } cases[] = {
      {"HELLO WORLD", 1252, "L", "png", "ec777fb57c2f16d8"},
      {"HELLO WORLD", 1252, "L", "bmp", "5e5a8ae2bb63a4ec"},
      {"HELLO WORLD", 1252, "L", "svg", "262909d1d031b3aa"},
      {"HELLO WORLD", 1252, "L", "matrix", "61bb48f40fa75acf"},
      {"HELLO WORLD", 1252, "H", "png", "116d0b9bf644f239"},
      {"HELLO WORLD", 1252, "H", "bmp", "225a54fd9cadda33"},
      {"HELLO WORLD", 1252, "H", "svg", "25432879ef2b3ba3"},
      {"HELLO WORLD", 1252, "H", "matrix", "306f60a8264aa36f"},
      {"01234567", 1252, "L", "png", "77bd7363e150b0d9"},
      {"01234567", 1252, "L", "bmp", "0b3ab38e332174ab"},
      {"01234567", 1252, "L", "svg", "8291db2f367ed4ad"},
      {"01234567", 1252, "L", "matrix", "f29708c5739a2458"},
      {"01234567", 1252, "H", "png", "677007de4ebf4213"},
      {"01234567", 1252, "H", "bmp", "635b734305d13e86"},
      {"01234567", 1252, "H", "svg", "a8075e7fd0ec0c5f"},
      {"01234567", 1252, "H", "matrix", "ddce369836e12616"},
      {"Grüße, café", 1252, "L", "png", "05a761bf746d6d7c"},
      {"Grüße, café", 1252, "L", "bmp", "67c5867c1fc58097"},
      {"Grüße, café", 1252, "L", "svg", "0be6215875ee2519"},
      {"Grüße, café", 1252, "L", "matrix", "d30b9d2f2cf45bd3"},
      {"Grüße, café", 1252, "H", "png", "e6bc3f8fecdff368"},
      {"Grüße, café", 1252, "H", "bmp", "03190bbb0ac3efaf"},
      {"Grüße, café", 1252, "H", "svg", "b7d002421642f803"},
      {"Grüße, café", 1252, "H", "matrix", "15a259548b049c74"},
      {"https://example.com/t?id=12345678901234567890", 1252, "L", "png", "04e65331f57bbaea"},
      {"https://example.com/t?id=12345678901234567890", 1252, "L", "bmp", "477005aa6950a54d"},
      {"https://example.com/t?id=12345678901234567890", 1252, "L", "svg", "35aceba049f692e8"},
      {"https://example.com/t?id=12345678901234567890", 1252, "L", "matrix", "4f4bcd222ffd8a27"},
      {"https://example.com/t?id=12345678901234567890", 1252, "H", "png", "95d4dae6994476cc"},
      {"https://example.com/t?id=12345678901234567890", 1252, "H", "bmp", "8d1d545b2dae0d91"},
      {"https://example.com/t?id=12345678901234567890", 1252, "H", "svg", "b8e6fda7738e2972"},
      {"https://example.com/t?id=12345678901234567890", 1252, "H", "matrix", "c46471a48eea6400"},
      {"こんにちは日本語 123", 932, "L", "png", "2b0cd9376fc69d9d"},
      {"こんにちは日本語 123", 932, "L", "bmp", "58f9c3404bdee6c5"},
      {"こんにちは日本語 123", 932, "L", "svg", "0b4006c03e36b39e"},
      {"こんにちは日本語 123", 932, "L", "matrix", "406bfb2ff59b3c9c"},
      {"こんにちは日本語 123", 932, "H", "png", "ef76de050450708f"},
      {"こんにちは日本語 123", 932, "H", "bmp", "432b434bd981c97e"},
      {"こんにちは日本語 123", 932, "H", "svg", "c6a44de69236ffbf"},
      {"こんにちは日本語 123", 932, "H", "matrix", "3df340ae37ff5050"},
  };
  for (const SGolden& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " " + c.Level + " " + c.Type);
    for (const std::string& codePage : {std::string("system"), std::to_string(c.CodePage)}) {
      std::vector<std::string> args = {"--codepage", codePage, "--segments", "single", "--eci", "off",
                                       "-l", c.Level, "-t", c.Type, "-o", "-", c.Text};
      // Matrix takes no -s (see ScaleOnTerminalText), so the scale is added only for the image and
      // SVG types.
      if (std::string(c.Type) != "matrix") args.insert(args.begin(), {"-s", "3"});
      const SRun run = Run(args, WithEnv(c.CodePage == 932 ? "LC_ALL=ja_JP.UTF-8" : "LC_ALL=C"));
      ASSERT_EQ(run.Status, 0) << run.Err;
      // toHex gives lowercase hex digits, as the table holds them, and left(16) keeps the first
      // 16.
      const QByteArray hash =
          QCryptographicHash::hash(QByteArray::fromStdString(run.Out), QCryptographicHash::Sha256).toHex();
      EXPECT_EQ(hash.left(16).toStdString(), c.Sha256) << "--codepage " << codePage;
    }
  }
}

// By default (UTF-8, optimal segments, ECI auto) zbarimg reads the text
// itself, mixed and Kanji segments included, where it knows the ECI's
// character set (26 UTF-8, 20 Shift JIS); for the Windows code pages (21 to
// 24), which zbarimg 0.23 does not convert, it reads their bytes, and the
// encoder's tests check that zxing-cpp reads the text.
TEST_F(Cli, ZbarReadsTheTextOfMixedKanjiAndEciSymbols) {
  // The same text as the 932 case, used again for the batch check at the end.
  const std::string kJapanese =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 "
      "2026\xE5\xB9\xB4";
  // Data bits follow from the segments, with the count widths of versions 1 to 9 (numeric 10,
  // alphanumeric 9, byte and Kanji 8) and an ECI of 12 bits. B25 N40 gives 4+8+200 plus
  // 4+10+130+4, which is 360. B13 N4 with ECI 26 gives 116+28+12 = 156. K7 A5 K1 with ECI 20 gives
  // 103+41+25+12 = 181.
  struct SCase {
    std::vector<std::string> Args;
    const char* Text;   // UTF-8
    const char* Read;   // what zbarimg reads
    const char* Info;   // the segment lines of -t info
  } cases[] = {
      {{}, "https://example.com/t?id=0123456789012345678901234567890123456789", nullptr,
       "Segments : B25 N40\nECI : none\nData bits : 360\n"},
      {{}, "\xF0\x9F\x98\x80 Gr\xC3\xBC\xC3\x9F" "e 2026", nullptr,
       "Segments : B13 N4\nECI : 26\nData bits : 156\n"},
      // 日本語テキスト 2026年: Kanji, " 2026" alphanumeric, Kanji, with ECI 20.
      {{"--codepage", "932"},
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 2026\xE5\xB9\xB4",
       nullptr, "Segments : K7 A5 K1\nECI : 20\nData bits : 181\n"},
      {{"--codepage", "1252"}, "It\xE2\x80\x99s \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 10 \xE2\x82\xAC",
       "It\x92s \x93quoted\x94 \x97 10 \x80", "Segments : B20\nECI : 23\nData bits : 184\n"},
      {{"--codepage", "1251", "-l", "H"}, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xCF\xF0\xE8\xE2\xE5\xF2", "Segments : B6\nECI : 22\nData bits : 72\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString png = Path("symbol.png");
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-o", png.toStdString(), c.Text});
    SRun run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // A null Read means zbarimg converts the symbol's bytes back into the UTF-8 text given. The
    // Windows code page cases list the bytes it returns instead.
    EXPECT_EQ(Zbar(png), c.Read ? c.Read : c.Text);
    args = c.Args;
    args.insert(args.end(), {"--segments", "optimal", "-t", "info", c.Text});
    run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(c.Info), std::string::npos) << run.Out;
  }
  // One segment without ECI adds no lines unless --segments optimal is given.
  EXPECT_EQ(Run({"-t", "info", "HELLO"}).Out.find("Segments"), std::string::npos);
  // A batch takes the same options: the second line's symbol is the
  // one-text form's.
  const SRun batch = Run({"--codepage", "932", "--batch", "-", "-o", Path("b-%n.png").toStdString()},
                         WithInput(std::string("x\n") + kJapanese + "\n"));
  ASSERT_EQ(batch.Status, 0) << batch.Err;
  const SRun one = Run({"--codepage", "932", "-o", Path("one.png").toStdString(), kJapanese});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(ReadFile(Path("b-2.png")), ReadFile(Path("one.png")));
}

// Characters that readers decode as others count as missing from the code
// page: refused with the hint, or sent as "?" with --replace; the symbol then
// reads as the text with "?" in their place.
TEST_F(Cli, CharactersReadersMisreadCountAsMissing) {
  const QString png = Path("symbol.png");
  // ¥100 in 932: glibc sends the yen sign as 0x5C, a backslash to readers.
  SRun run = Run({"--codepage", "932", "-o", png.toStdString(), "\xC2\xA5" "100"});
  // Refusing the yen sign gives status 65. The hint lists code pages that keep the character and
  // utf-8, and no file is written.
  EXPECT_EQ(run.Status, 65);
  EXPECT_EQ(run.Err,
            "squarewise-cli: code page 932 (Japanese, Shift JIS) has no U+00A5 '\xC2\xA5' (character 1 of the "
            "text); choose a code page that has it with --codepage 1252 (or 1253, 1254, 1255, 1256, 1258, "
            "utf-8), or give --replace to send \"?\" in place of each missing character\n");
  EXPECT_FALSE(QFile::exists(png));
  // 髙橋 ①: an IBM extension and NEC row 13, beyond JIS X 0208.
  run = Run({"--codepage", "932", "--replace", "-o", png.toStdString(), "\xE9\xAB\x99\xE6\xA9\x8B \xE2\x91\xA0"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "squarewise-cli: 2 characters not in code page 932 (Japanese, Shift JIS) sent as \"?\"\n");
  // With ECI 20 zbarimg converts Shift JIS to UTF-8. The kept character therefore reads back as
  // UTF-8, between the two "?".
  EXPECT_EQ(Zbar(png), "?\xE6\xA9\x8B ?");
  // In UTF-8 the same texts read right.
  run = Run({"-o", png.toStdString(), "\xE9\xAB\x99\xE6\xA9\x8B \xC2\xA5" "100"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "\xE9\xAB\x99\xE6\xA9\x8B \xC2\xA5" "100");
}

// ---- What a switching user met ------------------------------------------------------

// Colours that readers cannot read are written, with a warning that says
// why, unless --no-warnings.
TEST_F(Cli, ColoursThatReadersCannotReadAreWarnedAbout) {
  // 1.6:1 is what the WCAG contrast ratio gives for these greys: relative luminances about 0.18
  // and 0.32, so (0.32 + 0.05) / (0.18 + 0.05) ≈ 1.6.
  struct SCase {
    std::vector<std::string> Args;
    std::string Err;
  } cases[] = {
      {{"--foreground", "FFFFFF", "--background", "000000"},
       "squarewise-cli: warning: the dark modules (ffffff) and the light ones (000000) are reversed: the dark "
       "modules are the lighter colour, which most readers cannot read; swap --foreground and --background\n"},
      {{"--foreground", "777777", "--background", "999999"},
       "squarewise-cli: warning: the dark modules (777777) and the light ones (999999) differ by a contrast of "
       "1.6:1; common readers need at least 3:1, dark modules on a light background\n"},
      {{"--foreground", "777777", "--background", "999999", "--no-warnings"}, ""},
      {{"--foreground", "1a237e", "--background", "fffff0"}, ""},
      // Over a transparent background the contrast is not known.
      {{"--foreground", "ffffff", "--background", "00000000"}, ""},
  };
  for (const SCase& c : cases) {
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"-o", Path("c.png").toStdString(), "x"});
    const SRun run = Run(args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, c.Err);
    // The warnings never stop the output: every case ends with status 0 and a written file.
    EXPECT_TRUE(QFile::exists(Path("c.png")));
  }
}

// -t ansi: escape sequences turned back into pixels (black and white
// backgrounds, two columns a module) are read by zxing-cpp.
TEST_F(Cli, AnsiDrawingDecodes) {
  // Each module is two spaces after a background escape, ESC[40m for black or ESC[47m for white,
  // and the digit at offset 3 tells the two apart. A row ends with ESC[0m and a line break.
  for (const char* margin : {"4", "1"}) {
    const SRun run = Run({"-t", "ansi", "--margin", margin, "https://example.org/ansi"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::vector<int>> rows(1);
    int colour = -1;
    for (size_t i = 0; i < run.Out.size();) {
      if (run.Out.compare(i, 5, "\x1b[40m") == 0 || run.Out.compare(i, 5, "\x1b[47m") == 0) {
        colour = run.Out[i + 3] == '0' ? 0 : 255;
        i += 5;
      } else if (run.Out.compare(i, 5, "\x1b[0m\n") == 0) {
        // Each line end starts a new row. The last line break therefore leaves one empty row,
        // which pop_back removes.
        rows.emplace_back();
        colour = -1;
        i += 5;
      } else {
        // Any other byte must start two spaces, and a colour must have been set since the last row
        // ended. Otherwise the drawing is not the expected form.
        ASSERT_EQ(run.Out.compare(i, 2, "  "), 0) << "at byte " << i;
        ASSERT_NE(colour, -1) << "a module without a colour at byte " << i;
        rows.back().push_back(colour);
        i += 2;
      }
    }
    rows.pop_back();
    // Every module becomes 4 × 4 grey pixels inside a white border of 8 modules. A 25-module
    // symbol with margin 4 has side 33 and becomes (33 + 16) × 4 = 196 pixels a side.
    const int side = static_cast<int>(rows.size()), scale = 4, quiet = 8;
    // A white border, as a screen around the terminal gives.
    const int width = (side + 2 * quiet) * scale;
    std::vector<unsigned char> grey(static_cast<size_t>(width) * width, 255);
    for (int y = 0; y < side; ++y) {
      ASSERT_EQ(static_cast<int>(rows[y].size()), side);
      for (int x = 0; x < side; ++x)
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            grey[static_cast<size_t>((y + quiet) * scale + dy) * width + (x + quiet) * scale + dx] =
                static_cast<unsigned char>(rows[y][x]);
    }
    const SDecoded decoded = DecodeGrey(grey.data(), width, width);
    ASSERT_TRUE(decoded.Ok) << "margin " << margin;
    EXPECT_EQ(decoded.Text, "https://example.org/ansi");
  }
}

// The scale is checked against each symbol: a version 1 symbol takes a
// scale that version 40 does not, and in a batch a line whose symbol is too
// large at that scale fails alone.
TEST_F(Cli, ScaleCheckedAgainstEachSymbol) {
  // Version 1 with margin 0 and scale 1000 gives 21 × 1000 = 21000 pixels, which is within the
  // 32767 bound.
  SRun run = Run({"-s", "1000", "--margin", "0", "-o", Path("big.png").toStdString(), "X"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The width from the PNG header (an image this large is beyond QImage's
  // allocation limit).
  const std::string png = ReadFile(Path("big.png"));
  ASSERT_GE(png.size(), 24u);
  // The PNG width is big-endian in bytes 16 to 19: after the 8-byte signature come the IHDR
  // chunk's 4-byte length and 4-byte type.
  EXPECT_EQ((uint8_t(png[16]) << 24) | (uint8_t(png[17]) << 16) | (uint8_t(png[18]) << 8) | uint8_t(png[19]), 21000);
  run = Run({"-s", "1000", "--batch", "-", "-o", Path("b-%n.png").toStdString()},
            WithInput("X\n" + std::string(100, '7') + "\nY\n"));
  EXPECT_EQ(run.Status, 64);
  EXPECT_EQ(run.Err,
            "squarewise-cli: line 2: scale 1000 would make the image of this version 3 symbol 37000 pixels a "
            "side, more than 32767; use -s 1 to 885 for it\nsquarewise-cli: 1 of 3 lines not written\n");
  EXPECT_TRUE(QFile::exists(Path("b-1.png")));
  EXPECT_FALSE(QFile::exists(Path("b-2.png")));
  EXPECT_TRUE(QFile::exists(Path("b-3.png")));
}

// An empty text is refused unless asked for; empty batch lines stay skipped.
TEST_F(Cli, EmptyTextOnlyWhenAskedFor) {
  // "--allow-empty" accepts the empty text. The expected matrix comes from the encoder with the
  // settings the program uses by default. 21 lines mean a version 1 symbol.
  SRun run = Run({"--allow-empty", "-t", "matrix", ""});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // A version 1 symbol of the one empty numeric segment, as the encoder
  // builds it here.
  TQRPattern empty;
  empty.SetCodePage(kCodePageUtf8);
  empty.SetSegmentation(ESegmentation::Optimal);
  empty.SetEciMode(EEciMode::Auto);
  ASSERT_EQ(empty.CreateQRPattern(u"", 0, 0, 2), QRResultOK);
  EXPECT_EQ(run.Out, SymbolMatrixText(empty));
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 21);
  // An empty batch line is skipped without counting as a failure, and numbering follows the input
  // lines. Hence e-3.svg exists and e-2.svg does not.
  run = Run({"--batch", "-", "-o", Path("e-%n.svg").toStdString()}, WithInput("a\n\nb\n"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(QFile::exists(Path("e-3.svg")));
  EXPECT_FALSE(QFile::exists(Path("e-2.svg")));
}

// Every file type over a table of texts and options, byte for byte as the
// program wrote them before its output types were gathered into one table
// (SHA-256 of standard output): styles, scales, colours, code pages,
// segments, modes and the text types.
TEST_F(Cli, EveryTypeWritesItsGoldenBytes) {
  struct SGoldenFile {
    std::vector<std::string> Options;
    const char* Text;
    const char* Sha256;
  };
  const SGoldenFile cases[] = {
      {{"-t", "bmp"}, "HELLO WORLD",
       "e05e91db943d8c3822de605dc44473135f268640ab6c70bdfcddb947dbdf66ea"},
      {{"-t", "bmp", "-s", "1"}, "HELLO WORLD",
       "56982b63a356cee2a0484cd78b87ef9e255e56fb0db4652045d2d3286ccf6615"},
      {{"-t", "bmp", "-s", "7", "--margin", "0", "-l", "H"}, "https://example.org/a?b=1",
       "475d54852175d8c5b3e8c3ffabb761e1aa2de6281c61671bf975a14bcded59ce"},
      {{"-t", "bmp", "--dpi", "300", "-v", "5"}, "HELLO WORLD",
       "e6dadc7248d59964d09fcad9602d14e90aa8579660e7a1edd5892e9767a870bc"},
      {{"-t", "bmp", "--foreground", "1a237e", "--background", "ffffee"}, "Grüße 😀",
       "ea509d27846a9ef52edc60fd02ca2d09887ac10356fe8b79b98b142d0cd0d7cb"},
      {{"-t", "png"}, "HELLO WORLD",
       "6e3a3d19bf86173b2a705aca0cc595a3472f416cc75bbff98bab603e4ecbff8c"},
      {{"-t", "png", "-s", "1", "-l", "L"}, "01234567",
       "65438c20d20ecd8949225aeb9967fff34428ccb2b44b17a3f3515d974580f31e"},
      {{"-t", "png", "-s", "9", "--margin", "2", "-l", "Q"}, "https://example.org/a?b=1",
       "62beed28b08197751dba7f8601e2e0c4903c63016fc5385599e5b520a4c06e7a"},
      {{"-t", "png", "--dpi", "600"}, "Grüße 😀",
       "342f9305c35bc0b6ed86980452c0d543ea9cdbc3c92385feb1cc8c993fc53620"},
      {{"-t", "png", "--foreground", "1a237e", "--background", "ffffee"}, "HELLO WORLD",
       "5a9afde1007ef3c54a021eb4f5437348440049ea97e987451121e205c5fa39ee"},
      {{"-t", "png", "--background", "FFFFFF00"}, "HELLO WORLD",
       "f4c43d8007898c67e20354292ed99640eeebfea31b5f2b7ed9fb71a2f3a5f008"},
      {{"-t", "png", "--codepage", "932"}, "こんにちは、世界",
       "e864b9c92ea23f92071f489a597c5792d62d1456cb578fd6db1e5da39bdfc82d"},
      {{"-t", "png", "--codepage", "1252", "--segments", "single", "--eci", "off"}, "Squarewise",
       "758dbd188d84fa41ea636471c9ca583991eea671a086e1e8547ee9ceb4ab5f8d"},
      {{"-t", "svg"}, "HELLO WORLD",
       "ca7635de8c2e9ca41499760fde368bc56276d61b83aa3c264ce2c56689a83b5d"},
      {{"-t", "svg", "-s", "3", "--margin", "2"}, "https://example.org/a?b=1",
       "4e7c2c290b3ef1ff9103b7882ea0a9d3e0c03e0b9246143df2fd4e18050a734e"},
      {{"-t", "svg", "--dpi", "600", "-l", "H"}, "HELLO WORLD",
       "0e283c655065c149219e23c42e3547752694188c418309ab4cf8feaa8661fb64"},
      {{"-t", "svg", "--foreground", "1a237e80", "--background", "FFFFFF00"}, "Grüße 😀",
       "d912034f49ade39da819ce48d49996c8d198c59f5a6d92cc21d39bba60e936ee"},
      {{"-t", "svg", "--codepage", "1251", "--eci", "on"}, "Привет",
       "e8ba110de28599437baa346ff352b5273e40ffa294affbaead3189c39c2749b0"},
      {{"-t", "matrix"}, "HELLO WORLD",
       "7d552f88a28cd9c779e76560c94ff90ff26ae71572253a759ffc93ea64f1a30e"},
      {{"-t", "matrix", "--mode", "numeric", "-v", "3"}, "0123456789",
       "7cbeffe5534875ef4a154f4d6fa770b9af4b2900ef866f2d4aad7fc11b78327b"},
      {{"-t", "info"}, "HELLO WORLD",
       "5ead8a880638f5867b020e9fb204d830a3b95f718758d95ecd47f55752d4d714"},
      {{"-t", "info", "--segments", "optimal"}, "HELLO WORLD",
       "552bf09d75bb253c73824f4c5563cb7a441eea2663c64bbbd0ef61813ced086a"},
      {{"-t", "info", "--codepage", "932"}, "こんにちは、世界 ABC 123",
       "6a4b590acfd14b313bcc251ec36e2974452a4985f5acde5e98982f7724dea974"},
      {{"-t", "info", "--codepage", "1252", "--replace"}, "Grüße 😀",
       "00ef21af0636757583d0f347de0d5bcf6b73630b18e8bd19a87d645888ed4ab1"},
      {{"-t", "utf8"}, "HELLO WORLD",
       "f3bf904aed52237a632a728db7a67b175b6499275de5e5456d628f52285e7278"},
      {{"-t", "utf8", "--margin", "1"}, "https://example.org/a?b=1",
       "3894995ddabdef56fba814b1a4609604a1eb2b89b47a7c44d9615407100785b9"},
      {{"-t", "utf8i"}, "HELLO WORLD",
       "cd1cb9b7c45ac5baccca1f9212ac6ee1077f1de0bf81ce94b39c976dc6eb591e"},
      {{"-t", "ansi", "--margin", "2"}, "HELLO WORLD",
       "798a9bf6e442fa42d9b4e12ec2f6ca476cbfa9a2b1f5797f794501cee18cc3b3"},
      {{"-t", "png", "--allow-empty"}, "",
       "460ca2d127dd66bdbd5045fcfc1a0e84cdb0cc613ed545920f55e17290e55749"},
  };
  for (const SGoldenFile& c : cases) {
    std::vector<std::string> args = c.Options;
    // "--" before the text lets the empty text of the last case, or any text, be taken as the text
    // and never as an option.
    args.insert(args.end(), {"-o", "-", "--", c.Text});
    std::string command;
    for (const std::string& arg : args) command += arg + ' ';
    SCOPED_TRACE(command);
    const SRun run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(run.Out), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString(),
              c.Sha256);
  }
  // The type taken from the file name's extension: the same bytes.
  for (const char* name : {"golden.bmp", "golden.PNG", "golden.svg"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Run({"-o", Path(name).toStdString(), "HELLO WORLD"}).Status, 0);
    const std::string type = QFileInfo(name).suffix().toLower().toStdString();
    EXPECT_EQ(ReadFile(Path(name)), Run({"-t", type, "-o", "-", "HELLO WORLD"}).Out);
  }
}

// A PDF and an EPS page from the command line: the type from the name, the
// size as asked (read back by pdfinfo), a module size too large for the
// symbol once it is built, and no PDF on a terminal.
TEST_F(Cli, PagesOfAnExactSize) {
  // 20 mm is 20 / 25.4 × 72 = 56.6929 points a side, which pdfinfo prints for the page.
  SRun run = Run({"-o", Path("label.pdf").toStdString(), "--size", "20mm", "https://example.org"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const SRun info = Spawn("/usr/bin/pdfinfo", {Path("label.pdf").toStdString()}, {});
  EXPECT_NE(info.Out.find("Page size:       56.6929 x 56.6929 pts"), std::string::npos) << info.Out;
  run = Run({"-o", Path("label.eps").toStdString(), "--module-size", "0.5mm", "--margin", "2", "HELLO"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // 21 + 4 modules of 0.5 mm: 12.5 mm, 35.4331 points.
  EXPECT_NE(ReadFile(Path("label.eps")).find("%%BoundingBox: 0 0 36 36\n%%HiResBoundingBox: 0 0 35.4331 35.4331\n"),
            std::string::npos);
  // 6 in is 432 pt. Version 3 with its quiet zone is 29 + 8 = 37 modules, and 37 × 432 = 15984 pt,
  // above the 14400 pt limit. The program refuses before the file exists.
  run = Run({"-o", Path("big.pdf").toStdString(), "--module-size", "6in", std::string(100, '7')});
  EXPECT_EQ(run.Status, 64);
  EXPECT_EQ(run.Err, "squarewise-cli: '--module-size 6in' would make this version 3 symbol 15984pt a side with "
                     "its quiet zone, more than 14400pt (5080mm); give a smaller module size or --size\n");
  EXPECT_FALSE(QFile::exists(Path("big.pdf")));
  // The type comes from -t, and with a terminal as standard output the PDF is refused like the
  // images, with status 64.
  run = Run({"-t", "pdf", "x"}, WithStdoutTerminal());
  EXPECT_EQ(run.Status, 64);
  EXPECT_EQ(run.Err, "squarewise-cli: refusing to write a pdf file to a terminal; give -o FILE or redirect "
                     "standard output\n");
}
