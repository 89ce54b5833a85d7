#pragma once
// One user as the program holds it in memory: a row of the user table.

#include <cstdint>
#include <string>

struct UserSS {
  std::int32_t m_User_ID = 0;
  std::string m_UserName;
  std::string m_Password;    // stored form: an argon2id hash text, or a plain password of an older database
  std::int32_t m_Right = 1;  // 0 administrator, 1 operator
};

constexpr std::int32_t kRightAdministrator = 0;
constexpr std::int32_t kRightOperator = 1;
