#include "capture/ui/capture_document.h"

#include <QMetaObject>
#include <QWidget>

#include "capture/capture_reasons.h"
#include "capture/pixlink_camera.h"
#include "capture/ui/auto_capture_dialog.h"
#include "capture/ui/capture_dialogs.h"
#include "platform/picture_file.h"
#include "platform/reasons.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"
#include "shell/ui/document_frame.h"

namespace {

constexpr const char* kSaveFilter = UI_TEXT(
    "CaptureDocument",
    "Windows位图格式(*.BMP)|*.BMP|JPG图像格式(*.JPG)|*.JPG|JPEG图像格式(*.JPEG)|*.JPEG|JPE图像格式(*.JPE)|*.JPE|"
    "TIF图像格式(*.TIF)|*.TIF|TIFF图像格式(*.TIFF)|*.TIFF||");

// A camera's failure in the windows' language: the lost camera's message,
// a catalogued reason, or the library's own words as they are.
std::string CameraFailureForUser(const std::string& message) {
  return ReasonForUser(Translated("CaptureCameras", message), kCaptureReasons);
}

}  // namespace

CaptureDocument::CaptureDocument(const DocumentKind& kind, UiServices& ui, CaptureWindowContext context)
    : MeasuringDocument(kind, ui, context.measure), context_(std::move(context)) {
  // The window's own commands (the measuring ones are MeasuringDocument's):
  // what each runs and, where it has one, its rule for enabled or ticked.
  const auto haveSnapshot = [this](CommandState& s) { s.Enable(!snapshot_.Empty()); };
  const auto haveCamera = [this](CommandState& s) { s.Enable(camera_ != nullptr); };
  const auto autoCapture = [this](bool on) {
    return [this, on] {
      autoCapture_.rec.enabled = on ? 1 : 0;
      emit CommandStateChanged();
    };
  };
  const auto setNoise = [this](NoiseMode mode) {
    return [this, mode] {
      noise_ = mode;
      emit CommandStateChanged();
    };
  };
  const auto noiseIs = [this](NoiseMode mode) { return [this, mode](CommandState& s) { s.Check(noise_ == mode); }; };
  const struct {
    CommandId id;
    std::function<void()> run;
    std::function<void(CommandState&)> update;  // none: enabled, never ticked
  } commands[] = {
      {CommandId::CaptureToDocument, [this] { CaptureToDocument(); }, haveSnapshot},
      {CommandId::CaptureAndSave, [this] { CaptureAndSave(); }, haveSnapshot},
      {CommandId::CaptureAndMeasure, [this] { CaptureAndMeasure(); }, haveSnapshot},
      {CommandId::AutoCaptureSettings, [this] { AutoCaptureSettings(); }, {}},
      {CommandId::AutoCaptureStart, autoCapture(true),
       [this](CommandState& s) { s.Enable(autoCapture_.rec.enabled != 1); }},
      {CommandId::AutoCaptureStop, autoCapture(false),
       [this](CommandState& s) { s.Enable(autoCapture_.rec.enabled == 1); }},
      {CommandId::VideoPinSettings, [this] { PinSettings(); }, haveCamera},
      {CommandId::VideoFilterSettings, [this] { FilterSettings(); }, haveCamera},
      {CommandId::NoiseLight, setNoise(NoiseMode::kLight), noiseIs(NoiseMode::kLight)},
      {CommandId::NoiseStrong, setNoise(NoiseMode::kStrong), noiseIs(NoiseMode::kStrong)},
      {CommandId::NoiseOff, setNoise(NoiseMode::kOff), noiseIs(NoiseMode::kOff)},
  };
  for (const auto& c : commands) {
    OnCommand(c.id, c.run);
    if (c.update) OnUpdate(c.id, c.update);
  }
  // Whatever changes what the window shows, other than a new frame, may
  // change the measurements' drawing (pointer, commands, options, scale, files).
  connect(this, &Document::Changed, this, [this] {
    if (!inFrame_) overlay_.Invalidate();
  });
}

CaptureDocument::~CaptureDocument() {
  StopCamera();
  emit StatusText(QString());  // its frame rate is no longer true
}

