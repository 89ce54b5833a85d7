#pragma once
// What a capture window does with each frame before showing it: the
// measurements drawn on it, noise smoothed away, a copy kept as the snapshot
// every capture command hands on (measurements and smoothing in, pointer
// cross out), then the pointer's cross for the screen.
// Qt-free. Thread-bound: the thread that shows the frames.

#include <functional>

#include "platform/picture.h"

class CMainManager;

enum class NoiseMode : int { kOff = 0, kLight = 1, kStrong = 2 };

// frame: a bottom-up picture, changed in place. snapshot: replaced by a
// picture of the frame's size when its size differs. afterSnapshot runs
// between the snapshot and the cross (the timed capture's due check).
void ProcessLiveFrame(Picture& frame, CMainManager& manager, NoiseMode noise, Picture& snapshot,
                      const std::function<void(const Picture& snapshot)>& afterSnapshot = {});
