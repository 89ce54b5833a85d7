#pragma once
// The capture window's dialogs: the choice of camera, the video mode, and
// the camera's own settings built from what it offers (sliders for numbers,
// boxes for switches, lists for choices, buttons for one-shot actions; every
// change applies at once). All run through the UI services, so scripts can
// answer them.
// Thread-bound: the GUI thread.

#include <QDialog>
#include <string>
#include <vector>

#include "capture/camera.h"
#include "platform/ui_services.h"

class QComboBox;
class QLabel;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kDeviceList = "devices";
inline constexpr const char* kModeList = "modes";

// "视频捕捉设备选择": one entry per device, the first selected.
class DeviceChoiceDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  DeviceChoiceDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "CDeviceSDLG"; }
  int RunModal() override;
  // The entry chosen, −1 when the list is empty.
  int Selected() const;

 private:
  QComboBox* list_;
};

// "Pin设置": the video modes the camera offers, the current one selected.
class VideoModeDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  VideoModeDialog(const std::vector<VideoMode>& modes, const VideoMode& current, QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "VideoModeDialog"; }
  int RunModal() override;
  int Selected() const;

 private:
  QComboBox* list_;
};

// "Filter设置": the camera's settings, applied as they change. Widgets are
// named after the control ids.
class CameraSettingsDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  CameraSettingsDialog(Camera& camera, QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "CameraSettingsDialog"; }
  int RunModal() override;
  // What the camera said when it refused the last change ("" when none).
  const std::string& LastError() const { return lastError_; }

 private:
  void Apply(const std::string& id, std::int64_t value);

  Camera& camera_;
  QLabel* status_;
  std::string lastError_;
};

// A mode in words: "1920 × 1080, 30 fps, YUY2".
std::string DescribeMode(const VideoMode& mode);
