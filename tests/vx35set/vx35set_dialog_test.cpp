// The window on fake cameras, its prompts answered by script.
#include "tools/vx35set/ui/vx35set_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialog_buttons.h"
#include "tests/capture/fake_v4l2_nodes.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_driver.h"
#include "tools/vx35set/camera_settings_export.h"

namespace {

// A minimal camera; without exposure its export gives kWithoutExposure, which the dialog saves
// without a message.
FakeCamera Camera(const char* card, std::int32_t brightness, bool exposure) {
  FakeCamera c;
  c.card = card;
  c.Add({.id = V4L2_CID_BRIGHTNESS, .maximum = 255, .defaultValue = 128, .value = brightness});
  if (exposure) c.Add({.id = V4L2_CID_EXPOSURE_ABSOLUTE, .minimum = 1, .maximum = 5000, .value = 156});
  return c;
}

QString Text(QWidget& dialog, const char* button) { return Child<QPushButton>(dialog, button).text(); }

class Vx35SetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }
  std::filesystem::path File() const { return dir / kVx35SettingsFile; }

  TempDir dir{"vx35set-dialog"};
  FakeV4l2Nodes nodes;
  ScriptedUiServices ui;
};

TEST_F(Vx35SetDialogTest, ListsTheCamerasSavesTheChosenOneAndShowsTheAboutBox) {
  // Added out of order; the list still shows /dev/video0's name first.
  nodes.cameras["/dev/video2"] = Camera("USB Camera B", 20, true);
  nodes.cameras["/dev/video0"] = Camera("USB Camera A", 10, true);
  Vx35setDialog dialog(ui, nodes, File(), "1.0");

  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("摄像头参数保存"));
  auto& devices = Child<QComboBox>(dialog, kVx35DeviceList);
  EXPECT_FALSE(devices.isEditable());
  ASSERT_EQ(devices.count(), 2);
  EXPECT_EQ(devices.itemText(0), "USB Camera A");
  EXPECT_EQ(devices.itemText(1), "USB Camera B");
  EXPECT_EQ(devices.currentIndex(), 0);
  bool labelled = false;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    labelled = labelled || (label->text() == QString::fromUtf8("视频捕捉设备:") && label->buddy() == &devices);
  EXPECT_TRUE(labelled);
  EXPECT_EQ(Text(dialog, kVx35SaveButton), QString::fromUtf8("参数保存..."));
  EXPECT_EQ(Text(dialog, kOkButton), QString::fromUtf8("确定"));
  EXPECT_TRUE(Child<QPushButton>(dialog, kOkButton).isDefault());

  devices.setCurrentIndex(1);
  // The scripted services fail on any message not expected beforehand, so the expectation must
  // precede the click.
  ui.ExpectMessage(kVx35SavedMessage);
  Child<QPushButton>(dialog, kVx35SaveButton).click();
  // The file is new, so SYSTEM/PORT=1 from the second entry opens it, followed straight by
  // BRIGHTNESS; 20 is camera B's brightness.
  EXPECT_EQ(ReadFileBytes(File()).find("[SYSTEM]\r\nPORT=1\r\n[BRIGHTNESS]\r\n"), 0u);
  EXPECT_NE(ReadFileBytes(File()).find("V_LVALUE=20\r\n"), std::string::npos);

  // The about box shows the version string passed to the dialog; the script checks it and closes
  // the box with OK.
  ui.ExpectDialog("CAboutDlg", [](ModalDialog& d) {
    QDialog& about = Widget(d);
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("关于 VX35Set"));
    bool named = false;
    for (QLabel* label : about.findChildren<QLabel*>())
      named = named || label->text() == QString::fromUtf8("VX35Set 1.0 版");
    EXPECT_TRUE(named);
    return Press(about, kOkButton);
  });
  Child<QPushButton>(dialog, kVx35AboutButton).click();
  // Every expected message and dialog was consumed.
  EXPECT_TRUE(ui.Done());

  EXPECT_EQ(Press(dialog, kOkButton), kDialogOk);
}

// Without a camera, without an exposure, or with the camera gone, saving says
// nothing (the scripted services fail on any message); a file that cannot
// be written is said.
TEST_F(Vx35SetDialogTest, SavingIsSilentUnlessSavedOrNotWritten) {
  {
    Vx35setDialog empty(ui, nodes, File(), "1.0");
    EXPECT_EQ(Child<QComboBox>(empty, kVx35DeviceList).count(), 0);
    // No cameras: saving writes nothing and shows nothing.
    Child<QPushButton>(empty, kVx35SaveButton).click();
    EXPECT_FALSE(std::filesystem::exists(File()));
  }

  nodes.cameras["/dev/video0"] = Camera("No Exposure", 10, false);
  nodes.cameras["/dev/video1"] = Camera("Leaving", 10, true);
  Vx35setDialog dialog(ui, nodes, File(), "1.0");
  // Position 0 lacks exposure, yet the file is written with brightness 10 and no message appears.
  Child<QPushButton>(dialog, kVx35SaveButton).click();
  const std::string saved = ReadFileBytes(File());
  EXPECT_NE(saved.find("V_LVALUE=10\r\n"), std::string::npos);

  // The list still shows the camera, but the export lists anew and finds no position 1, so the
  // file stays as it was.
  nodes.cameras.erase("/dev/video1");
  Child<QComboBox>(dialog, kVx35DeviceList).setCurrentIndex(1);
  Child<QPushButton>(dialog, kVx35SaveButton).click();
  EXPECT_EQ(ReadFileBytes(File()), saved);

  Vx35setDialog unwritable(ui, nodes, dir / "gone" / kVx35SettingsFile, "1.0");
  // The message carries the reason from the write: the missing folder and the system's error text.
  ui.ExpectMessage("无法写入文件 'VX35.INI'：cannot create a file in " + (dir / "gone").string() +
                   ": No such file or directory。");
  Child<QPushButton>(unwritable, kVx35SaveButton).click();
  EXPECT_TRUE(ui.Done());
}

}  // namespace
