#pragma once
// Why a camera or a timed capture failed, as the capture core reports it (in
// English, as the command-line tool prints it), catalogued with the
// program's own text so that a window shows it in the windows' language
// (ReasonForUser(error, kCaptureReasons)). A reason with a number or a name
// in it (a setting, a size, GStreamer's own words) is shown as it is.
// Qt-free; constant data.

#include <array>

#include "platform/reasons.h"

inline constexpr Reason kReasonNoAutoCapFolder{"no folder is set", UI_TEXT("Reason", "没有设置文件保存路径")};
inline constexpr Reason kReasonNoFreeFileName{"no free file name", UI_TEXT("Reason", "没有可用的文件名")};
inline constexpr Reason kReasonNoPictureYet{"no picture yet", UI_TEXT("Reason", "还没有画面")};
inline constexpr Reason kReasonOneVideoMode{"this camera has one video mode only",
                                            UI_TEXT("Reason", "这台摄像头只有一种视频格式")};
inline constexpr Reason kReasonNotStreaming{"the camera does not start streaming",
                                            UI_TEXT("Reason", "摄像头没有开始传送画面")};
inline constexpr Reason kReasonCannotOpen{"the camera cannot be opened", UI_TEXT("Reason", "无法打开摄像头")};
inline constexpr Reason kReasonStartedFromCallback{"the camera cannot be started from its own callback",
                                                   UI_TEXT("Reason", "不能在摄像头自己的回调中启动摄像头")};
inline constexpr Reason kReasonStreamEnded{"the device ended its stream", UI_TEXT("Reason", "设备已停止传送画面")};
inline constexpr Reason kReasonNoConversionBuilt{"cannot build the conversion", UI_TEXT("Reason", "无法建立画面转换")};
inline constexpr Reason kReasonNotConvertible{"the device's picture cannot be converted",
                                              UI_TEXT("Reason", "无法转换设备的画面")};
inline constexpr Reason kReasonNotStarted{"the device cannot be started", UI_TEXT("Reason", "无法启动设备")};
inline constexpr Reason kReasonNoFirstPicture{"the device gave no picture within 10 seconds",
                                              UI_TEXT("Reason", "设备在10秒内没有送出画面")};

inline constexpr std::array kCaptureReasons{
    kReasonNoAutoCapFolder,   kReasonNoFreeFileName, kReasonNoPictureYet,        kReasonOneVideoMode,
    kReasonNotStreaming,      kReasonCannotOpen,     kReasonStartedFromCallback, kReasonStreamEnded,
    kReasonNoConversionBuilt, kReasonNotConvertible, kReasonNotStarted,          kReasonNoFirstPicture,
};
