#pragma once
// UI services for tests: every prompt is answered from a queue of expected
// prompts, in order. A prompt of another kind than the next one expected, or
// with a text that does not match, or with the queue empty, fails the test
// (and answers No / Cancel). Every message shown is recorded.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui_services.h"

class ScriptedUiServices : public UiServices {
 public:
  enum class Kind { Message, OpenFile, SaveFile, Folder, Colour, Dialog };

  struct Step {
    Kind kind;
    std::string expect;  // message text (exact) or dialog name; empty: any
    MessageAnswer answer = MessageAnswer::Ok;
    std::optional<std::string> path;  // chooser answer; nothing = cancel
    std::optional<std::uint32_t> colour;
    std::function<int(ModalDialog&)> dialog;  // fills the dialog, returns its result
  };

  // Expectations, in order.
  ScriptedUiServices& ExpectMessage(std::string text, MessageAnswer answer = MessageAnswer::Ok);
  ScriptedUiServices& ExpectOpenFile(std::optional<std::string> path);
  ScriptedUiServices& ExpectSaveFile(std::optional<std::string> path);
  ScriptedUiServices& ExpectFolder(std::optional<std::string> path);
  ScriptedUiServices& ExpectColour(std::optional<std::uint32_t> colour);
  ScriptedUiServices& ExpectDialog(std::string name, std::function<int(ModalDialog&)> run);
  // A dialog that may come at any time (the camera choice of every new
  // capture window): answered by `run` whenever the next expected prompt is
  // not this very dialog.
  void AnswerAlways(std::string name, std::function<int(ModalDialog&)> run);

  // True when every expected prompt came.
  bool Done() const { return steps_.empty(); }
  const std::vector<std::string>& Messages() const { return messages_; }
  // Requests that reached the choosers (for checking filters and names).
  const std::vector<FileChooserRequest>& FileRequests() const { return fileRequests_; }

  MessageAnswer Message(std::string_view text, MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileChooserRequest& request) override;
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
  int RunDialog(ModalDialog& dialog) override;
  // Recorded, not expected; answers `urlsOpen`.
  bool OpenUrl(std::string_view url) override {
    urls_.emplace_back(url);
    return urlsOpen;
  }
  const std::vector<std::string>& OpenedUrls() const { return urls_; }
  bool urlsOpen = true;

  ~ScriptedUiServices() override;

 private:
  std::optional<Step> Next(Kind kind, std::string_view what);
  std::deque<Step> steps_;
  std::map<std::string, std::function<int(ModalDialog&)>, std::less<>> standing_;
  std::vector<std::string> messages_;
  std::vector<FileChooserRequest> fileRequests_;
  std::vector<std::string> urls_;
};
