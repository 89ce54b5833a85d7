#pragma once
// The V4L2 cameras of a system in the order the capture window lists them:
// video capture nodes, named by their driver, ordered by device node so that
// a camera keeps its position between runs.
// Thread-compatible.

#include <string>
#include <vector>

#include "capture/camera.h"
#include "capture/v4l2_node.h"

// The order of cameras by their id (the device node where there is one);
// the GStreamer back end sorts its devices with it too.
bool CameraIdBefore(const std::string& a, const std::string& b);

// Each node that opens and says it captures video (single- or multi-planar),
// as {driver's card name, path}, sorted by CameraIdBefore. Nodes that
// cannot be opened or do not answer are left out.
std::vector<CameraInfo> ListV4l2Cameras(V4l2Nodes& nodes);
