#include "imaging/effect_dialog_model.h"

#include <algorithm>
#include <cmath>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/tone_operations.h"

namespace {

using namespace std::string_view_literals;

constexpr EffectSlider kBrightness[] = {{"亮度", "", 0, 200, 100}};
constexpr EffectSlider kContrast[] = {{"对比度", "", 0, 200, 100}};
constexpr EffectSlider kHueSaturation[] = {{"色调", "", 0, 200, 100}, {"饱和度", "", 0, 200, 100}};
constexpr EffectSlider kAddRgb[] = {{"R", "", -128, 128, 0}, {"G", "", -128, 128, 0}, {"B", "", -128, 128, 0}};
constexpr EffectSlider kGamma[] = {{"", "", 1, 200, 100}};
constexpr EffectSlider kLevels[] = {{"降", "", 0, 255, 0}, {"升", "", 0, 255, 255}};
constexpr EffectSlider kBalance[] = {{"C", "R", -100, 100, 0}, {"M", "G", -100, 100, 0}, {"Y", "B", -100, 100, 0}};
constexpr EffectSlider kRotation[] = {{"", "", 1, 359, 45}};
constexpr EffectSlider kFilterSize[] = {{"", "", 2, 32, 5}};

constexpr std::string_view kChannelsSpaced[] = {"R G B"sv, "R(红)"sv, "G(绿)"sv, "B(蓝)"sv};
constexpr std::string_view kChannels[] = {"RGB"sv, "R"sv, "G"sv, "B"sv};
constexpr std::string_view kRanges[] = {"阴影(&S)"sv, "中间影调(&M)"sv, "高光(&H)"sv};

constexpr EffectDialogLayout kDialogs[] = {
    {185, 19018, "亮度(Brightness)", kBrightness, kChannelsSpaced, "", "", false, 164, 171},
    {186, 19019, "Contrast", kContrast, kChannelsSpaced, "", "", false, 164, 171},
    {168, 19004, "色彩饱和度", kHueSaturation, {}, "", "", false, 164, 171},
    {155, 19002, "RGB调节", kAddRgb, {}, "", "", false, 156, 152},
    {169, 19005, "Gamma调节", kGamma, kChannels, "", "", false, 163, 153},
    {170, 19006, "色彩空间", kLevels, kChannels, "", "", false, 164, 163},
    {171, 19007, "色彩平衡", kBalance, kRanges, "范围", "发光度保持", true, 153, 104},
    {247, 19045, "任意旋转", kRotation, {}, "", "", false, 165, 188},
    {254, 19056, "均值滤波", kFilterSize, {}, "", "", false, 163, 183},
    {255, 19057, "高斯平滑", kFilterSize, {}, "", "", false, 161, 176},
};

}  // namespace

std::span<const EffectDialogLayout> EffectDialogs() { return kDialogs; }

const EffectDialogLayout* EffectDialogForCommand(int command) {
  for (const EffectDialogLayout& d : kDialogs)
    if (d.command == command) return &d;
  return nullptr;
}

const EffectDialogLayout* EffectDialogByNumber(int dialog) {
  for (const EffectDialogLayout& d : kDialogs)
    if (d.dialog == dialog) return &d;
  return nullptr;
}

EffectValues InitialValues(const EffectDialogLayout& layout) {
  EffectValues v;
  for (std::size_t i = 0; i < layout.sliders.size() && i < 3; ++i) v.value[i] = layout.sliders[i].initial;
  return v;
}

std::unique_ptr<PixelProcess> BuildEffectOperation(int dialog, const EffectValues& v, double scale) {
  const int mask = ChannelMaskFromChoice(v.choice);
  const auto scaled = [scale](int value) { return static_cast<int>(std::trunc(value * scale)); };
  switch (dialog) {
    case 185:
      return MakeBrightness(v.value[0], mask);
    case 186:
      return MakeContrast(v.value[0], mask);
    case 168:
      return MakeHueSaturation(v.value[0], v.value[1]);
    case 155:
      return MakeAddRgb(v.value[0], v.value[1], v.value[2]);
    case 169:
      return MakeGamma(v.value[0] / 100.0, mask);
    case 170:
      return MakeLevels(v.value[0], v.value[1], mask);
    case 171:
      return MakeColourBalance(static_cast<ToneRange>(std::clamp(v.choice, 0, 2)), v.value[0], v.value[1], v.value[2],
                               v.flag != 0);
    case 247:
      return MakeRotateAngle(v.value[0]);
    case 254:
      return MakeMean(scaled(v.value[0]));
    case 255:
      return MakeRecursiveGaussian(scaled(v.value[0]), scaled(v.value[0]));
    default:
      return nullptr;
  }
}

PreviewSource MakePreviewSource(const RasterImage& picture, int areaWidth, int areaHeight) {
  PreviewSource source;
  const int w = picture.Width(), h = picture.Height();
  if (picture.Empty() || (areaWidth >= w && areaHeight >= h) || areaWidth < 1 || areaHeight < 1) {
    source.image = picture;
    source.image.ConvertTo24();
    return source;
  }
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

RasterImage ComputePreview(const PreviewSource& source, int dialog, const EffectValues& values) {
  RasterImage preview = source.image;
  if (preview.Empty()) return preview;
  preview.ConvertTo32();
  if (std::unique_ptr<PixelProcess> op = BuildEffectOperation(dialog, values, source.scale))
    RunPixelProcessTo24(*op, preview, nullptr);
  preview.ConvertTo24();
  return preview;
}

PreviewRect PlacePreview(int areaWidth, int areaHeight, int width, int height) {
  PreviewRect r{0, 0, width, height};
  if (width > areaWidth || height > areaHeight) {
    const double factor = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    r.width = std::max(1, static_cast<int>(std::trunc(width * factor)));
    r.height = std::max(1, static_cast<int>(std::trunc(height * factor)));
  }
  r.x = (areaWidth - r.width) / 2;
  r.y = (areaHeight - r.height) / 2;
  return r;
}
