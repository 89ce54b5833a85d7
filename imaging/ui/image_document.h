#pragma once
// The image window's document: one picture (imaging/raster_image.h) and the
// zoom it is shown at. It opens picture files through the readers, takes a
// picture handed over by another window, saves a copy with Save As (Save
// itself is refused: the picture is never written over its file), copies the
// picture to the clipboard and hands it to a new measurement window. An
// edited picture counts as modified until it is saved with Save As, so
// closing asks first.
// Thread-bound: the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "imaging/image_command.h"
#include "imaging/raster_image.h"
#include "imaging/undo_history.h"
#include "platform/picture.h"
#include "platform/ui_text.h"
#include "shell/ui/document.h"

class PixelProcess;
class ProgressSink;
class QThread;
struct EffectDialogLayout;

// What an image window takes from the application.
struct ImageWindowContext {
  // A copy of the picture into a new measurement window; false when there
  // is no measurement window kind.
  std::function<bool(const Picture&)> openMeasurement;
};

// Message 39002 (a picture file that cannot be read) and 39004 (after a copy).
// The reason is the reader's (English), shown in the user's language.
std::string CannotReadImageMessage(const std::string& path, const std::string& reason);
// Shown through Translated("ImageDocument", …).
inline constexpr const char* kImageCopiedMessage = UI_TEXT("ImageDocument", "图像已复制到剪贴板。");
inline constexpr const char* kImageNotCopiedMessage = UI_TEXT("ImageDocument", "无法将图像复制到剪贴板。");
inline constexpr const char* kUseSaveAsMessage = UI_TEXT("ImageDocument", "Please use 'Save As' menu to save image");

class ImageDocument : public Document {
  Q_OBJECT

 public:
  ImageDocument(const DocumentKind& kind, UiServices& ui, ImageWindowContext context = {});
  // Waits for a command that is still running.
  ~ImageDocument() override;

  // The picture; while a command runs, as it was before it (the command
  // reads it on a worker thread and builds its result aside).
  const RasterImage& Image() const { return image_; }
  const UndoHistory& History() const { return history_; }
  // Whether an adjustment command is running (the picture's commands wait).
  bool Busy() const { return busy_; }
  int Zoom() const { return zoom_; }
  // How many steps can be undone (the options dialog sets it).
  void SetUndoLevel(int level);
  void SetZoom(int zoom);

  // A picture handed over by another window, as a 24-bit copy; shown at
  // actual size.
  bool LoadPicture(const Picture& picture);

  bool LoadFile(const std::string& path) override;
  // Save and every other save the shell attempts: refused with a message.
  bool SaveFile(const std::string& path) override;
  bool Save() override;
  // "Save changes?" for an edited picture; Yes leads to Save As.
  bool MaybeSave() override;

  // Commands.
  bool SaveImageAs();
  void CopyToClipboard();
  void GoToMeasurement();
  void PrintImage();
  // An adjustment on the picture, run off the user-interface thread; the
  // window keeps painting and reports progress meanwhile. Nothing happens
  // without an operation.
  void RunAdjustment(std::unique_ptr<PixelProcess> operation);
  // An adjustment command with a parameter dialog and its preview.
  void RunEffect(const EffectDialogLayout& layout);
  // The resize command: its dialog on the picture's size, then the resize
  // off the user-interface thread like an adjustment.
  void ResizeImage();
  void Undo();
  void Redo();
  // Read-only inspection: the histogram dialog and the number of colours.
  void ShowHistogram();
  void ShowColourCount();
  // The options dialog (the undo level).
  void ShowOptions();

 signals:
  // An adjustment or resize command has ended (applied, refused for memory, or nothing).
  void AdjustmentFinished();

 private:
  // The first half of a command, run on the worker thread: it reads the picture only.
  using ImageJob = std::function<PreparedImageCommand(const RasterImage&, ProgressSink*)>;
  void RunJob(ImageJob job);
  void OnAdjustmentDone();

  ImageWindowContext context_;
  int zoom_ = 1;
  RasterImage image_;
  UndoHistory history_;
  // While a command runs, the worker reads image_ and fills prepared_.
  bool busy_ = false;
  QThread* worker_ = nullptr;
  PreparedImageCommand prepared_;
};
