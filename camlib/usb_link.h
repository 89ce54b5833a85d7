#pragma once
// Driver link over libusb-1.0: vendor control transfers and four queued bulk
// reads. PIXLINK_TRACE=1 prints every call and its raw result on stderr.

#include <cstdint>
#include <memory>

#include "camlib/driver_link.h"

namespace pixlink {

inline constexpr unsigned char kBulkInEndpoint = 0x82;

std::unique_ptr<DriverLink> CreateUsbLink(std::uint16_t vendor, std::uint16_t product);

// bmRequestType of a vendor request to the device in the given direction.
std::uint8_t UsbRequestType(Direction direction);

}  // namespace pixlink
