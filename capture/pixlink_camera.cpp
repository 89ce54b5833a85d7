/*
 * Provides the USB microscope camera, or its simulation, through the camera library, which serves
 * only one camera per process. Enumerate looks for the device on the USB bus. Open claims the
 * process-wide slot and initialises the library in the chosen resolution mode. Start installs the
 * window's callbacks and starts playing. The library's threads then hand frames to Deliver and
 * error messages to Failed, both guarded by callbackLock_. Settings come from a static table of
 * getter and setter pairs, which Controls and SetControl both walk.
 */
#include "capture/pixlink_camera.h"

#include <libusb.h>
#include <pixlink.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

#include "capture/capture_reasons.h"

namespace {

constexpr const char* kUsbCameraName = UI_TEXT("CaptureCameras", "显微镜相机 (USB)");
// The ids looked for when PIXLINK_DEVICE does not name a usb:VVVV:PPPP device.
constexpr std::uint16_t kDefaultVendor = 0xA5C0, kDefaultProduct = 0x0530;

// The library's resolution modes, in its numbering.
const VideoMode kModes[] = {
    {320, 240, 0, "colour, binned"},
    {2048, 1536, 0, "colour, full sensor"},
    {1024, 768, 0, "grey"},
    {512, 384, 0, "grey, binned"},
};
// mode_ and initialisedMode_ are indices into kModes; the default is the 2048×1536 entry.
constexpr int kDefaultMode = 1;

// "usb:VVVV:PPPP" → the ids; nothing for anything else.
std::optional<std::pair<std::uint16_t, std::uint16_t>> UsbIds(const char* text) {
  unsigned vendor = 0, product = 0;
  char tail = 0;
  // Each %4x reads at most four hex digits. %c only matches when text follows, so "usb:12ab:34cd"
  // returns 2, while "usb:12ab:34cdx" returns 3 and is rejected.
  if (!text || std::sscanf(text, "usb:%4x:%4x%c", &vendor, &product, &tail) != 2) return std::nullopt;
  return std::make_pair(static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product));
}

// Opens and closes its own libusb context on every call, scanning the whole bus each time. It is
// false when libusb cannot start.
bool UsbDevicePresent(std::uint16_t vendor, std::uint16_t product) {
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) return false;
  libusb_device** list = nullptr;
  // A negative count is an error: the loop does not run, and there is no list to free.
  const ssize_t n = libusb_get_device_list(context, &list);
  bool found = false;
  for (ssize_t i = 0; i < n && !found; ++i) {
    libusb_device_descriptor d{};
    // A device whose descriptor cannot be read is skipped rather than ending the search.
    if (libusb_get_device_descriptor(list[i], &d) == 0) found = d.idVendor == vendor && d.idProduct == product;
  }
  if (n >= 0) libusb_free_device_list(list, 1);
  libusb_exit(context);
  return found;
}

// The library drives one camera per process.
std::mutex g_openLock;
// Set by Open before the camera is built, and cleared only by the camera's destructor, so a camera
// whose Init failed still frees the slot.
bool g_open = false;

void OnPicture(void* context, std::uint8_t* picture);
void OnMessage(void* context, std::int32_t kind, const char* caption, const char* text);

class PixlinkCamera : public Camera {
 public:
  explicit PixlinkCamera(bool simulated) : simulated_(simulated) {}
  ~PixlinkCamera() override {
    // Stopping first ends frame delivery before the library is shut down.
    Stop();
    // From a callback the library refuses to end itself: then at least no
    // message of it may reach this camera any more.
    if (initialised_ && CameraUnInit() != PIXLINK_OK) CameraSetMessageHandler(nullptr, nullptr);
    std::lock_guard lock(g_openLock);
    g_open = false;
  }

