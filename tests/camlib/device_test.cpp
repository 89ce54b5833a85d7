// Life cycle, getters and setters with their refusals, device set-up and modes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "camlib/camera_device.h"
#include "tests/camlib/camera_fixture.h"

namespace pixlink {
namespace {

// With no CameraInit, every call returns its refusal value, which differs per function: 0 for
// most, -1 for some, and -4 for SetSnapMode.
TEST(NoInstance, EveryFunctionRefuses) {
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::uint16_t u16 = 0;
  std::uint8_t u8 = 0;
  struct Case {
    const char* name;
    std::function<std::int32_t()> call;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"UnInit", [] { return CameraUnInit(); }, 0},
      {"Play", [] { return CameraPlay(); }, 0},
      {"Pause", [] { return CameraPause(); }, 0},
      {"Stop", [] { return CameraStop(); }, 0},
      {"SetExposureTime", [] { return CameraSetExposureTime(5); }, 0},
      {"GetExposureTime", [&] { return CameraGetExposureTime(&u32); }, 0},
      {"GetMaxExposureTime", [&] { return CameraGetMaxExposureTime(&u16); }, 0},
      {"SetAnalogGain", [] { return CameraSetAnalogGain(5); }, 0},
      {"GetGamma", [&] { return CameraGetGamma(&u8); }, 0},
      {"SetDataWide", [] { return CameraSetDataWide(0); }, -1},
      {"GetDataWide", [&] { return CameraGetDataWide(&i32); }, -1},
      {"SetBlackLevel", [] { return CameraSetBlackLevel(1); }, -1},
      {"GetBlackLevel", [&] { return CameraGetBlackLevel(&u8); }, -1},
      {"RestartLongExposure", [] { return CameraRestartLongExposure(0); }, -1},
      {"GetRowTime", [&] { return CameraGetRowTime(&i32); }, -1},
      {"SetSnapMode", [] { return CameraSetSnapMode(); }, -4},
      {"CaptureFile", [] { return CameraCaptureFile("/tmp/x", 2, 80, 0); }, 0},
      {"GetImageData", [&] { return CameraGetImageData(&u8); }, 0},
      {"SaveParameter", [] { return CameraSaveParameter(0); }, 0},
      {"WaitVsync", [] { return CameraWaitVsync(); }, 0},
      {"SetFrameCallback", [] { return CameraSetFrameCallback(nullptr, nullptr); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
}

// Programs built against the first, misspelt names keep them: each answers as
// the new name does, with no camera, stopped and playing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(CameraTest, FirstNamesAnswerAsTheNewOnes) {
  // Both sets start at 9, so equal values after each call show that both getters wrote the same
  // number or both left the variable alone.
  std::vector<std::uint8_t> oldData(320 * 240), newData(320 * 240);
  std::uint8_t oldSet = 9, newSet = 9;
  const auto same = [&](const char* when) {
    EXPECT_EQ(CameraGetImageDate(oldData.data()), CameraGetImageData(newData.data())) << when;
    EXPECT_EQ(CameraWaiteVsync(), CameraWaitVsync()) << when;
    EXPECT_EQ(CameraGetCurrentParameterTeam(&oldSet), CameraGetCurrentParameterSet(&newSet)) << when;
    EXPECT_EQ(oldSet, newSet) << when;
  };
  same("no camera");
  ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  // Loads parameter set 2, which both set getters then report.
  ASSERT_EQ(CameraReadParameter(2), 1);
  same("stopped");
  EXPECT_EQ(newSet, 2);
  ASSERT_EQ(CameraPlay(), 1);
  same("playing");
  EXPECT_EQ(CameraGetImageDate(oldData.data()), 1);
}
#pragma GCC diagnostic pop

TEST_F(CameraTest, InitFailsWithoutDeviceOrWhenTheRegisterSetFails) {
  sim_->SetPresent(false);
  // Without a device, init fails and leaves no instance, so Play answers 0.
  EXPECT_EQ(CameraInit(nullptr, 0, 0, nullptr), -1);
  EXPECT_EQ(CameraPlay(), 0);  // no instance remains
  sim_->SetPresent(true);
  sim_->FailRegisterWriteNumber(100);  // inside the 246-entry table
  // The failed register write makes this init fail. The following init succeeds, and init with 4
  // as its second argument is refused with -4.
  EXPECT_EQ(CameraInit(nullptr, 0, 0, nullptr), -1);
  EXPECT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(CameraInit(nullptr, 4, 0, nullptr), -4);
}

TEST_F(CameraTest, StartUpSequence) {
  ASSERT_EQ(CameraInit(nullptr, 1, 0, nullptr), 1);
  const auto writes = sim_->RegisterWrites();
  ASSERT_GE(writes.size(), InitTable().size());
  EXPECT_EQ(writes[0].reg, 127);
  EXPECT_EQ(writes[4].value, 524300u);
  EXPECT_EQ(InitTable().size(), 246u);
  EXPECT_EQ(Writes(27).back(), 4194321u);
  // After init with 1 as second argument, register 99 ends at (887 − 171) × 4096 = 716 × 4096 =
  // 2932736.
  EXPECT_EQ(Writes(99).back(), (887u - 171u) * 4096u);
  // Frame speed 0 raises the default gain 336 to 351; the register follows at the next gain write.
  EXPECT_EQ(Writes(1).back(), 336u);
  std::uint16_t gain = 0;
  CameraGetAnalogGain(&gain);
  EXPECT_EQ(gain, 351);
  const auto requests = sim_->Requests();
  // port control 1, 0, 1 at opening and 3 when ready
  std::vector<std::uint16_t> ports;
  // Only port-control requests are collected; their values must appear in this order.
  for (const auto& r : requests)
    if (r.request == kReqPortControl) ports.push_back(r.value);
  EXPECT_EQ(ports, (std::vector<std::uint16_t>{1, 0, 1, 3}));
  std::int32_t w = 0, h = 0;
  // A successful size query returns 1; this start-up reports 2048 x 1536.
  EXPECT_EQ(CameraGetImageSize(&w, &h), 1);
  EXPECT_EQ(w, 2048);
  EXPECT_EQ(h, 1536);
}

TEST_F(CameraTest, PlayPauseStopResults) {
  ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  // Each call returns 1 when it changes the state and 0 when there is nothing to change: pause and
  // stop before play, a second play, a second stop.
  EXPECT_EQ(CameraPause(), 0);
  EXPECT_EQ(CameraStop(), 0);
  EXPECT_EQ(CameraPlay(), 1);
  EXPECT_EQ(CameraPlay(), 0);
  EXPECT_EQ(CameraPause(), 1);
  EXPECT_EQ(CameraPlay(), 1);
  EXPECT_EQ(CameraStop(), 1);
  EXPECT_EQ(CameraStop(), 0);
  // Snap mode is refused even with an instance.
  EXPECT_EQ(CameraSetSnapMode(), -4);
}

TEST_F(CameraTest, SettersClampAndRefuse) {
  ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  std::uint32_t exposure = 0;
  EXPECT_EQ(CameraSetExposureTime(5000000), 1);
  CameraGetExposureTime(&exposure);
  // 5000000 is above the allowed range and is stored as 3628170.
  EXPECT_EQ(exposure, 3628170u);

  sim_->ClearLog();
  std::uint16_t gain = 0;
  // 2000 clamps to 1023, and register 1 receives exactly one write, with the clamped value.
  EXPECT_EQ(CameraSetAnalogGain(2000), 1);
  CameraGetAnalogGain(&gain);
  EXPECT_EQ(gain, 1023);
  EXPECT_EQ(Writes(1), (std::vector<std::uint32_t>{1023}));

  // Mirror axis 2 on set and -1 on get are out of range and answer -4.
  EXPECT_EQ(CameraSetMirror(2, 1), -4);
  std::int32_t v = 0;
  EXPECT_EQ(CameraGetMirror(-1, &v), -4);
  EXPECT_EQ(CameraSetMirror(1, 1), 1);
  EXPECT_EQ(CameraGetMirror(1, &v), 1);
  EXPECT_EQ(v, 1);

  std::int32_t row = 0;
  CameraGetRowTime(&row);
  // The row time halves from 218 to 109 when frame speed 1 is set.
  EXPECT_EQ(row, 218);
  EXPECT_EQ(CameraSetDataWide(1), -4);  // 16-bit needs frame speed 1
  EXPECT_EQ(CameraSetFrameSpeed(1), 1);
  CameraGetRowTime(&row);
  EXPECT_EQ(row, 109);
  EXPECT_EQ(CameraSetDataWide(1), 1);
  // With 16-bit samples on, going back to frame speed 0 is refused, and the speed stays 1.
  EXPECT_EQ(CameraSetFrameSpeed(0), -4);
  std::uint8_t speed = 9;
  CameraGetFrameSpeed(&speed);
  EXPECT_EQ(speed, 1);

  sim_->ClearLog();
  EXPECT_EQ(CameraSetBlackLevel(7), 1);
  // The black level goes to register 2 unchanged.
  EXPECT_EQ(Writes(2), (std::vector<std::uint32_t>{7}));

  // While stopped auto exposure is refused.
  EXPECT_EQ(CameraSetAeState(0), 0);
  EXPECT_EQ(CameraGetAeState(&v), 0);
  // 8- and 16-bit getters store exactly their width.
  std::uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  CameraGetGamma(bytes);
  EXPECT_EQ(bytes[0], 100);
  EXPECT_EQ(bytes[1], 0xEE);
  std::uint16_t words[2] = {0xEEEE, 0xEEEE};
  CameraGetMaxExposureTime(words);
  EXPECT_EQ(words[0], 343);
  EXPECT_EQ(words[1], 0xEEEE);
}

// Device-level operations of the instance on a simulated link.
class DeviceTest : public CameraTest {
 protected:
  // Builds a CameraDevice directly on a SimLink over the same sim_, with its settings file in the
  // fixture's folder, without going through CameraInit.
  void SetUp() override {
    CameraTest::SetUp();
    device_ = std::make_unique<CameraDevice>(std::make_unique<SimLink>(sim_), SettingsFile());
  }
  void TearDown() override {
    // The device is destroyed before the base TearDown removes the folder and the link factory.
    device_.reset();
    CameraTest::TearDown();
  }
  std::unique_ptr<CameraDevice> device_;
};

TEST_F(DeviceTest, FrameSpeedAndSampleWidth) {
  ASSERT_TRUE(device_->Link().Open());
  // Gain 300 is below the speed-0 minimum of 351, so ApplyFrameSpeed(0) raises it. At speed 1 the
  // minimum is 184, so 300 stays.
  device_->analogGain = 300;
  device_->ApplyFrameSpeed(0);
  EXPECT_EQ(device_->analogGain.load(), 351);
  EXPECT_EQ(device_->minAnalogGain.load(), 351);
  EXPECT_EQ(Writes(48).back(), 1u);
  device_->analogGain = 300;
  device_->ApplyFrameSpeed(1);
  EXPECT_EQ(device_->analogGain.load(), 300);
  EXPECT_EQ(device_->minAnalogGain.load(), 184);
  EXPECT_EQ(Writes(48).back(), 0u);
  EXPECT_EQ(Writes(54).back(), 32u);

  device_->ApplyFrameSpeed(0);
  // The 16-bit width is refused at frame speed 0 and accepted after the switch to 1, where a row
  // takes 4096 bytes.
  device_->ApplySampleWidth(1);
  EXPECT_EQ(device_->sampleWidth.load(), 0);  // 16-bit needs frame speed 1
  device_->ApplyFrameSpeed(1);
  device_->ApplySampleWidth(1);
  EXPECT_EQ(device_->Link().Geometry().rowBytes, 4096u);
}

TEST_F(DeviceTest, ModeExposureAndRegisters) {
  ASSERT_TRUE(device_->StartUp(0));
  sim_->ClearLog();
  // 400 is above this mode's maximum of 343 and is clamped before the registers are written.
  device_->exposure = 400;
  device_->ApplyModeExposure();
  EXPECT_EQ(device_->exposure.load(), 343u);
  EXPECT_EQ(Writes(99), (std::vector<std::uint32_t>{4096}));
  EXPECT_EQ(Writes(27), (std::vector<std::uint32_t>{0x200000}));

  struct Case {
    int from, to;
    std::uint32_t before, after;
    std::uint32_t reg27;
  };
  // Fields: from mode, to mode, exposure before and after, and the last value of register 27.
  // Going from 0 to 1 doubles 171 to 342; from 1 to 0 halves 343 to 171 with integer division;
  // from 1 to 2 keeps 500.
  const Case cases[] = {{0, 1, 171, 342, 4194321}, {1, 0, 343, 171, 0x200000}, {1, 2, 500, 500, 0x200001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // SetupModeGeometry puts the device in the from mode before the log is cleared, so the checks
    // see only SwitchMode's writes.
    device_->SetupModeGeometry(c.from);
    device_->exposure = c.before;
    sim_->ClearLog();
    device_->SwitchMode(c.to);
    EXPECT_EQ(device_->exposure.load(), c.after);
    EXPECT_EQ(Writes(27).back(), c.reg27);
    // Each switch writes register 19 twice, 1 then 0.
    EXPECT_EQ(Writes(19), (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(device_->Link().Geometry().rows, Mode(c.to).rows);
  }
}

TEST_F(DeviceTest, DeadPixelTableInTheEeprom) {
  ASSERT_TRUE(device_->Link().Open());
  // Valid table for mode 0 with two entries.
  auto writeTable = [&](std::uint16_t signature, std::uint16_t check, std::uint16_t count) {
    sim_->SetEepromWord(9408, signature);
    sim_->SetEepromWord(9412, check);
    sim_->SetEepromWord(9414, count);
    sim_->SetEepromWord(9472, 300);
    sim_->SetEepromWord(9473, 20);
    sim_->SetEepromWord(9476, 301);
    sim_->SetEepromWord(9477, 21);
  };
  struct Case {
    const char* name;
    std::uint16_t signature, check, count;
    std::size_t expected;
  };
  // A wrong signature keeps the list as it is (empty for a new instance).
  const Case cases[] = {{"wrong signature", 0xAA21, 0, 2, 0},
                        {"valid", 0xAA22, 0, 2, 2},
                        {"wrong mode check", 0xAA22, 257, 2, 0},
                        {"count 100", 0xAA22, 0, 100, 0}};
  for (const Case& c : cases) {
    writeTable(c.signature, c.check, c.count);
    device_->ReadDeadPixelList(0);
    EXPECT_EQ(device_->DeadPixels().size(), c.expected) << c.name;
  }
  writeTable(0xAA22, 0, 2);
  device_->ReadDeadPixelList(0);
  EXPECT_EQ(device_->DeadPixels(), (std::vector<DeadPixel>{{300, 20}, {301, 21}}));

  // Writing mode 2's list: signature probe, mode check, count, entries, message.
  device_->WriteDeadPixelList(2);
  EXPECT_EQ(sim_->EepromWord(9408), 0xAA22);
  EXPECT_EQ(sim_->EepromWord(9420), 2 * 257);
  EXPECT_EQ(sim_->EepromWord(9422), 2);
  EXPECT_EQ(sim_->EepromWord(9472 + 800), 300);
  EXPECT_EQ(sim_->EepromWord(9472 + 800 + 5), 21);
  EXPECT_EQ(Messages().back(), "Write OK! Pixel: 2");

  // A read-back mismatch writes nothing more and says nothing.
  sim_->FailEepromWrites(true);
  const auto before = Messages().size();
  device_->WriteDeadPixelList(1);
  // Mode 1's check word at 9416 keeps 0xFFFF.
  EXPECT_EQ(sim_->EepromWord(9416), 0xFFFF);
  EXPECT_EQ(Messages().size(), before);
}

TEST_F(DeviceTest, DetectionOnTheNextFrameFindsInjectedPixels) {
  ASSERT_TRUE(device_->StartUp(0));
  sim_->SetDeadPixels({{400, 50}, {1200, 120}});
  // raw holds one frame as FrameRead fills it; picture is 2048 x 1536 RGB, three bytes per pixel.
  std::vector<std::uint8_t> raw(8192512), picture(2048 * 1536 * 3);
  ASSERT_EQ(device_->FrameRead(raw.data(), raw.size()), 1);
  device_->detectDeadPixels = true;
  // With detectDeadPixels set, Process finds the injected pixels, writes them with the usual
  // message, and clears the flag.
  device_->Process(raw.data(), picture.data(), nullptr);
  EXPECT_EQ(device_->DeadPixels(), (std::vector<DeadPixel>{{400, 50}, {1200, 120}}));
  EXPECT_EQ(Messages().back(), "Write OK! Pixel: 2");
  EXPECT_FALSE(device_->detectDeadPixels.load());
  // The table survives in the EEPROM for the next start.
  device_->ReadDeadPixelList(0);
  EXPECT_EQ(device_->DeadPixels().size(), 2u);
}

TEST_F(DeviceTest, AutoExposureSteps) {
  ASSERT_TRUE(device_->StartUp(0));  // frame speed 0: minimum gain 351, maximum exposure 343
  const std::uint32_t w = 320, h = 240;
  // A grey picture whose brightness is a.
  auto picture = [&](int a) {
    for (int level = 0; level < 256; ++level) {
      std::vector<std::uint8_t> p(w * h * 3, static_cast<std::uint8_t>(level));
      if (Brightness(p.data(), w, h) == a) return p;
    }
    ADD_FAILURE() << "no grey level has brightness " << a;
    return std::vector<std::uint8_t>(w * h * 3, 0);
  };
  struct Case {
    const char* name;
    int tracked;
    int brightness;
    std::uint16_t gain;
    std::uint32_t exposure;
    std::uint16_t gainAfter;
    std::uint32_t exposureAfter;
    int trackedAfter;
  };
  const Case cases[] = {
      // (a + Q) / 2 within 4 of the target 100: nothing changes, Q = target
      {"within 4", 100, 104, 400, 200, 400, 200, 100},
      // M = 255 (a > 210), diff 155 → f = 80; gain 400 < 351 + 80 → gain to minimum, exposure −80
      {"too bright", 100, 213, 400, 200, 351, 120, 75},
      // M = (150 + 100) / 2 = 125, diff 25 → f = 15, gain 500 → 485
      {"bright, gain first", 100, 150, 500, 200, 485, 200, 88},
      // M = 1 (a < 30), diff 99 → f = 80; gain 360 < 351 + 32 → gain + 40
      {"too dark, gain", 100, 8, 360, 200, 400, 200, 125},
      // same, gain 400: exposure 200 + 80 = 280 (≤ 343)
      {"too dark, exposure", 100, 8, 400, 200, 400, 280, 125},
      // exposure 300 + 80 passes 343: clamp, gain + 160
      {"too dark, at the maximum", 100, 8, 400, 300, 560, 343, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets the tracked value, gain and exposure afresh, so no case depends on the one
    // before it.
    device_->aeTracked = c.tracked;
    device_->analogGain = c.gain;
    device_->exposure = c.exposure;
    const auto p = picture(c.brightness);
    device_->AutoExposure(p.data());
    EXPECT_EQ(device_->analogGain.load(), c.gainAfter);
    EXPECT_EQ(device_->exposure.load(), c.exposureAfter);
    EXPECT_EQ(device_->aeTracked.load(), c.trackedAfter);
  }
}

}  // namespace
}  // namespace pixlink

namespace pixlink {
namespace {

TEST_F(CameraTest, RestartLongExposureResendsTheRegisterSet) {
  ASSERT_EQ(CameraInit(nullptr, 1, 0, nullptr), 1);
  ASSERT_EQ(CameraPlay(), 1);
  sim_->ClearLog();
  // A restart from playing returns 1, and the request log must then hold a readout request with
  // value 3.
  EXPECT_EQ(CameraRestartLongExposure(1), 1);
  EXPECT_EQ(CameraPlay(), 0);  // paused for the restart, playing again after it
  const auto requests = sim_->Requests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                          [](const ControlRequest& r) { return r.request == kReqReadout && r.value == 3; }));
  EXPECT_GE(sim_->RegisterWrites().size(), InitTable().size() - 2);  // the table without its two waits
  EXPECT_EQ(Writes(19), (std::vector<std::uint32_t>{1, 0, 1, 0}));   // inside the table and after the frame
  // Register 27 ends with the same value as after start-up with 1 as the second init argument.
  EXPECT_EQ(Writes(27).back(), 4194321u);
  EXPECT_EQ(CameraWaitVsync(), 1);
}

}  // namespace
}  // namespace pixlink

namespace pixlink {
namespace {

// Without a test link the device comes from PIXLINK_DEVICE; no camera on the
// bus, or a value that names none, gives -1.
TEST_F(CameraTest, DeviceChoiceWithoutACameraGivesMinusOne) {
  // With the factory cleared, CameraInit picks the device from PIXLINK_DEVICE.
  SetDriverLinkFactory({});
  // None of these values names a present device, so each init gives -1 and leaves no instance.
  for (const char* choice : {"usb:ffff:fffe", "usb:zz:1", "camera"}) {
    setenv("PIXLINK_DEVICE", choice, 1);
    EXPECT_EQ(CameraInit(nullptr, 0, 0, nullptr), -1) << choice;
  }
  // sim selects a simulated device, and UnInit then returns 1 for the live instance. Unsetting the
  // variable afterwards keeps it from reaching later tests.
  setenv("PIXLINK_DEVICE", "sim", 1);
  EXPECT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(CameraUnInit(), 1);
  unsetenv("PIXLINK_DEVICE");
}

}  // namespace
}  // namespace pixlink
