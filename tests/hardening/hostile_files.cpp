/*
 * Builds BMP, JPEG, GIF, PNG and TIFF files byte by byte at whatever picture size the caller asks
 * for; BMP and JPEG also take how much pixel data to include. Small helpers append little- and
 * big-endian integers. The GIF maker runs a flat frame through an LZW code packer and splits the
 * result into sub-blocks, while PNG and TIFF use zlib for deflate streams and chunk checksums.
 * Each maker returns the whole file as a string and keeps nothing between calls, so calling it
 * again yields the same bytes.
 */
#include "hostile_files.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

void PutLE16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void PutLE32(std::string& s, std::uint32_t v) {
  PutLE16(s, v & 0xFFFF);
  PutLE16(s, v >> 16);
}
void PutBE16(std::string& s, std::uint32_t v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}
void PutBE32(std::string& s, std::uint32_t v) {
  PutBE16(s, v >> 16);
  PutBE16(s, v & 0xFFFF);
}

// Bytes that do not compress, so an encoder's output is about as large as the picture.
void AppendPattern(std::string& s, std::size_t n) {
  // A xorshift generator with a fixed seed that keeps the top byte of each state, so every call
  // appends the same bytes and the files match from run to run.
  std::uint32_t x = 2463534242u;
  const std::size_t start = s.size();
  s.resize(start + n);
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    s[start + i] = static_cast<char>(x >> 24);
  }
}

// What a GIF encoder's code output does: codes packed low bit first, the
// code width raised once the next free code no longer fits.
struct LzwCodeWriter {
  std::string bytes;
  std::uint64_t pending = 0;
  int pendingBits = 0;
  int codeBits = 0, nextCode = 0, widthLimit = 0;

  void Put(int code) {
    pending |= static_cast<std::uint64_t>(code) << pendingBits;
    pendingBits += codeBits;
    for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8) bytes += static_cast<char>(pending & 0xFF);
    // Checked after the code is written, against nextCode as it stands then, so a wider width
    // first applies to the following code.
    if (nextCode >= widthLimit && code <= 4095) widthLimit = 1 << ++codeBits;
  }
  void Flush() {
    for (; pendingBits > 0; pendingBits -= 8, pending >>= 8) bytes += static_cast<char>(pending & 0xFF);
    pendingBits = 0;
  }
};

// The image data of a flat frame (colour 0) of `pixels` pixels: code size
// byte, sub-blocks, terminator. A flat picture codes as runs of 1, 2, 3 ...
// pixels, each run one table entry longer than the one before.
std::string FlatFrameData(std::uint64_t pixels) {
  // Minimum code size 2: codes 0 to 3 are colours, 4 clears, 5 ends, 6 is the first table code,
  // and no code may pass 4095.
  constexpr int kCodeSize = 2, kClear = 1 << kCodeSize, kEnd = kClear + 1, kLastCode = 4095;
  LzwCodeWriter w;
  auto reset = [&] {
    w.codeBits = kCodeSize + 1;
    w.nextCode = kEnd + 1;
    w.widthLimit = 1 << w.codeBits;
  };
  reset();
  w.Put(kClear);
  std::vector<int> runCode(kLastCode + 2, 0);  // table code of a run of k pixels (k >= 2)
  const auto codeOf = [&](std::uint64_t run) { return run == 1 ? 0 : runCode[run]; };
  // The first pixel already starts a run, hence pixels - 1, so pixels must be at least 1; longest
  // is the longest run the table can code now.
  std::uint64_t left = pixels - 1, run = 1, longest = 1;
  while (left > 0) {
    // For 10 pixels, runs of 1, 2 and 3 go out as codes 0, 6 and 7, each adding the next longer
    // run, and the last run of 4 goes out as 8 after the loop.
    const std::uint64_t grow = std::min(longest - run, left);
    run += grow;
    left -= grow;
    if (left == 0) break;
    w.Put(codeOf(run));
    --left;  // the pixel that ended the run starts the next one
    // When the table is full, a clear code is written, codes go back to 3 bits and only single
    // pixels are known; old runCode entries are never read before being rewritten, since codeOf
    // only sees runs up to longest.
    if (w.nextCode >= kLastCode) {
      w.Put(kClear);
      reset();
      longest = 1;
    } else {
      runCode[run + 1] = w.nextCode++;
      longest = run + 1;
    }
    run = 1;
  }
  w.Put(codeOf(run));
  w.Put(kEnd);
  w.Flush();
  // The minimum code size byte comes first, then sub-blocks of at most 255 bytes each led by its
  // length, then a zero-length block; 600 code bytes become blocks of 255, 255 and 90.
  std::string data(1, static_cast<char>(kCodeSize));
  for (std::size_t at = 0; at < w.bytes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, w.bytes.size() - at);
    data += static_cast<char>(n);
    data.append(w.bytes, at, n);
  }
  data += '\0';
  return data;
}

