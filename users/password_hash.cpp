#include "users/password_hash.h"

#include <sodium.h>

#include <cctype>

namespace {

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Consumes a decimal number.
bool Number(std::string_view& s) {
  std::size_t n = 0;
  while (n < s.size() && n < 10 && std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
  if (n == 0) return false;
  s.remove_prefix(n);
  return true;
}

bool Literal(std::string_view& s, std::string_view text) {
  if (s.substr(0, text.size()) != text) return false;
  s.remove_prefix(text.size());
  return true;
}

// Consumes unpadded standard base64 up to the next '$' or the end.
bool Base64(std::string_view& s, bool last) {
  std::size_t n = 0;
  while (n < s.size() && (std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '+' || s[n] == '/')) ++n;
  if (n == 0) return false;
  s.remove_prefix(n);
  return last ? s.empty() : Literal(s, "$");
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  if (!SodiumReady()) return std::nullopt;
  // 64 MiB and 2 passes: above the usual minimum for interactive logins.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return std::nullopt;
  return std::string(out);
}

bool IsPasswordHash(std::string_view s) {
  return Literal(s, "$argon2id$v=") && Number(s) && Literal(s, "$m=") && Number(s) && Literal(s, ",t=") && Number(s) &&
         Literal(s, ",p=") && Number(s) && Literal(s, "$") && Base64(s, false) && Base64(s, true);
}

bool PasswordMatches(std::string_view typed, std::string_view stored) {
  if (IsPasswordHash(stored)) {
    if (!SodiumReady() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    char text[crypto_pwhash_STRBYTES] = {};
    stored.copy(text, stored.size());
    return crypto_pwhash_str_verify(text, typed.data(), typed.size()) == 0;
  }
  // A plain password from an older database: equal bytes, compared in constant time.
  return typed.size() == stored.size() &&
         (typed.empty() || sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0);
}