void CaptureDocument::FirstShown() {
  if (firstShown_) return;
  firstShown_ = true;
  CaptureSettings* settings = context_.settings;
  if (settings) settings->Read(context_.settingsFile);
  cameras_ = context_.makeCameras ? context_.makeCameras() : std::make_unique<CameraDirectory>();
  // The camera starts in the background; this runs when it did or failed.
  const auto started = [this, settings](bool ok, int asked) {
    if (ok && asked >= 0 && settings) {
      settings->device = asked;
      settings->WriteDevice(context_.settingsFile);
    }
    if (!ok) {
      Ui().Message(Translated("CaptureDocument", kCameraFailedMessage), MessageButtons::Ok, MessageIcon::Warning);
      RequestClose();
    }
  };
  if (context_.openMode == 1) {
    if (settings) settings->Read(context_.settingsFile);
    cameras_->Enumerate();
    StartCapture(settings ? settings->device : 1, [started](bool ok) { started(ok, -1); });
  } else {
    std::vector<std::string> names;
    for (const CameraInfo& info : cameras_->Enumerate()) names.push_back(info.name);
    DeviceChoiceDialog dialog(names, DialogParent());
    if (Ui().RunDialog(dialog) == kDialogOk) {
      StartCapture(dialog.Selected(), [started, asked = dialog.Selected()](bool ok) { started(ok, asked); });
    } else {
      RequestClose();
    }
  }
  // Whatever the outcome, the window takes the timed capture settings, the
  // drawing defaults and the current scale.
  if (settings) autoCapture_.rec = settings->autoCap;
  if (const MeasureSettings* measure = context_.measure.settings) {
    Session().SetDefaults(measure->drawing);
    Session().xScale = measure->scale.currentX;
    Session().yScale = measure->scale.currentY;
  }
  overlay_.Invalidate();
  emit CommandStateChanged();
}

void CaptureDocument::StartCapture(int index, std::function<void(bool)> done) {
  StopCamera();
  if (!cameras_) {
    done(false);
    return;
  }
  // A fresh mailbox: the old one may still hold the frame shown so far.
  mailbox_ = std::make_unique<FrameMailbox>([this] {
    QMetaObject::invokeMethod(
        this, [this] { FrameArrived(); }, Qt::QueuedConnection);
  });
  StartInBackground(
      [this, index, mailbox = mailbox_.get()] {
        std::string error;
        std::unique_ptr<Camera> camera = cameras_->Open(index, &error);
        if (camera && !camera->Start(CallbacksFor(*mailbox), &error)) camera.reset();
        return camera;
      },
      std::move(done));
}

void CaptureDocument::StartInBackground(std::function<std::unique_ptr<Camera>()> start,
                                        std::function<void(bool)> done) {
  // Opening or starting a camera may take seconds (a slow or silent
  // device): on a thread of its own, so that the window and its menus keep
  // working. The camera is this window's again when `done` runs.
  starter_ = std::thread([this, start = std::move(start), done = std::move(done)]() mutable {
    std::unique_ptr<Camera> camera = start();
    {
      std::lock_guard lock(startLock_);
      startedCamera_ = std::move(camera);
    }
    QMetaObject::invokeMethod(
        this, [this, done = std::move(done)] { FinishStart(done); }, Qt::QueuedConnection);
  });
}

void CaptureDocument::FinishStart(const std::function<void(bool)>& done) {
  if (!starter_.joinable()) return;  // stopped meanwhile
  starter_.join();
  {
    std::lock_guard lock(startLock_);
    camera_ = std::move(startedCamera_);
  }
  if (camera_) {
    second_.start();
    shownThisSecond_ = 0;
    emit CommandStateChanged();
  }
  done(camera_ != nullptr);
}

Camera::Callbacks CaptureDocument::CallbacksFor(FrameMailbox& mailbox) {
  Camera::Callbacks callbacks;
  callbacks.frame = [box = &mailbox](const FrameView& f) { box->Post(f); };
  // From any thread: handled here, unless the window is gone by then.
  callbacks.failed = [this](const std::string& message) {
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(message)] { CameraFailed(text); }, Qt::QueuedConnection);
  };
  return callbacks;
}

void CaptureDocument::StopCamera() {
  // A camera still starting is waited for (the library bounds its waits) and stopped too.
  if (starter_.joinable()) starter_.join();
  {
    std::lock_guard lock(startLock_);
    if (startedCamera_) startedCamera_->Stop();
    startedCamera_.reset();
  }
  if (camera_) camera_->Stop();  // no callback runs after this
  camera_.reset();
}

void CaptureDocument::CameraFailed(const QString& message) {
  if (!camera_) return;
  StopCamera();
  emit CommandStateChanged();
  const std::string reason = CameraFailureForUser(ToUtf8(message));
  Tell(tr("摄像头已停止：%1").arg(ToQString(reason)));
  Ui().Message(
      FormatText(UiTr("CaptureDocument", "摄像头已停止工作：%1\n窗口中的测量和最后一幅画面仍然保留。"), {reason}),
      MessageButtons::Ok, MessageIcon::Warning);
}

void CaptureDocument::RequestClose() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (auto* frame = qobject_cast<DocumentFrame*>(parent())) frame->CloseWithoutAsking();
      },
      Qt::QueuedConnection);
}

void CaptureDocument::Tell(const QString& text) { emit StatusText(text); }

PictureCalibration CaptureDocument::Calibration() const { return {Session().xScale, Session().yScale}; }

