/*
 * Default Camera behaviour refuses mode and control changes. CameraDirectory merges each back
 * end's devices into one list and remembers which back end listed each one, so Open hands a
 * position to its owner.
 */
#include "capture/camera.h"

#include "capture/capture_reasons.h"

bool Camera::SetMode(const VideoMode&, std::string* error) {
  if (error) *error = kReasonOneVideoMode.english;
  return false;
}

bool Camera::SetControl(const std::string& id, std::int64_t, std::string* error) {
  if (error) *error = "no such setting: " + id;
  return false;
}

void CameraDirectory::Add(std::unique_ptr<CameraBackend> backend) {
  if (backend) backends_.push_back(std::move(backend));
}

const std::vector<CameraInfo>& CameraDirectory::Enumerate() {
  devices_.clear();
  owners_.clear();
  for (const auto& backend : backends_)
    for (CameraInfo& info : backend->Enumerate()) {
      devices_.push_back(std::move(info));
      owners_.push_back(backend.get());
    }
  // The fallback is asked only when every added back end listed nothing.
  if (devices_.empty() && fallback_)
    for (CameraInfo& info : fallback_->Enumerate()) {
      devices_.push_back(std::move(info));
      owners_.push_back(fallback_.get());
    }
  return devices_;
}

std::unique_ptr<Camera> CameraDirectory::Open(int index, std::string* error) {
  // Positions refer to the last Enumerate; before any enumeration every index is refused.
  if (index < 0 || index >= static_cast<int>(devices_.size())) {
    if (error) *error = "no camera at position " + std::to_string(index);
    return nullptr;
  }
  return owners_[static_cast<std::size_t>(index)]->Open(devices_[static_cast<std::size_t>(index)], error);
}
