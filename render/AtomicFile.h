// Writing a whole file all or nothing, without Qt: the command line's and the
// image export's files.
#pragma once

#include <string>
#include <string_view>

// Replaces the file at path with data: a temporary file in the same folder
// (made by mkstemp) is written whole, synced to disk and renamed over path,
// so that readers see the old file or the new one and never a part. A new
// file gets the mode 0666 less the umask, a replaced one keeps its mode; a
// symbolic link is written through to the file it names. A path that names
// a device, a pipe or a socket is written directly, since such a file cannot
// be replaced. On failure returns false with reason set to the system's
// words (strerror) and leaves no temporary file behind.
// With syncToDisk false the data is not forced to the disk before the rename
// (the command line's choice, like other command-line tools: its output can
// be made again, and a crash still leaves the old file or the new one).
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& reason,
                         bool syncToDisk = true);

// "Cannot write the file "PATH": REASON." - the one wording of a failed write.
std::string CannotWriteFileMessage(const std::string& path, const std::string& reason);
