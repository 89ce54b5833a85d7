// Texts that reach the user store from outside: a stored password read from
// the table (hash layout or plain), the data source attributes read from the
// settings file, and a user name as typed or given on the command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "users/data_source_attributes.h"
#include "users/password_hash.h"
#include "users/user_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Verifying a real hash costs 64 MiB by design; the parser is what is fuzzed.
  if (!IsPasswordHash(text)) PasswordMatches(text.substr(0, size / 2), text);
  for (const auto& [key, value] : ParseAttributeText(text)) DataSourceEntryProblem(key, value);
  CheckUserName(text, {User{1, text.substr(0, size / 2), {}, kRightAdministrator}});
  return 0;
}
