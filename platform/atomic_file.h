#pragma once
// Replaces a file's content through a temporary file in the same folder and a
// rename, so readers see either the old or the new file, never half of one.

#include <filesystem>
#include <string_view>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content);
