#pragma once
// The microscope camera through the project's camera library: on USB, or
// the library's simulated camera. The library drives one camera per process,
// so at most one of these is open at a time (opening a second fails).
// Frames are the library's processed pictures, taken from its frame
// callback on its display thread.

#include "capture/camera.h"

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

// Name of the simulated camera in device lists: nobody should mistake it for a real one.
inline constexpr const char* kSimulatedCameraName = "模拟相机（无硬件，演示画面）";
