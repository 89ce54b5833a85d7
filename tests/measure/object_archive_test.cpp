/*
 * Checks the archive writer's byte layout and the reader's parsing of it. Each BeginObject writes
 * a full class record the first time a name appears and a short back-reference after that, and
 * class and object tags are drawn from one counter. The tests also cover the escape for tags and
 * counts too large for two bytes, little-endian scalars, and the reader's refusal of malformed or
 * out-of-range headers. Once a read fails, later reads fail too.
 */
#include "platform/object_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Class A takes tag 1 and its first object tag 2, so B gets 3 and 4. The repeats write only the
// class tag with its top bit set, 0x8001 and 0x8003, two bytes each: 6+1+6+1+2+2 = 18 bytes.
TEST(ObjectArchive, ClassAndObjectTagsShareOneSpace) {
  ArchiveWriter w;
  w.BeginObject("A");  // class 1, object 2
  w.BeginObject("B");  // class 3, object 4
  w.BeginObject("A");  // object 5
  w.BeginObject("B");  // object 6
  const std::string expected(
      "\xFF\xFF\x01\x00\x01\x00"
      "A"
      "\xFF\xFF\x01\x00\x01\x00"
      "B"
      "\x01\x80\x03\x80",
      18);
  EXPECT_EQ(w.Bytes(), expected);

  ArchiveReader r(Span(w.Bytes()));
  std::string name;
  for (const char* want : {"A", "B", "A", "B"}) {
    ASSERT_EQ(r.ReadObjectHeader(name), ArchiveReader::Header::kObject) << r.Error();
    EXPECT_EQ(name, want);
  }
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ObjectArchive, LargeTagsAndCounts) {
  ArchiveWriter w;
  w.BeginObject("First");  // tags 1, 2
  for (int i = 0; i < 0x7FFE; ++i) w.BeginObject("Filler");
  w.BeginObject("Late");  // its class tag is past 0x7FFF
  const std::size_t before = w.Bytes().size();
  w.BeginObject("Late");
  w.BeginObject("First");
  // First uses tags 1 and 2 and the 0x7FFE fillers use 3 through 0x8001, so Late's class tag is
  // 0x8002, beyond the two-byte form.
  const std::string tail = w.Bytes().substr(before);
  // 0x7FFF then 0x80000000 | tag for the late class; the early one stays short.
  const std::uint32_t lateTag = 3 + 0x7FFE + 1;
  // The 0x7FFF escape comes first, then the 32-bit tag with its top bit, low byte first. First's
  // back-reference stays the two-byte 0x8001.
  std::string expected("\xFF\x7F", 2);
  for (int i = 0; i < 4; ++i) expected.push_back(static_cast<char>(((0x80000000u | lateTag) >> (8 * i)) & 0xFF));
  expected += std::string("\x01\x80", 2);
  EXPECT_EQ(tail, expected);

  // Counts below 0xFFFF take two bytes. 0xFFFF and above are written as 0xFFFF followed by four
  // bytes, so 70000 (0x11170) becomes FF FF 70 11 01 00, and the three counts fill 2 + 6 + 6 = 14
  // bytes.
  w.WriteCount(0xFFFE);
  w.WriteCount(0xFFFF);
  w.WriteCount(70000);
  EXPECT_EQ(w.Bytes().substr(w.Bytes().size() - 14),
            std::string("\xFE\xFF\xFF\xFF\xFF\xFF\x00\x00\xFF\xFF\x70\x11\x01\x00", 14));

  ArchiveReader r(Span(w.Bytes()));
  std::string name;
  std::vector<std::string> names;
  // The loop stops at the 14 count bytes. The headers read are First, the 0x7FFE fillers, Late
  // twice and First, 0x7FFE + 4 in all.
  while (r.Remaining() > 14) {
    ASSERT_EQ(r.ReadObjectHeader(name), ArchiveReader::Header::kObject) << r.Error();
    names.push_back(name);
  }
  ASSERT_EQ(names.size(), 0x7FFE + 4u);
  EXPECT_EQ(names[names.size() - 2], "Late");
  EXPECT_EQ(names.back(), "First");
  std::uint32_t count;
  for (std::uint32_t want : {0xFFFEu, 0xFFFFu, 70000u}) {
    ASSERT_TRUE(r.ReadCount(count));
    EXPECT_EQ(count, want);
  }
}

