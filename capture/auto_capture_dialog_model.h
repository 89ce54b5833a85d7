#pragma once
// The rules of the timed capture settings dialog without its widgets: the
// fields filled from a capture record, which texts the time fields take, what
// OK refuses and what it writes back into the window's record.
// Qt-free.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capture/auto_capture_record.h"
#include "platform/ui_text.h"

// The dialog's texts, turned into the windows' language where they are shown.
inline constexpr const char* kAutoCapZeroIntervalMessage = UI_TEXT("AutoCaptureDialog", "自动捕捉间隔时间不能设置为0");
inline constexpr const char* kAutoCapPrefixMessage = UI_TEXT("AutoCaptureDialog", "文件名前缀中不能有“/”");
inline constexpr const char* kAutoCapResetIdQuestion = UI_TEXT("AutoCaptureDialog", "是否要将文件名后缀ID置零?");
inline constexpr const char* kAutoCapFolderTitle = UI_TEXT("AutoCaptureDialog", "自动图像捕捉文件存储路径");
// The picture types in the order of their numbers (0 JPEG, 1 BMP, 2 TIFF).
inline constexpr const char* kAutoCapTypeItems[3] = {UI_TEXT("AutoCaptureDialog", "JPG图像文件"),
                                                     UI_TEXT("AutoCaptureDialog", "BMP图像文件"),
                                                     UI_TEXT("AutoCaptureDialog", "TIF图像文件")};
// Largest value of a time field (the spin boxes' range).
inline constexpr std::uint32_t kMaxAutoCapTimeField = INT_MAX;

struct AutoCapFields {
  std::uint32_t hours = 0, minutes = 0, seconds = 0;
  std::string prefix;
  std::string folder;
  int typeIndex = 0;  // index into kAutoCapTypeItems
  std::uint32_t id = 0;
  bool operator==(const AutoCapFields&) const = default;
};

// The list item of a stored picture type: every type that is written as BMP
// (1 and any number but 0 and 2) shows the BMP item.
int AutoCapTypeIndex(std::int32_t picType);

// The fields for a record: the interval split into hours within the day,
// minutes and seconds (whole days are not shown).
AutoCapFields AutoCapFieldsFrom(const AutoCaptureRecord& rec);

// A time field's text: an unsigned whole number up to kMaxAutoCapTimeField.
std::optional<std::uint32_t> ParseAutoCapTimeField(std::string_view text);
// The message for a refused time field.
std::string AutoCapTimeFieldRefusedMessage();

// Whether a prefix can start a file name in the folder: a '/' would write elsewhere.
bool AutoCapPrefixAllowed(std::string_view prefix);

// The interval the fields give, in seconds; hours above 23 count as whole
// days. Zero is refused by OK.
std::int64_t AutoCapInterval(const AutoCapFields& f);

// OK confirmed: interval, folder, prefix and picture type into the window's
// record; its running ID becomes 0 when the dialog's was reset, otherwise it
// keeps its own.
void ApplyAutoCapFields(const AutoCapFields& f, AutoCaptureRecord& window);
