#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/qt_ui_services.h"
#include "tests/support/scripted_ui_services.h"

namespace {
struct NamedDialog : ModalDialog {
  std::string_view DialogName() const override { return "CLoginDlg"; }
  int RunModal() override { return kDialogCancel; }
  std::string field;
};
}  // namespace

TEST(ScriptedUiServices, AnswersInOrderAndRecordsMessages) {
  ScriptedUiServices ui;
  ui.ExpectMessage("删除?", MessageAnswer::No)
      .ExpectSaveFile("/tmp/a.bmp")
      .ExpectDialog("CLoginDlg",
                    [](ModalDialog& d) {
                      static_cast<NamedDialog&>(d).field = "filled";
                      return kDialogOk;
                    })
      .ExpectColour(0x00112233u);
  EXPECT_FALSE(ui.AskYesNo("删除?"));
  EXPECT_EQ(ui.ChooseSaveFile({.title = "保存", .filter = "", .defaultExtension = "bmp"}), "/tmp/a.bmp");
  NamedDialog dialog;
  EXPECT_EQ(ui.RunDialog(dialog), kDialogOk);
  EXPECT_EQ(dialog.field, "filled");
  EXPECT_EQ(ui.ChooseColour(0), 0x00112233u);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"删除?"});
  EXPECT_EQ(ui.FileRequests().at(0).defaultExtension, "bmp");
}

TEST(ScriptedUiServices, UnexpectedPromptsFailTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        EXPECT_EQ(ui.Message("surprise", MessageButtons::YesNo, MessageIcon::None), MessageAnswer::No);
      },
      "unexpected message: surprise");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        ui.ExpectMessage("expected text");
        ui.Info("other text");
      },
      "expected message 'expected text', got 'other text'");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        ui.ExpectOpenFile("/x");
        EXPECT_FALSE(ui.ChooseFolder("t", ""));
      },
      "expected a open-file chooser");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        ui.ExpectMessage("never shown");
      },
      "never came");
}

TEST(QtUiServices, ClassicFiltersBecomeQtFilters) {
  EXPECT_EQ(
      QtUiServices::TranslateFilter(
          "Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; "
          "*.jpeg||"),
      QStringList({"Image File (*.bmp, *.jpg) (*.bmp *.jpg *.jpeg)", "Windows Bitmap (*.bmp) (*.bmp)",
                   "JPEG File (*.jpg;*.jpeg) (*.jpg *.jpeg)"}));
  EXPECT_EQ(QtUiServices::TranslateFilter("测量图形文件|*.QMF||"), QStringList({"测量图形文件 (*.QMF)"}));
  EXPECT_TRUE(QtUiServices::TranslateFilter("").isEmpty());
}
