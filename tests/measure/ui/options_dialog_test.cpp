/*
 * Tests of the options sheet opened by RunOptionsDialog. The sheet is filled from the settings
 * file on disk. Cancel must leave the file and the session's drawing defaults untouched. A size
 * that is not a whole number in range keeps the sheet open. OK passes the new defaults to the
 * session, to the shared settings and to the file, and a failed write is reported.
 * ScriptedUiServices answers the sheet, colour pickers and messages from queued expectations, and
 * most tests check with ui.Done() that the script was used up.
 */
#include "measure/ui/options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include "platform/dialog_fields.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_driver.h"

namespace {

// Settings as a user's file holds them: comments, CRLF, keys in its own order.
constexpr std::string_view kSettings =
    "; options\r\n"
    "[SYSTEM]\r\n"
    "DEFCAPDEVICE=0\r\n"
    "DEFPENWIDTH=3\r\n"
    "[DEFENTCOLOR]\r\n"
    "RED=255\r\nGREEN=0\r\nBLUE=0\r\n"
    "[DEFNODECOLOR]\r\n"
    "RED=0\r\nGREEN=0\r\nBLUE=255\r\n"
    "[NODE]\r\nDEFNODESIZE=6\r\n"
    "[FONT]\r\nDEFFONTSIZE=14\r\n"
    "[DISPLAY]\r\nDISPLAYENTPRO=1\r\n"
    "[MOUSECURSOR]\r\nSIZE=25\r\nHIDE=0\r\n"
    "[MOUSECURSORCOLOR]\r\nRED=0\r\nGREEN=128\r\nBLUE=0\r\n";

class OptionsDialogTest : public ::testing::Test {
 protected:
  // Each test starts from the same file bytes, while the shared settings and the session hold a
  // pen width of 9 that the file does not have, so a sheet showing 3 proves it read the file.
  void SetUp() override {
    TestApp();
    WriteFileBytes(file, kSettings);
    settings.drawing.penWidth = 9;  // stale: the sheet reloads from the file
    session.SetDefaults(settings.drawing);
  }

  // dir is declared before file because file is built from it, and members are initialised in
  // declaration order.
  TempDir dir{"option-sheet"};
  std::filesystem::path file = dir / "Ocularis.ini";
  MeasureSettings settings;
  MeasurementSession session;
  ScriptedUiServices ui;
};

// The colour picks and the text edit happen on the sheet, then Cancel is pressed, and the test
// checks that none of them leak out.
TEST_F(OptionsDialogTest, CancelAfterNewColoursChangesAndWritesNothing) {
  const DrawingDefaults managerBefore = session.Defaults();
  ui.ExpectDialog("COptionSheet", [this](ModalDialog& d) {
    QDialog& sheet = Widget(d);
    EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("选项"));
    auto& tabs = Child<QTabWidget>(sheet, kOptionPages);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), QString::fromUtf8("鼠标属性"));
    EXPECT_EQ(tabs.tabText(1), QString::fromUtf8("实体绘制属性"));
    // Filled from the file, not from what the shared settings held.
    EXPECT_EQ(Child<QLineEdit>(sheet, kLineWidthField).text(), "3");
    EXPECT_EQ(Child<QLineEdit>(sheet, kNodeSizeField).text(), "6");
    EXPECT_EQ(Child<QLineEdit>(sheet, kFontSizeField).text(), "14");
    EXPECT_EQ(Child<QLineEdit>(sheet, kCursorSizeField).text(), "25");
    EXPECT_TRUE(Child<QCheckBox>(sheet, kShowLabelsField).isChecked());
    EXPECT_FALSE(Child<QCheckBox>(sheet, kCursorHideField).isChecked());
    // The queued colours answer the three colour buttons in click order: entity, node, cursor.
    ui.ExpectColour(0x00123456);
    ui.ExpectColour(0x00ABCDEF);
    ui.ExpectColour(0x00FEDCBA);
    for (const char* button : {kEntityColourButton, kNodeColourButton, kCursorColourButton})
      Child<QAbstractButton>(sheet, button).click();
    Child<QLineEdit>(sheet, kLineWidthField).setText("7");
    return Press(sheet, kCancelButton);
  });
  // Cancel makes RunOptionsDialog return false, and the file must match kSettings byte for byte,
  // comments and CRLF included.
  EXPECT_FALSE(RunOptionsDialog(ui, nullptr, settings, file, session));
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ReadFileBytes(file), kSettings);
  const DrawingDefaults managerAfter = session.Defaults();
  EXPECT_EQ(managerAfter.entityColour, managerBefore.entityColour);
  EXPECT_EQ(managerAfter.penWidth, managerBefore.penWidth);
  EXPECT_EQ(managerAfter.cursorColour, managerBefore.cursorColour);
}

