#include <gtest/gtest.h>

#include "platform/profile.h"

TEST(Profile, Placeholder) { EXPECT_EQ(ParseProfileInt("2.7"), 2); }
