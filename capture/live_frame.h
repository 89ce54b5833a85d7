#pragma once
// What a capture window does with each frame before showing it: the
// measurements drawn on it and noise smoothed away, into the snapshot that
// the window shows and every capture command hands on. The pointer's cross
// is never part of it: the view draws it over the picture on screen.
// Smoothing writes the snapshot from the frame and an unsmoothed frame
// trades buffers with the snapshot, so no frame is copied here.
// Qt-free. Thread-bound: the thread that shows the frames.

#include <functional>

#include "platform/picture.h"

class MeasurementSession;
class MeasurementOverlay;

enum class NoiseMode : int { kOff = 0, kLight = 1, kStrong = 2 };

// frame: a bottom-up picture; drawn on, and afterwards only a buffer of its
// size (its pixels are not kept). snapshot: the result. afterSnapshot runs
// with it (the timed capture's due check). With an overlay the measurements
// come from it (measurement_overlay.h), else they are drawn.
void ProcessLiveFrame(Picture& frame, MeasurementSession& session, NoiseMode noise, Picture& snapshot,
                      const std::function<void(const Picture& snapshot)>& afterSnapshot = {},
                      MeasurementOverlay* overlay = nullptr);
