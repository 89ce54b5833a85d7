/*
 * Holds one process-wide message handler and its context under a mutex. ShowMessage copies both
 * under the lock and calls the handler outside it, so a handler may itself call SetMessageHandler
 * without deadlocking; with no handler set, the message becomes one stderr line.
 */
#include "camlib/messages.h"

#include <cstdio>
#include <mutex>

namespace pixlink {
namespace {

// Built on first use, so the mutex exists even when a message is shown during another file's
// static initialisation.
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
PixlinkMessageHandler g_handler = nullptr;
void* g_context = nullptr;

void PrintLine(const std::string& caption, const std::string& text) {
  std::string line = caption.empty() ? text : caption + ": " + text;
  // Line breaks become spaces so each message stays on one stderr line.
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  std::fprintf(stderr, "pixlink: %s\n", line.c_str());
}

}  // namespace

void SetMessageHandler(PixlinkMessageHandler handler, void* context) {
  std::lock_guard lock(HandlerMutex());
  g_handler = handler;
  g_context = context;
}

void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) {
  PixlinkMessageHandler handler;
  void* context;
  {
    std::lock_guard lock(HandlerMutex());
    handler = g_handler;
    context = g_context;
  }
  if (handler == nullptr) {
    PrintLine(caption, text);
    return;
  }
  // A handler replaced just after the copy may still get this one message, with its old context.
  handler(context, static_cast<std::int32_t>(kind), caption.c_str(), text.c_str());
}

}  // namespace pixlink
