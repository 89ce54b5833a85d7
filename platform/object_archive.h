#pragma once
// The object archive encoding of the measurement data files: little-endian
// scalars, counts, and object records that name their class on first use and
// refer to it by tag afterwards. Classes and objects share one tag space,
// numbered from 1 in order of first appearance.
//
// The reader never trusts the input: every read is bounds-checked, the first
// failure is sticky and carries a message, and tag tables grow only with
// bytes actually consumed. No exceptions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ArchiveWriter {
 public:
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
  void WriteF64(double v);
  // 16-bit below 0xFFFF, otherwise 0xFFFF and the 32-bit count.
  void WriteCount(std::uint32_t count);
  // Header of a new object of `className` (schema 1): the class record the
  // first time, its tag afterwards. The caller writes the payload next.
  void BeginObject(std::string_view className);
  void WriteNullObject() { WriteU16(0); }

  const std::string& Bytes() const { return bytes_; }
  std::string TakeBytes() { return std::move(bytes_); }
  void Reserve(std::size_t n) { bytes_.reserve(n); }

 private:
  std::string bytes_;
  std::unordered_map<std::string, std::uint32_t> classTags_;
  std::uint32_t nextTag_ = 1;
};

class ArchiveReader {
 public:
  explicit ArchiveReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool ReadU16(std::uint16_t& v);
  bool ReadU32(std::uint32_t& v);
  bool ReadI32(std::int32_t& v);
  bool ReadF64(double& v);
  bool ReadCount(std::uint32_t& count);

  enum class Header { kObject, kNull, kError };
  // Reads an object record header. kObject: `className` names the class of
  // the new object, whose tag is now taken. kNull: a null entry. A reference
  // to an object already read, a class tag that names nothing, a schema other
  // than 1 or a malformed class record give kError.
  Header ReadObjectHeader(std::string& className);

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // Records the first failure (later ones are dropped) and returns false.
  bool Fail(std::string message);

  std::size_t Offset() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }

 private:
  bool Take(std::size_t n, const std::uint8_t*& p);

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::string error_;
  // Index = tag - 1: 1 + index into classNames_ for a class tag, 0 for an object.
  std::vector<std::uint32_t> tags_;
  std::vector<std::string> classNames_;
};
