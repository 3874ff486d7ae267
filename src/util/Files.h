// File helpers without any knowledge of the program's data.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Writes bytes to path atomically: a temporary file beside the target, then
// rename. A symbolic link is followed and its target replaced, an existing
// file keeps its permissions (and owner where allowed), and a write-protected
// or non-regular target is refused. Temporaries of an earlier save that was
// killed are removed.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error);

enum class ReadStatus { Ok, CannotRead, TooLarge, NoMemory };
// Reads a whole regular file of at most maxBytes. A FIFO, device or folder
// is refused without ever blocking on it. A larger file is refused by its
// size before a byte is read, and one growing past maxBytes while read is
// refused too, so a huge file costs neither time nor memory; NoMemory when
// the memory cannot hold the file. `bytes` is empty unless the read is Ok.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes);
// What a failed read adds to its message ("larger than 4 MB"); empty for a
// file that cannot be read at all.
std::string ReadProblem(ReadStatus status, std::uint64_t maxBytes);

// True for an existing regular file (after following links); never opens it.
bool IsRegularFile(const std::string& path);

// The file a chain of symbolic links ends at (the path itself when it is no
// link); a dangling link gives the path it names. Empty for a loop.
std::string ResolveLinks(const std::string& path);

}  // namespace vx
