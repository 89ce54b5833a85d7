#pragma once
// Replaces a file's content through a temporary file in the same folder and a
// rename, so readers see either the old or the new file, never half of one.
// Only a regular file (or a path that does not exist yet) is replaced: a
// folder, a FIFO or a device at the path is refused, never renamed over.
// On failure the old file is untouched, no temporary file stays behind, and
// *error (when given) says why in one line.
//
// The folder is opened once and the temporary file is made, written and
// renamed relative to it, so a folder renamed or replaced by a link during
// the write cannot split the two between two folders. The temporary name is
// hidden, ends in ".tmp" (never a picture's or a document's extension) and
// always fits the file system's name limit when the final name does.

#include <filesystem>
#include <string>
#include <string_view>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);

// The same inside the open folder `folderFd` (a descriptor of a directory);
// `name` is a plain file name, without '/'.
bool WriteFileAtomicallyAt(int folderFd, const std::string& name, std::string_view content,
                           std::string* error = nullptr);

// The temporary name used for `name` in a folder whose names take at most
// `nameMax` bytes; `unique` is the six characters that make it unique.
std::string AtomicTemporaryName(const std::string& name, long nameMax, std::string_view unique);

// Six random characters that make a temporary name unique in its folder.
std::string UniqueTemporaryPart();
