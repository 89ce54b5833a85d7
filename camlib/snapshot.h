#pragma once
// Snapshot file writers. Each file is written to a temporary file in the same
// folder and renamed over the target, so no half file is ever left behind.
// Failures are shown through the message handler. Thread-compatible.

#include <cstdint>
#include <string>

namespace pixlink {

// picture: B, G, R rows top to bottom. Returns 1 written, 0 failed.
int WriteJpegFile(const std::string& path, const std::uint8_t* picture, std::uint32_t width, std::uint32_t height,
                  int quality);
// Reverses the picture's row order in place, then writes the bottom-up BMP.
int WriteBmpFile(const std::string& path, std::uint8_t* picture, std::uint32_t width, std::uint32_t height);
// Failure is silent.
void WriteRawFile(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace pixlink
