/*
 * Each Expect call appends a step to a queue, and each prompt the code under test raises takes the
 * front step through Next, which checks its kind and text and hands back the scripted answer. A
 * mismatch or an empty queue records a test failure and answers as if cancelled. Dialogs named
 * through AnswerAlways get their standing answer unless the next queued step is that very dialog.
 * Steps still queued at destruction are reported as failures.
 */
#include "tests/support/scripted_ui_services.h"

#include <gtest/gtest.h>

namespace {
// The trailing "?" is reached only by a value outside the enumeration.
const char* KindName(ScriptedUiServices::Kind k) {
  switch (k) {
    case ScriptedUiServices::Kind::Message:
      return "message";
    case ScriptedUiServices::Kind::OpenFile:
      return "open-file chooser";
    case ScriptedUiServices::Kind::SaveFile:
      return "save-file chooser";
    case ScriptedUiServices::Kind::Folder:
      return "folder chooser";
    case ScriptedUiServices::Kind::Colour:
      return "colour chooser";
    case ScriptedUiServices::Kind::Dialog:
      return "dialog";
  }
  return "?";
}
}  // namespace

// Each Expect method returns *this so a script can be chained; fields its kind does not use stay
// empty.
ScriptedUiServices& ScriptedUiServices::ExpectMessage(std::string text, MessageAnswer answer) {
  steps_.push_back({Kind::Message, std::move(text), answer, {}, {}, {}});
  return *this;
}
ScriptedUiServices& ScriptedUiServices::ExpectOpenFile(std::optional<std::string> path) {
  steps_.push_back({Kind::OpenFile, {}, MessageAnswer::Ok, std::move(path), {}, {}});
  return *this;
}
ScriptedUiServices& ScriptedUiServices::ExpectSaveFile(std::optional<std::string> path) {
  steps_.push_back({Kind::SaveFile, {}, MessageAnswer::Ok, std::move(path), {}, {}});
  return *this;
}
ScriptedUiServices& ScriptedUiServices::ExpectFolder(std::optional<std::string> path) {
  steps_.push_back({Kind::Folder, {}, MessageAnswer::Ok, std::move(path), {}, {}});
  return *this;
}
ScriptedUiServices& ScriptedUiServices::ExpectColour(std::optional<std::uint32_t> colour) {
  steps_.push_back({Kind::Colour, {}, MessageAnswer::Ok, {}, colour, {}});
  return *this;
}
ScriptedUiServices& ScriptedUiServices::ExpectDialog(std::string name, std::function<int(ModalDialog&)> run) {
  steps_.push_back({Kind::Dialog, std::move(name), MessageAnswer::Ok, {}, {}, std::move(run)});
  return *this;
}

std::optional<ScriptedUiServices::Step> ScriptedUiServices::Next(Kind kind, std::string_view what) {
  if (steps_.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what;
    return std::nullopt;
  }
  // The step is removed before it is checked, so a mismatching prompt uses up that expectation and
  // later prompts are matched against the steps after it.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  if (step.kind != kind) {
    ADD_FAILURE() << "expected a " << KindName(step.kind) << " '" << step.expect << "', got a " << KindName(kind)
                  << ": " << what;
    return std::nullopt;
  }
  // An empty expected text matches any prompt; colour steps always have one, so they match by kind
  // alone.
  if (!step.expect.empty() && step.expect != what) {
    ADD_FAILURE() << "expected " << KindName(kind) << " '" << step.expect << "', got '" << what << "'";
    return std::nullopt;
  }
  return step;
}

MessageAnswer ScriptedUiServices::Message(std::string_view text, MessageButtons buttons, MessageIcon) {
  // Recorded before matching, so Messages() also holds messages that failed the test.
  messages_.emplace_back(text);
  const auto step = Next(Kind::Message, text);
  // On failure a Yes/No question gets No and any other message gets Ok.
  if (!step) return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  return step->answer;
}

std::optional<std::string> ScriptedUiServices::ChooseOpenFile(const FileChooserRequest& request) {
  fileRequests_.push_back(request);
  const auto step = Next(Kind::OpenFile, request.title);
  return step ? step->path : std::nullopt;
}

std::optional<std::string> ScriptedUiServices::ChooseSaveFile(const FileChooserRequest& request) {
  fileRequests_.push_back(request);
  const auto step = Next(Kind::SaveFile, request.title);
  return step ? step->path : std::nullopt;
}

std::optional<std::string> ScriptedUiServices::ChooseFolder(std::string_view title, std::string_view) {
  const auto step = Next(Kind::Folder, title);
  return step ? step->path : std::nullopt;
}

std::optional<std::uint32_t> ScriptedUiServices::ChooseColour(std::uint32_t) {
  const auto step = Next(Kind::Colour, "");
  return step ? step->colour : std::nullopt;
}

void ScriptedUiServices::AnswerAlways(std::string name, std::function<int(ModalDialog&)> run) {
  standing_[std::move(name)] = std::move(run);
}

int ScriptedUiServices::RunDialog(ModalDialog& dialog) {
  // The standing answer is skipped only when the front of the queue is a Dialog step for this
  // exact name, so a test can still script one particular appearance.
  if (const auto standing = standing_.find(dialog.DialogName()); standing != standing_.end()) {
    const bool expected =
        !steps_.empty() && steps_.front().kind == Kind::Dialog && steps_.front().expect == dialog.DialogName();
    if (!expected) return standing->second(dialog);
  }
  const auto step = Next(Kind::Dialog, dialog.DialogName());
  // A failed match, or a step with no function, ends the dialog as cancelled.
  if (!step || !step->dialog) return kDialogCancel;
  return step->dialog(dialog);
}

ScriptedUiServices::~ScriptedUiServices() {
  for (const Step& s : steps_) ADD_FAILURE() << "expected " << KindName(s.kind) << " '" << s.expect << "' never came";
}
