#include "imaging/effect_dialog_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/tone_operations.h"
#include "tests/imaging/test_images.h"

namespace {

// What the command frame does with an operation: 32-bit working form, run, back to 24 bits.
RasterImage Framed(const RasterImage& source, std::unique_ptr<PixelProcess> op) {
  RasterImage image = source;
  image.ConvertTo32();
  if (op) RunPixelProcess(*op, image, nullptr);
  image.ConvertTo24();
  return image;
}

// Each dialog's values become the operation its command runs: the preview at
// scale 1 equals the core operation with the expected parameters.
TEST(EffectDialogModel, ValuesBecomeTheCommandsOperation) {
  const struct {
    Effect effect;
    EffectValues values;
    std::function<std::unique_ptr<PixelProcess>()> expected;
  } cases[] = {
      {Effect::Brightness, {{150, 0, 0}, 2, 0}, [] { return MakeBrightness(150, kChannelGreen); }},
      {Effect::Contrast, {{40, 0, 0}, 3, 0}, [] { return MakeContrast(40, kChannelBlue); }},
      {Effect::HueSaturation, {{60, 170, 0}, 0, 0}, [] { return MakeHueSaturation(60, 170); }},
      {Effect::Rgb, {{-20, 33, 128}, 0, 0}, [] { return MakeAddRgb(-20, 33, 128); }},
      {Effect::Gamma, {{250 / 2, 0, 0}, 1, 0}, [] { return MakeGamma(1.25, kChannelRed); }},
      {Effect::Levels, {{30, 200, 0}, 0, 0}, [] { return MakeLevels(30, 200, kChannelAll); }},
      {Effect::ColourBalance,
       {{50, -30, 80}, 2, 1},
       [] { return MakeColourBalance(ToneRange::kHighlights, 50, -30, 80, true); }},
      {Effect::Rotation, {{30, 0, 0}, 0, 0}, [] { return MakeRotateAngle(30); }},
      {Effect::Mean, {{7, 0, 0}, 0, 0}, [] { return MakeMean(7); }},
      {Effect::Gauss, {{9, 0, 0}, 0, 0}, [] { return MakeRecursiveGaussian(9, 9); }},
  };
  const RasterImage picture = RandomImage(23, 17, 24, 5);
  for (const auto& c : cases) {
    const EffectDialogLayout& layout = EffectDialogFor(c.effect);
    EXPECT_EQ(layout.effect, c.effect) << layout.name;
    const PreviewSource source = MakePreviewSource(picture, 200, 200);
    EXPECT_EQ(source.scale, 1.0);
    EXPECT_TRUE(SamePixels(ComputePreview(source, c.effect, c.values), Framed(picture, c.expected()))) << layout.name;
    EXPECT_TRUE(SamePixels(Framed(picture, BuildEffectOperation(c.effect, c.values)), Framed(picture, c.expected())))
        << layout.name;
  }
}

// The tone dialogs open on values that leave the picture as it is (hue and
// saturation too, but its round trip through HLS may move a channel by one).
TEST(EffectDialogModel, ToneDialogsStartUnchanged) {
  const RasterImage picture = RandomImage(16, 9, 24, 8);
  const PreviewSource source = MakePreviewSource(picture, 100, 100);
  for (const EffectDialogLayout& layout : EffectDialogs()) {
    using enum Effect;
    if (layout.effect == HueSaturation || layout.effect == Rotation || layout.effect == Mean || layout.effect == Gauss)
      continue;
    EXPECT_TRUE(SamePixels(ComputePreview(source, layout.effect, InitialValues(layout)), picture)) << layout.name;
  }
  const EffectDialogLayout& levels = EffectDialogFor(Effect::Levels);
  EXPECT_EQ(InitialValues(levels), (EffectValues{{0, 255, 0}, 0, 0}));
}

// A picture larger than the area is reduced by min(B / h, A / w), and the
// filter sizes shrink with it: at 0.25 a mean of 5 runs as trunc(1.25) = 1,
// which the filter raises to 2; the command keeps 5.
TEST(EffectDialogModel, ReducedPreviewScalesFilterSizes) {
  const RasterImage picture = RandomImage(400, 120, 24, 3);
  const PreviewSource source = MakePreviewSource(picture, 100, 200);
  EXPECT_DOUBLE_EQ(source.scale, 0.25);
  EXPECT_EQ(source.image.Width(), 100);
  EXPECT_EQ(source.image.Height(), 30);
  RasterImage reduced;
  ASSERT_TRUE(ResizeBilinear(picture, 100, 30, reduced, nullptr));
  EXPECT_TRUE(SamePixels(source.image, reduced));

  EXPECT_TRUE(SamePixels(ComputePreview(source, Effect::Mean, {{5, 0, 0}, 0, 0}), Framed(reduced, MakeMean(2))));
  EXPECT_FALSE(SamePixels(ComputePreview(source, Effect::Mean, {{5, 0, 0}, 0, 0}), Framed(reduced, MakeMean(5))));
  EXPECT_TRUE(SamePixels(ComputePreview(source, Effect::Gauss, {{17, 0, 0}, 0, 0}),
                         Framed(reduced, MakeRecursiveGaussian(4, 4))));
  EXPECT_TRUE(
      SamePixels(Framed(picture, BuildEffectOperation(Effect::Mean, {{5, 0, 0}, 0, 0})), Framed(picture, MakeMean(5))));

  // A picture that fits is previewed as it is, 8-bit ones at 24 bits.
  RasterImage grey;
  ASSERT_TRUE(grey.Create(30, 20, 8));
  const PreviewSource whole = MakePreviewSource(grey, 30, 20);
  EXPECT_EQ(whole.scale, 1.0);
  EXPECT_EQ(whole.image.BitsPerPixel(), 24);
  EXPECT_EQ(whole.image.Width(), 30);

  // A picture far narrower than its height keeps one column.
  const PreviewSource narrow = MakePreviewSource(RandomImage(2, 1000, 24, 4), 100, 100);
  EXPECT_EQ(narrow.image.Width(), 1);
  EXPECT_EQ(narrow.image.Height(), 100);
}

TEST(EffectDialogModel, PreviewIsCentredAndShrunkToFit) {
  const struct {
    int areaW, areaH, w, h;
    PreviewRect expected;
  } cases[] = {
      {100, 80, 40, 20, {30, 30, 40, 20}},   // smaller: own size, centred
      {100, 80, 41, 21, {29, 29, 41, 21}},   // odd remainder rounds down
      {100, 80, 200, 80, {0, 20, 100, 40}},  // wider: halved
      {100, 80, 100, 160, {25, 0, 50, 80}},  // taller: halved
      {100, 80, 5000, 1, {0, 39, 100, 1}},   // a line stays one pixel high
  };
  for (const auto& c : cases) EXPECT_EQ(PlacePreview(c.areaW, c.areaH, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

}  // namespace
