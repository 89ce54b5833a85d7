/*
 * Builds the DriverLink the library talks through. A factory installed with SetDriverLinkFactory
 * wins; otherwise the device text comes from PIXLINK_DEVICE, else from key DEVICE of section LINK
 * in the settings file, and is parsed as "sim" or "usb:" with two hexadecimal ids. No text at all
 * means USB with the default ids, but text that does not parse gives no link rather than a
 * fallback. The simulated camera takes its frame rate and unplug count from environment variables.
 */
#include "camlib/link_select.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "camlib/sim_camera.h"
#include "camlib/usb_link.h"
#include "platform/profile.h"

namespace pixlink {
namespace {

// Guards g_factory, so a test may swap the factory while another thread creates a link.
std::mutex g_factoryMutex;
std::function<std::unique_ptr<DriverLink>()> g_factory;

// Accepts one to four hex digits of either case, with no prefix or sign; four digits at most keep
// v within 16 bits, e.g. "A5c0" gives 0xA5C0.
std::optional<std::uint16_t> ParseHex16(std::string_view s) {
  if (s.empty() || s.size() > 4) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return static_cast<std::uint16_t>(v);
}

// Unset, empty, unparsable or negative text gives the fallback; text after a number is ignored, so
// "30fps" reads as 30. NaN also fails d >= 0 and falls back.
double EnvDouble(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  return end != v && d >= 0 ? d : fallback;
}

}  // namespace

std::optional<DeviceChoice> ParseDeviceChoice(std::string_view text) {
  DeviceChoice c;
  if (text == "sim") {
    c.kind = DeviceChoice::Kind::kSimulated;
    return c;
  }
  // On text shorter than four characters substr returns the whole text, which simply compares
  // unequal.
  if (text.substr(0, 4) != "usb:") return std::nullopt;
  text.remove_prefix(4);
  // Splits at the first colon after "usb:"; a missing colon or an empty id on either side is
  // rejected by ParseHex16 or here.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto vendor = ParseHex16(text.substr(0, colon));
  const auto product = ParseHex16(text.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  c.vendor = *vendor;
  c.product = *product;
  return c;
}

std::filesystem::path SettingsFilePath() {
  std::filesystem::path base;
  // XDG_CONFIG_HOME is used only when it is an absolute path; with neither it nor HOME the file
  // lands in the current directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = ".";
  }
  return base / "pixlink" / "pixlink.ini";
}

std::unique_ptr<DriverLink> CreateDriverLink() {
  {
    std::lock_guard lock(g_factoryMutex);
    // The factory runs while the lock is held, so a concurrent SetDriverLinkFactory waits for it
    // to return.
    if (g_factory) return g_factory();
  }
  std::string text;
  if (const char* env = std::getenv("PIXLINK_DEVICE"); env != nullptr && *env != '\0') {
    text = env;
  } else {
    // The environment wins over the settings file; an empty value in either leaves the USB
    // defaults in choice.
    text = Profile(SettingsFilePath()).ReadString("LINK", "DEVICE", "");
  }
  DeviceChoice choice;
  if (!text.empty()) {
    const auto parsed = ParseDeviceChoice(text);
    // Invalid text gives no link instead of quietly choosing USB.
    if (!parsed) return nullptr;
    choice = *parsed;
  }
  if (choice.kind == DeviceChoice::Kind::kSimulated) {
    SimOptions options;
    options.framesPerSecond = EnvDouble("PIXLINK_SIM_FPS", options.framesPerSecond);
    // For trying out a host's handling of a camera that is pulled out.
    options.unplugAfterFrames = static_cast<std::uint64_t>(EnvDouble("PIXLINK_SIM_UNPLUG_AFTER", 0));
    return std::make_unique<SimLink>(std::make_shared<SimulatedCamera>(options));
  }
  return CreateUsbLink(choice.vendor, choice.product);
}

void SetDriverLinkFactory(std::function<std::unique_ptr<DriverLink>()> factory) {
  std::lock_guard lock(g_factoryMutex);
  g_factory = std::move(factory);
}

}  // namespace pixlink
