/*
 * Runs a table of inputs through CheckUndoLevelField and checks both the parsed level and the
 * message, which must be empty whenever a level is accepted.
 */
#include "imaging/undo_level_field.h"

#include <gtest/gtest.h>

TEST(UndoLevelField, AcceptsZeroToTheLimitWithTheStandardMessagesOtherwise) {
  const std::string notInteger = "Please enter an integer.";
  const std::string outside = "Please enter an integer between 0 and 9999.";
  struct Case {
    const char* text;
    std::optional<int> level;
    // A null pointer marks an accepted input; numbers out of range, including one too long for an
    // int, get the range message, and anything that is not a whole integer gets the other one.
    const std::string* message;
  } cases[] = {
      {"20", 20, nullptr},       {"0", 0, nullptr},
      {" 9999 ", 9999, nullptr}, {"+5", 5, nullptr},
      {"-0", 0, nullptr},        {"10000", {}, &outside},
      {"-1", {}, &outside},      {"99999999999999999999", {}, &outside},
      {"", {}, &notInteger},     {"abc", {}, &notInteger},
      {"1.5", {}, &notInteger},  {"-", {}, &notInteger},
      {"12a", {}, &notInteger},
  };
  for (const Case& c : cases) {
    const UndoLevelField f = CheckUndoLevelField(c.text);
    EXPECT_EQ(f.level, c.level) << c.text;
    EXPECT_EQ(f.message, c.message ? *c.message : std::string()) << c.text;
  }
}