  // The library is initialised with mode_. initialisedMode_ records that mode, so Start can tell
  // when SetMode has asked for another one.
  bool Init(std::string* error) {
    // The library takes its device from PIXLINK_DEVICE; the simulated
    // entry asks for the simulation whatever the variable says.
    const char* before = std::getenv("PIXLINK_DEVICE");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    if (simulated_) setenv("PIXLINK_DEVICE", "sim", 1);
    const std::int32_t status = CameraInit(nullptr, mode_, 0, nullptr);
    if (simulated_) {
      if (saved)
        setenv("PIXLINK_DEVICE", saved->c_str(), 1);
      else
        unsetenv("PIXLINK_DEVICE");
    }
    if (status != PIXLINK_OK) {
      if (error)
        *error = status == PIXLINK_NO_MEMORY ? "not enough memory for the camera's buffers"
                                             : "the camera cannot be opened (status " + std::to_string(status) + ")";
      return false;
    }
    initialised_ = true;
    initialisedMode_ = mode_;
    // The camera itself is the context that OnMessage casts back.
    CameraSetMessageHandler(&OnMessage, this);
    return true;
  }

  bool Start(Callbacks callbacks, std::string* error) override {
    Stop();
    // Example: SetMode(1024×768) sets mode_ to 2, so the next Start shuts the library down and
    // initialises it again in mode 2.
    if (initialisedMode_ != mode_) {
      CameraUnInit();
      initialised_ = false;
      if (!Init(error)) return false;
    }
    {
      // Replaced under the lock because Deliver and Failed read the callbacks on the library's
      // threads.
      std::lock_guard lock(callbackLock_);
      callbacks_ = std::move(callbacks);
    }
    std::int32_t w = 0, h = 0;
    // The size is taken from the library rather than from kModes; Deliver uses it for every frame.
    CameraGetImageSize(&w, &h);
    width_ = w;
    height_ = h;
    // Installed before playing so the first frame is not lost, and removed again if playing fails.
    CameraSetFrameCallback(&OnPicture, this);
    if (CameraPlay() != PIXLINK_OK) {
      CameraSetFrameCallback(nullptr, nullptr);
      if (error) *error = kReasonNotStreaming.english;
      return false;
    }
    playing_ = true;
    return true;
  }

  // From one of the callbacks (the library's threads) the library cannot stop
  // its stream: frames stop being handed on, and the stream ends at the next
  // Stop, Start or destruction from the owner's thread.
  void Stop() override {
    // playing_ is atomic because Failed reads it on the library's threads.
    if (!playing_) return;
    CameraSetFrameCallback(nullptr, nullptr);          // served on the library's threads too
    // On that status playing_ stays true, so a later Stop from the owner's thread tries again;
    // frames are already cut off by the line above.
    if (CameraStop() == PIXLINK_WRONG_THREAD) return;  // joins the library's threads otherwise
    playing_ = false;
  }

  // Reports the mode the library runs in, which differs from a SetMode request until the next
  // Start.
  VideoMode Mode() const override { return kModes[initialisedMode_]; }
  std::vector<VideoMode> Modes() const override { return {std::begin(kModes), std::end(kModes)}; }
  bool SetMode(const VideoMode& mode, std::string* error) override {
    // Matched by width and height only; frame rate and description are ignored.
    for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i)
      if (kModes[i].width == mode.width && kModes[i].height == mode.height) {
        mode_ = i;
        return true;
      }
    return Camera::SetMode(mode, error);
  }

  std::vector<CameraControl> Controls() override;
  bool SetControl(const std::string& id, std::int64_t value, std::string* error) override;

  void Deliver(std::uint8_t* picture) {
    // The lock is held while the frame callback runs, so a Start or Stop that replaces the
    // callbacks waits for the frame in progress. Rows are handed on with a stride of exactly three
    // bytes per pixel.
    std::lock_guard lock(callbackLock_);
    if (!callbacks_.frame || !picture) return;
    callbacks_.frame(FrameView{picture, width_, height_, static_cast<std::ptrdiff_t>(width_) * 3, true});
  }
  void Failed(const std::string& text) {
    // Copied under the lock and called without it, so the failure handler may call back into the
    // camera without blocking on callbackLock_. Messages arriving while the camera is not playing
    // are dropped.
    std::function<void(const std::string&)> failed;
    {
      std::lock_guard lock(callbackLock_);
      failed = callbacks_.failed;
    }
    if (failed && playing_) failed(text);
  }

 private:
  bool simulated_;
  bool initialised_ = false;
  std::atomic<bool> playing_{false};
  int mode_ = kDefaultMode, initialisedMode_ = kDefaultMode;
  int width_ = 0, height_ = 0;
  std::mutex callbackLock_;
  Callbacks callbacks_;
};

