#pragma once
// The microscope camera through the project's camera library: on USB, or
// the library's simulated camera. The library drives one camera per process,
// so at most one of these is open at a time (opening a second fails).
// Frames are the library's processed pictures, taken from its frame
// callback on its display thread.

#include "capture/camera.h"
#include "platform/ui_text.h"

// Which devices the back end lists.
enum class PixlinkListing {
  kUsb,        // the USB camera, when one is plugged in (or the library is told to simulate)
  kSimulated,  // the simulated camera, always (offered when no real camera is present)
};

class PixlinkBackend : public CameraBackend {
 public:
  explicit PixlinkBackend(PixlinkListing listing) : listing_(listing) {}
  std::vector<CameraInfo> Enumerate() override;
  std::unique_ptr<Camera> Open(const CameraInfo& info, std::string* error) override;

 private:
  PixlinkListing listing_;
};

// The cameras' names and the lost camera's message are the program's own
// texts, turned into the windows' language where they are shown.
// Name of the simulated camera in device lists: nobody should mistake it for a real one.
inline constexpr const char* kSimulatedCameraName = UI_TEXT("CaptureCameras", "模拟相机（无硬件，演示画面）");
inline constexpr const char* kCameraLostMessage = UI_TEXT("CaptureCameras", "摄像头没有响应（可能已拔出或断电）");
