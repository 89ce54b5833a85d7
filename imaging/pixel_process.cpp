/*
 * Runs an operation's Validate, Enter, steps and Leave in three ways: in place, into a separate
 * target, or ending at 24 bits. Per-pixel steps go through StepRowBands. It cuts the rows into
 * bands on the image threads, gives each band the operation's ForBand copy and an optional 32-bit
 * line, and counts every row into one combined progress. Each caller lets bands run at once only
 * when no step reads a row that another band writes, judged from RowLocal and WritesNewPicture.
 */
#include "imaging/pixel_process.h"

#include <vector>

#include "imaging/image_threads.h"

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

bool StepRowBands(PixelProcess& op, int height, int lineWidth, bool parallel, ProgressSink* progress,
                  const std::function<void(PixelProcess& stepper, RasterImage& line, int y)>& row) {
  struct Band {
    std::unique_ptr<PixelProcess> own;
    RasterImage line;
  };
  const int bands = parallel ? ImageBands(height) : 1;
  std::vector<Band> state(bands);
  // Every copy and line is made before any row runs, so a shortage returns false with the picture
  // untouched. With one band the operation itself steps.
  for (int b = 0; b < bands; ++b) {
    if (bands > 1) state[b].own = op.ForBand();
    if (lineWidth > 0 && !state[b].line.Create(lineWidth, 1, 32)) return false;
  }
  BandProgress combined(progress, height);
  ForEachBand(height, bands, [&](int band, int begin, int end) {
    Band& b = state[band];
    PixelProcess& stepper = b.own ? *b.own : op;
    for (int y = begin; y < end; ++y) {
      row(stepper, b.line, y);
      combined.Add(1);
    }
  });
  return true;
}

namespace {

// The per-pixel kind's rows in place: bands at once only when each step
// touches nothing but its own row.
void StepRows(PixelProcess& op, RasterImage& image, bool parallel, ProgressSink* progress) {
  StepRowBands(op, image.Height(), 0, parallel, progress,
               [&](PixelProcess& stepper, RasterImage&, int y) { stepper.StepRow(image, y, image.Row(y)); });
}

}  // namespace

bool RunPixelProcess(PixelProcess& op, RasterImage& image, ProgressSink* progress) {
  if (!op.Validate(image)) return false;
  op.Enter(image);
  if (progress) progress->Reset();
  if (op.Kind() == ProcessKind::kWholeImage) {
    op.WholeImage(image, progress);
  } else {
    StepRows(op, image, op.RowLocal(), progress);
  }
  op.Leave(image);
  return true;
}

bool RunPixelProcessInto(PixelProcess& op, RasterImage& source, RasterImage& target, ProgressSink* progress) {
  // Released first, so every false return leaves target empty.
  target.Release();
  if (!op.Validate(source)) return false;
  const bool whole = op.Kind() == ProcessKind::kWholeImage;
  if (!whole) {
    // At 24 bits the steps write every colour byte, so the target is left unfilled. A deeper
    // source is copied so that the alpha bytes the steps leave alone survive.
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
    // The steps read the picture Enter saw (or their own row), never a row
    // another band writes.
    StepRows(op, target, op.RowLocal() || op.WritesNewPicture(), progress);
  }
  op.Leave(target);
  return true;
}

bool RunPixelProcessTo24(PixelProcess& op, RasterImage& image, ProgressSink* progress) {
  if (!op.Validate(image)) {
    // Converted even when refused, so the caller gets 24 bits either way.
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
  // If the 24-bit result cannot be allocated, the rows run in place on one band and the whole
  // image is converted at the end.
  const bool fused = image.BitsPerPixel() == 32 && out.CreateLike(image, 24);
  if (fused && !op.RowLocal() && op.WritesNewPicture()) {
    // The steps read the rows Enter saw: each writes a line of its band,
    // so the working image stays as it was for the rows of other bands.
    StepRowBands(op, h, w, true, progress, [&](PixelProcess& stepper, RasterImage& line, int y) {
      stepper.StepRow(line, y, line.Row(0));
      RasterImage::Row32To24(line.Row(0), out.Row(y), w);
    });
  } else {
    // In place: bands run at once only for row-local steps with a fused result, otherwise one band
    // top to bottom.
    StepRowBands(op, h, 0, fused && op.RowLocal(), progress, [&](PixelProcess& stepper, RasterImage&, int y) {
      std::uint8_t* row = image.Row(y);
      stepper.StepRow(image, y, row);
      if (fused) RasterImage::Row32To24(row, out.Row(y), w);
    });
  }
  // Leave still sees the 32-bit working image; the 24-bit result replaces it only afterwards.
  op.Leave(image);
  if (fused)
    image = std::move(out);
  else
    image.ConvertTo24();
  return true;
}