void OnPicture(void* context, std::uint8_t* picture) { static_cast<PixlinkCamera*>(context)->Deliver(picture); }

void OnMessage(void* context, std::int32_t kind, const char* caption, const char* text) {
  // Only kind 1 counts as a failure; other kinds and a missing context are ignored.
  if (kind != 1 || !context) return;  // information ("Write OK!") is not a failure
  const std::string said = text ? text : "";
  // The library speaks English; what the window shows its users is the
  // program's own text (translated where it is shown, kCameraLostMessage).
  std::string message;
  // An exact text match: any other wording falls to the generic message below.
  if (said == "The camera does not answer any more.") {
    message = kCameraLostMessage;
  } else {
    // Gives "caption: text", or just the text when the caption is null or empty.
    message = caption && *caption ? std::string(caption) + ": " + said : said;
  }
  static_cast<PixlinkCamera*>(context)->Failed(message);
}

// One setting of the library: how it is read and written.
struct ControlEntry {
  const char* id;
  const char* name;
  CameraControl::Kind kind;
  // The inclusive range that SetControl checks before calling set; buttons are not checked.
  std::int64_t minimum, maximum;
  // Reads that go through Read report 0 when the library call fails.
  std::function<std::int64_t()> get;
  std::function<std::int32_t(std::int64_t)> set;
};

template <typename T>
std::int64_t Read(std::int32_t (*getter)(T*)) {
  T value{};
  return getter(&value) == PIXLINK_OK ? static_cast<std::int64_t>(value) : 0;
}

