#pragma once
// Cameras for window tests: a back end listing a given number of devices
// that open (except those told to fail) and stream only what the test hands
// them, on the test's own thread.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/camera.h"

struct FakeCameraState {
  std::set<int> failing;              // positions that cannot be opened
  Camera::Callbacks* live = nullptr;  // the streaming camera's callbacks
  VideoMode mode{640, 480, 30, "fake"};
  bool refuseModes = false;  // SetMode fails
  int starts = 0, stops = 0;
  std::function<void()> opening;  // runs inside Open, on the opening thread (a slow device)
};

class FakeCamera : public Camera {
 public:
  explicit FakeCamera(FakeCameraState& state) : state_(state) {}
  ~FakeCamera() override { Stop(); }
  bool Start(Callbacks callbacks, std::string*) override {
    callbacks_ = std::move(callbacks);
    state_.live = &callbacks_;
    ++state_.starts;
    return true;
  }
  void Stop() override {
    if (state_.live != &callbacks_) return;
    state_.live = nullptr;
    ++state_.stops;
  }
  VideoMode Mode() const override { return state_.mode; }
  std::vector<VideoMode> Modes() const override { return {{640, 480, 30, "fake"}, {320, 240, 30, "fake"}}; }
  bool SetMode(const VideoMode& mode, std::string* error) override {
    if (state_.refuseModes) {
      if (error) *error = "mode refused";
      return false;
    }
    state_.mode = mode;
    return true;
  }

 private:
  FakeCameraState& state_;
  Callbacks callbacks_;
};

class FakeCameraBackend : public CameraBackend {
 public:
  FakeCameraBackend(int count, FakeCameraState& state) : count_(count), state_(state) {}
  std::vector<CameraInfo> Enumerate() override {
    std::vector<CameraInfo> list;
    for (int i = 0; i < count_; ++i) list.push_back({"测试摄像头 " + std::to_string(i + 1), std::to_string(i), false});
    return list;
  }
  std::unique_ptr<Camera> Open(const CameraInfo& info, std::string* error) override {
    if (state_.opening) state_.opening();
    if (state_.failing.count(std::stoi(info.id))) {
      if (error) *error = "cannot open";
      return nullptr;
    }
    return std::make_unique<FakeCamera>(state_);
  }

 private:
  int count_;
  FakeCameraState& state_;
};

// Hands a frame of one colour to the streaming camera (B, G, R top-down rows).
inline void DeliverFrame(FakeCameraState& state, int width, int height, std::uint8_t b, std::uint8_t g,
                         std::uint8_t r) {
  if (!state.live || !state.live->frame) return;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 3 * height);
  for (std::size_t i = 0; i < rows.size(); i += 3) rows[i] = b, rows[i + 1] = g, rows[i + 2] = r;
  state.live->frame(FrameView{rows.data(), width, height, width * 3, true});
}
