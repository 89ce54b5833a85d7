#pragma once
// The interface of every image operation, and the one routine that runs an
// operation on an image. An operation is built with its parameters, run once
// on one image, then destroyed.

#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/progress_sink.h"
#include "imaging/raster_image.h"

enum class ProcessKind : int { kWholeImage = 0, kPerPixel = 1 };

// Channel masks of the colour operations.
constexpr int kChannelRed = 1, kChannelGreen = 2, kChannelBlue = 4, kChannelAll = 7;
// The dialogs' channel choice "RGB", "R", "G", "B" (0-3); anything else is all three.
int ChannelMaskFromChoice(int choice);

class PixelProcess {
 public:
  virtual ~PixelProcess() = default;
  // Whether the operation can run on this image; by default an image with
  // pixels and at least 24 bits per pixel.
  virtual bool Validate(const RasterImage& image) const { return image.IsTrueColour(); }
  virtual ProcessKind Kind() const = 0;
  // True when running on the 24-bit picture gives the same bytes as running
  // on its opaque 32-bit working form and dropping alpha (pixel moves, and
  // filters that never read alpha): the command then skips the working form.
  virtual bool SameBytesAtAnyDepth() const { return false; }
  // True for a per-pixel operation whose enter only reads the picture (any
  // depth of 24 bits or more gives it the same values) and whose step reads
  // and writes nothing but its own pixel: the command then runs it row by
  // row on a 32-bit copy of each row, never building the whole working form.
  virtual bool RowLocal() const { return false; }
  // True when Enter only reads the picture and the steps then write the
  // colour bytes of every pixel without reading the picture they write: they
  // read the picture Enter was given (unchanged until Leave) or what Enter
  // kept. A whole-image operation of this sort builds its result with
  // WholeImageFrom. The command then keeps the old
  // picture as it is and the operation writes a new one, so the old picture
  // is not copied first.
  virtual bool WritesNewPicture() const { return false; }
  // Per-pixel kind: the rows are cut into bands that run at once on the
  // image threads, each band's rows top first. An operation whose steps
  // carry state from row to row (a ring of the rows around them) gives every
  // band its own copy here, made after Enter on the calling thread; null
  // (the default) means its steps only read its state and may run at once.
  virtual std::unique_ptr<PixelProcess> ForBand() const { return nullptr; }
  // Once before the pixels are visited (statistics, a backup of the image).
  virtual void Enter(RasterImage& /*image*/) {}
  // Per-pixel kind: the step for pixels x = 0 … width − 1 of row y (0 = top),
  // left to right; row points at the blue byte of pixel (0, y). One call per
  // row keeps virtual dispatch out of the pixel loop.
  virtual void StepRow(RasterImage& /*image*/, int /*y*/, std::uint8_t* /*row*/) {}
  // Whole-image kind: does all the work and reports its own progress.
  virtual void WholeImage(RasterImage& /*image*/, ProgressSink* /*progress*/) {}
  // Whole-image kind that writes a new picture: the result in target (empty
  // when memory is short), source unchanged.
  virtual void WholeImageFrom(const RasterImage& /*source*/, RasterImage& /*target*/, ProgressSink* /*progress*/) {}
  virtual void Leave(RasterImage& /*image*/) {}
};

// The per-pixel kind's steps of rows 0 … height − 1 in bands on the image
// threads (one band unless `parallel`), their progress combined into
// 100 × rows done / height. row(stepper, line, y) runs the step of row y on
// stepper (the operation or its band's copy, see ForBand); line is the
// band's own 32-bit row of lineWidth pixels (empty at 0). Returns false,
// having run nothing, when memory for the bands was short.
bool StepRowBands(PixelProcess& op, int height, int lineWidth, bool parallel, ProgressSink* progress,
                  const std::function<void(PixelProcess& stepper, RasterImage& line, int y)>& row);

// Validate, enter, reset progress, visit the rows (top first, progress
// 100 × (y + 1) / height after each) or run the whole-image step, leave.
// Returns whether the operation ran (validate passed).
bool RunPixelProcess(PixelProcess& op, RasterImage& image, ProgressSink* progress);

// The run of an operation that writes a new picture: validate, enter and
// leave as above, the steps writing target (same shape as source, built
// here for the per-pixel kind: unfilled at 24 bits, else a copy that keeps
// alpha) while source stays as it was. Returns false
// with target empty when validate refused or memory was short.
bool RunPixelProcessInto(PixelProcess& op, RasterImage& source, RasterImage& target, ProgressSink* progress);

// The same run on a 32-bit working image that ends converted to 24 bits; a
// per-pixel operation converts each row right after its step, while the row
// is still in cache. The result equals RunPixelProcess then ConvertTo24.
bool RunPixelProcessTo24(PixelProcess& op, RasterImage& image, ProgressSink* progress);
