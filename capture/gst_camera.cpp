#include "capture/gst_camera.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "capture/capture_reasons.h"
#include "capture/v4l2_camera_list.h"
#include "capture/v4l2_controls.h"
#include "platform/ui_text.h"

namespace {

// Shown in the windows' language (CaptureCameras); the command-line tool lists it as it is.
constexpr char kTestSourceName[] = UI_TEXT("CaptureCameras", "测试图像源 (GStreamer)");
constexpr char kTestSourceId[] = "gst-test-source";
// How long a device may take from Start to its first frame.
constexpr auto kStartTimeout = std::chrono::seconds(10);

bool InitGstreamer(std::string* error) {
  static std::once_flag once;
  static bool ok = false;
  static std::string failure;
  std::call_once(once, [] {
    GError* gerror = nullptr;
    ok = gst_init_check(nullptr, nullptr, &gerror);
    if (!ok) failure = gerror ? gerror->message : "GStreamer cannot start";
    if (gerror) g_error_free(gerror);
  });
  if (!ok && error) *error = failure;
  return ok;
}

// Owning handles for the GStreamer objects kept beyond one call.
struct ObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
template <typename T>
using GstPtr = std::unique_ptr<T, ObjectUnref>;
struct CapsUnref {
  void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

std::string TakeErrorText(GstMessage* message) {
  GError* gerror = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &gerror, &debug);
  std::string text = gerror ? gerror->message : "stream error";
  if (gerror) g_error_free(gerror);
  g_free(debug);
  return text;
}

// The device's own name for a format in caps: the raw format, or MJPG.
std::string FormatOf(const GstStructure* structure) {
  if (gst_structure_has_name(structure, "image/jpeg")) return "MJPG";
  const char* format = gst_structure_get_string(structure, "format");
  return format ? format : gst_structure_get_name(structure);
}

double FpsOf(const GValue* value) {
  if (value && GST_VALUE_HOLDS_FRACTION(value) && gst_value_get_fraction_denominator(value) != 0)
    return static_cast<double>(gst_value_get_fraction_numerator(value)) / gst_value_get_fraction_denominator(value);
  return 0;
}

bool SameMode(const VideoMode& a, const VideoMode& b) {
  return a.width == b.width && a.height == b.height && std::abs(a.fps - b.fps) < 0.01 &&
         (a.format.empty() || b.format.empty() || a.format == b.format);
}

// Every fixed size x frame rate a device's caps offer, in their order,
// without repeats. Sizes given as ranges are left out: no settings panel
// can offer them as one entry. So are compressed formats other than JPEG,
// which the pipeline does not decode.
std::vector<VideoMode> ModesOf(const GstCaps* caps) {
  std::vector<VideoMode> modes;
  auto add = [&](VideoMode mode) {
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(std::move(mode));
  };
  for (guint i = 0; caps && i < gst_caps_get_size(caps); ++i) {
    const GstStructure* structure = gst_caps_get_structure(caps, i);
    if (!gst_structure_has_name(structure, "video/x-raw") && !gst_structure_has_name(structure, "image/jpeg")) continue;
    VideoMode mode;
    if (!gst_structure_get_int(structure, "width", &mode.width) ||
        !gst_structure_get_int(structure, "height", &mode.height))
      continue;
    mode.format = FormatOf(structure);
    const GValue* rate = gst_structure_get_value(structure, "framerate");
    if (rate && GST_VALUE_HOLDS_LIST(rate)) {
      for (guint r = 0; r < gst_value_list_get_size(rate); ++r) {
        mode.fps = FpsOf(gst_value_list_get_value(rate, r));
        add(mode);
      }
    } else if (rate && GST_VALUE_HOLDS_FRACTION_RANGE(rate)) {
      mode.fps = FpsOf(gst_value_get_fraction_range_max(rate));
      add(mode);
    } else {
      mode.fps = FpsOf(rate);
      add(mode);
    }
  }
  return modes;
}

// ",width=..,height=..,framerate=.." for a chosen mode; empty for the
// device's own choice.
std::string CapsFields(const VideoMode& mode) {
  if (mode.width <= 0 || mode.height <= 0) return "";
  std::string fields = ",width=" + std::to_string(mode.width) + ",height=" + std::to_string(mode.height);
  if (mode.fps > 0) {
    gint numerator = 0, denominator = 1;
    gst_util_double_to_fraction(mode.fps, &numerator, &denominator);
    fields += ",framerate=" + std::to_string(numerator) + "/" + std::to_string(denominator);
  }
  return fields;
}

// "capsfilter caps=... ! ": a description may not begin with bare caps.
std::string CapsFilter(const std::string& caps) { return "capsfilter caps=\"" + caps + "\" ! "; }

class GstStreamCamera;
// The camera whose frame callback runs on this thread (it holds that camera's gate).
thread_local const GstStreamCamera* t_inFrameCallbackOf = nullptr;

// One GStreamer pipeline: a device's source, named "Vantorel", converted to
// B, G, R rows for the appsink "Grabber". The subclasses make the source and
// say what comes between it and the conversion.
class GstStreamCamera : public Camera {
 public:
  ~GstStreamCamera() override { Stop(); }

