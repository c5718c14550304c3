// Files by their UTF-8 names, without Qt: writing a whole file all or
// nothing (the command line's and the image export's files), and opening one
// for reading (a batch's list).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// Writes data to the file that path names, as a Unix user expects:
// - Symbolic links are followed; the file they lead to is written, the
//   links stay, and a link that leads nowhere yet creates its target.
// - A regular file, or a missing one, is replaced whole: a temporary file in
//   the same folder (made by mkostemp) is written, synced to disk when
//   syncToDisk is true, and renamed over it, so that readers see the old
//   file or the new one and never a part. A new file gets the mode 0666
//   less the umask; a replaced one keeps its mode and, where the writer may
//   set them, its owner and group.
// - A regular file that may be written in a folder that may not (where no
//   temporary can be made) is overwritten in place instead; an existing
//   file that may not be written is refused.
// - Anything else (a pipe, a terminal or other device, a socket) is written
//   in place and never replaced, and so is every name that leads into /proc
//   (/dev/stdout, /dev/fd/N, /proc/self/fd/N): one of this process's own
//   descriptors is written as it stands, at its offset, like standard output.
// - A folder is refused ("is a folder").
// On failure returns false with reason in the system's words, lower case
// ("permission denied"), and leaves no temporary file behind.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& reason,
                         bool syncToDisk = true);

// Opens the file that path (UTF-8, on Windows too) names for reading; the
// descriptor, or -1 with errno set.
int OpenForReading(const std::string& path);

// "Cannot write the file "PATH": Reason." - the desktop program's wording of
// a failed write.
inline std::string CannotWriteFileMessage(const std::string& path, const std::string& reason) {
  std::string sentence = reason;
  if (!sentence.empty())
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  return "Cannot write the file \"" + path + "\": " + sentence + ".";
}
