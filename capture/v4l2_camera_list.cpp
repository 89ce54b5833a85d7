/*
 * Lists capture-capable V4L2 nodes: each path offered is opened and asked for its capabilities,
 * nodes that cannot capture video are dropped, and the rest are sorted by path and deduplicated.
 */
#include "capture/v4l2_camera_list.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <memory>

// Plain byte-wise comparison, so /dev/video10 sorts before /dev/video2.
bool CameraIdBefore(const std::string& a, const std::string& b) { return a < b; }

std::vector<CameraInfo> ListV4l2Cameras(V4l2Nodes& nodes) {
  std::vector<CameraInfo> cameras;
  for (const std::string& path : nodes.Paths()) {
    std::unique_ptr<V4l2Node> node = nodes.Open(path, nullptr);
    v4l2_capability capability{};
    // The node closes when `node` leaves scope at the end of each pass.
    if (!node || node->Ioctl(VIDIOC_QUERYCAP, &capability) != 0) continue;
    // A camera's metadata node shares its driver; only the node's own
    // capabilities tell them apart.
    const std::uint32_t caps =
        capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
    if (!(caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE))) continue;
    const char* card = reinterpret_cast<const char*>(capability.card);
    // The card field need not be null-terminated, so strnlen bounds the copy at the field's size.
    std::string name(card, strnlen(card, sizeof capability.card));
    // The name goes into a list and into tab-separated output.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    cameras.push_back({name, path, false});
  }
  std::sort(cameras.begin(), cameras.end(),
            [](const CameraInfo& a, const CameraInfo& b) { return CameraIdBefore(a.id, b.id); });
  // A path listed twice keeps only its first entry; std::unique only merges neighbours, so it
  // needs the sort before it.
  cameras.erase(std::unique(cameras.begin(), cameras.end(),
                            [](const CameraInfo& a, const CameraInfo& b) { return a.id == b.id; }),
                cameras.end());
  return cameras;
}
