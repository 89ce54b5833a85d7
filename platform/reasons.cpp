/*
 * Turns a known English failure reason into its translated text, looking in a fixed catalogue and
 * then in the caller's extra reasons.
 */
#include "platform/reasons.h"

namespace {
constexpr Reason kCatalogue[] = {
    kReasonNoMemory,
    kReasonNotAPicture,
    kReasonPictureTooLarge,
    kReasonPictureFileTooLarge,
    kReasonPictureDamaged,
    kReasonEmptyFile,
    kReasonEmptyPicture,
    kReasonNoWriterWithoutExtension,
    kReasonPictureWriterFailed,
    kReasonTiffWriterFailed,
    kReasonNoSuchFile,
    kReasonPermissionDenied,
    kReasonNotARegularFile,
    kReasonCannotReadFile,
    kReasonNotAFileName,
};
}  // namespace

// Matching is exact and the fixed catalogue comes first; text with no match returns unchanged.
std::string ReasonForUser(std::string_view english, std::span<const Reason> more) {
  for (const std::span<const Reason> catalogue : {std::span<const Reason>(kCatalogue), more})
    for (const Reason& reason : catalogue)
      if (english == reason.english) return Translated("Reason", reason.text);
  return std::string(english);
}
