#pragma once
// Why a read or a write failed, as the cores report it: in English, the way
// the command-line tools print it and the logs keep it. The fixed reasons are
// catalogued here with the program's own text for them, so that a window can
// show the user the reason in the windows' language (ReasonForUser); a
// reason not in the catalogue (one with a path or a number in it) is shown
// as it is.
// Qt-free; constant data, safe from any thread.

#include <span>
#include <string>
#include <string_view>

#include "platform/ui_text.h"

struct Reason {
  const char* english;  // what the cores return
  const char* text;     // the program's own text, UI_TEXT("Reason", …)
};

inline constexpr Reason kReasonNoMemory{"not enough memory", UI_TEXT("Reason", "内存不足")};
inline constexpr Reason kReasonNotAPicture{"not a picture file this program reads",
                                           UI_TEXT("Reason", "不是本程序能读取的图片文件")};
inline constexpr Reason kReasonPictureTooLarge{"picture too large", UI_TEXT("Reason", "图片太大")};
inline constexpr Reason kReasonPictureFileTooLarge{"picture file too large", UI_TEXT("Reason", "图片文件太大")};
inline constexpr Reason kReasonPictureDamaged{"picture data damaged", UI_TEXT("Reason", "图片数据已损坏")};
inline constexpr Reason kReasonEmptyFile{"the file is empty", UI_TEXT("Reason", "文件是空的")};
inline constexpr Reason kReasonEmptyPicture{"the picture is empty", UI_TEXT("Reason", "图片是空的")};
inline constexpr Reason kReasonNoWriterWithoutExtension{"no picture writer for a file name without extension",
                                                        UI_TEXT("Reason", "文件名没有扩展名，无法确定图片格式")};
inline constexpr Reason kReasonPictureWriterFailed{"the picture writer failed", UI_TEXT("Reason", "图片写入失败")};
// The file functions' own (platform/regular_file.h and what reads through it).
inline constexpr Reason kReasonNoSuchFile{"no such file", UI_TEXT("Reason", "文件不存在")};
inline constexpr Reason kReasonPermissionDenied{"permission denied", UI_TEXT("Reason", "没有访问权限")};
inline constexpr Reason kReasonNotARegularFile{"not a regular file", UI_TEXT("Reason", "不是普通文件")};
inline constexpr Reason kReasonCannotReadFile{"cannot read the file", UI_TEXT("Reason", "无法读取文件")};
inline constexpr Reason kReasonNotAFileName{"not a file name", UI_TEXT("Reason", "不是有效的文件名")};
inline constexpr Reason kReasonTiffWriterFailed{"the TIFF writer failed", UI_TEXT("Reason", "TIFF 图片写入失败")};

// The reason in the windows' language: one of the catalogue above or of
// `more` (a subsystem's own catalogue, its texts marked under the same
// context "Reason") translated, any other as it is.
std::string ReasonForUser(std::string_view english, std::span<const Reason> more = {});
