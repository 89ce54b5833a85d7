/*
 * Drives the scale list dialog and the single-scale edit dialog through scripted UI services. Each
 * test registers the dialogs and messages it expects, in the order they will appear, with a
 * callback that edits fields or presses buttons and returns the dialog's result. The fixture gives
 * the session the pair (3, 4) and the confirmed settings entry the pair (2, 3), so a test can tell
 * which pair a dialog shows and which one an OK or Cancel keeps. After RunScaleDialog returns,
 * results are checked in three places: the session, the shared settings, and the file reread
 * through ReadScales.
 */
#include "measure/ui/scale_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "platform/dialog_fields.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_driver.h"

namespace {

// Builds the QString from explicit UTF-8 bytes so the Chinese titles and names compare correctly.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// What the list dialog shows.
struct Shown {
  // Current index of the name combo box; -1 means nothing is selected, as after deleting the only
  // entry.
  int selected;
  int count;
  const char* x;
  const char* y;
};

// The X and Y fields are compared as text, so a value such as 0.1234567 must appear with exactly
// those digits.
void ExpectShows(QDialog& dialog, const Shown& s) {
  const auto& names = Child<QComboBox>(dialog, kScaleNameField);
  EXPECT_EQ(names.currentIndex(), s.selected);
  EXPECT_EQ(names.count(), s.count);
  EXPECT_EQ(Child<QLineEdit>(dialog, kXScaleField).text(), s.x);
  EXPECT_EQ(Child<QLineEdit>(dialog, kYScaleField).text(), s.y);
}

// A window whose pair is (3, 4) and shared settings with three scales, the
// second one last confirmed; the settings file holds the same.
class ScaleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    settings.scale.list = {{0.5, 0.6, "A"}, {2, 3, "B"}, {7, 8, "C"}};
    // Entry B at index 1 is preselected; its pair (2, 3) differs from the session's (3, 4), so the
    // tests can tell the two pairs apart.
    settings.scale.defaultIndex = 1;
    settings.scale.currentX = 2;
    settings.scale.currentY = 3;
    session.xScale = 3;
    session.yScale = 4;
    // The file's bytes are kept so a cancelled run can prove the file was left untouched.
    ASSERT_TRUE(settings.WriteScales(file));
    before = ReadFileBytes(file);
  }

  // Reads into a fresh MeasureSettings so assertions see what was stored on disk, not the
  // in-memory settings.
  MeasureSettings Reread() const {
    MeasureSettings s;
    s.ReadScales(file);
    return s;
  }

  TempDir dir{"scale-dialogs"};
  std::filesystem::path file = dir / "Ocularis.ini";
  MeasureSettings settings;
  MeasurementSession session;
  ScriptedUiServices ui;
  std::string before;
};

TEST_F(ScaleDialogTest, OkAtOnceKeepsTheWindowPairAndRewritesTheSettings) {
  WriteFileBytes(file, "[COORDINATE]\r\nSCALENUM=0\r\n");  // the file differs from the shared settings
  ui.ExpectDialog("CScaleListDLG", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    EXPECT_EQ(dialog.windowTitle(), Q("比例窗口"));
    ExpectShows(dialog, {1, 3, "3", "4"});  // entry B selected, the window's pair shown
    EXPECT_EQ(Child<QComboBox>(dialog, kScaleNameField).itemText(2), "C");
    return Press(dialog, kOkButton);
  });
  // True means the list dialog was confirmed; the session keeps (3, 4) because no entry was picked
  // again.
  EXPECT_TRUE(RunScaleDialog(ui, nullptr, settings, file, session));
  EXPECT_EQ(session.xScale, 3);
  EXPECT_EQ(session.yScale, 4);
  const MeasureSettings stored = Reread();
  EXPECT_EQ(stored.scale.list.size(), 3u);
  EXPECT_EQ(stored.scale.defaultIndex, 1);
  // The stored current pair is the window's (3, 4), not entry B's (2, 3).
  EXPECT_EQ(stored.scale.currentX, 3);
  EXPECT_EQ(stored.scale.currentY, 4);
  EXPECT_EQ(settings.scale.currentX, 3);
}

