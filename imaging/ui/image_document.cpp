/*
 * Runs the image window's commands over one RasterImage, its undo history and its zoom. The
 * constructor binds each command id to a handler and, for most, an enabling rule based on busy_
 * and whether there is a picture. Adjustments, effects and resize go through RunJob: a worker
 * thread reads image_ and fills prepared_, QueuedProgress posts percentages back, and
 * OnAdjustmentDone commits the result to image_ and history_ on the user-interface thread. Most
 * handlers return early while busy_ holds, since the worker is reading the picture.
 */
#include "imaging/ui/image_document.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <filesystem>

#include "imaging/effect_dialog_model.h"
#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/histogram.h"
#include "imaging/image_command.h"
#include "imaging/image_readers.h"
#include "imaging/image_writer.h"
#include "imaging/imaging_reasons.h"
#include "imaging/tone_operations.h"
#include "imaging/ui/effect_dialog.h"
#include "imaging/ui/histogram_dialog.h"
#include "imaging/ui/image_options_dialog.h"
#include "imaging/ui/print_job.h"
#include "imaging/ui/resize_dialog.h"
#include "imaging/ui/upright_drawing.h"
#include "imaging/zoom.h"
#include "platform/reasons.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"

namespace {

// Shown after a commit that ran out of memory and when the picture cannot be converted for a
// measurement window.
constexpr const char* kNoMemoryMessage = UI_TEXT("ImageDocument", "内存不足，无法完成该图像操作；图像未改变。");

// Progress of a command on its worker thread, handed to the document on the
// user-interface thread: each new percent once, in order.
class QueuedProgress : public ProgressSink {
 public:
  explicit QueuedProgress(ImageDocument& document) : document_(&document) {}
  void Reset() override { SetPercent(0); }
  // Repeated percents are dropped: last_ starts at -1, so the first call goes through even with 0,
  // while a second SetPercent(0) from Reset does not.
  void SetPercent(int percent) override {
    if (percent == last_) return;
    last_ = percent;
    // The lambda runs on the document's thread through the queued connection, and the QPointer is
    // checked there, so a document destroyed in between gets no signal.
    QMetaObject::invokeMethod(
        document_,
        [d = document_, percent] {
          if (d) emit d->ProgressChanged(percent);
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<ImageDocument> document_;
  int last_ = -1;
};

// Descriptions and patterns: a translation changes only the descriptions.
constexpr const char* kSaveAsFilter = UI_TEXT(
    "ImageDocument",
    "Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; "
    "*.jpeg|TIFF File (*.tif;*.tiff)|*.tif; *.tiff|Sun Raster (*.sr;*.ras)|*.sr; *.ras|"
    "Portable Pixmap (*.ppm;*.pgm;*.pbm;*.pnm)|*.ppm; *.pgm; *.pbm; *.pnm||");

}  // namespace

std::string CannotReadImageMessage(const std::string& path, const std::string& reason) {
  return FormatText(UiTr("ImageDocument", "无法读取图像文件“%1”：%2"), {path, ReasonForUser(reason, kImagingReasons)});
}

ImageDocument::ImageDocument(const DocumentKind& kind, UiServices& ui, ImageWindowContext context)
    : Document(kind, ui), context_(std::move(context)) {
  // Every command of the window: what it runs and, where it has one, when it
  // is enabled. Nothing that touches the picture while a command works on it.
  const auto editable = [this](CommandState& s) { s.Enable(!busy_ && !image_.Empty()); };
  const auto idle = [this](CommandState& s) { s.Enable(!busy_); };
  // Takes a factory and returns a handler that builds a fresh process on every run, because
  // RunAdjustment consumes the one it is given.
  const auto adjust = [this](std::unique_ptr<PixelProcess> (*make)()) {
    return [this, make] { RunAdjustment(make()); };
  };
  const auto effect = [this](Effect e) { return [this, e] { RunEffect(EffectDialogFor(e)); }; };
  const struct {
    CommandId id;
    std::function<void()> run;
    std::function<void(CommandState&)> update;  // none: enabled
  } commands[] = {
      {CommandId::FileSaveAs, [this] { SaveImageAs(); }, editable},
      {CommandId::FileSave, [this] { Save(); }, {}},
      {CommandId::FilePrint, [this] { PrintImage(); }, editable},
      {CommandId::EditCopy, [this] { CopyToClipboard(); }, editable},
      {CommandId::EditUndo, [this] { Undo(); }, [this](CommandState& s) { s.Enable(!busy_ && history_.CanUndo()); }},
      {CommandId::EditRedo, [this] { Redo(); }, [this](CommandState& s) { s.Enable(!busy_ && history_.CanRedo()); }},
      {CommandId::GoToStaticMeasurement, [this] { GoToMeasurement(); }, editable},
      {CommandId::ZoomIn, [this] { SetZoom(zoom::ZoomIn(zoom_)); }, {}},
      {CommandId::ZoomActualSize, [this] { SetZoom(zoom::ActualSize()); }, {}},
      {CommandId::ZoomOut, [this] { SetZoom(zoom::ZoomOut(zoom_)); }, {}},
      {CommandId::Options, [this] { ShowOptions(); }, idle},
      {CommandId::ColourHistogram, [this] { ShowHistogram(); }, editable},
      {CommandId::ColourStatistics, [this] { ShowColourCount(); }, editable},
      {CommandId::ImageResize, [this] { ResizeImage(); }, editable},
      {CommandId::ImageInvert, adjust(MakeInvert), editable},
      {CommandId::ImageGrey, adjust(MakeGrey), editable},
      {CommandId::ImagePseudoColour, adjust(MakePseudoColour), editable},
      {CommandId::ImageAutoLevels, adjust(MakeAutoLevels), editable},
      {CommandId::ImageAutoContrast, adjust(MakeAutoContrast), editable},
      {CommandId::ImageAutoColour, adjust(MakeAutoColour), editable},
      {CommandId::ImageFlip, adjust(MakeFlip), editable},
      {CommandId::ImageMirror, adjust(MakeMirror), editable},
      {CommandId::ImageRotate90, adjust(MakeRotate90), editable},
      {CommandId::ImageRotate270, adjust(MakeRotate270), editable},
      {CommandId::ImageLowPass, adjust(MakeLowPass), editable},
      {CommandId::ImageAntiAlias, adjust(MakeAntiAlias), editable},
      {CommandId::ImageGreyMedian, adjust(MakeGreyMedian), editable},
      {CommandId::ImageSharpenLow, adjust(MakeSharpenLow), editable},
      {CommandId::ImageSharpen, adjust(MakeSharpenMedium), editable},
      {CommandId::ImageSharpenHigh, adjust(MakeSharpenHigh), editable},
      {CommandId::ImageBrightness, effect(Effect::Brightness), editable},
      {CommandId::ImageContrast, effect(Effect::Contrast), editable},
      {CommandId::ImageHueSaturation, effect(Effect::HueSaturation), editable},
      {CommandId::ImageRgb, effect(Effect::Rgb), editable},
      {CommandId::ImageGamma, effect(Effect::Gamma), editable},
      {CommandId::ImageLevels, effect(Effect::Levels), editable},
      {CommandId::ImageColourBalance, effect(Effect::ColourBalance), editable},
      {CommandId::ImageRotate, effect(Effect::Rotation), editable},
      {CommandId::ImageMean, effect(Effect::Mean), editable},
      {CommandId::ImageGauss, effect(Effect::Gauss), editable},
  };
  // Commands without an update rule (Save and the three zoom commands) stay enabled, even while a
  // command runs.
  for (const auto& c : commands) {
    OnCommand(c.id, c.run);
    if (c.update) OnUpdate(c.id, c.update);
  }
}

// The worker's lambda captures this, reads image_ and writes prepared_, so it must end before the
// members are destroyed.
ImageDocument::~ImageDocument() {
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

void ImageDocument::ShowOptions() {
  // The dialog starts from the history's current level; SetUndoLevel drops the answer if a command
  // has started meanwhile.
  ImageOptionsDialog dialog(Ui(), history_.UndoLevel(), qobject_cast<QWidget*>(parent()));
  if (Ui().RunDialog(dialog) == kDialogOk) SetUndoLevel(dialog.undoLevel);
}

void ImageDocument::RunEffect(const EffectDialogLayout& layout) {
  if (busy_ || image_.Empty()) return;
  std::unique_ptr<PixelProcess> op;
  {
    EffectDialog dialog(image_, layout, qobject_cast<QWidget*>(parent()));
    // Cancel runs nothing.
    if (Ui().RunDialog(dialog) != kDialogOk) return;
    op = BuildEffectOperation(layout.effect, dialog.Values());
  }  // its reduced copy goes before the command needs the memory
  RunAdjustment(std::move(op));
}

void ImageDocument::RunAdjustment(std::unique_ptr<PixelProcess> op) {
  if (busy_ || image_.Empty() || !op) return;
  // Held in a shared slot: the job must be copyable to live in a std::function.
  auto slot = std::make_shared<std::unique_ptr<PixelProcess>>(std::move(op));
  RunJob([slot](const RasterImage& picture, ProgressSink* progress) {
    // The job runs once, moving the process out of the slot into the prepared command.
    return PrepareImageCommand(picture, std::move(*slot), progress);
  });
}

void ImageDocument::ResizeImage() {
  if (busy_ || image_.Empty()) return;
  ResizeDialog dialog(Ui(), image_.Width(), image_.Height());
  if (Ui().RunDialog(dialog) != kDialogOk) return;
  const int width = dialog.TargetWidth();
  const int height = dialog.TargetHeight();
  const int quality = dialog.Interpolation();
  // Width, height and interpolation are captured by value; the dialog is gone by the time the
  // worker runs.
  RunJob([=](const RasterImage& picture, ProgressSink* progress) {
    return PrepareResizeCommand(picture, width, height, quality, progress);
  });
}

void ImageDocument::RunJob(ImageJob job) {
  // busy_ is set before the signals, so every enabling rule reads it as true when the menus
  // update; progress then starts at 0.
  busy_ = true;
  emit CommandStateChanged();
  emit ProgressChanged(0);
  // Shared so the worker's lambda keeps the sink alive for as long as it may report.
  auto progress = std::make_shared<QueuedProgress>(*this);
  // The worker only reads the picture; nothing on this thread writes it
  // while busy_ holds, so the view goes on painting it.
  worker_ = QThread::create([this, job = std::move(job), progress] { prepared_ = job(image_, progress.get()); });
  // finished is emitted on the worker thread; because the document lives on the user-interface
  // thread, the connection is queued and OnAdjustmentDone runs there.
  connect(worker_, &QThread::finished, this, &ImageDocument::OnAdjustmentDone);
  worker_->start();
}

void ImageDocument::OnAdjustmentDone() {
  // wait returns once the thread's run has ended, which deleting the thread object requires.
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  // busy_ clears before the commit and the signals, so the enabling rules see the finished state.
  busy_ = false;
  const ImageCommandResult outcome = CommitImageCommand(std::move(prepared_), image_, history_);
  // Reset to an empty value whatever the commit left in it.
  prepared_ = {};
  // -1 ends the progress display.
  emit ProgressChanged(-1);
  // Only an applied command clears the status text and marks the document modified; a no-memory
  // result only warns.
  if (outcome == ImageCommandResult::kApplied) {
    emit StatusText(QStringLiteral(" "));
    SetModified();
  }
  if (outcome == ImageCommandResult::kNoMemory)
    Ui().Message(Translated("ImageDocument", kNoMemoryMessage), MessageButtons::Ok, MessageIcon::Warning);
  // These three signals go out for every outcome, so views repaint and commands re-enable even
  // when nothing changed.
  emit Changed();
  emit CommandStateChanged();
  emit AdjustmentFinished();
}

void ImageDocument::PrintImage() {
  if (busy_ || image_.Empty()) return;
  PrintJob job(qobject_cast<QWidget*>(parent()));
  if (Ui().RunDialog(job) != kDialogOk) return;
  if (!job.Print(image_))
    Ui().Message(UiTr("ImageDocument", "无法打印图像。"), MessageButtons::Ok, MessageIcon::Warning);
}

void ImageDocument::Undo() {
  // The history writes image_ back to another state, so this is refused while the worker reads it.
  if (busy_ || !history_.CanUndo()) return;
  history_.Undo(image_);
  SetModified();
  emit Changed();
  emit CommandStateChanged();
}

void ImageDocument::Redo() {
  if (busy_ || !history_.CanRedo()) return;
  history_.Redo(image_);
  SetModified();
  emit Changed();
  emit CommandStateChanged();
}

void ImageDocument::ShowHistogram() {
  if (busy_ || image_.Empty()) return;
  // The levels are counted here on the user-interface thread; the dialog receives the record by
  // value and works only on that.
  HistogramDialog dialog(HistogramRecord::Count(image_), qobject_cast<QWidget*>(parent()));
  Ui().RunDialog(dialog);
}

void ImageDocument::ShowColourCount() {
  if (busy_ || image_.Empty()) return;
  Ui().Message(ColourCountMessage(CountColours(image_)), MessageButtons::Ok, MessageIcon::Information);
}

void ImageDocument::SetUndoLevel(int level) {
  if (busy_) return;  // the worker owns the history
  history_.SetUndoLevel(level);
  emit CommandStateChanged();
}

void ImageDocument::SetZoom(int zoom) {
  zoom_ = zoom;
  emit Changed();  // also when it did not change: the views update
}

bool ImageDocument::LoadPicture(const Picture& picture) {
  RasterImage image = ToRasterImage(picture);
  // An empty result is reported as an empty picture when the source was empty, otherwise as lack
  // of memory.
  if (image.Empty()) {
    Ui().Message(
        CannotReadImageMessage(Title(), picture.Empty() ? kReasonEmptyPicture.english : kReasonNoMemory.english),
        MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  image_ = std::move(image);
  zoom_ = 1;
  emit Changed();
  return true;
}

bool ImageDocument::LoadFile(const std::string& path) {
  RasterImage image;
  std::string error;
  // On failure the reader's error becomes the message's reason and image_ stays as it was.
  if (!ReadImageFile(path, image, &error)) {
    Ui().Message(CannotReadImageMessage(path, error), MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  image_ = std::move(image);
  emit Changed();
  return true;
}

bool ImageDocument::SaveFile(const std::string&) {
  // Refused whatever the path, so Save and every save the shell attempts return false.
  Ui().Message(Translated("ImageDocument", kUseSaveAsMessage), MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

bool ImageDocument::Save() { return SaveFile(Path()); }

bool ImageDocument::MaybeSave() {
  if (!IsModified()) return true;
  // The file name without its folders, or the window title for a picture with no file.
  const std::string name = Path().empty() ? Title() : std::filesystem::path(Path()).filename().string();
  // Save itself is refused, so Yes leads to Save As; cancelling it keeps the window.
  if (!Ui().AskYesNo(FormatText(UiTr("ImageDocument", "是否保存对 %1 的更改?"), {name}))) return true;
  // A No answer above returns true and the window closes unsaved; while busy, false keeps it open.
  if (busy_) return false;
  return SaveImageAs();
}

bool ImageDocument::SaveImageAs() {
  if (busy_ || image_.Empty()) return false;  // saving may convert the picture
  FileChooserRequest request;
  request.filter = Translated("ImageDocument", kSaveAsFilter);
  request.defaultExtension = "jpg";
  // The document's file without its extension, else the title in the current folder.
  if (!Path().empty()) {
    std::filesystem::path p(Path());
    // replace_extension() with no argument removes it: /pictures/a.bmp becomes /pictures/a.
    request.initialName = p.replace_extension().string();
  } else {
    std::error_code ec;
    // With the error_code overload a failure gives an empty path, so the initial name is then the
    // title alone.
    request.initialName = (std::filesystem::current_path(ec) / Title()).string();
  }
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return false;
  std::string error;
  // The qualified name calls the free writer function, not this member.
  const bool saved = ::SaveImageAs(image_, *path, &error);
  if (saved)
    SetModified(false);  // the window keeps its own file; the edits are safe in the copy
  else
    Ui().Message(
        FormatText(UiTr("ImageDocument", "无法保存图像文件“%1”：%2"), {*path, ReasonForUser(error, kImagingReasons)}),
        MessageButtons::Ok, MessageIcon::Warning);
  emit Changed();  // the picture may have been converted to 24 bits
  return saved;
}

void ImageDocument::CopyToClipboard() {
  bool copied = false;
  // Only true-colour pictures are copied; anything else ends in the not-copied warning.
  if (image_.IsTrueColour()) {
    // UpsideDownImage's result is flipped vertically to stand upright, then converted to RGB32 for
    // the clipboard.
    const QImage upright = UpsideDownImage(image_).mirrored(false, true).convertToFormat(QImage::Format_RGB32);
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !upright.isNull()) {
      clipboard->setImage(upright);
      copied = true;
    }
  }
  Ui().Message(Translated("ImageDocument", copied ? kImageCopiedMessage : kImageNotCopiedMessage), MessageButtons::Ok,
               copied ? MessageIcon::Information : MessageIcon::Warning);
}

void ImageDocument::GoToMeasurement() {
  if (busy_ || image_.Empty() || !context_.openMeasurement) return;
  // The picture is converted to 24 bits in place before being handed over, which is why the busy
  // check comes first: the worker may be reading image_.
  image_.ConvertTo24();
  const Picture picture = ToPicture(image_);
  // An empty Picture after the conversion is taken as lack of memory.
  if (picture.Empty()) {
    Ui().Message(Translated("ImageDocument", kNoMemoryMessage), MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  context_.openMeasurement(picture);
}
