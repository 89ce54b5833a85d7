/*
 * Drives the automatic-capture settings dialog through scripted UI services: each test writes a
 * known settings file, scripts what the user does inside the dialog, runs RunAutoCaptureSettings,
 * and then checks both the window's own record and the bytes on disk. Opening the dialog reloads
 * the record from the file and stops capture. OK passes only valid edits on to the record, the
 * in-memory settings and the file. Cancel changes only the reload done at opening.
 */
#include "capture/ui/auto_capture_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/ui/dialog_buttons.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_driver.h"

namespace {

// CRLF line ends are kept so the byte-for-byte comparison after Cancel also shows the file was not
// rewritten. 1 h 2 min 3 s gives an interval of 1*3600 + 2*60 + 3 = 3723 s, and PICTYPE=2 selects
// the third type item.
constexpr std::string_view kSettings =
    "[AUTOCAP]\r\n"
    "TIME_HOUR=1\r\nTIME_MIN=2\r\nTIME_SEC=3\r\n"
    "PRENAME=Cell\r\nPATH=/data/run\r\nPICTYPE=2\r\nID=41\r\n";

QSpinBox& Spin(QDialog& dialog, const char* name) { return Child<QSpinBox>(dialog, name); }
QLineEdit& Edit(QDialog& dialog, const char* name) { return Child<QLineEdit>(dialog, name); }

// A window whose capture has been running for a while: its own copy of the
// record, ten files further than the settings file.
class AutoCaptureDialogTest : public ::testing::Test {
 protected:
  // The record's values all differ from the file (enabled, id 51, interval 7, prefix "Stale"), so
  // any field the dialog reloads or leaves alone can be told apart.
  void SetUp() override {
    TestApp();
    WriteFileBytes(file, kSettings);
    window.enabled = 1;
    window.id = 51;
    window.interval = 7;
    window.prefix = "Stale";
  }

  // Returns raw bytes, so line ends and ordering count in comparisons.
  std::string Stored() const { return ReadFileBytes(file); }

  TempDir dir{"auto-capture-dialog"};
  std::filesystem::path file = dir / "Ocularis.ini";
  CaptureSettings settings;
  AutoCaptureRecord window;
  ScriptedUiServices ui;
};

// Opening the dialog stops capture and restores the stored running ID;
// Cancel leaves it that way and writes nothing.
TEST_F(AutoCaptureDialogTest, FillsFromTheFileAndCancelLeavesCaptureStopped) {
  // The callback runs while the dialog is shown modally, and its return value becomes the dialog's
  // result.
  ui.ExpectDialog("CAutoCapsetDLG", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("图像自动捕捉设置窗口"));
    EXPECT_EQ(Spin(dialog, kAutoCapHoursField).value(), 1);
    EXPECT_EQ(Spin(dialog, kAutoCapMinutesField).value(), 2);
    EXPECT_EQ(Spin(dialog, kAutoCapSecondsField).value(), 3);
    EXPECT_EQ(Edit(dialog, kAutoCapPrefixField).text(), "Cell");
    EXPECT_EQ(Edit(dialog, kAutoCapFolderField).text(), "/data/run");
    EXPECT_TRUE(Edit(dialog, kAutoCapFolderField).isReadOnly());
    EXPECT_EQ(Edit(dialog, kAutoCapIdField).text(), "41");
    EXPECT_TRUE(Edit(dialog, kAutoCapIdField).isReadOnly());
    auto& types = Child<QComboBox>(dialog, kAutoCapTypeList);
    EXPECT_FALSE(types.isEditable());
    EXPECT_EQ(types.count(), 3);
    EXPECT_EQ(types.itemText(0), QString::fromUtf8("JPG图像文件"));
    EXPECT_EQ(types.itemText(1), QString::fromUtf8("BMP图像文件"));
    EXPECT_EQ(types.itemText(2), QString::fromUtf8("TIF图像文件"));
    EXPECT_EQ(types.currentIndex(), 2);
    // An edit followed by Cancel must not reach the record: the interval stays 3723 and does not
    // become 3600 + 9*60 + 3.
    Spin(dialog, kAutoCapMinutesField).setValue(9);
    return Press(dialog, kCancelButton);
  });
  // False means cancelled, yet the record already holds the file's values from opening. Enabled is
  // 0, showing capture stopped.
  EXPECT_FALSE(RunAutoCaptureSettings(ui, nullptr, settings, file, window));
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(window.enabled, 0);
  EXPECT_EQ(window.id, 41u);
  EXPECT_EQ(window.interval, 3723);
  EXPECT_EQ(window.prefix, "Cell");
  EXPECT_EQ(Stored(), kSettings);
}