// The sheet is built directly with empty pages, and the WhenShown callback drives it once it is
// visible.
TEST_F(OptionsDialogTest, ASizeThatIsNotAWholeNumberInRangeKeepsTheSheetOpenOnItsPage) {
  OptionsDialog sheet(ui, OptionPages{});
  WhenShown([this](QDialog& dialog) {
    auto& tabs = Child<QTabWidget>(dialog, kOptionPages);
    auto& width = Child<QLineEdit>(dialog, kLineWidthField);
    // Refused inputs are letters, a negative, a fraction, an empty field, and two numbers past the
    // signed 32-bit range.
    for (const char* text : {"abc", "-1", "1.5", "", "2147483648", "4294967295"}) {
      // Going back to page 0 each round lets the jump to page 1, where the field lives, be seen
      // every time.
      tabs.setCurrentIndex(0);
      width.setText(text);
      ui.ExpectMessage(UnsignedRefusedMessage(kMaxOptionSize));
      Child<QAbstractButton>(dialog, kOkButton).click();
      EXPECT_TRUE(dialog.isVisible()) << text;
      EXPECT_EQ(tabs.currentIndex(), 1) << text;  // the page of the refused field
      // The refused text is left selected, so the user's next keystrokes replace it.
      EXPECT_EQ(width.selectedText(), text);
    }
    // Surrounding spaces are accepted, so " 4 " is stored as 4.
    width.setText(" 4 ");
    Child<QAbstractButton>(dialog, kOkButton).click();
  });
  EXPECT_EQ(sheet.RunModal(), kDialogOk);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(sheet.pages.lineWidth, 4u);
}

// New defaults reach the next measurement of this window; those already
// entered keep their colour and width.
TEST_F(OptionsDialogTest, OkGivesTheNewDefaultsToTheNextEntityAndTheFile) {
  // One horizontal line is entered before the sheet opens, so it carries the old colour and width.
  session.SelectTool(MeasureTool::HorizontalLine);
  session.OnMouse(kMouseClick, 5, 5);
  ASSERT_EQ(session.Entities().size(), 1u);
  const cv::Scalar oldColour = session.Entities()[0]->drawColour;
  const std::int32_t oldWidth = session.Entities()[0]->lineWidth;

  ui.ExpectDialog("COptionSheet", [this](ModalDialog& d) {
    QDialog& sheet = Widget(d);
    Child<QLineEdit>(sheet, kLineWidthField).setText("5");
    Child<QLineEdit>(sheet, kCursorSizeField).setText("40");
    Child<QCheckBox>(sheet, kCursorHideField).setChecked(true);
    Child<QCheckBox>(sheet, kShowLabelsField).setChecked(false);
    ui.ExpectColour(0x00332211);
    Child<QAbstractButton>(sheet, kEntityColourButton).click();
    // A nullopt answer stands for the user cancelling the colour picker.
    ui.ExpectColour(std::nullopt);  // cancelled: the node colour stays
    Child<QAbstractButton>(sheet, kNodeColourButton).click();
    return Press(sheet, kOkButton);
  });
  EXPECT_TRUE(RunOptionsDialog(ui, nullptr, settings, file, session));
  EXPECT_TRUE(ui.Done());

  const DrawingDefaults& given = session.Defaults();
  EXPECT_EQ(given.penWidth, 5);
  // The picked value 0x00332211 has 0x11 in its low byte and becomes Scalar(0x33, 0x22, 0x11), so
  // the low byte lands in the third channel. Likewise the file's node colour, RED=0 GREEN=0
  // BLUE=255, reads as Scalar(255, 0, 0).
  EXPECT_EQ(given.entityColour, cv::Scalar(0x33, 0x22, 0x11, 0));
  EXPECT_EQ(given.nodeColour, cv::Scalar(255, 0, 0, 0));
  EXPECT_EQ(given.nodeSize, 6);
  EXPECT_EQ(given.cursorSize, 40);
  EXPECT_EQ(given.cursorHide, 1);
  EXPECT_EQ(given.showEntityLabels, 0);
  EXPECT_EQ(session.Entities()[0]->drawColour, oldColour);
  EXPECT_EQ(session.Entities()[0]->lineWidth, oldWidth);
  // A second click makes a new entity, and only that one takes the new defaults.
  session.OnMouse(kMouseClick, 8, 8);
  ASSERT_EQ(session.Entities().size(), 2u);
  EXPECT_EQ(session.Entities()[1]->drawColour, cv::Scalar(0x33, 0x22, 0x11, 0));
  EXPECT_EQ(session.Entities()[1]->lineWidth, 5);

  // The shared settings are updated as well, and a fresh read of the file must give the same
  // values back.
  EXPECT_EQ(settings.drawing.penWidth, 5);
  MeasureSettings stored;
  stored.ReadDrawingDefaults(file);
  EXPECT_EQ(stored.drawing.penWidth, 5);
  EXPECT_EQ(stored.drawing.entityColour, cv::Scalar(0x33, 0x22, 0x11, 0));
  EXPECT_EQ(stored.drawing.cursorSize, 40);
  EXPECT_EQ(stored.drawing.cursorHide, 1);
  EXPECT_EQ(stored.drawing.showEntityLabels, 0);
  EXPECT_NE(ReadFileBytes(file).find("DEFCAPDEVICE=0"), std::string::npos);  // other keys kept
}

// A directory where the file should be makes the write fail, but the dialog still returns true and
// the session keeps the new pen width of 2.
TEST_F(OptionsDialogTest, AFailedWriteIsReported) {
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // cannot be replaced by a file
  ui.ExpectDialog("COptionSheet", [](ModalDialog& d) {
    Child<QLineEdit>(Widget(d), kLineWidthField).setText("2");
    return Press(Widget(d), kOkButton);
  });
  // The message is queued before the run, because it comes after the sheet closes.
  ui.ExpectMessage("无法将选项设置保存到文件“" + file.string() + "”。");
  EXPECT_TRUE(RunOptionsDialog(ui, nullptr, settings, file, session));
  EXPECT_EQ(session.Defaults().penWidth, 2);
}

}  // namespace
