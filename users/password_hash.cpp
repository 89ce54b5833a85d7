#include "users/password_hash.h"

#include <sodium.h>

#include "platform/ascii.h"

namespace {

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Consumes a decimal number of at most 10 digits.
bool Number(std::string_view& s, unsigned long long* value = nullptr) {
  std::size_t n = 0;
  unsigned long long v = 0;
  while (n < s.size() && n < 10 && AsciiIsDigit(s[n])) v = v * 10 + (s[n++] - '0');
  if (n == 0) return false;
  s.remove_prefix(n);
  if (value) *value = v;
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
  while (n < s.size() && (AsciiIsAlnum(s[n]) || s[n] == '+' || s[n] == '/')) ++n;
  if (n == 0) return false;
  s.remove_prefix(n);
  return last ? s.empty() : Literal(s, "$");
}

struct HashCost {
  unsigned long long memoryKiB = 0, passes = 0, lanes = 0;
};

std::optional<HashCost> ParseHash(std::string_view s) {
  HashCost cost;
  if (Literal(s, "$argon2id$v=") && Number(s) && Literal(s, "$m=") && Number(s, &cost.memoryKiB) && Literal(s, ",t=") &&
      Number(s, &cost.passes) && Literal(s, ",p=") && Number(s, &cost.lanes) && Literal(s, "$") && Base64(s, false) &&
      Base64(s, true))
    return cost;
  return std::nullopt;
}

constexpr unsigned long long kMaxHashMemoryKiB = 1024 * 1024;  // 1 GiB
constexpr unsigned long long kMaxHashPasses = 32;
constexpr unsigned long long kMaxHashLanes = 16;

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

bool IsPasswordHash(std::string_view s) { return ParseHash(s).has_value(); }

bool PasswordMatches(std::string_view typed, std::string_view stored) {
  if (const auto cost = ParseHash(stored)) {
    // A tampered row must not make the login take gigabytes or minutes.
    if (cost->memoryKiB > kMaxHashMemoryKiB || cost->passes > kMaxHashPasses || cost->lanes > kMaxHashLanes)
      return false;
    if (!SodiumReady() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    char text[crypto_pwhash_STRBYTES] = {};
    stored.copy(text, stored.size());
    return crypto_pwhash_str_verify(text, typed.data(), typed.size()) == 0;
  }
  // A plain password from an older database: equal bytes, compared in constant time.
  return typed.size() == stored.size() &&
         (typed.empty() || sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0);
}
