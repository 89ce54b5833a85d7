/*
 * Converts text between GBK and UTF-8 through iconv. Text made only of ASCII bytes is copied as it
 * is, since both encodings hold it the same. Anything else goes through Convert, which fails on
 * any invalid or incomplete sequence. The Try forms report that failure, while GbkToUtf8 and
 * Utf8ToGbk fall back to the input bytes unchanged.
 */
#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace {

// One conversion, strict: any invalid or incomplete sequence fails.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Twice the input plus 16 bytes is a first guess. On E2BIG the buffer doubles and the loop
  // resumes where iconv stopped, because src, srcLeft and done already mark how far it got.
  std::string result(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  std::size_t done = 0;
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = result.data() + done;
    std::size_t dstLeft = result.size() - done;
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    done = result.size() - dstLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      result.resize(result.size() * 2);
      continue;
    }
    ok = false;  // EILSEQ or EINVAL
    break;
  }
  iconv_close(cd);
  if (!ok) return false;
  result.resize(done);
  out = std::move(result);
  return true;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool TryGbkToUtf8(std::string_view gbk, std::string& out) {
  if (IsAscii(gbk)) {
    out.assign(gbk);
    return true;
  }
  return Convert("UTF-8", "GBK", gbk, out);
}

bool TryUtf8ToGbk(std::string_view utf8, std::string& out) {
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  return Convert("GBK", "UTF-8", utf8, out);
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  return TryGbkToUtf8(gbk, out) ? out : std::string(gbk);
}

std::string Utf8ToGbk(std::string_view utf8) {
  std::string out;
  return TryUtf8ToGbk(utf8, out) ? out : std::string(utf8);
}
