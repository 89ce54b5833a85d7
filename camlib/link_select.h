#pragma once
// Chooses the driver link: PIXLINK_DEVICE ("usb:VVVV:PPPP" in hexadecimal, or
// "sim"), else key DEVICE of section LINK in the settings file, else USB with
// the default ids.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "camlib/driver_link.h"

namespace pixlink {

inline constexpr std::uint16_t kDefaultVendorId = 0xA5C0;
inline constexpr std::uint16_t kDefaultProductId = 0x0530;

struct DeviceChoice {
  enum class Kind { kUsb, kSimulated } kind = Kind::kUsb;
  std::uint16_t vendor = kDefaultVendorId, product = kDefaultProductId;
};
// Nothing when the text is not a valid choice.
std::optional<DeviceChoice> ParseDeviceChoice(std::string_view text);

// $XDG_CONFIG_HOME/pixlink/pixlink.ini (default ~/.config/pixlink/pixlink.ini).
std::filesystem::path SettingsFilePath();

// The link for the current choice; nothing when the choice is invalid.
std::unique_ptr<DriverLink> CreateDriverLink();

// Tests install their own link maker; an empty function restores the default.
void SetDriverLinkFactory(std::function<std::unique_ptr<DriverLink>()> factory);

}  // namespace pixlink