// Each edit dialog is registered before its Add click, because the click opens it modally inside
// this callback.
TEST_F(ScaleDialogTest, AnAddedEntryIsShownAndCancelDropsIt) {
  ui.ExpectDialog("CScaleListDLG", [this](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    ui.ExpectDialog("CScaleDLG", [](ModalDialog& e) { return Press(Widget(e), kCancelButton); });
    Child<QAbstractButton>(dialog, kAddScaleButton).click();
    ExpectShows(dialog, {1, 3, "3", "4"});  // "放弃": nothing added

    ui.ExpectDialog("CScaleDLG", [](ModalDialog& e) {
      QDialog& edit = Widget(e);
      EXPECT_EQ(edit.windowTitle(), Q("比例设置窗口"));
      // A new entry starts with a fixed name and 20 by 20 rather than copying the selected entry.
      EXPECT_EQ(Child<QLineEdit>(edit, kScaleNameField).text(), Q("X10倍显微物镜头"));
      EXPECT_EQ(Child<QLineEdit>(edit, kXScaleField).text(), "20");
      EXPECT_EQ(Child<QLineEdit>(edit, kYScaleField).text(), "20");
      return Press(edit, kOkButton);
    });
    Child<QAbstractButton>(dialog, kAddScaleButton).click();
    // The new entry is appended at index 3 and selected, and its pair replaces the window's pair
    // in the fields.
    ExpectShows(dialog, {3, 4, "20", "20"});
    EXPECT_EQ(Child<QComboBox>(dialog, kScaleNameField).currentText(), Q("X10倍显微物镜头"));
    return Press(dialog, kCancelButton);
  });
  // Cancel on the list discards the added entry: settings, session and file bytes all stay as they
  // were.
  EXPECT_FALSE(RunScaleDialog(ui, nullptr, settings, file, session));
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(settings.scale.list.size(), 3u);
  EXPECT_EQ(settings.scale.currentX, 2);
  EXPECT_EQ(session.xScale, 3);
  EXPECT_EQ(session.yScale, 4);
  EXPECT_EQ(ReadFileBytes(file), before);
}