  // Refused from inside one of this camera's callbacks.
  bool Start(Callbacks callbacks, std::string* error) override;
  // Waits for a running callback to finish. From inside the frame callback
  // it only closes the gate (the pipeline cannot be stopped from its own
  // streaming thread): no frame follows, and the owner's next Stop or Start
  // tears the pipeline down. From inside the failure callback it stops fully.
  void Stop() override;
  VideoMode Mode() const override { return mode_; }
  bool SetMode(const VideoMode& mode, std::string* error) override;

 protected:
  virtual GstElement* CreateSource(std::string* error) = 0;
  // Caps (and a decoder) between the source and the conversion for a chosen
  // mode, ending in " ! "; empty for the source's own choice.
  virtual std::string SourceCaps(const VideoMode& mode) const = 0;

  VideoMode chosen_;  // what SetMode asked for; width 0 = the device's choice

 private:
  static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
  void WatchBus();
  bool Fail(const std::string& text, std::string* error);
  void ReadMode();

  GstPtr<GstElement> pipeline_;
  GstPtr<GstBus> bus_;
  std::thread busWatcher_;
  VideoMode mode_;

  // The gate between the streaming threads and the owner: callbacks run
  // only while it is open, and closing it waits for a running one.
  std::mutex gate_;
  bool open_ = false;
  Callbacks callbacks_;
};

bool GstStreamCamera::SetMode(const VideoMode& mode, std::string* error) {
  if (mode.width == 0 && mode.height == 0) {
    chosen_ = {};
    return true;
  }
  for (const VideoMode& offered : Modes())
    if (SameMode(offered, mode)) {
      chosen_ = mode;
      if (chosen_.format.empty()) chosen_.format = offered.format;
      return true;
    }
  if (error)
    *error = "the device does not offer " + std::to_string(mode.width) + "x" + std::to_string(mode.height) + " at " +
             std::to_string(mode.fps) + " frames a second";
  return false;
}

bool GstStreamCamera::Fail(const std::string& text, std::string* error) {
  if (error) *error = text;
  Stop();
  return false;
}

bool GstStreamCamera::Start(Callbacks callbacks, std::string* error) {
  if (t_inFrameCallbackOf == this || (busWatcher_.joinable() && busWatcher_.get_id() == std::this_thread::get_id())) {
    if (error) *error = kReasonStartedFromCallback.english;
    return false;
  }
  Stop();
  if (!InitGstreamer(error)) return false;

  GstElement* source = CreateSource(error);
  if (!source) return false;
  gst_object_ref_sink(source);
  GstPtr<GstElement> sourceHold(source);
  gst_element_set_name(source, "Vantorel");

  // Newest frame only: a slow receiver drops frames instead of queueing them.
  const std::string tail = SourceCaps(chosen_) +
                           "videoconvert ! video/x-raw,format=BGR ! "
                           "appsink name=Grabber max-buffers=1 drop=true sync=false";
  GError* gerror = nullptr;
  GstElement* convert = gst_parse_bin_from_description(tail.c_str(), TRUE, &gerror);
  if (!convert || gerror) {
    // A description that parses only in part is refused as well.
    std::string text = gerror ? gerror->message : kReasonNoConversionBuilt.english;
    if (gerror) g_error_free(gerror);
    if (convert) gst_object_unref(gst_object_ref_sink(convert));
    return Fail(text, error);
  }

  pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("capture"))));
  gst_bin_add_many(GST_BIN(pipeline_.get()), source, convert, nullptr);
  if (!gst_element_link(source, convert)) return Fail(kReasonNotConvertible.english, error);
  bus_.reset(gst_element_get_bus(pipeline_.get()));

  GstPtr<GstElement> grabber(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "Grabber"));
  GstAppSinkCallbacks sinkCallbacks{};
  sinkCallbacks.new_sample = &GstStreamCamera::OnNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(grabber.get()), &sinkCallbacks, this, nullptr);
  {
    std::lock_guard lock(gate_);
    callbacks_ = std::move(callbacks);
  }

  if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The element that refused says why on the bus.
    GstMessage* message = gst_bus_pop_filtered(bus_.get(), GST_MESSAGE_ERROR);
    std::string text = message ? TakeErrorText(message) : kReasonNotStarted.english;
    if (message) gst_message_unref(message);
    return Fail(text, error);
  }

  // Running means the first frame reached the grabber (a live pipeline
  // reaches PLAYING only then); an error or the end of the stream first is a
  // failure.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Fail(kReasonNoFirstPicture.english, error);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus_.get(), static_cast<GstClockTime>(left.count()),
        static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_STATE_CHANGED));
    if (!message) continue;
    std::string failure;
    bool playing = false;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      failure = TakeErrorText(message);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
      failure = kReasonStreamEnded.english;
    } else if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_.get())) {
      GstState state;
      gst_message_parse_state_changed(message, nullptr, &state, nullptr);
      playing = state == GST_STATE_PLAYING;
    }
    gst_message_unref(message);
    if (!failure.empty()) return Fail(failure, error);
    if (playing) break;
  }

  ReadMode();
  {
    std::lock_guard lock(gate_);
    open_ = true;
  }
  busWatcher_ = std::thread(&GstStreamCamera::WatchBus, this);
  return true;
}

