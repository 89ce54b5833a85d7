#pragma once
// The user record of the login. The users subsystem defines it; until that
// subsystem is in the tree the same record is declared here.

#if __has_include("users/user_record.h")
#include "users/user_record.h"
#else
#include <cstdint>
#include <string>
struct UserSS {
  std::int32_t m_User_ID = 0;
  std::string m_UserName;
  std::string m_Password;
  std::int32_t m_Right = 1;  // 0 administrator, 1 operator
};
#endif
