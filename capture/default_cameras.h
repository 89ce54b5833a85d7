#pragma once
// The cameras of this machine, in the order every window and command lists
// them: V4L2 cameras, the microscope camera on USB, the test picture source
// when OCULARIS_TEST_SOURCE asks for it; the simulated microscope camera
// when none of these is there.

#include <memory>

#include "capture/camera.h"

std::unique_ptr<CameraDirectory> MakeDefaultCameras();
