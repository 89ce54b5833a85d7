#pragma once
// The capture window's document: the live picture of one camera, measured on
// like a still one (measure/ui/measuring_document.h). Frames come from the
// camera's streaming thread through a mailbox (capture/frame_mailbox.h) that
// never makes that thread wait; each frame the window takes gets the
// measurements and noise smoothing into the snapshot, which the window shows
// and every capture command hands on, and the timed capture check
// (capture/live_frame.h); the view draws the pointer's cross over it.
// Thread-bound: the user-interface thread.

#include <QElapsedTimer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/auto_capture.h"
#include "capture/camera.h"
#include "capture/capture_settings.h"
#include "capture/frame_mailbox.h"
#include "capture/live_frame.h"
#include "capture/measurement_overlay.h"
#include "measure/ui/measuring_document.h"
#include "platform/ui_text.h"

// What a capture window takes from the application.
struct CaptureWindowContext {
  MeasureWindowContext measure;
  // The capture settings the windows share, and the file they are kept in.
  CaptureSettings* settings = nullptr;
  std::filesystem::path settingsFile;
  // How the window picks its camera when first shown: 0 asks, 1 takes the remembered one.
  int openMode = 0;
  // The cameras to choose from (enumerated when the window needs them).
  std::function<std::unique_ptr<CameraDirectory>()> makeCameras;
  // A copy of a picture into a new measurement window; false when there is no such kind.
  std::function<bool(const Picture&)> openMeasurement;
};

inline constexpr const char* kCameraFailedMessage = UI_TEXT("CaptureDocument", "摄像头初始化失败！");

class CaptureDocument : public MeasuringDocument {
  Q_OBJECT

 public:
  CaptureDocument(const DocumentKind& kind, UiServices& ui, CaptureWindowContext context);
  ~CaptureDocument() override;

  // Once, when the view is first shown: chooses and starts the camera as the
  // open mode says; on failure (or Cancel) the window closes.
  void FirstShown();
  // Replaces the camera by device `index` of the list and starts it in the
  // background; `done(started)` runs on this thread once it has.
  void StartCapture(int index, std::function<void(bool)> done);
  bool Starting() const { return starter_.joinable(); }
  bool Streaming() const { return camera_ != nullptr; }

  // The picture to show (bottom-up, processed: the snapshot), or nullptr
  // before the first frame.
  const Picture* Frame() const { return shown_ ? &snapshot_ : nullptr; }
  // What capture commands hand on: the last frame with the measurements and
  // the smoothing, without the pointer's cross.
  const Picture& Snapshot() const { return snapshot_; }
  NoiseMode Noise() const { return noise_; }
  AutoCaptureRun& AutoCapture() { return autoCapture_; }
  const FrameMailbox* Mailbox() const { return mailbox_.get(); }
  Camera* CurrentCamera() const { return camera_.get(); }
  // Frames shown per second over the last second.
  double ShownPerSecond() const { return shownPerSecond_; }

  // Takes and processes the newest frame, if there is one.
  void FrameArrived();

  // Commands.
  void CaptureToDocument();
  void CaptureAndSave();
  void CaptureAndMeasure();
  void AutoCaptureSettings();
  void PinSettings();
  void FilterSettings();

 private:
  // Frames into the mailbox, failures to this window (both from the streaming thread).
  Camera::Callbacks CallbacksFor(FrameMailbox& mailbox);
  void StopCamera();
  // Runs `start` on the starter thread; its camera becomes this window's,
  // then `done(it started)` runs here.
  void StartInBackground(std::function<std::unique_ptr<Camera>()> start, std::function<void(bool)> done);
  void FinishStart(const std::function<void(bool)>& done);
  void CameraFailed(const QString& message);
  void RequestClose();
  void Tell(const QString& text);
  PictureCalibration Calibration() const;

  CaptureWindowContext context_;
  std::unique_ptr<CameraDirectory> cameras_;
  // Declared before the camera: the camera stops (and with it every
  // callback into the mailbox) before the mailbox goes.
  std::unique_ptr<FrameMailbox> mailbox_;
  std::unique_ptr<Camera> camera_;
  std::thread starter_;                    // opens and starts a camera
  std::mutex startLock_;                   // guards startedCamera_
  std::unique_ptr<Camera> startedCamera_;  // the starter's result, until taken here
  bool shown_ = false;
  Picture snapshot_;
  NoiseMode noise_ = NoiseMode::kOff;
  // The measurements kept between frames while nothing they depend on changes.
  MeasurementOverlay overlay_;
  bool inFrame_ = false;
  AutoCaptureRun autoCapture_;
  bool firstShown_ = false;
  QElapsedTimer second_;
  int shownThisSecond_ = 0;
  double shownPerSecond_ = 0;
};
