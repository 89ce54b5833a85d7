#pragma once
// Why a measurement data file could not be read or written, as the windows
// show it after the file's name. The file functions report two texts: the
// English line the command-line tools print (with the path in it) and the
// bare reason a window puts after the name it already shows. The fixed bare
// reasons are catalogued here with the program's own text for them; a
// reason with a byte offset or a system message in it is shown as it is.
// Qt-free; constant data, safe from any thread.

#include <array>
#include <string>
#include <string_view>

#include "platform/reasons.h"
#include "platform/ui_text.h"

inline constexpr Reason kReasonNoSuchFile{"no such file", UI_TEXT("ReasonMeasure", "文件不存在")};
inline constexpr Reason kReasonPermissionDenied{"permission denied", UI_TEXT("ReasonMeasure", "没有访问权限")};
inline constexpr Reason kReasonNotARegularFile{"not a regular file", UI_TEXT("ReasonMeasure", "不是普通文件")};
inline constexpr Reason kReasonCannotReadFile{"cannot read the file", UI_TEXT("ReasonMeasure", "无法读取文件")};
inline constexpr Reason kReasonNotAFileName{"not a file name", UI_TEXT("ReasonMeasure", "不是有效的文件名")};

inline constexpr std::array kMeasureReasons{kReasonNoSuchFile, kReasonPermissionDenied, kReasonNotARegularFile,
                                            kReasonCannotReadFile, kReasonNotAFileName};

// The reason in the windows' language: one of the catalogue above under its
// own context, one of the shared catalogue, any other as it is.
inline std::string MeasureReasonForUser(std::string_view english) {
  for (const Reason& reason : kMeasureReasons)
    if (english == reason.english) return Translated("ReasonMeasure", reason.text);
  return ReasonForUser(english);
}
