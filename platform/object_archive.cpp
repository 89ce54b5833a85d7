/*
 * Writes and reads the archive encoding. The writer appends little-endian scalars to a byte string
 * and keeps a class-name-to-tag map. The reader walks a span through Take, which checks bounds and
 * stops for good after the first failure. Writer and reader number classes and objects in the same
 * tag space, in the same order. The reader's tags_ table mirrors that numbering and grows by one
 * entry for each class or object header it accepts.
 */
#include "platform/object_archive.h"

#include <cstring>

#include "platform/byte_order.h"

namespace {
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint16_t kSchema = 1;
// Longest class name the format allows; anything longer is damage.
constexpr std::size_t kMaxClassName = 63;
}  // namespace

void ArchiveWriter::WriteU16(std::uint16_t v) {
  std::uint8_t b[2];
  PutLE16(b, v);
  bytes_.append(reinterpret_cast<const char*>(b), 2);
}

void ArchiveWriter::WriteU32(std::uint32_t v) {
  std::uint8_t b[4];
  PutLE32(b, v);
  bytes_.append(reinterpret_cast<const char*>(b), 4);
}

void ArchiveWriter::WriteF64(double v) {
  // The low word is written first, then the high word, matching ReadF64.
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteU32(static_cast<std::uint32_t>(bits));
  WriteU32(static_cast<std::uint32_t>(bits >> 32));
}

void ArchiveWriter::WriteCount(std::uint32_t count) {
  // 0xFFFF itself is the escape, so a count of exactly 65535 takes the long form.
  if (count < 0xFFFF) {
    WriteU16(static_cast<std::uint16_t>(count));
  } else {
    WriteU16(0xFFFF);
    WriteU32(count);
  }
}

void ArchiveWriter::BeginObject(std::string_view className) {
  auto it = classTags_.find(std::string(className));
  if (it == classTags_.end()) {
    WriteU16(kNewClassTag);
    WriteU16(kSchema);
    WriteU16(static_cast<std::uint16_t>(className.size()));
    bytes_.append(className);
    classTags_.emplace(std::string(className), nextTag_++);
  } else if (it->second < kBigObjectTag) {
    WriteU16(static_cast<std::uint16_t>(kClassTag | it->second));
  } else {
    // Tags from 0x7FFF up do not fit beside the 0x8000 flag, so 0x7FFF is written as an escape
    // followed by the 32-bit tag with its top bit set.
    WriteU16(kBigObjectTag);
    WriteU32(kBigClassTag | it->second);
  }
  ++nextTag_;  // the object's own tag
}

bool ArchiveReader::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return false;
}

bool ArchiveReader::Take(std::size_t n, const std::uint8_t*& p) {
  if (!error_.empty()) return false;
  // Comparing against Remaining() instead of computing pos_ + n keeps a huge n from wrapping.
  if (Remaining() < n)
    return Fail("file ends early at byte " + std::to_string(data_.size()) + " (needed " + std::to_string(n) +
                " more bytes at byte " + std::to_string(pos_) + ")");
  p = data_.data() + pos_;
  pos_ += n;
  return true;
}

bool ArchiveReader::ReadU16(std::uint16_t& v) {
  const std::uint8_t* p;
  if (!Take(2, p)) return false;
  v = GetLE16(p);
  return true;
}

bool ArchiveReader::ReadU32(std::uint32_t& v) {
  const std::uint8_t* p;
  if (!Take(4, p)) return false;
  v = GetLE32(p);
  return true;
}

bool ArchiveReader::ReadI32(std::int32_t& v) {
  std::uint32_t u;
  if (!ReadU32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool ArchiveReader::ReadF64(double& v) {
  const std::uint8_t* p;
  if (!Take(8, p)) return false;
  // The low word comes first, as WriteF64 writes it.
  const std::uint64_t bits = GetLE32(p) | (static_cast<std::uint64_t>(GetLE32(p + 4)) << 32);
  std::memcpy(&v, &bits, 8);
  return true;
}

bool ArchiveReader::ReadCount(std::uint32_t& count) {
  std::uint16_t small;
  if (!ReadU16(small)) return false;
  if (small != 0xFFFF) {
    count = small;
    return true;
  }
  return ReadU32(count);
}

ArchiveReader::Header ArchiveReader::ReadObjectHeader(std::string& className) {
  const std::size_t at = pos_;
  std::uint16_t small;
  if (!ReadU16(small)) return Header::kError;
  if (small == kNewClassTag) {
    std::uint16_t schema, length;
    if (!ReadU16(schema) || !ReadU16(length)) return Header::kError;
    if (schema != kSchema) {
      Fail("class record at byte " + std::to_string(at) + " has schema " + std::to_string(schema) + ", expected 1");
      return Header::kError;
    }
    if (length == 0 || length > kMaxClassName) {
      Fail("class record at byte " + std::to_string(at) + " has a class name of " + std::to_string(length) + " bytes");
      return Header::kError;
    }
    const std::uint8_t* p;
    if (!Take(length, p)) return Header::kError;
    className.assign(reinterpret_cast<const char*>(p), length);
    classNames_.push_back(className);
    // The class slot stores a 1-based index into classNames_, and the object's slot stores 0. This
    // keeps positions in step with the writer's nextTag_.
    tags_.push_back(static_cast<std::uint32_t>(classNames_.size()));
    tags_.push_back(0);  // the object
    return Header::kObject;
  }
  std::uint32_t tag;
  if (small == kBigObjectTag) {
    if (!ReadU32(tag)) return Header::kError;
  } else {
    // The 16-bit class flag is moved to bit 31: 0x8001 becomes 0x80000001, which is class index 1.
    // A nonzero value without the flag is a reference to an object and is refused below.
    tag = (static_cast<std::uint32_t>(small & kClassTag) << 16) | (small & ~kClassTag);
  }
  if (tag == 0) return Header::kNull;
  if ((tag & kBigClassTag) == 0) {
    Fail("object record at byte " + std::to_string(at) + " refers to an earlier object (tag " + std::to_string(tag) +
         "); every entry must be a new object");
    return Header::kError;
  }
  const std::uint32_t index = tag & ~kBigClassTag;
  // The tag is refused if it is zero, lies past the tags numbered so far, or lands on an object's
  // slot rather than a class's.
  if (index == 0 || index > tags_.size() || tags_[index - 1] == 0) {
    Fail("object record at byte " + std::to_string(at) + " names class tag " + std::to_string(index) +
         ", which is no class read so far");
    return Header::kError;
  }
  className = classNames_[tags_[index - 1] - 1];
  tags_.push_back(0);
  return Header::kObject;
}
