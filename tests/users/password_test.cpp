/*
 * Checks the three password functions against each other. HashPassword yields a salted
 * "$argon2id$" string of at most 255 bytes, and IsPasswordHash recognises it. PasswordMatches
 * verifies a typed password against such a hash, or compares it byte for byte with any other
 * stored text.
 */
#include <gtest/gtest.h>

#include "users/password_hash.h"

namespace {

TEST(PasswordHash, HashFormVerifiesOnlyTheRightPassword) {
  const auto stored = HashPassword("pa'ss;word 密码");
  ASSERT_TRUE(stored);
  // rfind with position 0 only matches at the start, so this is a prefix test.
  EXPECT_EQ(stored->rfind("$argon2id$", 0), 0u);
  EXPECT_LE(stored->size(), 255u);
  EXPECT_TRUE(IsPasswordHash(*stored));
  EXPECT_TRUE(PasswordMatches("pa'ss;word 密码", *stored));
  EXPECT_FALSE(PasswordMatches("pa'ss;word 密", *stored));
  EXPECT_FALSE(PasswordMatches("", *stored));
  // Knowing the stored text is not knowing the password.
  EXPECT_FALSE(PasswordMatches(*stored, *stored));
  // Salted: the same password never gives the same text.
  EXPECT_NE(*HashPassword("pa'ss;word 密码"), *stored);
}

TEST(PasswordHash, AnythingElseIsAPlainPasswordComparedByteForByte) {
  struct Case {
    const char* stored;
    const char* typed;
    bool matches;
  };
  const Case cases[] = {
      {"", "", true},
      {"", " ", false},
      {"Secret", "Secret", true},
      {"Secret", "secret", false},
      {"密码", "密码", true},
      {"密码", "密", false},
      {"$argon2id$not a hash", "$argon2id$not a hash", true},
      {"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA", "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA", true},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsPasswordHash(c.stored)) << c.stored;
    EXPECT_EQ(PasswordMatches(c.typed, c.stored), c.matches) << c.stored << " / " << c.typed;
  }
}

// The hash's cost parameters are replaced with out-of-range memory, time and parallelism values.
// The text still looks like a hash, yet it must not verify.
TEST(PasswordHash, TamperedCostIsRefusedWithoutTheWork) {
  const auto stored = HashPassword("pw");
  ASSERT_TRUE(stored);
  for (const char* cost : {"m=4000000000,t=2,p=1", "m=65536,t=999999,p=1", "m=65536,t=2,p=255"}) {
    std::string tampered = *stored;
    // from points at "m=" and to at the next '$' after it, so only the parameter field is replaced
    // and the salt and digest are kept.
    const std::size_t from = tampered.find("m="), to = tampered.find('$', from);
    tampered.replace(from, to - from, cost);
    EXPECT_TRUE(IsPasswordHash(tampered)) << cost;
    EXPECT_FALSE(PasswordMatches("pw", tampered)) << cost;
  }
}

}  // namespace
