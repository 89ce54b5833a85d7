#pragma once
// One user as the program holds it in memory: a row of the user table.

#include <cstdint>
#include <string>

struct User {
  std::int32_t userId = 0;
  std::string name;
  // Stored form (users/password_hash.h), read only by the record set's own
  // rows. Everywhere else it is empty: the login list, the management list,
  // the logged-in user. A check or an edit reads the password from the table
  // when it is made.
  std::string password;
  std::int32_t right = 1;  // 0 administrator, 1 operator
};

constexpr std::int32_t kRightAdministrator = 0;
constexpr std::int32_t kRightOperator = 1;
