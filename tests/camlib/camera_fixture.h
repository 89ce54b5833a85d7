/*
 * Gives each camera test a temporary settings folder, a shared SimulatedCamera behind the driver
 * link factory, and a log of library messages. SetUp points XDG_CONFIG_HOME at the folder, so that
 * SettingsFile lies inside it. It also installs the factory that hands CameraInit a SimLink on
 * sim_. TearDown ends the instance before it clears the factory and the message handler, and only
 * then removes the folder.
 */
#pragma once
// A camera instance on a simulated device with a private settings folder and
// recorded messages.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "camlib/include/pixlink.h"
#include "camlib/link_select.h"
#include "camlib/sim_camera.h"

namespace pixlink {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the Xs in place to create a unique folder, so the pattern must be a
    // writable array.
    char pattern[] = "/tmp/pixlink_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    sim_ = std::make_shared<SimulatedCamera>(SimOptions{400.0, 0.0});
    SetDriverLinkFactory([sim = sim_] { return std::make_unique<SimLink>(sim); });
    // Record receives this object as its context and appends each message text under mutex_.
    CameraSetMessageHandler(&CameraTest::Record, this);
  }
  void TearDown() override {
    CameraUnInit();
    SetDriverLinkFactory({});
    CameraSetMessageHandler(nullptr, nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::vector<std::string> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::filesystem::path Dir() const { return dir_; }
  std::filesystem::path SettingsFile() const { return dir_ / "pixlink" / "pixlink.ini"; }

  // Register values written since the log was cleared, in order.
  std::vector<std::uint32_t> Writes(std::uint8_t reg) const {
    std::vector<std::uint32_t> v;
    // Filters the simulator's write log for one register; ClearLog resets what this returns.
    for (const auto& w : sim_->RegisterWrites())
      if (w.reg == reg) v.push_back(w.value);
    return v;
  }

  std::shared_ptr<SimulatedCamera> sim_;

 private:
  static void Record(void* context, std::int32_t, const char*, const char* text) {
    auto* self = static_cast<CameraTest*>(context);
    std::lock_guard lock(self->mutex_);
    self->messages_.emplace_back(text);
  }
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

}  // namespace pixlink