// Each case selects one entry, answers the delete question and checks the neighbour left selected.
// Deleting index 0 of A, B, C selects the new index 0, which is B; deleting index 2 falls back to
// index 1, also B; an emptied list shows -1 and 0 in both fields.
TEST_F(ScaleDialogTest, DeleteKeepsANeighbourSelected) {
  const struct {
    const char* name;
    std::vector<NamedScale> list;
    int selected;
    MessageAnswer answer;
    Shown after;
  } cases[] = {
      {"first of several", {{1, 1, "A"}, {2, 2.5, "B"}, {3, 3, "C"}}, 0, MessageAnswer::Yes, {0, 2, "2", "2.5"}},
      {"last of several", {{1, 1, "A"}, {2, 2.5, "B"}, {3, 3, "C"}}, 2, MessageAnswer::Yes, {1, 2, "2", "2.5"}},
      {"the only one", {{1, 1, "A"}}, 0, MessageAnswer::Yes, {-1, 0, "0", "0"}},
      {"answered No", {{1, 1, "A"}, {2, 2.5, "B"}}, 1, MessageAnswer::No, {1, 2, "2", "2.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScaleState state;
    state.list = c.list;
    ScaleListDialog dialog(ui, ScaleListModel(state, 9, 9));
    // Selecting an entry puts its pair in the fields, so every expected pair comes from an entry
    // and never from the 9, 9 given to the model.
    Child<QComboBox>(dialog, kScaleNameField).setCurrentIndex(c.selected);
    ui.ExpectMessage(kDeleteScaleQuestion, c.answer);
    Child<QAbstractButton>(dialog, kDeleteScaleButton).click();
    ExpectShows(dialog, c.after);
    // The model's entry count must match the combo box, so the deletion is more than visual.
    EXPECT_EQ(dialog.Model().Entries().size(), static_cast<std::size_t>(c.after.count));
  }
}

// The edit shows at once in the list; the new pair is shown with all its
// digits during the run, and stored with six decimals.
TEST_F(ScaleDialogTest, AnEditedEntryIsShownAtOnceAndStoredWithSixDecimals) {
  ui.ExpectDialog("CScaleListDLG", [this](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    Child<QComboBox>(dialog, kScaleNameField).setCurrentIndex(2);
    ExpectShows(dialog, {2, 3, "7", "8"});
    ui.ExpectDialog("CScaleDLG", [](ModalDialog& e) {
      QDialog& edit = Widget(e);
      EXPECT_EQ(Child<QLineEdit>(edit, kScaleNameField).text(), "C");
      EXPECT_EQ(Child<QLineEdit>(edit, kXScaleField).text(), "7");
      Child<QLineEdit>(edit, kScaleNameField).setText(Q("物镜 40倍"));
      Child<QLineEdit>(edit, kXScaleField).setText("0.1234567");
      Child<QLineEdit>(edit, kYScaleField).setText(" -2e-1 ");  // negative scales are taken as they are
      return Press(edit, kOkButton);
    });
    Child<QAbstractButton>(dialog, kEditScaleButton).click();
    EXPECT_EQ(Child<QComboBox>(dialog, kScaleNameField).itemText(2), Q("物镜 40倍"));
    // The fields show the typed values as parsed: 0.1234567 unchanged, and " -2e-1 " reformatted
    // as -0.2.
    ExpectShows(dialog, {2, 3, "0.1234567", "-0.2"});

    // A second edit, cancelled, must show the full-precision value and change nothing.
    ui.ExpectDialog("CScaleDLG", [](ModalDialog& e) {
      EXPECT_EQ(Child<QLineEdit>(Widget(e), kXScaleField).text(), "0.1234567");
      return kDialogCancel;
    });
    Child<QAbstractButton>(dialog, kEditScaleButton).click();
    return Press(dialog, kOkButton);
  });
  EXPECT_TRUE(RunScaleDialog(ui, nullptr, settings, file, session));
  // The session takes the exact parsed pair, not the six-decimal form written to the file.
  EXPECT_EQ(session.xScale, 0.1234567);
  EXPECT_EQ(session.yScale, -0.2);
  EXPECT_EQ(settings.scale.list[2].name, "物镜 40倍");
  // Confirming with C selected makes index 2 the default.
  EXPECT_EQ(settings.scale.defaultIndex, 2);

  const MeasureSettings stored = Reread();
  ASSERT_EQ(stored.scale.list.size(), 3u);
  EXPECT_EQ(stored.scale.list[2].name, "物镜 40倍");
  // With six decimals, 0.1234567 is stored as 0.123457.
  EXPECT_EQ(stored.scale.list[2].xScale, 0.123457);
  EXPECT_EQ(stored.scale.currentX, 0.123457);
  EXPECT_EQ(stored.scale.currentY, -0.2);
}

// A default index past the three entries shows no selection but still the window's pair, and Edit
// then opens nothing; confirming stores -1.
TEST_F(ScaleDialogTest, EditWithNothingSelectedOpensNothing) {
  settings.scale.defaultIndex = 7;  // outside the list, as a settings file may hold it
  ui.ExpectDialog("CScaleListDLG", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    ExpectShows(dialog, {-1, 3, "3", "4"});
    Child<QAbstractButton>(dialog, kEditScaleButton).click();  // no edit dialog expected
    return Press(dialog, kOkButton);
  });
  EXPECT_TRUE(RunScaleDialog(ui, nullptr, settings, file, session));
  EXPECT_EQ(settings.scale.defaultIndex, -1);
}

TEST_F(ScaleDialogTest, ANumberThatDoesNotParseKeepsTheEditDialogOpen) {
  // The edit dialog is built directly, without the list dialog.
  ScaleDialog edit(ui, NamedScale{1, 1, "A"});
  WhenShown([this](QDialog& dialog) {
    auto& x = Child<QLineEdit>(dialog, kXScaleField);
    auto& y = Child<QLineEdit>(dialog, kYScaleField);
    const struct {
      QLineEdit* field;
      const char* text;
    } refused[] = {{&x, "abc"}, {&x, ""}, {&x, "1,5"}, {&y, "0x10"}, {&y, "2 3"}, {&y, "nan"}};
    for (const auto& r : refused) {
      x.setText("2.5");
      y.setText("4");
      r.field->setText(r.text);
      // Registered before the click because the refusal message appears during the click.
      ui.ExpectMessage(kNumberRefusedMessage);
      Child<QAbstractButton>(dialog, kOkButton).click();
      EXPECT_TRUE(dialog.isVisible()) << r.text;
      // x and y are reset before each case, so only one field holds refused text at a time.
      EXPECT_EQ(r.field->selectedText(), r.text);  // the refused text is selected for retyping
    }
    x.setText("2.5");
    y.setText("0");  // zero is a scale like any other
    Child<QAbstractButton>(dialog, kOkButton).click();
  });
  // RunModal returns only after the final OK click made inside the callback, and the scale member
  // then holds the parsed pair.
  EXPECT_EQ(edit.RunModal(), kDialogOk);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(edit.scale.xScale, 2.5);
  EXPECT_EQ(edit.scale.yScale, 0);
}

// Replacing the settings file with a directory makes the write fail; the failure is reported with
// the path, yet the run returns true and entry A's pair (0.5, 0.6) is still applied.
TEST_F(ScaleDialogTest, AFailedWriteIsReportedAndTheRunStillCounts) {
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // cannot be replaced by a file
  ui.ExpectDialog("CScaleListDLG", [](ModalDialog& d) {
    Child<QComboBox>(Widget(d), kScaleNameField).setCurrentIndex(0);
    return Press(Widget(d), kOkButton);
  });
  // Registered before the run because this message comes from inside RunScaleDialog after the list
  // dialog closes.
  ui.ExpectMessage("无法将比例尺设置保存到文件“" + file.string() + "”。");
  EXPECT_TRUE(RunScaleDialog(ui, nullptr, settings, file, session));
  EXPECT_EQ(session.xScale, 0.5);
  EXPECT_EQ(settings.scale.currentY, 0.6);
}

}  // namespace