void GstStreamCamera::ReadMode() {
  mode_ = {};
  GstPtr<GstElement> grabber(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "Grabber"));
  GstPtr<GstPad> sinkPad(gst_element_get_static_pad(grabber.get(), "sink"));
  if (CapsPtr caps{gst_pad_get_current_caps(sinkPad.get())}) {
    const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
    gst_structure_get_int(structure, "width", &mode_.width);
    gst_structure_get_int(structure, "height", &mode_.height);
    mode_.fps = FpsOf(gst_structure_get_value(structure, "framerate"));
  }
  // The format is the device's, before the conversion.
  GstPtr<GstElement> source(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "Vantorel"));
  GstPtr<GstPad> sourcePad(gst_element_get_static_pad(source.get(), "src"));
  if (sourcePad)
    if (CapsPtr caps{gst_pad_get_current_caps(sourcePad.get())})
      mode_.format = FormatOf(gst_caps_get_structure(caps.get(), 0));
}

GstFlowReturn GstStreamCamera::OnNewSample(GstAppSink* sink, gpointer data) {
  auto* self = static_cast<GstStreamCamera*>(data);
  // Taken in any case, so that the grabber always holds the newest frame.
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_OK;
  {
    std::lock_guard lock(self->gate_);
    GstVideoInfo info;
    GstVideoFrame frame;
    if (self->open_ && self->callbacks_.frame && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
      FrameView view;
      view.rows = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
      view.width = GST_VIDEO_FRAME_WIDTH(&frame);
      view.height = GST_VIDEO_FRAME_HEIGHT(&frame);
      view.stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
      view.topDown = true;
      t_inFrameCallbackOf = self;
      self->callbacks_.frame(view);
      t_inFrameCallbackOf = nullptr;
      gst_video_frame_unmap(&frame);
    }
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

// Reports the first error or end of stream, then closes the gate so that no
// frame follows it. Stop wakes it with an application message.
void GstStreamCamera::WatchBus() {
  for (;;) {
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus_.get(), GST_CLOCK_TIME_NONE,
        static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_APPLICATION));
    if (!message) continue;
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    std::string text = type == GST_MESSAGE_ERROR ? TakeErrorText(message) : std::string(kReasonStreamEnded.english);
    gst_message_unref(message);
    if (type == GST_MESSAGE_APPLICATION) return;
    std::function<void(const std::string&)> failed;
    {
      std::lock_guard lock(gate_);
      if (!open_) return;
      open_ = false;
      failed = callbacks_.failed;
    }
    if (failed) failed(text);
    return;
  }
}

void GstStreamCamera::Stop() {
  if (t_inFrameCallbackOf == this) {
    open_ = false;  // the gate is held by this very thread, in OnNewSample
    return;
  }
  {
    std::lock_guard lock(gate_);
    open_ = false;
  }
  if (busWatcher_.joinable()) {
    if (busWatcher_.get_id() == std::this_thread::get_id()) {
      // From the failure callback: the watcher returns right after it and
      // touches nothing of this camera any more; it cannot wait for itself.
      busWatcher_.detach();
    } else {
      gst_bus_post(bus_.get(), gst_message_new_application(nullptr, gst_structure_new_empty("ocularis-stop")));
      busWatcher_.join();
    }
  }
  if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  pipeline_.reset();
  bus_.reset();
  std::lock_guard lock(gate_);
  callbacks_ = {};
}

