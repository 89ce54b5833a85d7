#pragma once
// Reading a whole file that came from outside. Only a regular file is read (a
// link to one is fine): a folder, a FIFO, a device or a socket is refused
// before it is opened for reading, so none can hang the program or feed it
// without end. The size is checked against the caller's limit before a byte
// is read, and the read stops at the size the file had then.
// Qt-free. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

enum class FileReadError : int {
  kNone = 0,
  kNotFound,
  kNoAccess,
  kNotRegular,  // folder, FIFO, device, socket
  kTooLarge,
  kReadFailed,
  kNoMemory,
};

struct FileReadResult {
  FileReadError error = FileReadError::kNone;
  std::string bytes;
  std::uint64_t size = 0;  // the file's size (also when it was too large)

  bool Ok() const { return error == FileReadError::kNone; }
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  }
};

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// One line for a message: "not a regular file", "file too large (… bytes,
// at most …)" and so on.
std::string DescribeFileReadError(const FileReadResult& result, std::uint64_t maxBytes);

// Size limits of the kinds of file the program reads. A picture file holds at
// most the largest picture (256 MiB as 24 bits; a 32-bit BMP of it is a third
// larger); settings and measurement files are far smaller in real use.
constexpr std::uint64_t kMaxPictureFileBytes = 384ull << 20;
constexpr std::uint64_t kMaxMeasurementFileBytes = 64ull << 20;
constexpr std::uint64_t kMaxSettingsFileBytes = 16ull << 20;
