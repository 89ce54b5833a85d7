#pragma once
// vx35set's window "摄像头参数保存": the list of cameras, "参数保存..." to save
// the chosen camera's settings to VX35.INI, "确定" to close, and the about
// box behind the "关于 VX35Set..." button (a Linux window has no system
// menu to hold it). Every prompt goes through the UI services.
// Thread-bound: the GUI thread.

#include <QDialog>
#include <filesystem>
#include <string>

#include "capture/v4l2_node.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"

class QComboBox;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kVx35DeviceList = "devices";
inline constexpr const char* kVx35SaveButton = "save";
inline constexpr const char* kVx35AboutButton = "about";

// The texts the user sees on saving, turned into the windows' language
// where they are shown (the file's name in them stays as it is).
inline constexpr const char* kVx35SavedMessage =
    UI_TEXT("Vx35setDialog", "VX35摄像头参数保存完毕。\n 请参阅'VX35.ini'文件中的参数值。");

class Vx35setDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  // Lists the cameras of `nodes`; saving writes `file`. `version` is the
  // program's, for the about box.
  Vx35setDialog(UiServices& ui, V4l2Nodes& nodes, std::filesystem::path file, std::string version,
                QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "CVX35SetDlg"; }
  int RunModal() override;

 private:
  void SaveSettings();
  void ShowAbout();

  UiServices& ui_;
  V4l2Nodes& nodes_;
  std::filesystem::path file_;
  std::string version_;
  QComboBox* devices_;
};

// "关于 VX35Set": the program's name and version.
class AboutDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(const std::string& version, QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "CAboutDlg"; }
  int RunModal() override;
};
