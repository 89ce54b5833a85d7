/*
 * Holds the one installed translator and applies it to marked texts, returning them unchanged when
 * none is installed or the text is empty; FormatText substitutes %1 to %9 in a single
 * left-to-right scan.
 */
#include "platform/ui_text.h"

#include <atomic>
#include <vector>

namespace {
std::atomic<TextTranslator> installed{nullptr};
}  // namespace

void InstallTextTranslator(TextTranslator translator) { installed.store(translator, std::memory_order_release); }

std::string Translated(const char* context, std::string_view text) {
  const TextTranslator translator = installed.load(std::memory_order_acquire);
  if (!translator || text.empty()) return std::string(text);
  return translator(context, std::string(text).c_str());  // the text may not end in a NUL of its own
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> arg(args);
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Example: "%1 of %2" with {"a"} yields "a of %2", because n = 1 is not below arg.size() 1, so
    // '%' and '2' are copied as plain characters.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < arg.size()) {
        out += arg[n];
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}
