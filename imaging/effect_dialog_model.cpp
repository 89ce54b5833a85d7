/*
 * Turns each live-preview dialog's table row into its controls' defaults, its slider values into
 * the operation the command runs, and the picture into a reduced 24-bit copy for the preview. A
 * dialog calls MakePreviewSource once, then ComputePreview after every change with that source's
 * scale, and PlacePreview to centre the result. BuildEffectOperation serves both preview and
 * command, which differ only in scale.
 */
#include "imaging/effect_dialog_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/tone_operations.h"
#include "platform/ui_text.h"

namespace {

using namespace std::string_view_literals;

constexpr EffectSlider kBrightness[] = {{UI_TEXT("EffectDialog", "亮度"), "", 0, 200, 100}};
constexpr EffectSlider kContrast[] = {{UI_TEXT("EffectDialog", "对比度"), "", 0, 200, 100}};
constexpr EffectSlider kHueSaturation[] = {{UI_TEXT("EffectDialog", "色调"), "", 0, 200, 100},
                                           {UI_TEXT("EffectDialog", "饱和度"), "", 0, 200, 100}};
constexpr EffectSlider kAddRgb[] = {{"R", "", -128, 128, 0}, {"G", "", -128, 128, 0}, {"B", "", -128, 128, 0}};
// Gamma in hundredths: BuildEffectOperation divides by 100, so the initial 100 is 1.0 and the
// range runs from 0.01 to 2.0.
constexpr EffectSlider kGamma[] = {{"", "", 1, 200, 100}};
constexpr EffectSlider kLevels[] = {{UI_TEXT("EffectDialog", "降"), "", 0, 255, 0},
                                    {UI_TEXT("EffectDialog", "升"), "", 0, 255, 255}};
constexpr EffectSlider kBalance[] = {{"C", "R", -100, 100, 0}, {"M", "G", -100, 100, 0}, {"Y", "B", -100, 100, 0}};
constexpr EffectSlider kRotation[] = {{"", "", 1, 359, 45}};
// Mean size and Gaussian radius, both scaled down for the preview; MeanProcess raises any size
// below 2 to 2.
constexpr EffectSlider kFilterSize[] = {{"", "", 2, 32, 5}};

// The choice index, not the text, is what BuildEffectOperation passes to ChannelMaskFromChoice, so
// this list and kChannels keep the same order.
constexpr std::string_view kChannelsSpaced[] = {"R G B"sv, std::string_view(UI_TEXT("EffectDialog", "R(红)")),
                                                std::string_view(UI_TEXT("EffectDialog", "G(绿)")),
                                                std::string_view(UI_TEXT("EffectDialog", "B(蓝)"))};
constexpr std::string_view kChannels[] = {"RGB"sv, "R"sv, "G"sv, "B"sv};
// For colour balance, the index 0 to 2 is cast straight to ToneRange, so the order here must be
// that enum's.
constexpr std::string_view kRanges[] = {std::string_view(UI_TEXT("EffectDialog", "阴影(&S)")),
                                        std::string_view(UI_TEXT("EffectDialog", "中间影调(&M)")),
                                        std::string_view(UI_TEXT("EffectDialog", "高光(&H)"))};

// In the order of Effect. The preview areas are in dialog units: a quarter
// of the average character width across, an eighth of the line height down.
// One dialog a row.
// clang-format off
constexpr EffectDialogLayout kDialogs[] = {
    {Effect::Brightness, "brightness", UI_TEXT("EffectDialog", "亮度(Brightness)"), kBrightness, kChannelsSpaced, "", "", false, 164, 171},
    {Effect::Contrast, "contrast", UI_TEXT("EffectDialog", "Contrast"), kContrast, kChannelsSpaced, "", "", false, 164, 171},
    {Effect::HueSaturation, "hue-saturation", UI_TEXT("EffectDialog", "色彩饱和度"), kHueSaturation, {}, "", "", false, 164, 171},
    {Effect::Rgb, "rgb", UI_TEXT("EffectDialog", "RGB调节"), kAddRgb, {}, "", "", false, 156, 152},
    {Effect::Gamma, "gamma", UI_TEXT("EffectDialog", "Gamma调节"), kGamma, kChannels, "", "", false, 163, 153},
    {Effect::Levels, "levels", UI_TEXT("EffectDialog", "色彩空间"), kLevels, kChannels, "", "", false, 164, 163},
    {Effect::ColourBalance, "colour-balance", UI_TEXT("EffectDialog", "色彩平衡"), kBalance, kRanges,
     UI_TEXT("EffectDialog", "范围"), UI_TEXT("EffectDialog", "发光度保持"), true, 153, 104},
    {Effect::Rotation, "rotate", UI_TEXT("EffectDialog", "任意旋转"), kRotation, {}, "", "", false, 165, 188},
    {Effect::Mean, "mean", UI_TEXT("EffectDialog", "均值滤波"), kFilterSize, {}, "", "", false, 163, 183},
    {Effect::Gauss, "gauss", UI_TEXT("EffectDialog", "高斯平滑"), kFilterSize, {}, "", "", false, 161, 176},
};
// clang-format on

constexpr bool InEffectOrder() {
  // Row i must hold effect i so that EffectDialogFor can index by the enum value; the
  // static_assert turns a reordered table into a build error.
  for (std::size_t i = 0; i < std::size(kDialogs); ++i)
    if (kDialogs[i].effect != static_cast<Effect>(i)) return false;
  return true;
}
static_assert(InEffectOrder());

}  // namespace