void CaptureDocument::FrameArrived() {
  if (!mailbox_) return;
  Picture* frame = mailbox_->Take();
  if (!frame) return;
  const PictureCalibration calibration = Calibration();
  ProcessLiveFrame(
      *frame, Session(), noise_, snapshot_,
      [this, &calibration](const Picture& snapshot) {
        const AutoCaptureResult r = autoCapture_.OnFrame(snapshot, &calibration);
        if (r.status == AutoCaptureResult::Status::kWritten)
          Tell(tr("自动捕捉：已保存 %1").arg(ToQString(r.path)));
        else if (r.status == AutoCaptureResult::Status::kFailed)
          // One pass: a "%3" in the file name stays as it is.
          Tell(tr("自动捕捉：无法保存“%1”：%2（共 %3 次失败）")
                   .arg(ToQString(r.path), ToQString(ReasonForUser(r.reason, kCaptureReasons)),
                        QString::number(autoCapture_.Failures())));
      },
      &overlay_);
  const bool first = !shown_;
  shown_ = true;
  ++shownThisSecond_;
  if (second_.elapsed() >= 1000) {
    shownPerSecond_ = shownThisSecond_ * 1000.0 / static_cast<double>(second_.restart());
    shownThisSecond_ = 0;
    Tell(tr("每秒 %1 帧，已丢弃 %2 帧")
             .arg(shownPerSecond_, 0, 'f', 1)
             .arg(static_cast<qulonglong>(mailbox_->Dropped())));
  }
  if (first) emit CommandStateChanged();  // the capture commands have a picture now
  inFrame_ = true;
  emit Changed();
  inFrame_ = false;
}

void CaptureDocument::CaptureToDocument() {
  if (snapshot_.Empty() || !context_.measure.openImage) return;
  context_.measure.openImage(snapshot_);
}

void CaptureDocument::CaptureAndSave() {
  if (snapshot_.Empty()) return;
  FileChooserRequest request;
  request.filter = Translated("CaptureDocument", kSaveFilter);
  request.defaultExtension = "BMP";
  request.initialName = "Newpic.BMP";
  request.overwritePrompt = true;
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return;
  std::string error;
  if (!WritePictureFile(*path, snapshot_, Calibration(), &error))
    Ui().Message(
        FormatText(UiTr("CaptureDocument", "无法保存图片“%1”：%2"), {*path, ReasonForUser(error, kCaptureReasons)}),
        MessageButtons::Ok, MessageIcon::Warning);
}

void CaptureDocument::CaptureAndMeasure() {
  if (snapshot_.Empty() || !context_.openMeasurement) return;
  context_.openMeasurement(snapshot_);
}

void CaptureDocument::AutoCaptureSettings() {
  if (!context_.settings) return;
  RunAutoCaptureSettings(Ui(), DialogParent(), *context_.settings, context_.settingsFile, autoCapture_.rec);
  emit CommandStateChanged();
}

void CaptureDocument::PinSettings() {
  if (!camera_) return;
  const std::vector<VideoMode> modes = camera_->Modes();
  const VideoMode before = camera_->Mode();
  VideoModeDialog dialog(modes, before, DialogParent());
  if (Ui().RunDialog(dialog) != kDialogOk || dialog.Selected() < 0) return;
  const VideoMode chosen = modes[static_cast<std::size_t>(dialog.Selected())];
  if (chosen == before) return;
  // Rebuilt with the new mode: stopped first, so no frame is in flight; then
  // started in the background like a camera being opened.
  auto held = std::make_shared<std::unique_ptr<Camera>>(std::move(camera_));
  (*held)->Stop();
  emit CommandStateChanged();
  auto said = std::make_shared<QString>();
  StartInBackground(
      [this, held, chosen, before, said, mailbox = mailbox_.get()]() -> std::unique_ptr<Camera> {
        Camera& camera = **held;
        std::string error;
        const bool changed = camera.SetMode(chosen, &error) && camera.Start(CallbacksFor(*mailbox), &error);
        // The mode did not work: back to the one that did.
        std::string again;
        const bool restored =
            !changed && camera.SetMode(before, &again) && camera.Start(CallbacksFor(*mailbox), &again);
        if (changed)
          *said = tr("视频格式：%1").arg(ToQString(DescribeMode(camera.Mode())));
        else if (restored)
          *said = tr("无法使用视频格式 %1：%2；已恢复原格式。")
                      .arg(ToQString(DescribeMode(chosen)), ToQString(ReasonForUser(error, kCaptureReasons)));
        else
          *said = tr("无法使用视频格式 %1：%2；画面已停止。")
                      .arg(ToQString(DescribeMode(chosen)), ToQString(ReasonForUser(error, kCaptureReasons)));
        std::unique_ptr<Camera> result = std::move(*held);
        if (!changed && !restored) result.reset();
        return result;
      },
      [this, said](bool) {
        Tell(*said);
        emit CommandStateChanged();
      });
}

void CaptureDocument::FilterSettings() {
  if (!camera_) return;
  CameraSettingsDialog dialog(*camera_, DialogParent());
  Ui().RunDialog(dialog);
}
