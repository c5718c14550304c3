// squarewise-cli end to end: the built program run in a child process with a
// temporary HOME, its exit status, messages and files checked, and its PNG
// read back by zbarimg.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "QRPattern.h"
#include "SymbolRender.h"

namespace {

struct SRun {
  int Status = -1;  // exit status; -1 when the child did not exit normally
  std::string Out, Err;
};

struct SRunSetup {
  std::string Input;               // standard input
  std::string StdoutPath;          // write standard output there instead of capturing it
  bool StdoutTerminal = false;     // standard output on a pseudo terminal
  std::vector<std::string> Env;    // NAME=value entries replacing the defaults
};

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
SRunSetup WithEnv(std::string entry) {
  SRunSetup setup;
  setup.Env = {std::move(entry)};
  return setup;
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

class Cli : public testing::Test {
protected:
  QTemporaryDir Dir;

  QString Path(const char* name) const { return Dir.filePath(name); }

  SRun Run(const std::vector<std::string>& args, const SRunSetup& setup = {}) {
    return Spawn(SQUAREWISE_CLI_PATH, args, setup);
  }

  SRun Spawn(const std::string& program, const std::vector<std::string>& args,
             const SRunSetup& setup) {
    const std::string in = Path("stdin").toStdString(), out = Path("stdout").toStdString(),
                      err = Path("stderr").toStdString();
    {
      QFile input(QString::fromStdString(in));
      EXPECT_TRUE(input.open(QIODevice::WriteOnly | QIODevice::Truncate));
      input.write(setup.Input.data(), static_cast<qint64>(setup.Input.size()));
    }
    std::string terminal;
    int master = -1;
    if (setup.StdoutTerminal) {
      master = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(master, 0);
      EXPECT_EQ(grantpt(master), 0);
      EXPECT_EQ(unlockpt(master), 0);
      terminal = ptsname(master);
    }
    const std::string home = Dir.path().toStdString();
    std::vector<std::string> env = {"HOME=" + home, "XDG_DOCUMENTS_DIR=" + home,
                                    "PATH=/usr/bin:/bin", "LC_ALL=C", "QT_QPA_PLATFORM=offscreen"};
    for (const std::string& entry : setup.Env) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      env.push_back(entry);
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers, envPointers;
    for (auto& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    for (auto& e : env) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);
    const std::string stdoutTarget =
        !terminal.empty() ? terminal : !setup.StdoutPath.empty() ? setup.StdoutPath : out;

    const pid_t pid = fork();
    if (pid == 0) {
      const int fdIn = open(in.c_str(), O_RDONLY);
      const int fdOut = open(stdoutTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fdIn < 0 || fdOut < 0 || fdErr < 0) _exit(127);
      dup2(fdIn, 0);
      dup2(fdOut, 1);
      dup2(fdErr, 2);
      execve(argvPointers[0], argvPointers.data(), envPointers.data());
      _exit(127);
    }
    SRun run;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (master >= 0) close(master);
    if (WIFEXITED(status)) run.Status = WEXITSTATUS(status);
    if (stdoutTarget == out) run.Out = ReadFile(QString::fromStdString(out));
    run.Err = ReadFile(QString::fromStdString(err));
    QFile::remove(QString::fromStdString(out));
    return run;
  }

  // The text as zbarimg reads it from an image file: the raw bytes.
  std::string Zbar(const QString& image) {
    const SRun run = Spawn("/usr/bin/zbarimg", {"--raw", "-q", "-Sbinary", image.toStdString()}, {});
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  }
};

// The same symbol built in process, to compare the program's files with.
std::unique_ptr<TQRPattern> Encode(const std::u16string& text, int version, int level) {
  auto pattern = std::make_unique<TQRPattern>();
  EXPECT_TRUE(pattern->SetCodePage(1252));
  EXPECT_EQ(pattern->CreateQRPattern(text, 0, version, level), QRResultOK);
  return pattern;
}

// ---- Outputs ------------------------------------------------------------------------

TEST_F(Cli, EachOutputTypeToAFile) {
  auto pattern = Encode(u"Hello, world", 0, 3);
  std::string info;
  for (const QString& line : InformationLines(*pattern)) info += line.toStdString() + '\n';
  struct SCase {
    std::vector<std::string> Args;
    const char* File;
    std::string Expected;  // empty for images
  } cases[] = {
      {{"-o", Path("s.bmp").toStdString()}, "s.bmp", {}},
      {{"-o", Path("s.PNG").toStdString()}, "s.PNG", {}},
      {{"-o", Path("s.svg").toStdString()}, "s.svg", SymbolSvg(*pattern, 3).toStdString()},
      {{"-t", "matrix", "-o", Path("m.txt").toStdString()}, "m.txt", SymbolMatrixText(*pattern)},
      {{"-t", "info", "-o", Path("i.txt").toStdString()}, "i.txt", info},
      {{"-o", Path("u.txt").toStdString()}, "u.txt", SymbolTerminalText(*pattern)},
  };
  const QImage image = RenderSymbolImage(*pattern, 3).convertToFormat(QImage::Format_RGB32);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.File);
    std::vector<std::string> args = {"--codepage", "1252", "-l", "q", "-s", "3", "Hello, world"};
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
    const SRun run = Run({"--codepage", c.CodePage, "-o", png.toStdString(), c.Text});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Zbar(png), c.Expected);
  }
  // Without --codepage the locale decides: Japanese gives Shift JIS.
  const QString png = Path("locale.png");
  const SRun run = Run({"-o", png.toStdString(), cases[1].Text}, WithEnv("LC_ALL=ja_JP.UTF-8"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), cases[1].Expected);
}