TEST(ObjectArchive, RejectsBadHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
    ArchiveReader::Header result;
  };
  const std::string classA(
      "\xFF\xFF\x01\x00\x01\x00"
      "A",
      7);
  // Only the two zero bytes decode as a null reference; every other case must leave the reader in
  // error.
  const Case cases[] = {
      {"null", std::string("\x00\x00", 2), ArchiveReader::Header::kNull},
      {"schema 2",
       std::string("\xFF\xFF\x02\x00\x01\x00"
                   "A",
                   7),
       ArchiveReader::Header::kError},
      {"empty class name", std::string("\xFF\xFF\x01\x00\x00\x00", 6), ArchiveReader::Header::kError},
      {"class name too long", std::string("\xFF\xFF\x01\x00\xFF\x00", 6) + std::string(255, 'x'),
       ArchiveReader::Header::kError},
      {"class name cut short",
       std::string("\xFF\xFF\x01\x00\x06\x00"
                   "CHL",
                   9),
       ArchiveReader::Header::kError},
      {"class tag naming nothing", std::string("\x05\x80", 2), ArchiveReader::Header::kError},
      {"big class tag naming nothing", std::string("\xFF\x7F\x34\x12\x00\x80", 6), ArchiveReader::Header::kError},
      {"big tag cut short", std::string("\xFF\x7F\x34", 3), ArchiveReader::Header::kError},
      {"one byte", std::string("\xFF", 1), ArchiveReader::Header::kError},
  };
  for (const Case& c : cases) {
    ArchiveReader r(Span(c.bytes));
    std::string name;
    EXPECT_EQ(r.ReadObjectHeader(name), c.result) << c.name;
    // A null header is a valid result, so Ok() stays true for it and is false exactly when kError
    // came back.
    EXPECT_EQ(r.Ok(), c.result != ArchiveReader::Header::kError) << c.name;
  }
  // After one object of class A (tags 1 and 2): tag 2 names an object, and a
  // reference to an earlier object is refused too.
  for (const std::string& second : {std::string("\x02\x80", 2), std::string("\x02\x00", 2)}) {
    const std::string bytes = classA + second;
    ArchiveReader r(Span(bytes));
    std::string name;
    ASSERT_EQ(r.ReadObjectHeader(name), ArchiveReader::Header::kObject);
    EXPECT_EQ(r.ReadObjectHeader(name), ArchiveReader::Header::kError);
    EXPECT_FALSE(r.Error().empty());
  }
}

TEST(ObjectArchive, ScalarsAreLittleEndianAndBoundsChecked) {
  ArchiveWriter w;
  // -2 is stored as two's complement FE FF FF FF and 1.0 as its IEEE 754 bits, low byte first, 12
  // bytes in all.
  w.WriteI32(-2);
  w.WriteF64(1.0);
  EXPECT_EQ(w.Bytes(), std::string("\xFE\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\xF0\x3F", 12));
  ArchiveReader r(Span(w.Bytes()));
  std::int32_t i;
  double d;
  ASSERT_TRUE(r.ReadI32(i) && r.ReadF64(d));
  EXPECT_EQ(i, -2);
  EXPECT_EQ(d, 1.0);
  // All 12 bytes are already consumed, so a further four-byte read fails and records an error
  // naming the early end.
  EXPECT_FALSE(r.ReadI32(i));
  EXPECT_NE(r.Error().find("ends early"), std::string::npos);
  std::uint32_t count;
  EXPECT_FALSE(r.ReadCount(count));  // failures stay sticky
}

}  // namespace