// Built once, on first use. Its order is the order in which Controls lists the settings.
const std::vector<ControlEntry>& ControlTable() {
  using K = CameraControl::Kind;
  static const std::vector<ControlEntry> table = {
      {"auto_exposure", UI_TEXT("CameraControls", "自动曝光"), K::kBoolean, 0, 1,
       [] { return Read(&CameraGetAeState); }, [](std::int64_t v) { return CameraSetAeState(v != 0); }},
      {"exposure_target", UI_TEXT("CameraControls", "自动曝光目标亮度"), K::kInteger, 40, 200,
       [] { return Read(&CameraGetAeTarget); },
       [](std::int64_t v) { return CameraSetAeTarget(static_cast<std::uint8_t>(v)); }},
      {"exposure_time", UI_TEXT("CameraControls", "曝光时间"), K::kInteger, 1, 3628170,
       [] { return Read(&CameraGetExposureTime); },
       [](std::int64_t v) { return CameraSetExposureTime(static_cast<std::uint32_t>(v)); }},
      {"analog_gain", UI_TEXT("CameraControls", "模拟增益"), K::kInteger, 0, 1023,
       [] { return Read(&CameraGetAnalogGain); },
       [](std::int64_t v) { return CameraSetAnalogGain(static_cast<std::uint16_t>(v)); }},
      {"gain_red", UI_TEXT("CameraControls", "红色增益"), K::kInteger, 0, 255,
       [] {
         std::int32_t r = 0, g = 0, b = 0;
         CameraGetGain(&r, &g, &b);
         return std::int64_t{r};
       },
       [](std::int64_t v) {
         // Each gain setter reads all three gains and writes them back with one changed. Example:
         // red 100 with (50,60,70) writes (100,60,70).
         std::int32_t r = 0, g = 0, b = 0;
         CameraGetGain(&r, &g, &b);
         return CameraSetGain(static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(g),
                              static_cast<std::uint16_t>(b));
       }},
      {"gain_green", UI_TEXT("CameraControls", "绿色增益"), K::kInteger, 0, 255,
       [] {
         std::int32_t r = 0, g = 0, b = 0;
         CameraGetGain(&r, &g, &b);
         return std::int64_t{g};
       },
       [](std::int64_t v) {
         std::int32_t r = 0, g = 0, b = 0;
         CameraGetGain(&r, &g, &b);
         return CameraSetGain(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(v),
                              static_cast<std::uint16_t>(b));
       }},
      {"gain_blue", UI_TEXT("CameraControls", "蓝色增益"), K::kInteger, 0, 255,
       [] {
         std::int32_t r = 0, g = 0, b = 0;
         CameraGetGain(&r, &g, &b);
         return std::int64_t{b};
       },
       [](std::int64_t v) {
         std::int32_t r = 0, g = 0, b = 0;
         CameraGetGain(&r, &g, &b);
         return CameraSetGain(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                              static_cast<std::uint16_t>(v));
       }},
      {"white_balance", UI_TEXT("CameraControls", "一次白平衡"), K::kButton, 0, 0, [] { return std::int64_t{0}; },
       [](std::int64_t) { return CameraSetAWBState(1); }},
      {"gamma", UI_TEXT("CameraControls", "Gamma (1/100)"), K::kInteger, 10, 250, [] { return Read(&CameraGetGamma); },
       [](std::int64_t v) { return CameraSetGamma(static_cast<std::uint8_t>(v)); }},
      {"contrast", UI_TEXT("CameraControls", "对比度"), K::kInteger, 0, 100, [] { return Read(&CameraGetContrast); },
       [](std::int64_t v) { return CameraSetContrast(static_cast<std::uint8_t>(v)); }},
      {"saturation", UI_TEXT("CameraControls", "饱和度"), K::kInteger, 0, 255,
       [] { return Read(&CameraGetSaturation); },
       [](std::int64_t v) { return CameraSetSaturation(static_cast<std::uint8_t>(v)); }},
      {"colour_enhancement", UI_TEXT("CameraControls", "色彩增强"), K::kBoolean, 0, 1,
       [] { return Read(&CameraGetColorEnhancement); },
       [](std::int64_t v) { return CameraSetColorEnhancement(v != 0); }},
      {"monochrome", UI_TEXT("CameraControls", "黑白"), K::kBoolean, 0, 1, [] { return Read(&CameraGetMonochrome); },
       [](std::int64_t v) { return CameraSetMonochrome(v != 0); }},
      {"mirror_horizontal", UI_TEXT("CameraControls", "水平镜像"), K::kBoolean, 0, 1,
       [] {
         std::int32_t on = 0;
         CameraGetMirror(0, &on);
         return std::int64_t{on};
       },
       [](std::int64_t v) { return CameraSetMirror(0, v != 0); }},
      {"mirror_vertical", UI_TEXT("CameraControls", "垂直镜像"), K::kBoolean, 0, 1,
       [] {
         std::int32_t on = 0;
         CameraGetMirror(1, &on);
         return std::int64_t{on};
       },
       [](std::int64_t v) { return CameraSetMirror(1, v != 0); }},
      {"black_level", UI_TEXT("CameraControls", "黑电平"), K::kInteger, 0, 255,
       [] { return Read(&CameraGetBlackLevel); },
       [](std::int64_t v) { return CameraSetBlackLevel(static_cast<std::uint8_t>(v)); }},
      {"frame_speed", UI_TEXT("CameraControls", "帧速"), K::kMenu, 0, 1, [] { return Read(&CameraGetFrameSpeed); },
       [](std::int64_t v) { return CameraSetFrameSpeed(static_cast<std::uint8_t>(v)); }},
      {"data_width", UI_TEXT("CameraControls", "16 位数据"), K::kBoolean, 0, 1, [] { return Read(&CameraGetDataWide); },
       [](std::int64_t v) { return CameraSetDataWide(v != 0); }},
      {"load_set", UI_TEXT("CameraControls", "读取参数组"), K::kMenu, 0, 3,
       [] {
         // The load and save entries both show the parameter set now in use. Items A–D stand for
         // 0–3.
         std::uint8_t set = 0;
         CameraGetCurrentParameterSet(&set);
         return std::int64_t{set};
       },
       [](std::int64_t v) { return CameraReadParameter(static_cast<std::int32_t>(v)); }},
      {"save_set", UI_TEXT("CameraControls", "保存参数组"), K::kMenu, 0, 3,
       [] {
         std::uint8_t set = 0;
         CameraGetCurrentParameterSet(&set);
         return std::int64_t{set};
       },
       [](std::int64_t v) { return CameraSaveParameter(static_cast<std::int32_t>(v)); }},
  };
  return table;
}

