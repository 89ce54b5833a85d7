/*
 * Tests the resize dialog's model on its own: the start state, how an edit to one of the four
 * fields (width, height, percent across, percent down) resets the others with the aspect lock on
 * or off, what Confirm reports and clamps, and how field text becomes a number. Each case builds a
 * fresh model, so nothing carries from one case to the next. In the edit table the model is built
 * at the start size, the lock is set, and Edit then gets the changed field together with all four
 * entered values.
 */
#include "imaging/resize_dialog_model.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ResizeDialogModel, StartsAtTheSizeAtLeastOnePixel) {
  EXPECT_EQ(ResizeDialogModel(640, 480).Fields(), (ResizeFields{640, 480, 100, 100}));
  // A zero width and a negative height are both expected to become 1 pixel, and the model starts
  // locked with quality 1.
  const ResizeDialogModel empty(0, -3);
  EXPECT_EQ(empty.Fields(), (ResizeFields{1, 1, 100, 100}));
  EXPECT_TRUE(empty.lock);
  EXPECT_EQ(empty.quality, 1);
}

TEST(ResizeDialogModel, AChangedFieldSetsTheOthers) {
  const struct {
    const char* name;
    int startWidth, startHeight;
    bool lock;
    ResizeField changed;
    ResizeFields entered;
    // Holds all four fields after the edit. For "width locked", 100 of 640 is 15.625 %, rounded to
    // 16 for both percents, and the height follows as 480 × 100 / 640 = 75. For "height free", 96
    // of 480 is 20 % and only the down percent changes.
    ResizeFields expected;
  } cases[] = {
      {"percent x locked", 640, 480, true, ResizeField::kPercentX, {640, 480, 50, 100}, {320, 240, 50, 50}},
      {"percent y locked", 640, 480, true, ResizeField::kPercentY, {640, 480, 100, 25}, {160, 120, 25, 25}},
      {"width locked", 640, 480, true, ResizeField::kWidth, {100, 480, 100, 100}, {100, 75, 16, 16}},
      {"height locked", 640, 480, true, ResizeField::kHeight, {640, 240, 100, 100}, {320, 240, 50, 50}},
      {"width free", 640, 480, false, ResizeField::kWidth, {100, 480, 100, 100}, {100, 480, 16, 100}},
      {"height free", 640, 480, false, ResizeField::kHeight, {640, 96, 100, 100}, {640, 96, 100, 20}},
      {"percent x free", 640, 480, false, ResizeField::kPercentX, {640, 480, 200, 100}, {1280, 480, 200, 100}},
      {"percent y free", 640, 480, false, ResizeField::kPercentY, {640, 480, 100, 10}, {640, 48, 100, 10}},
      // Halves go away from zero: 0.5 → 1, 1.5 → 2, 12.5 → 13.
      {"half of a pixel", 4, 2, true, ResizeField::kWidth, {1, 2, 100, 100}, {1, 1, 25, 25}},
      {"pixel and a half", 200, 3, true, ResizeField::kPercentX, {200, 3, 50, 100}, {100, 2, 50, 50}},
      {"half a percent", 8, 8, true, ResizeField::kWidth, {1, 8, 100, 100}, {1, 1, 13, 13}},
      {"zero width", 640, 480, true, ResizeField::kWidth, {0, 480, 100, 100}, {0, 0, 0, 0}},
      // A huge entry saturates instead of overflowing.
      {"huge width", 1, 1, true, ResizeField::kWidth, {INT_MAX, 1, 100, 100}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
      {"huge percent",
       300,
       300,
       true,
       ResizeField::kPercentY,
       {300, 300, 100, INT_MAX},
       {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
  };
  // The lock is set after construction because the constructor starts locked; the unlocked cases
  // depend on this assignment.
  for (const auto& c : cases) {
    ResizeDialogModel model(c.startWidth, c.startHeight);
    model.lock = c.lock;
    model.Edit(c.changed, c.entered);
    const ResizeFields& f = model.Fields();
    EXPECT_EQ(f, c.expected) << c.name << ": " << f.width << " x " << f.height << ", " << f.percentX << "% x "
                             << f.percentY << "%";
  }
}

TEST(ResizeDialogModel, ConfirmChecksAndClampsTheTarget) {
  const struct {
    int width, height;
    ResizeCheck check;
    // The size Confirm is expected to hand back; a side above 10000 comes back as 10000 (20000 × 5
    // gives 10000 × 5, still accepted), and INT_MAX sides are clamped yet still refused as too
    // large.
    int targetWidth, targetHeight;
  } cases[] = {
      {320, 240, ResizeCheck::kOk, 320, 240},
      {0, 240, ResizeCheck::kNotPositive, 0, 240},
      {320, 0, ResizeCheck::kNotPositive, 320, 0},
      {20000, 5, ResizeCheck::kOk, 10000, 5},
      {10000, 10000, ResizeCheck::kTooLarge, 10000, 10000},
      {INT_MAX, INT_MAX, ResizeCheck::kTooLarge, 10000, 10000},
      {10000, 6990, ResizeCheck::kOk, 10000, 6990},  // 204 797 KiB: just below
      {10000, 6991, ResizeCheck::kTooLarge, 10000, 6991},
  };
  for (const auto& c : cases) {
    ResizeDialogModel model(100, 100);
    // Every case starts from the same 100 × 100 model, so only the entered width and height vary.
    const auto out = model.Confirm({c.width, c.height, 100, 100});
    EXPECT_EQ(out.check, c.check) << c.width << " x " << c.height;
    // The target size is not checked for non-positive entries.
    if (c.check != ResizeCheck::kNotPositive) {
      EXPECT_EQ(out.width, c.targetWidth) << c.width << " x " << c.height;
      EXPECT_EQ(out.height, c.targetHeight) << c.width << " x " << c.height;
    }
  }
  // The message lookup must return exactly the shared constants that the window test expects on
  // screen.
  EXPECT_STREQ(ResizeCheckMessage(ResizeCheck::kNotPositive), kResizeNotPositiveMessage);
  EXPECT_STREQ(ResizeCheckMessage(ResizeCheck::kTooLarge), kResizeTooLargeMessage);
}

TEST(ResizeDialogModel, FieldsTakeDigitsOnly) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"12", 12},
      {"007", 7},
      {"0", 0},
      {"2147483647", INT_MAX},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"+5", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"2147483648", std::nullopt},
  };
  // Only plain decimal digits parse; leading zeros are allowed. A sign, a decimal point, empty
  // text or a value past INT_MAX gives no value.
  for (const auto& c : cases) EXPECT_EQ(ParseResizeField(c.text), c.value) << c.text;
}

}  // namespace