// A V4L2 camera the device monitor found.
class GstV4l2Camera : public GstStreamCamera {
 public:
  GstV4l2Camera(GstDevice* device, std::string path) : device_(device), path_(std::move(path)) {}

  std::vector<VideoMode> Modes() const override {
    CapsPtr caps{gst_device_get_caps(device_.get())};
    return ModesOf(caps.get());
  }
  std::vector<CameraControl> Controls() override {
    std::vector<CameraControl> controls;
    if (!path_.empty()) ReadV4l2Controls(path_, &controls, nullptr);
    return controls;
  }
  bool SetControl(const std::string& id, std::int64_t value, std::string* error) override {
    if (path_.empty()) return Camera::SetControl(id, value, error);
    return WriteV4l2Control(path_, id, value, error);
  }

 protected:
  GstElement* CreateSource(std::string* error) override {
    GstElement* source = gst_device_create_element(device_.get(), nullptr);
    if (!source && error) *error = kReasonCannotOpen.english;
    return source;
  }
  std::string SourceCaps(const VideoMode& mode) const override {
    if (mode.width <= 0) {
      // Left to itself the source offers only raw formats to the conversion,
      // which a camera that sends JPEG alone cannot meet.
      const std::vector<VideoMode> offered = Modes();
      const bool jpegOnly = !offered.empty() && std::all_of(offered.begin(), offered.end(),
                                                            [](const VideoMode& m) { return m.format == "MJPG"; });
      return jpegOnly ? CapsFilter("image/jpeg") + "jpegdec ! " : "";
    }
    if (mode.format == "MJPG") return CapsFilter("image/jpeg" + CapsFields(mode)) + "jpegdec ! ";
    std::string caps = "video/x-raw" + CapsFields(mode);
    if (!mode.format.empty()) caps += ",format=" + mode.format;
    return CapsFilter(caps);
  }

 private:
  GstPtr<GstDevice> device_;
  std::string path_;
};

// The device node behind a monitored device, as the V4L2 provider (and
// older versions of it) name it; empty when it has none.
std::string DevicePath(GstDevice* device) {
  std::string path;
  if (GstStructure* properties = gst_device_get_properties(device)) {
    for (const char* key : {"api.v4l2.path", "device.path"})
      if (const char* value = gst_structure_get_string(properties, key)) {
        path = value;
        break;
      }
    gst_structure_free(properties);
  }
  return path;
}

struct FoundDevice {
  CameraInfo info;
  GstPtr<GstDevice> device;
};

std::vector<FoundDevice> FindCameras() {
  std::vector<FoundDevice> found;
  if (!InitGstreamer(nullptr)) return found;
  GstPtr<GstDeviceMonitor> monitor(gst_device_monitor_new());
  gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
  GList* devices = gst_device_monitor_get_devices(monitor.get());
  for (GList* item = devices; item; item = item->next) {
    auto* device = static_cast<GstDevice*>(item->data);  // the list's reference passes to `found`
    FoundDevice entry{{}, GstPtr<GstDevice>(device)};
    gchar* name = gst_device_get_display_name(device);
    entry.info.name = name ? name : "";
    g_free(name);
    entry.info.id = DevicePath(device);
    if (entry.info.id.empty()) entry.info.id = entry.info.name;
    found.push_back(std::move(entry));
  }
  g_list_free(devices);
  // The monitor's order follows the providers' discovery; the device node
  // does not move between runs.
  std::stable_sort(found.begin(), found.end(),
                   [](const FoundDevice& a, const FoundDevice& b) { return CameraIdBefore(a.info.id, b.info.id); });
  // One node seen by two providers is one camera.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const FoundDevice& a, const FoundDevice& b) { return a.info.id == b.info.id; }),
              found.end());
  return found;
}

// The test picture generator.
class GstTestSourceCamera : public GstStreamCamera {
 public:
  explicit GstTestSourceCamera(TestSourceSettings settings) : settings_(std::move(settings)) {
    chosen_ = settings_.mode;
  }

  std::vector<VideoMode> Modes() const override {
    std::vector<VideoMode> modes{{640, 480, 30, ""}, {642, 480, 30, ""}, {1280, 720, 30, ""}, {1920, 1080, 60, ""}};
    if (std::find_if(modes.begin(), modes.end(), [&](const VideoMode& m) { return SameMode(m, settings_.mode); }) ==
        modes.end())
      modes.insert(modes.begin(), settings_.mode);
    return modes;
  }

