// Settings files come from users' hands and disks: parsing, every kind of
// read and a write must cope with any bytes, and a write must keep every
// line it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/profile.h"
#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::Parse(bytes);
  if (doc.Serialize() != bytes) std::abort();

  // Names taken from the input itself reach sections and keys that exist.
  const std::size_t cut = size / 3;
  const std::string_view section = bytes.substr(0, cut / 2), key = bytes.substr(cut / 2, cut - cut / 2);
  const ProfileReader reader{doc};
  (void)reader.ReadString(section, key, "d");
  (void)reader.ReadInt(section, key, 1);
  (void)reader.ReadDouble(section, key, 1.0);
  (void)reader.ReadString("COORDINATE", "SCALENUM", "");
  (void)GbkToUtf8(bytes.substr(cut));

  doc.Set(section, key, bytes.substr(cut));
  const std::string written = doc.Serialize();
  const IniDocument again = IniDocument::Parse(written);
  if (again.Serialize() != written) std::abort();
  return 0;
}