std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
                9) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

void PutPngChunk(std::string& png, const char* type, const std::string& data) {
  // The length counts only the data, while the CRC covers the type and the data.
  PutBE32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  PutBE32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

// Rows are padded to whole 4-byte words, with the row length worked in 64 bits: 16 pixels at 24
// bits give (384 + 31) / 32 × 4 = 48 bytes, times 8 rows = 384.
std::size_t BmpPixelBytes(std::int32_t width, std::int32_t height, int bits) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(bits) * static_cast<std::uint32_t>(width) + 31) / 32 *
                                  4) *
         static_cast<std::uint32_t>(height);
}

std::string MakeBmp(std::int32_t width, std::int32_t height, int bits, std::size_t pixelBytes) {
  // Only 8 bits or fewer get a palette, 2^bits entries of 4 bytes after the 14- and 40-byte
  // headers; at 8 bits the pixels start at 54 + 1024 = 1078.
  const std::uint32_t paletteEntries = bits <= 8 ? 1u << bits : 0;
  const std::uint32_t offset = 14 + 40 + 4 * paletteEntries;
  std::string b = "BM";
  PutLE32(b, static_cast<std::uint32_t>(offset + pixelBytes));
  PutLE32(b, 0);
  PutLE32(b, offset);
  PutLE32(b, 40);
  PutLE32(b, static_cast<std::uint32_t>(width));
  PutLE32(b, static_cast<std::uint32_t>(height));
  PutLE16(b, 1);
  PutLE16(b, static_cast<std::uint32_t>(bits));
  PutLE32(b, 0);  // uncompressed
  PutLE32(b, static_cast<std::uint32_t>(pixelBytes));
  PutLE32(b, 2835);
  PutLE32(b, 2835);
  PutLE32(b, 0);
  PutLE32(b, 0);
  for (std::uint32_t i = 0; i < paletteEntries; ++i) {
    const auto grey = static_cast<char>(255 * i / (paletteEntries - 1));
    b += grey, b += grey, b += grey, b += '\0';
  }
  AppendPattern(b, pixelBytes);
  return b;
}

std::string MakeJpeg(int width, int height, std::size_t entropyBytes) {
  std::string j = "\xFF\xD8";
  j += "\xFF\xDB";  // one quantisation table of ones
  PutBE16(j, 2 + 1 + 64);
  j += '\0';
  j.append(64, '\x01');
  j += "\xFF\xC0";  // baseline frame, three components, no subsampling
  PutBE16(j, 8 + 3 * 3);
  j += '\x08';
  PutBE16(j, static_cast<std::uint32_t>(height));
  PutBE16(j, static_cast<std::uint32_t>(width));
  j += '\x03';
  for (char c = 1; c <= 3; ++c) j += c, j += '\x11', j += '\0';
  // DC and AC table 0: a single one-bit code "0" for symbol 0 (DC difference
  // 0, end of block), so every block is two zero bits.
  for (char tableClass : {'\x00', '\x10'}) {
    j += "\xFF\xC4";
    PutBE16(j, 2 + 1 + 16 + 1);
    j += tableClass;
    j += '\x01';
    j.append(15, '\0');
    j += '\0';
  }
  j += "\xFF\xDA";
  PutBE16(j, 6 + 2 * 3);
  j += '\x03';
  for (char c = 1; c <= 3; ++c) j += c, j += '\0';
  j += '\0', j += '\x3F', j += '\0';
  // Each block is two bits over 3 × ceil(w/8) × ceil(h/8) blocks: 64 × 48 gives 144 blocks and 36
  // bytes, while 30000 × 30000 needs 10546875 bytes, which huge.jpg cuts to 4096. Zero bytes never
  // hold 0xFF, so nothing needs stuffing.
  const std::uint64_t blocks = 3ull * ((static_cast<std::uint64_t>(width) + 7) / 8) * ((height + 7) / 8);
  const std::uint64_t full = (2 * blocks + 7) / 8;
  j.append(entropyBytes == 0 ? full : std::min<std::uint64_t>(entropyBytes, full), '\0');
  j += "\xFF\xD9";
  return j;
}