TEST_F(Cli, StandardInputAndTextsThatLookLikeOptions) {
  const QString png = Path("in.png");
  // One final CR LF is removed, an inner one and the line break before it stay.
  SRun run = Run({"--codepage", "1252", "-o", png.toStdString()}, WithInput("line 1\r\nline 2\n\r\n"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "line 1\r\nline 2\n");
  run = Run({"--codepage", "1252", "-o", png.toStdString(), "-"}, WithInput("HELLO\n"));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "HELLO");
  run = Run({"--codepage", "1252", "-o", png.toStdString(), "--", "-v --help"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Zbar(png), "-v --help");
}

TEST_F(Cli, HelpAndVersion) {
  SRun run = Run({"-h"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out.rfind("Usage: squarewise-cli [options] [TEXT]\n", 0), 0u);
  EXPECT_EQ(run.Err, "");
  run = Run({"-V"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "squarewise-cli " SQUAREWISE_VERSION_STRING "\n");
}

// ---- Refusals ------------------------------------------------------------------------

struct SFailure {
  const char* Name;
  std::vector<std::string> Args;  // "@" stands for the temporary folder
  std::string Input;
  int Status;
  const char* Message;  // part of standard error
  const char* Folder = nullptr;  // made in the temporary folder before the run
};

void PrintTo(const SFailure& c, std::ostream* os) { *os << c.Name; }

class CliFailure : public Cli, public testing::WithParamInterface<SFailure> {};

TEST_P(CliFailure, ExitStatusAndMessageAndNoFile) {
  const SFailure& c = GetParam();
  if (c.Folder) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir(c.Folder));
  }
  std::vector<std::string> args = {"--codepage", "1252"};
  for (std::string arg : c.Args) {
    if (const size_t at = arg.find('@'); at != std::string::npos)
      arg.replace(at, 1, Dir.path().toStdString());
    args.push_back(arg);
  }
  const SRun run = Run(args, WithInput(c.Input));
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(run.Err.rfind("squarewise-cli: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
  // Nothing but the child's own redirections is left in the folder, no
  // hidden temporary either.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"stderr", "stdin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    testing::Values(
        SFailure{"TooLong", {"-l", "H", "-o", "@/x.png"}, std::string(3000, 'a'), 1,
                 "too long for any QR Code version at level H (3000 bytes in code page 1252)"},
        SFailure{"VersionTooSmall", {"-v", "1", "-o", "@/x.png", std::string(100, '7')}, "", 2,
                 "does not fit QR Code version 1 at level M; it needs version 3"},
        SFailure{"UnknownOption", {"--colour", "x"}, "", 64, "unknown option '--colour'"},
        SFailure{"BadLevel", {"-l", "X", "x"}, "", 64, "bad level 'X'"},
        SFailure{"BadVersion", {"-v", "41", "x"}, "", 64, "bad QR Code version '41'"},
        SFailure{"BadScale", {"-s", "178", "x"}, "", 64, "use 1 to 177"},
        SFailure{"BadCodePage", {"--codepage", "437", "x"}, "", 64, "code page '437'"},
        SFailure{"Overlong", {"-o", "@/x.png"}, "ab\xC0\xAF", 65,
                 "not valid UTF-8: overlong encoding at byte offset 2"},
        SFailure{"Surrogate", {"-o", "@/x.png", "x\xED\xB0\x80"}, "", 65,
                 "encoded surrogate at byte offset 1"},
        SFailure{"NoFolder", {"-o", "@/missing/x.png", "x"}, "", 74,
                 "/missing/x.png\": No such file or directory"},
        SFailure{"NoFolderText", {"-t", "svg", "-o", "@/missing/x", "x"}, "", 74,
                 "/missing/x\": No such file or directory"},
        // The temporary is written, then cannot be renamed over the folder.
        SFailure{"FolderInTheWay", {"-o", "@/x.png", "x"}, "", 74,
                 "/x.png\": Is a directory.", "x.png"},
        // A device is written in place, never replaced.
        SFailure{"FullDevice", {"-t", "png", "-o", "/dev/full", "x"}, "", 74,
                 "Cannot write the file \"/dev/full\": No space left on device."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Cli, StandardOutputThatCannotBeWritten) {
  const SRun run = Run({"--codepage", "1252", "-t", "matrix", "x"}, WithStdoutPath("/dev/full"));
  EXPECT_EQ(run.Status, 74);
  EXPECT_EQ(run.Err, "squarewise-cli: cannot write to standard output: No space left on device\n");
}

TEST_F(Cli, NoImageOnATerminal) {
  for (const char* type : {"bmp", "png"}) {
    const SRun run = Run({"--codepage", "1252", "-t", type, "x"}, WithStdoutTerminal());
    EXPECT_EQ(run.Status, 64);
    EXPECT_NE(run.Err.find(std::string("refusing to write a ") + type + " image to a terminal"),
              std::string::npos)
        << run.Err;
  }
  // Text types go to a terminal as usual.
  EXPECT_EQ(Run({"--codepage", "1252", "x"}, WithStdoutTerminal()).Status, 0);
}

}  // namespace
