#pragma once
// The parameter dialogs with a live preview, without their widgets: what
// each of the ten shows (caption, sliders, choices, the size of its preview
// area), how its values become the operation the command runs, and the preview itself: a copy of the
// picture reduced to the preview area, on which the same operation runs
// after every change. Mean size and Gaussian radius are scaled with the copy
// so that the preview looks like the full-size result.

#include <memory>
#include <span>
#include <string_view>

#include "imaging/pixel_process.h"
#include "imaging/raster_image.h"

// The texts (label, right, caption, choices, choiceGroup, check) are the
// program's own, marked UI_TEXT("EffectDialog", …): a dialog shows them
// through Translated (or translate) with that context.
struct EffectSlider {
  std::string_view label;  // beside the slider; empty for none
  std::string_view right;  // at the slider's right end (colour balance); empty for none
  int minimum = 0, maximum = 0, initial = 0;
};

// The adjustments that ask for their parameters first.
enum class Effect { Brightness, Contrast, HueSaturation, Rgb, Gamma, Levels, ColourBalance, Rotation, Mean, Gauss };

struct EffectDialogLayout {
  Effect effect = Effect::Brightness;
  std::string_view name;  // plain ASCII, for traces and measurements
  std::string_view caption;
  std::span<const EffectSlider> sliders;      // one to three
  std::span<const std::string_view> choices;  // radio buttons, first selected; may be none
  std::string_view choiceGroup;               // title of the radio group; empty for none
  std::string_view check;                     // check box; empty for none
  bool reset = false;                         // a Reset button
  int areaWidth = 0, areaHeight = 0;          // the preview area in dialog units
};

const EffectDialogLayout& EffectDialogFor(Effect effect);
std::span<const EffectDialogLayout> EffectDialogs();

struct EffectValues {
  int value[3] = {0, 0, 0};
  int choice = 0;  // index of the selected radio button
  int flag = 0;    // the check box
  bool operator==(const EffectValues&) const = default;
};

// The defaults of the table: slider initials, first choice, box off.
EffectValues InitialValues(const EffectDialogLayout& layout);

// The operation for the dialog's values; scale reduces mean size and Gaussian
// radius for the preview (trunc(value × scale)), 1 for the command itself.
std::unique_ptr<PixelProcess> BuildEffectOperation(Effect effect, const EffectValues& values, double scale = 1.0);

// The preview source: the picture at 24 bits, reduced bilinearly into an
// area of areaWidth × areaHeight pixels when it does not fit (to
// trunc(w × scale) × trunc(h × scale), scale = min(areaHeight / h, areaWidth / w)).
struct PreviewSource {
  RasterImage image;
  double scale = 1.0;
};
PreviewSource MakePreviewSource(const RasterImage& picture, int areaWidth, int areaHeight);

// The source through the dialog's operation (32-bit working form, back to
// 24 bits), no progress; unchanged when the operation refuses it.
RasterImage ComputePreview(const PreviewSource& source, Effect effect, const EffectValues& values);

// Where the preview is drawn in its area: centred, scaled down to fit when
// larger than the area (never up), at least one pixel each way.
struct PreviewRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PreviewRect&) const = default;
};
PreviewRect PlacePreview(int areaWidth, int areaHeight, int width, int height);
