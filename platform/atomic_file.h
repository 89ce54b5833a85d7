#pragma once
// Replaces a file's content through a temporary file in the same folder and a
// rename, so readers see either the old or the new file, never half of one.
// Only a regular file (or a path that does not exist yet) is replaced: a
// folder, a FIFO or a device at the path is refused, never renamed over.
// On failure the old file is untouched, no temporary file stays behind, and
// *error (when given) says why in one line.

#include <filesystem>
#include <string>
#include <string_view>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr);
