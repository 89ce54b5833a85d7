#pragma once
// Messages for the user go to a host-settable handler (default: one line on stderr).
// Thread-safe.

#include <string>

#include "camlib/include/pixlink.h"

namespace pixlink {

enum class MessageKind { kInformation = 0, kError = 1 };

void SetMessageHandler(PixlinkMessageHandler handler, void* context);
void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text);

}  // namespace pixlink
