#pragma once
// The stored form of a password: an argon2id hash text
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash", salt and parameters inside),
// or, in databases from before hashing, the plain password itself.
// Thread-safe.

#include <optional>
#include <string>
#include <string_view>

// The hash text of a new password; nothing only when the hashing cannot get
// its memory.
std::optional<std::string> HashPassword(std::string_view password);
// True when stored is in the hash layout (a plain password is anything else).
bool IsPasswordHash(std::string_view stored);
// Whether typed matches the stored form: hash verification for a hash text,
// byte-for-byte equality for a plain one.
bool PasswordMatches(std::string_view typed, std::string_view stored);
