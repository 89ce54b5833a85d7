#include "imaging/pixel_process.h"

int ChannelMaskFromChoice(int choice) {
  switch (choice) {
    case 1:
      return kChannelRed;
    case 2:
      return kChannelGreen;
    case 3:
      return kChannelBlue;
    default:
      return kChannelAll;
  }
}

namespace {

// The per-pixel kind's rows, top first, progress 100 × (y + 1) / height after each.
void StepRows(PixelProcess& op, RasterImage& image, ProgressSink* progress) {
  const int h = image.Height();
  int shown = -1;
  for (int y = 0; y < h; ++y) {
    op.StepRow(image, y, image.Row(y));
    const int percent = static_cast<int>(100LL * (y + 1) / h);
    if (progress && percent != shown) progress->SetPercent(shown = percent);
  }
}

}  // namespace

bool RunPixelProcess(PixelProcess& op, RasterImage& image, ProgressSink* progress) {
  if (!op.Validate(image)) return false;
  op.Enter(image);
  if (progress) progress->Reset();
  if (op.Kind() == ProcessKind::kWholeImage) {
    op.WholeImage(image, progress);
  } else {
    StepRows(op, image, progress);
  }
  op.Leave(image);
  return true;
}

bool RunPixelProcessInto(PixelProcess& op, RasterImage& source, RasterImage& target, ProgressSink* progress) {
  target.Release();
  if (!op.Validate(source)) return false;
  const bool whole = op.Kind() == ProcessKind::kWholeImage;
  if (!whole) {
    if (source.BitsPerPixel() == 24)
      target.CreateSameShape(source);
    else
      target = source;
    if (target.Empty()) return false;
  }
  op.Enter(source);
  if (progress) progress->Reset();
  if (whole) {
    op.WholeImageFrom(source, target, progress);
    if (target.Empty()) return false;
  } else {
    StepRows(op, target, progress);
  }
  op.Leave(target);
  return true;
}

bool RunPixelProcessTo24(PixelProcess& op, RasterImage& image, ProgressSink* progress) {
  if (!op.Validate(image)) {
    image.ConvertTo24();
    return false;
  }
  op.Enter(image);
  if (progress) progress->Reset();
  if (op.Kind() == ProcessKind::kWholeImage) {
    op.WholeImage(image, progress);
    op.Leave(image);
    image.ConvertTo24();
    return true;
  }
  const int h = image.Height(), w = image.Width();
  RasterImage out;
  const bool fused = image.BitsPerPixel() == 32 && out.CreateLike(image, 24);
  int shown = -1;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = image.Row(y);
    op.StepRow(image, y, row);
    if (fused) RasterImage::Row32To24(row, out.Row(y), w);
    const int percent = static_cast<int>(100LL * (y + 1) / h);
    if (progress && percent != shown) progress->SetPercent(shown = percent);
  }
  op.Leave(image);
  if (fused)
    image = std::move(out);
  else
    image.ConvertTo24();
  return true;
}
