#pragma once
// Every modal interaction of the program goes through this interface: message
// boxes, questions, file, folder and colour choosers and the OK/Cancel of
// dialogs. The program uses the Qt implementation (platform/ui/); tests use a
// scripted one that answers from a queue (tests/support/scripted_ui_services.h).
// Thread-bound: called on the user-interface thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };

struct FileChooserRequest {
  std::string title;  // empty: the platform's default title
  // Filter in the classic form "BMP 文件 (*.bmp)|*.bmp|所有文件 (*.*)|*.*||":
  // pairs of description and ';'-separated patterns.
  std::string filter;
  std::string defaultExtension;  // without dot, appended when the name has none
  std::string initialName;       // file name or full path proposed
  std::string initialFolder;     // folder the chooser starts in
  bool overwritePrompt = true;   // save chooser: ask before replacing a file
};

// A modal dialog as the UI services see it: its name (for scripts and
// tracing) and the blocking run that returns the dialog's result
// (kDialogOk or kDialogCancel for plain dialogs).
class ModalDialog {
 public:
  virtual ~ModalDialog() = default;
  virtual std::string_view DialogName() const = 0;
  virtual int RunModal() = 0;
};
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

class UiServices {
 public:
  virtual ~UiServices() = default;

  virtual MessageAnswer Message(std::string_view text, MessageButtons buttons = MessageButtons::Ok,
                                MessageIcon icon = MessageIcon::None) = 0;
  // Full path of the chosen file, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) = 0;
  virtual std::optional<std::string> ChooseSaveFile(const FileChooserRequest& request) = 0;
  virtual std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) = 0;
  // Colour reference 0x00BBGGRR, or nothing when cancelled.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
  // Runs a dialog modally; the scripted implementation answers instead.
  virtual int RunDialog(ModalDialog& dialog) = 0;
  // Opens a URL (an encoded "file://" or "https://" URL) in the desktop's
  // program for it, without waiting; false when none took it.
  virtual bool OpenUrl(std::string_view /*url*/) { return false; }

  // Shorthands for the common forms.
  void Info(std::string_view text) { Message(text, MessageButtons::Ok, MessageIcon::Information); }
  bool AskYesNo(std::string_view text) {
    return Message(text, MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes;
  }
};