 protected:
  GstElement* CreateSource(std::string* error) override {
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    if (!source) {
      if (error) *error = "the GStreamer test source (videotestsrc) is not installed";
      return nullptr;
    }
    g_object_set(source, "is-live", TRUE, "foreground-color", static_cast<guint>(settings_.colour), "num-buffers",
                 settings_.frames > 0 ? settings_.frames : -1, nullptr);
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(source), "pattern");
    auto* patterns = static_cast<GEnumClass*>(g_type_class_ref(property->value_type));
    const GEnumValue* pattern = g_enum_get_value_by_nick(patterns, settings_.pattern.c_str());
    if (pattern) g_object_set(source, "pattern", pattern->value, nullptr);
    g_type_class_unref(patterns);
    if (!pattern) {
      gst_object_unref(gst_object_ref_sink(source));
      if (error) *error = "no test pattern named \"" + settings_.pattern + "\"";
      return nullptr;
    }
    if (settings_.failAfter <= 0) return source;
    // A device that breaks mid-stream: an element behind the source that
    // posts an error after so many frames.
    GstElement* fault = gst_element_factory_make("identity", nullptr);
    if (!fault) {
      gst_object_unref(gst_object_ref_sink(source));
      if (error) *error = "the GStreamer identity element is not installed";
      return nullptr;
    }
    g_object_set(fault, "error-after", settings_.failAfter, nullptr);
    GstElement* bin = gst_bin_new(nullptr);
    gst_bin_add_many(GST_BIN(bin), source, fault, nullptr);
    gst_element_link(source, fault);
    GstPad* pad = gst_element_get_static_pad(fault, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("src", pad));
    gst_object_unref(pad);
    return bin;
  }
  std::string SourceCaps(const VideoMode& mode) const override {
    std::string caps = "video/x-raw" + CapsFields(mode);
    if (!mode.format.empty()) caps += ",format=" + mode.format;
    return CapsFilter(caps);
  }

 private:
  TestSourceSettings settings_;
};

}  // namespace

std::vector<CameraInfo> GstCameraBackend::Enumerate() {
  std::vector<CameraInfo> cameras;
  for (FoundDevice& found : FindCameras()) cameras.push_back(std::move(found.info));
  return cameras;
}

std::unique_ptr<Camera> GstCameraBackend::Open(const CameraInfo& info, std::string* error) {
  for (FoundDevice& found : FindCameras())
    if (found.info.id == info.id) {
      const bool isNode = found.info.id.rfind("/dev/", 0) == 0;
      return std::make_unique<GstV4l2Camera>(found.device.release(), isNode ? found.info.id : std::string());
    }
  if (error) *error = "camera not found: " + info.name;
  return nullptr;
}

bool ParseTestSourceMode(const std::string& text, VideoMode* mode) {
  // Read as 64-bit so that a size beyond 32 bits is refused, not cut to fit.
  long long width = 0, height = 0;
  int consumed = 0;
  double fps = 30;
  if (std::sscanf(text.c_str(), "%lldx%lld%n", &width, &height, &consumed) != 2) return false;
  if (text[static_cast<std::size_t>(consumed)] == '@') {
    int more = 0;
    if (std::sscanf(text.c_str() + consumed, "@%lf%n", &fps, &more) != 1) return false;
    consumed += more;
  }
  if (static_cast<std::size_t>(consumed) != text.size() || width <= 0 || height <= 0 || width > 16384 ||
      height > 16384 || !(fps > 0 && fps <= 1000))
    return false;
  *mode = {static_cast<int>(width), static_cast<int>(height), fps, ""};
  return true;
}

GstTestSourceBackend::GstTestSourceBackend() {
  const char* wanted = std::getenv("OCULARIS_TEST_SOURCE");
  listed_ = wanted != nullptr;
  if (wanted && *wanted) ParseTestSourceMode(wanted, &settings_.mode);
}

GstTestSourceBackend::GstTestSourceBackend(TestSourceSettings settings)
    : listed_(true), settings_(std::move(settings)) {}

std::vector<CameraInfo> GstTestSourceBackend::Enumerate() {
  if (!listed_) return {};
  return {{kTestSourceName, kTestSourceId, true}};
}

std::unique_ptr<Camera> GstTestSourceBackend::Open(const CameraInfo& info, std::string* error) {
  if (!listed_ || info.id != kTestSourceId) {
    if (error) *error = "camera not found: " + info.name;
    return nullptr;
  }
  return std::make_unique<GstTestSourceCamera>(settings_);
}

std::vector<VideoMode> ModesFromCaps(const std::string& caps) {
  if (!InitGstreamer(nullptr)) return {};
  CapsPtr parsed{gst_caps_from_string(caps.c_str())};
  return ModesOf(parsed.get());
}
