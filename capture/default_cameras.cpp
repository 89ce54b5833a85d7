/*
 * Fills a new camera directory with three backends in the order they are added, and registers a
 * simulated microscope backend separately through AddFallback.
 */
#include "capture/default_cameras.h"

#include "capture/gst_camera.h"
#include "capture/pixlink_camera.h"

std::unique_ptr<CameraDirectory> MakeDefaultCameras() {
  auto cameras = std::make_unique<CameraDirectory>();
  cameras->Add(std::make_unique<GstCameraBackend>());
  cameras->Add(std::make_unique<PixlinkBackend>(PixlinkListing::kUsb));
  cameras->Add(std::make_unique<GstTestSourceBackend>());
  cameras->AddFallback(std::make_unique<PixlinkBackend>(PixlinkListing::kSimulated));
  return cameras;
}
