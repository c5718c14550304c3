// Drives the settings file writer for the fault tests.
//
//   squarewise_save_helper loop PATH FIRST
//       writes generations FIRST, FIRST + 1, ... to PATH without end, until
//       it is killed; prints nothing.
//   squarewise_save_helper once PATH GENERATION LIMIT
//       writes one generation with the size of any file it writes limited
//       to LIMIT bytes (RLIMIT_FSIZE, which holds for root too); exit
//       status 0 when written, 1 with the writer's message on stderr.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SaveGenerations.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "loop") == 0) {
    const QString path = QString::fromLocal8Bit(argv[2]);
    for (int generation = std::atoi(argv[3]);; ++generation) {
      QString error;
      if (!WriteSettingsFile(path, SettingsOfGeneration(generation), kSaveHelperVersionInfo, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
      }
    }
  }
  if (argc == 5 && std::strcmp(argv[1], "once") == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlim_t limit = std::strtoul(argv[4], nullptr, 10);
    const rlimit fileSize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;
    QString error;
    if (WriteSettingsFile(QString::fromLocal8Bit(argv[2]), SettingsOfGeneration(std::atoi(argv[3])),
                          kSaveHelperVersionInfo, &error))
      return 0;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  std::fprintf(stderr, "usage: squarewise_save_helper loop PATH FIRST | once PATH GENERATION LIMIT\n");
  return 64;
}