// A zero interval, a cleared field and a prefix with a '/' keep the dialog open with their
// messages; 30 hours are taken as 30 hours, and the file keeps the hours
// within the day.
TEST_F(AutoCaptureDialogTest, RefusedIntervalsKeepTheDialogOpenAndThirtyHoursAreTaken) {
  ui.ExpectDialog("CAutoCapsetDLG", [this](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    for (const char* name : {kAutoCapHoursField, kAutoCapMinutesField, kAutoCapSecondsField})
      Spin(dialog, name).setValue(0);
    ui.ExpectMessage(kAutoCapZeroIntervalMessage);
    // The expected message is queued before the press. A refused OK yields kDialogCancel and
    // leaves the dialog open for the next attempt.
    EXPECT_EQ(Press(dialog, kOkButton), kDialogCancel);
    // Clearing the spin box's text gives an empty field, which is refused with a different message
    // than a zero interval.
    Spin(dialog, kAutoCapHoursField).findChild<QLineEdit*>()->clear();
    ui.ExpectMessage(AutoCapTimeFieldRefusedMessage());
    EXPECT_EQ(Press(dialog, kOkButton), kDialogCancel);
    Spin(dialog, kAutoCapHoursField).setValue(30);
    // The '/' in the prefix is refused even though the interval is now valid.
    Edit(dialog, kAutoCapPrefixField).setText("../Tissue");  // would write outside the folder
    ui.ExpectMessage(kAutoCapPrefixMessage);
    EXPECT_EQ(Press(dialog, kOkButton), kDialogCancel);
    EXPECT_TRUE(ui.Done());
    Edit(dialog, kAutoCapPrefixField).setText("Tissue");
    Child<QComboBox>(dialog, kAutoCapTypeList).setCurrentIndex(0);
    return Press(dialog, kOkButton);
  });
  ASSERT_TRUE(RunAutoCaptureSettings(ui, nullptr, settings, file, window));
  EXPECT_TRUE(ui.Done());
  // 30 hours become 108000 s in the record. The file stores 30 % 24 = 6 in TIME_HOUR, as the loop
  // below checks.
  EXPECT_EQ(window.interval, 30 * 3600);
  EXPECT_EQ(window.prefix, "Tissue");
  EXPECT_EQ(window.picType, 0);
  EXPECT_EQ(window.id, 41u);
  // Accepting does not restart capture; enabled stays as opening left it.
  EXPECT_EQ(window.enabled, 0);
  EXPECT_EQ(settings.autoCap.interval, 30 * 3600);
  EXPECT_EQ(settings.autoCap.prefix, "Tissue");
  const std::string stored = Stored();
  for (const char* line : {"TIME_HOUR=6", "TIME_MIN=0", "TIME_SEC=0", "PRENAME=Tissue", "PICTYPE=0", "ID=41"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
}

// No keeps the ID, Yes resets it without undoing other edits; a chosen
// folder replaces the shown one, a cancelled chooser keeps it.
TEST_F(AutoCaptureDialogTest, ResetIdAndBrowseReachTheWindowAndTheFile) {
  ui.ExpectDialog("CAutoCapsetDLG", [this](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    Spin(dialog, kAutoCapSecondsField).setValue(30);
    ui.ExpectMessage(kAutoCapResetIdQuestion, MessageAnswer::No);
    Child<QAbstractButton>(dialog, kAutoCapResetIdButton).click();
    EXPECT_EQ(Edit(dialog, kAutoCapIdField).text(), "41");
    // Yes sets the shown ID to 0, and the edited seconds survive the reset.
    ui.ExpectMessage(kAutoCapResetIdQuestion, MessageAnswer::Yes);
    Child<QAbstractButton>(dialog, kAutoCapResetIdButton).click();
    EXPECT_EQ(Edit(dialog, kAutoCapIdField).text(), "0");
    EXPECT_EQ(Spin(dialog, kAutoCapSecondsField).value(), 30);

    ui.ExpectFolder(std::string("/srv/timelapse"));
    Child<QAbstractButton>(dialog, kAutoCapBrowseButton).click();
    EXPECT_EQ(Edit(dialog, kAutoCapFolderField).text(), "/srv/timelapse");
    // A nullopt answer stands for a cancelled folder chooser, so the previously chosen folder
    // remains.
    ui.ExpectFolder(std::nullopt);
    Child<QAbstractButton>(dialog, kAutoCapBrowseButton).click();
    EXPECT_EQ(Edit(dialog, kAutoCapFolderField).text(), "/srv/timelapse");
    EXPECT_EQ(Spin(dialog, kAutoCapSecondsField).value(), 30);
    return Press(dialog, kOkButton);
  });
  ASSERT_TRUE(RunAutoCaptureSettings(ui, nullptr, settings, file, window));
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(window.id, 0u);
  EXPECT_EQ(window.folder, "/srv/timelapse");
  // Hours and minutes come from the file and seconds from the edit: 3600 + 120 + 30 = 3750.
  EXPECT_EQ(window.interval, 3600 + 2 * 60 + 30);
  const std::string stored = Stored();
  for (const char* line : {"ID=0", "PATH=/srv/timelapse", "TIME_SEC=30"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;
}

}  // namespace
