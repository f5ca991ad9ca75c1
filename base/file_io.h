#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing the program's own small files, whole. POSIX only.
namespace base {

// The contents of a regular file, at most `bound` bytes of it. The file is opened without
// blocking, so that a FIFO put where a file belongs cannot hold the program up; nothing when it
// is not a regular file or cannot be read.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t bound);

// The last `bound` bytes of an open regular file, from the start of a line: a cut first line is
// left out. The whole file when it is no larger.
std::optional<std::string> readTail(int fd, std::size_t bound);

// Replaces the file at `path` with `data`, written to a temporary of the program's own beside it,
// flushed, and renamed into place, so that a crash or a full disk never leaves half a file and a
// link in its place is replaced, never written through. The file is made with `mode` (less the
// umask). False on any
// failure, with nothing changed.
bool replaceFile(const std::string& path, std::string_view data, mode_t mode);

// Opens a folder by its path with open(2)'s `flags` (O_DIRECTORY and O_CLOEXEC are added), also
// when the path is longer than the system takes at once (PATH_MAX): then piece by piece, each
// opened inside the one before. -1 on failure, with errno set.
int openFolderPath(const std::string& path, int flags);

// Makes a folder and the folders above it that are missing, private to the user (0700); true
// when it is there afterwards.
bool makePrivateFolders(const std::string& folder);

// Writes all of `data` to an open file, going on after an interruption; false on any failure
// (a full disk among them).
bool writeAll(int fd, std::string_view data);

} // namespace base