std::span<const EffectDialogLayout> EffectDialogs() { return kDialogs; }

const EffectDialogLayout& EffectDialogFor(Effect effect) { return kDialogs[static_cast<std::size_t>(effect)]; }

EffectValues InitialValues(const EffectDialogLayout& layout) {
  EffectValues v;
  // At most three initials are copied, the size of value; choice and flag stay 0. Levels, for one,
  // gives {0, 255, 0}.
  for (std::size_t i = 0; i < layout.sliders.size() && i < 3; ++i) v.value[i] = layout.sliders[i].initial;
  return v;
}

std::unique_ptr<PixelProcess> BuildEffectOperation(Effect effect, const EffectValues& v, double scale) {
  const int mask = ChannelMaskFromChoice(v.choice);
  // Truncates toward zero: a size of 5 at scale 0.3 becomes trunc(1.5) = 1.
  const auto scaled = [scale](int value) { return static_cast<int>(std::trunc(value * scale)); };
  switch (effect) {
    case Effect::Brightness:
      return MakeBrightness(v.value[0], mask);
    case Effect::Contrast:
      return MakeContrast(v.value[0], mask);
    case Effect::HueSaturation:
      return MakeHueSaturation(v.value[0], v.value[1]);
    case Effect::Rgb:
      return MakeAddRgb(v.value[0], v.value[1], v.value[2]);
    case Effect::Gamma:
      return MakeGamma(v.value[0] / 100.0, mask);
    case Effect::Levels:
      return MakeLevels(v.value[0], v.value[1], mask);
    case Effect::ColourBalance:
      // The clamp makes a stray index still name one of the three ranges.
      return MakeColourBalance(static_cast<ToneRange>(std::clamp(v.choice, 0, 2)), v.value[0], v.value[1], v.value[2],
                               v.flag != 0);
    case Effect::Rotation:
      return MakeRotateAngle(v.value[0]);
    case Effect::Mean:
      return MakeMean(scaled(v.value[0]));
    case Effect::Gauss:
      return MakeRecursiveGaussian(scaled(v.value[0]), scaled(v.value[0]));
  }
  // Only an Effect value outside the enumerators reaches this line.
  return nullptr;
}

PreviewSource MakePreviewSource(const RasterImage& picture, int areaWidth, int areaHeight) {
  PreviewSource source;
  const int w = picture.Width(), h = picture.Height();
  // There is no reduction when the picture is empty, when it fits the area on both sides, or when
  // the area has no size: the copy only becomes 24-bit, and the scale stays 1.
  if (picture.Empty() || (areaWidth >= w && areaHeight >= h) || areaWidth < 1 || areaHeight < 1) {
    source.image = picture;
    source.image.ConvertTo24();
    return source;
  }
  // The tighter side sets the scale, which keeps the aspect ratio: 1000 × 333 into 164 × 171 takes
  // min(0.514, 0.164) = 0.164, so the height becomes trunc(54.6) = 54.
  source.scale = std::min(static_cast<double>(areaHeight) / h, static_cast<double>(areaWidth) / w);
  // A very narrow picture keeps at least one pixel each way.
  const int tw = std::max(1, static_cast<int>(std::trunc(w * source.scale)));
  const int th = std::max(1, static_cast<int>(std::trunc(h * source.scale)));
  if (picture.BitsPerPixel() == 24) {
    ResizeBilinear(picture, tw, th, source.image, nullptr);
  } else {
    RasterImage copy = picture;
    copy.ConvertTo24();
    ResizeBilinear(copy, tw, th, source.image, nullptr);
  }
  return source;
}

RasterImage ComputePreview(const PreviewSource& source, Effect effect, const EffectValues& values) {
  RasterImage preview = source.image;
  if (preview.Empty()) return preview;
  // Operations run on the 32-bit working form; the result goes back to 24 bits whether or not an
  // operation ran.
  preview.ConvertTo32();
  // The scale passes through so that mean and Gaussian sizes match the reduced copy; a null
  // operation leaves the copy as it was.
  if (std::unique_ptr<PixelProcess> op = BuildEffectOperation(effect, values, source.scale))
    RunPixelProcessTo24(*op, preview, nullptr);
  preview.ConvertTo24();
  return preview;
}

PreviewRect PlacePreview(int areaWidth, int areaHeight, int width, int height) {
  PreviewRect r{0, 0, width, height};
  // This only shrinks: 328 × 100 in a 164 × 171 area takes factor min(0.5, 1.71) = 0.5, giving 164
  // × 50 at y = (171 − 50) / 2 = 60.
  if (width > areaWidth || height > areaHeight) {
    const double factor = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    r.width = std::max(1, static_cast<int>(std::trunc(width * factor)));
    r.height = std::max(1, static_cast<int>(std::trunc(height * factor)));
  }
  // Integer division leaves an odd leftover pixel on the right or at the bottom.
  r.x = (areaWidth - r.width) / 2;
  r.y = (areaHeight - r.height) / 2;
  return r;
}