std::string MakeGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight, int frames) {
  std::string g = "GIF89a";
  PutLE16(g, static_cast<std::uint32_t>(screenWidth));
  PutLE16(g, static_cast<std::uint32_t>(screenHeight));
  g += '\x80';  // global colour table of two entries
  g += '\0';    // background colour
  g += '\0';
  g.append("\0\0\0\xFF\xFF\xFF", 6);
  const std::string data = FlatFrameData(static_cast<std::uint64_t>(frameWidth) * frameHeight);
  for (int i = 0; i < frames; ++i) {
    g += '\x2C';
    PutLE16(g, 0);
    PutLE16(g, 0);
    PutLE16(g, static_cast<std::uint32_t>(frameWidth));
    PutLE16(g, static_cast<std::uint32_t>(frameHeight));
    g += '\0';
    g += data;
  }
  g += '\x3B';
  return g;
}

std::string MakePng(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.append("\x01\x00\x00\x00\x00", 5);  // one bit, grey, deflate, no filter, no interlace
  PutPngChunk(png, "IHDR", header);

  z_stream z{};
  // Each row is fed as it is made, so a 30000 × 30000 picture, 30000 rows of 3751 bytes, is never
  // held raw.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) throw std::runtime_error("deflateInit2 failed");
  const std::string row(1 + (width + 7) / 8, '\0');  // filter byte "none" and the row
  std::string idat;
  std::vector<char> chunk(1 << 16);
  // A piece that comes back completely full may mean more output is waiting, so it keeps draining
  // into 64 KiB pieces until one is short.
  const auto pump = [&](int flush) {
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, flush);
      idat.append(chunk.data(), chunk.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
    z.avail_in = static_cast<uInt>(row.size());
    pump(Z_NO_FLUSH);
  }
  pump(Z_FINISH);
  deflateEnd(&z);
  PutPngChunk(png, "IDAT", idat);
  PutPngChunk(png, "IEND", "");
  return png;
}

std::string MakeTiff(std::uint32_t width, std::uint32_t height) {
  constexpr std::uint32_t kRowsPerStrip = 16;
  const std::uint32_t strips = (height + kRowsPerStrip - 1) / kRowsPerStrip;
  const std::string strip = Deflate(std::string(static_cast<std::size_t>(kRowsPerStrip) * width, '\0'));
  constexpr std::uint32_t kEntries = 10;
  // The IFD (a 2-byte count, ten 12-byte entries and a 4-byte next offset) ends at 134; the strip
  // offsets, the byte counts and the data follow. At 64 × 48 there are 3 strips, with counts at
  // 146 and data at 158.
  const std::uint32_t offsetsAt = 8 + 2 + 12 * kEntries + 4;
  const std::uint32_t countsAt = offsetsAt + 4 * strips;
  const std::uint32_t dataAt = countsAt + 4 * strips;
  std::string t = "II*";
  t += '\0';
  PutLE32(t, 8);
  PutLE16(t, kEntries);
  const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
    PutLE16(t, tag);
    PutLE16(t, type);
    PutLE32(t, count);
    PutLE32(t, value);  // a SHORT sits in the low half, as little-endian requires
  };
  constexpr std::uint32_t kShort = 3, kLong = 4;
  entry(256, kLong, 1, width);
  entry(257, kLong, 1, height);
  entry(258, kShort, 1, 8);
  entry(259, kShort, 1, 8);  // deflate
  entry(262, kShort, 1, 1);  // black is zero
  // With one strip the single LONG fits in the entry, so this entry holds the data offset itself
  // and the count entry holds the strip size; with more strips both point at the arrays below.
  entry(273, kLong, strips, strips == 1 ? dataAt : offsetsAt);
  entry(277, kShort, 1, 1);
  entry(278, kLong, 1, kRowsPerStrip);
  entry(279, kLong, strips, strips == 1 ? static_cast<std::uint32_t>(strip.size()) : countsAt);
  entry(284, kShort, 1, 1);
  PutLE32(t, 0);
  if (strips > 1) {
    for (std::uint32_t i = 0; i < strips; ++i) PutLE32(t, dataAt);
    for (std::uint32_t i = 0; i < strips; ++i) PutLE32(t, static_cast<std::uint32_t>(strip.size()));
  }
  // With one strip no arrays are written, so this pads the 8 bytes reserved for them, from 134 to
  // 142; otherwise t is already at dataAt.
  t.resize(dataAt, '\0');
  t += strip;
  return t;
}
