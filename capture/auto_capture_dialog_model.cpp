/*
 * Converts between a capture record and the timed capture dialog's fields: seconds split into
 * parts and recombined, prefix and folder copied, picture type mapped to a list row, ID reset only
 * on request.
 */
#include "capture/auto_capture_dialog_model.h"

#include "platform/dialog_fields.h"

int AutoCapTypeIndex(std::int32_t picType) { return picType == 0 || picType == 2 ? picType : 1; }

AutoCapFields AutoCapFieldsFrom(const AutoCaptureRecord& rec) {
  const std::int64_t t = rec.interval;
  AutoCapFields f;
  // A negative interval (a damaged record) shows as zero rather than wrapping
  // to billions of hours.
  if (t > 0) {
    // E.g. 90061 s (1 day 1 h 1 min 1 s): hours 25 − 24 = 1, minutes 1501 − 1500 = 1, seconds
    // 90061 − 90060 = 1.
    f.hours = static_cast<std::uint32_t>(t / 3600 - (t / 86400) * 24);
    f.minutes = static_cast<std::uint32_t>(t / 60 - (t / 3600) * 60);
    f.seconds = static_cast<std::uint32_t>(t - (t / 60) * 60);
  }
  f.prefix = rec.prefix;
  f.folder = rec.folder;
  f.typeIndex = AutoCapTypeIndex(rec.picType);
  f.id = rec.id;
  return f;
}

std::optional<std::uint32_t> ParseAutoCapTimeField(std::string_view text) {
  return ParseUnsignedField(text, kMaxAutoCapTimeField);
}

std::string AutoCapTimeFieldRefusedMessage() { return UnsignedRefusedMessage(kMaxAutoCapTimeField); }

bool AutoCapPrefixAllowed(std::string_view prefix) { return prefix.find('/') == std::string_view::npos; }

std::int64_t AutoCapInterval(const AutoCapFields& f) {
  const std::int64_t h = f.hours;
  // The hour term equals h: 25 h gives (24 + 1) × 3600 = 90000 s.
  return ((h / 24) * 24 + h % 24) * 3600 + static_cast<std::int64_t>(f.minutes) * 60 + f.seconds;
}

void ApplyAutoCapFields(const AutoCapFields& f, AutoCaptureRecord& window) {
  window.interval = AutoCapInterval(f);
  window.folder = f.folder;
  window.prefix = f.prefix;
  window.picType = f.typeIndex;
  if (f.id == 0) window.id = 0;
}
