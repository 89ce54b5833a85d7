/*
 * Pairs each English reason that the imaging readers and writer return with translatable text for
 * the window. kImagingReasons collects them for ReasonForUser.
 */
#pragma once
// Why the image window's readers and writer refused a file, as they
// return it (English, as ocularis-cli prints it), with the program's own
// text that a window shows for it through ReasonForUser(error,
// kImagingReasons). The reasons shared with other readers are in
// platform/reasons.h.
// Qt-free; constant data.

#include "platform/reasons.h"

// Returned when the file is 14 bytes or less or does not start with "BM".
inline constexpr Reason kReasonNotBmp{"not a BMP file", UI_TEXT("Reason", "不是 BMP 文件")};
// Returned when the pixel offset read from byte 10 is not inside the file.
inline constexpr Reason kReasonBmpOffsetBeyondFile{"BMP pixel offset beyond the file",
                                                   UI_TEXT("Reason", "BMP 像素数据的位置超出了文件")};
inline constexpr Reason kReasonBmpHeaderShort{"BMP information header cut short",
                                              UI_TEXT("Reason", "BMP 信息头不完整")};
// Returned when the width or height is 0 or less; negative heights are never flipped.
inline constexpr Reason kReasonBmpSizeNotPositive{"BMP size not positive (top-down rows are not read)",
                                                  UI_TEXT("Reason", "BMP 图像尺寸不是正数（不读取自上而下存储的行）")};
// Returned for any compression value other than 0 or 3.
inline constexpr Reason kReasonBmpCompressed{"compressed BMP", UI_TEXT("Reason", "不支持压缩的 BMP")};
inline constexpr Reason kReasonBmpMasksShort{"BMP colour masks cut short", UI_TEXT("Reason", "BMP 颜色掩码不完整")};
// Returned when Create refuses the depth, size or compression.
inline constexpr Reason kReasonBmpNotSupported{"BMP depth or size not supported",
                                               UI_TEXT("Reason", "不支持该 BMP 的位深度或尺寸")};
// Returned when the full palette after the declared header runs past the file.
inline constexpr Reason kReasonBmpPaletteBeyondFile{"BMP palette beyond the file",
                                                    UI_TEXT("Reason", "BMP 调色板超出了文件")};
inline constexpr Reason kReasonNotGif{"not a GIF file", UI_TEXT("Reason", "不是 GIF 文件")};
// Returned when a giflib call fails after the file was opened.
inline constexpr Reason kReasonGifDamaged{"GIF data damaged", UI_TEXT("Reason", "GIF 数据已损坏")};
// Returned when the terminator comes before any image descriptor.
inline constexpr Reason kReasonGifNoPicture{"GIF without a picture", UI_TEXT("Reason", "GIF 文件中没有图片")};
// Returned when the frame size is 0 or less or PictureSizeAllowed refuses it.
inline constexpr Reason kReasonGifFrameNotSupported{"GIF frame size not supported",
                                                    UI_TEXT("Reason", "不支持该 GIF 帧的尺寸")};
inline constexpr Reason kReasonGifNoColourMap{"GIF without colour map", UI_TEXT("Reason", "GIF 没有颜色表")};
// Returned when the canvas cannot be created.
inline constexpr Reason kReasonGifNotSupported{"GIF size not supported", UI_TEXT("Reason", "不支持该 GIF 的尺寸")};
inline constexpr Reason kReasonTgaHeaderShort{"TGA header cut short", UI_TEXT("Reason", "TGA 文件头不完整")};
// Returned for colour-map entries of 15 or 16 bits.
inline constexpr Reason kReasonTga16BitMap{"TGA 15/16-bit colour map",
                                           UI_TEXT("Reason", "不支持 15/16 位颜色表的 TGA")};
inline constexpr Reason kReasonTgaNotSupported{"TGA depth or size not supported",
                                               UI_TEXT("Reason", "不支持该 TGA 的位深度或尺寸")};
// Returned when mapFirst + mapLength exceeds 256.
inline constexpr Reason kReasonTgaMapTooLong{"TGA colour map beyond 256 entries",
                                             UI_TEXT("Reason", "TGA 颜色表超过 256 项")};
inline constexpr Reason kReasonTgaMapBeyondFile{"TGA colour map beyond the file",
                                                UI_TEXT("Reason", "TGA 颜色表超出了文件")};
// Returned when a packet header or a pixel lies past the end of the file.
inline constexpr Reason kReasonTgaRunsEndEarly{"TGA run-length data ends early",
                                               UI_TEXT("Reason", "TGA 行程编码数据提前结束")};
// Returned by ReadImageBytes for any format without a case there.
inline constexpr Reason kReasonNoReader{"no reader for this file type", UI_TEXT("Reason", "无法读取此类型的文件")};
// Returned when HasImageWriterFor rejects the extension.
inline constexpr Reason kReasonNoWriter{"no picture writer for this file extension",
                                        UI_TEXT("Reason", "无法以此扩展名保存图片")};
inline constexpr Reason kReasonImageEmpty{"the image is empty", UI_TEXT("Reason", "图像是空的")};

// ReasonForUser is given this array, so a reason left out of it is not among those it searches.
inline constexpr Reason kImagingReasons[] = {kReasonNotBmp,           kReasonBmpOffsetBeyondFile,
                                             kReasonBmpHeaderShort,   kReasonBmpSizeNotPositive,
                                             kReasonBmpCompressed,    kReasonBmpMasksShort,
                                             kReasonBmpNotSupported,  kReasonBmpPaletteBeyondFile,
                                             kReasonNotGif,           kReasonGifDamaged,
                                             kReasonGifNoPicture,     kReasonGifFrameNotSupported,
                                             kReasonGifNoColourMap,   kReasonGifNotSupported,
                                             kReasonTgaHeaderShort,   kReasonTga16BitMap,
                                             kReasonTgaNotSupported,  kReasonTgaMapTooLong,
                                             kReasonTgaMapBeyondFile, kReasonTgaRunsEndEarly,
                                             kReasonNoReader,         kReasonNoWriter,
                                             kReasonImageEmpty};