std::vector<CameraControl> PixlinkCamera::Controls() {
  // Every value is read from the library on each call; value and initial both start as the current
  // reading.
  std::vector<CameraControl> controls;
  // Read once, before the loop. While auto exposure is on, exposure time and analog gain are shown
  // read-only.
  const bool autoExposure = Read(&CameraGetAeState) != 0;
  for (const ControlEntry& s : ControlTable()) {
    CameraControl c;
    c.id = s.id;
    c.name = s.name;
    c.kind = s.kind;
    c.minimum = s.minimum;
    c.maximum = s.maximum;
    c.value = c.initial = s.get();
    if (c.id == "frame_speed") c.items = {UI_TEXT("CameraControls", "正常"), UI_TEXT("CameraControls", "快速")};
    if (c.id == "load_set" || c.id == "save_set") c.items = {"A", "B", "C", "D"};
    if (c.id == "exposure_time" || c.id == "analog_gain") c.readOnly = autoExposure;  // set by auto exposure
    if (c.id == "exposure_time") {
      std::uint16_t maximum = 0;
      // The device's own maximum replaces the table's bound for display only when it can be read
      // and is nonzero.
      if (CameraGetMaxExposureTime(&maximum) == PIXLINK_OK && maximum > 0) c.maximum = maximum;
    }
    controls.push_back(std::move(c));
  }
  return controls;
}

bool PixlinkCamera::SetControl(const std::string& id, std::int64_t value, std::string* error) {
  for (const ControlEntry& s : ControlTable())
    if (id == s.id) {
      // Example: contrast 101 is rejected here, before the library sees it.
      if (s.kind != CameraControl::Kind::kButton && (value < s.minimum || value > s.maximum)) {
        if (error) *error = std::string(s.name) + ": value out of range";
        return false;
      }
      const std::int32_t status = s.set(value);
      if (status != PIXLINK_OK && error)
        *error = std::string(s.name) + ": refused (status " + std::to_string(status) + ")";
      return status == PIXLINK_OK;
    }
  // Ids missing from the table go to the base class.
  return Camera::SetControl(id, value, error);
}

}  // namespace

std::vector<CameraInfo> PixlinkBackend::Enumerate() {
  // A backend made for simulation lists only the simulated entry, and so does PIXLINK_DEVICE=sim.
  if (listing_ == PixlinkListing::kSimulated) return {CameraInfo{kSimulatedCameraName, "sim", true}};
  const char* device = std::getenv("PIXLINK_DEVICE");
  if (device && std::strcmp(device, "sim") == 0) return {CameraInfo{kSimulatedCameraName, "sim", true}};
  // An unset or malformed PIXLINK_DEVICE falls back to the default ids.
  const auto ids = UsbIds(device).value_or(std::make_pair(kDefaultVendor, kDefaultProduct));
  // Nothing is listed unless a matching device is on the bus.
  if (!UsbDevicePresent(ids.first, ids.second)) return {};
  return {CameraInfo{kUsbCameraName, "usb", false}};
}

std::unique_ptr<Camera> PixlinkBackend::Open(const CameraInfo& info, std::string* error) {
  {
    // The slot is claimed before the camera is built, so two windows cannot both initialise the
    // library.
    std::lock_guard lock(g_openLock);
    if (g_open) {
      if (error) *error = "the microscope camera is already open in another window";
      return nullptr;
    }
    g_open = true;
  }
  // info.simulated decides whether Init forces the library's simulation.
  auto camera = std::make_unique<PixlinkCamera>(info.simulated);
  if (!camera->Init(error)) return nullptr;  // its destructor frees the slot
  return camera;
}
