/*
 * Tests of the measurement results dock, using a sample measurement file loaded into a session.
 * The table is checked row by row against the session's CSV dump, with deleted entities left out.
 * Other tests cover keeping the selection and scroll position across refreshes, how kinds, values
 * and units are shown, copying to the clipboard, CSV export and its failure, translated text, and
 * a dock with no session. The fixture makes one QApplication for the process. It watches the table
 * model with QAbstractItemModelTester and routes the tester's warnings, through a message handler,
 * into test failures.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTranslator>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measure/circle_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_dump.h"
#include "measure/measurement_file.h"
#include "measure/ui/measurement_results_dock.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/support/temp_dir.h"

// The font configuration library keeps its caches for the life of the
// process; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The data directory comes from a compile definition and is joined to the relative path by string
// literal concatenation.
const char* const kSample = OCULARIS_TEST_DATA_DIR "/measure/sample.qmf";

using CsvRecord = std::vector<std::string>;

// Records of a CSV text (quoted fields allowed), header first.
std::vector<CsvRecord> ParseCsv(const std::string& text) {
  // Records start with one empty record, so the first field has somewhere to go; a newline inside
  // quotes stays part of the field.
  std::vector<CsvRecord> records(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote, so "x""y" gives x"y.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == '\n') {
      records.back().push_back(std::move(field));
      field.clear();
      if (c == '\n') records.emplace_back();
    } else {
      field += c;
    }
  }
  // After a final newline an empty record was opened; it is dropped, so "a,b\n" yields the single
  // record {a, b}.
  if (records.back().empty()) records.pop_back();
  return records;
}

// Complaints of the model tester fail the running test.
void FailOnModelTesterWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Only non-debug messages of the qt.modeltest category fail the test; every other message is
  // dropped while this handler is installed.
  if (context.category && std::string_view(context.category) == "qt.modeltest" && type != QtDebugMsg)
    ADD_FAILURE() << text.toStdString();
}

class ResultsDockTest : public ::testing::Test {
 protected:
  // argc and argv are static because QApplication keeps referring to them for its whole life, and
  // the application is made only once and never deleted.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_measure_results";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void SetUp() override {
    // The handler goes in before the tester is made, so even complaints raised during the tester's
    // first checks fail the test.
    previousHandler = qInstallMessageHandler(FailOnModelTesterWarnings);
    // Checks every change the model announces against what it then holds.
    tester =
        std::make_unique<QAbstractItemModelTester>(&Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    const auto loaded = LoadMeasurementFile(kSample, session);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    dock.ShowSession(&session);
  }
  void TearDown() override {
    // The tester goes first, so any complaint it raises while being destroyed still reaches the
    // failing handler; then the previous handler is restored.
    tester.reset();
    qInstallMessageHandler(previousHandler);
  }

  QTableView& Table() { return *dock.findChild<QTableView*>("resultsTable"); }
  QAbstractItemModel& Model() { return *Table().model(); }
  QPushButton& Button(const char* name) { return *dock.findChild<QPushButton*>(name); }
  std::string Cell(int row, int column) { return ToUtf8(Model().index(row, column).data().toString()); }
  void SelectRows(std::initializer_list<int> rows) {
    for (int row : rows)
      Table().selectionModel()->select(Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::vector<std::string> SelectedIds() {
    std::vector<std::string> ids;
    // Column 2 is the id, and the ids are sorted as strings so selection order does not matter;
    // this puts "152" before "2".
    for (const QModelIndex& index : Table().selectionModel()->selectedRows()) ids.push_back(Cell(index.row(), 2));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // The table shows the session's CSV rows that are not deleted, in order,
  // with the same index, id and label; kind, value and unit as people read
  // them.
  void ExpectRowsMatchCsv() {
    // CSV record i matches MeasurementRows entry i - 1, so both must list every entity, deleted
    // ones included. Column 3 is the deleted flag and column 11 is the label.
    const std::vector<CsvRecord> csv = ParseCsv(DumpMeasurementsCsv(session));
    const std::vector<MeasurementRow> rows = MeasurementRows(session);
    ASSERT_FALSE(csv.empty());
    ASSERT_EQ(csv[0][3], "deleted");
    ASSERT_EQ(csv.size(), rows.size() + 1);
    int row = 0;
    for (std::size_t i = 1; i < csv.size(); ++i) {
      const CsvRecord& r = csv[i];
      ASSERT_EQ(r.size(), 12u);
      // Deleted records are skipped without advancing row, so the table's rows close up over them.
      if (r[3] != "0") continue;
      SCOPED_TRACE("CSV record " + r[0]);
      ASSERT_LT(row, Model().rowCount());
      const ShownMeasurement shown = ShowMeasurement(rows[i - 1]);
      EXPECT_EQ(Cell(row, 0), r[0]);
      EXPECT_EQ(Cell(row, 1), shown.kind);
      EXPECT_EQ(Cell(row, 2), r[2]);
      EXPECT_EQ(Cell(row, 3), shown.value);
      EXPECT_EQ(Cell(row, 4), shown.unit);
      EXPECT_EQ(Cell(row, 5), r[11]);
      ++row;
    }
    // No extra rows may follow the last one checked.
    EXPECT_EQ(Model().rowCount(), row);
  }

  ScriptedUiServices ui;
  MeasurementSession session;
  // dock is declared after ui, so the services it is given already exist. tester is declared after
  // dock, so it is destroyed first.
  MeasurementResultsDock dock{ui};
  std::unique_ptr<QAbstractItemModelTester> tester;
  QtMessageHandler previousHandler = nullptr;
};

TEST_F(ResultsDockTest, ShowsTheCsvRowsOfTheWindowWithoutDeletedOnes) {
  EXPECT_EQ(dock.windowTitle().toStdString(), "测量结果");
  EXPECT_EQ(dock.objectName().toStdString(), "measurementResults");
  std::vector<std::string> headers;
  for (int c = 0; c < Model().columnCount(); ++c)
    headers.push_back(ToUtf8(Model().headerData(c, Qt::Horizontal).toString()));
  EXPECT_EQ(headers, (std::vector<std::string>{"序号", "类型", "编号", "数值", "单位", "标注"}));

  // The sample's last entity, a vertical line, is deleted.
  ASSERT_EQ(session.Entities().back()->deleted, 1);
  ExpectRowsMatchCsv();
  // The sample has six entities, and the sixth is deleted, which leaves five rows.
  EXPECT_EQ(Model().rowCount(), 5);
  EXPECT_EQ(Cell(4, 1), "角度测量");
  EXPECT_EQ(Cell(4, 4), "°");
  // The label column is read-only.
  EXPECT_FALSE(Model().flags(Model().index(0, 5)) & Qt::ItemIsEditable);
}

TEST_F(ResultsDockTest, EditsKeepTheSelectionOnTheRowsThatStay) {
  // Row 3 holds id 4.
  SelectRows({3});  // the circle, id 4
  ASSERT_EQ(SelectedIds(), std::vector<std::string>{"4"});

  // Deleting id 2 moves id 4 up to row 2; the selection must follow the measurement, not the row
  // number.
  ASSERT_TRUE(session.MarkDeletedById(2));
  dock.Refresh();
  ExpectRowsMatchCsv();
  EXPECT_EQ(Model().rowCount(), 4);
  EXPECT_EQ(SelectedIds(), std::vector<std::string>{"4"});

  session.Append(std::make_unique<HorizontalLine>(session.NextId(), 255, 1, cv::Point(0, 64)));
  dock.Refresh();
  ExpectRowsMatchCsv();
  EXPECT_EQ(Cell(4, 5), "Y=32 um");
  EXPECT_EQ(SelectedIds(), std::vector<std::string>{"4"});

  // Several edits between two refreshes.
  ASSERT_TRUE(session.MarkDeletedById(1));
  ASSERT_TRUE(session.MarkDeletedById(5));
  session.Append(std::make_unique<RadiusCircle>(session.NextId(), 255, 1, 8, cv::Point(5, 5)));
  session.Append(std::make_unique<HorizontalLine>(session.NextId(), 255, 1, cv::Point(0, 4)));
  dock.Refresh();
  ExpectRowsMatchCsv();
  EXPECT_EQ(Model().rowCount(), 5);
  EXPECT_EQ(SelectedIds(), std::vector<std::string>{"4"});

  // Other entities at the same places are other measurements.
  MeasurementSession::EntityList other;
  for (std::uint32_t id = 1; id <= 9; ++id)
    other.push_back(std::make_unique<VerticalLine>(id, 255, 1, cv::Point(id, 0)));
  session.ReplaceEntities(std::move(other));
  dock.Refresh();
  ExpectRowsMatchCsv();
  EXPECT_TRUE(SelectedIds().empty());

  // A new file in the same window: every row goes.
  session.Clear();
  dock.Refresh();
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_TRUE(SelectedIds().empty());
}

TEST_F(ResultsDockTest, ScaleChangeShowsNewValuesWhereTheUserWas) {
  // Enough rows to scroll.
  for (int i = 0; i < 200; ++i)
    session.Append(std::make_unique<HorizontalLine>(session.NextId(), 255, 1, cv::Point(0, i)));
  // Showing the dock at a small size lays the table out, so the scroll bar gets a range.
  dock.resize(300, 200);
  dock.show();
  dock.Refresh();
  QScrollBar& scroll = *Table().verticalScrollBar();
  ASSERT_GT(scroll.maximum(), 0);
  scroll.setValue(scroll.maximum() / 2);
  const int scrolled = scroll.value();
  // The visible rows start with five from the sample, holding ids 1 to 5. Appended lines start at
  // id 7, so row 150 is appended entry 145, which is id 152.
  SelectRows({1, 150});

  // A scale change alters the shown values and labels but not which entities exist, so the scroll
  // position and selection must stay.
  session.xScale = 3;
  session.yScale = 2;
  dock.Refresh();
  ExpectRowsMatchCsv();
  EXPECT_EQ(Cell(0, 3), "40");
  EXPECT_EQ(Cell(0, 5), "Y=40 um");
  EXPECT_EQ(Cell(3, 5), "R=75 um");
  EXPECT_EQ(scroll.value(), scrolled);
  EXPECT_EQ(SelectedIds(), (std::vector<std::string>{"152", "2"}));
}

// What a user reads: the menus' names, the label's precision, µm, µm², and
// angles in degrees, minutes and seconds; the CSV keeps its exact bytes.
TEST(ShowMeasurement, NamesValuesAndUnitsAsPeopleReadThem) {
  struct Case {
    const char* kind;
    double value;
    std::string_view unit;
    std::optional<double> area;
    ShownMeasurement shown;
  };
  // Values print with six significant digits (356.143541330248 gives 356.144, 1e7 gives 1e+07). An
  // area, when present, replaces the value and the unit becomes µm². A DMS value of 45.302 is
  // shown as 45°30′20″. Unknown kinds pass through unchanged.
  const Case cases[] = {
      {"CLine", 356.143541330248, "um", {}, {"直线", "356.144", "µm"}},
      {"CCircle2P", 12.5, "um", {}, {"两点圆", "12.5", "µm"}},
      {"CDIMHLine", 0.000123456789, "um", {}, {"垂直间距测量", "0.000123457", "µm"}},
      {"CDIMVLine", 1e7, "um", {}, {"水平间距测量", "1e+07", "µm"}},
      {"CPLine", 80, "um", 400.123456789, {"多段线", "400.123", "µm²"}},
      {"CPLine", 80, "um", {}, {"多段线", "80", "µm"}},
      {"CAngleDIM", 45.302, "DMS", {}, {"角度测量", "45°30′20″", "°"}},
      {"CAngleDIM", std::nan(""), "DMS", {}, {"角度测量", "nan", "°"}},
      {"CDIMLine", std::numeric_limits<double>::infinity(), "um", {}, {"直线间距测量", "inf", "µm"}},
      {"CSomethingNew", 3, "", {}, {"CSomethingNew", "3", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value));
    MeasurementRow row;
    row.kind = c.kind;
    row.value = c.value;
    row.unit = c.unit;
    row.area = c.area;
    const ShownMeasurement shown = ShowMeasurement(row);
    EXPECT_EQ(shown.kind, c.shown.kind);
    EXPECT_EQ(shown.value, c.shown.value);
    EXPECT_EQ(shown.unit, c.shown.unit);
  }
}

TEST_F(ResultsDockTest, CopyPutsTabSeparatedRowsOnTheClipboard) {
  const std::string header = "序号\t类型\t编号\t数值\t单位\t标注\n";
  struct Case {
    const char* name;
    std::vector<int> selected;
    std::string text;
  };
  const Case cases[] = {
      {"selected rows, in table order",
       {3, 1},
       header + "1\t直线\t2\t50\tµm\tLength=50 um\n3\t圆心半径\t4\t12.5\tµm\tR=12.5 um\n"},
      {"nothing selected: every row",
       {},
       header + "0\t水平线\t1\t10\tµm\tY=10 um\n1\t直线\t2\t50\tµm\tLength=50 um\n"
                "2\t多段线\t3\t400\tµm²\tArea=400 umXum; S=80 um\n3\t圆心半径\t4\t12.5\tµm\tR=12.5 um\n"
                "4\t角度测量\t5\t90°00′00″\t°\tAngle=90.0000 DMS\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from no selection.
    Table().clearSelection();
    // Rows are selected as 3 then 1, yet the copy lists them in table order.
    for (int row : c.selected) SelectRows({row});
    // The clipboard is cleared so text left from an earlier case cannot pass.
    QGuiApplication::clipboard()->clear();
    Button("copyButton").click();
    EXPECT_EQ(ToUtf8(QGuiApplication::clipboard()->text()), c.text) << c.name;
  }
}

TEST_F(ResultsDockTest, ExportWritesTheCliCsv) {
  TempDir dir;
  const auto path = dir / "结果.csv";
  // A file already at the path is overwritten with the whole export.
  WriteFileBytes(path, "an older export\n");
  ui.ExpectSaveFile(path.string());
  Button("exportButton").click();
  ASSERT_TRUE(ui.Done());
  ASSERT_EQ(ui.FileRequests().size(), 1u);
  // The filter is given in the pipe-separated form with a trailing double pipe.
  EXPECT_EQ(ui.FileRequests()[0].filter, "CSV 文件 (*.csv)|*.csv||");
  EXPECT_EQ(ui.FileRequests()[0].defaultExtension, "csv");

  // What `ocularis-cli qmf dump` prints for the file, deleted entity included.
  MeasurementSession fresh;
  ASSERT_TRUE(LoadMeasurementFile(kSample, fresh).ok);
  const std::string cli = DumpMeasurementsCsv(fresh);
  EXPECT_EQ(ReadFileBytes(path), cli);
  // Unlike the table, the export keeps the deleted vertical line, with index 5, id 6 and the
  // deleted flag 1.
  EXPECT_NE(cli.find("\n5,CVLine,6,1,"), std::string::npos);
  EXPECT_TRUE(ui.Messages().empty());

  // Cancel writes nothing.
  std::filesystem::remove(path);
  ui.ExpectSaveFile(std::nullopt);
  Button("exportButton").click();
  EXPECT_TRUE(ui.Done());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ResultsDockTest, FailedExportSaysSo) {
  TempDir dir;
  const auto folder = dir / "a folder.csv";
  std::filesystem::create_directory(folder);
  ui.ExpectSaveFile(folder.string()).ExpectMessage("");
  Button("exportButton").click();
  EXPECT_TRUE(ui.Done());
  ASSERT_EQ(ui.Messages().size(), 1u);
  // The message names the chosen path, and the folder is left in place and empty.
  EXPECT_TRUE(ui.Messages()[0].starts_with("无法导出测量结果到文件“" + folder.string() + "”")) << ui.Messages()[0];
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Every text marks its context, so a test sees what went through translation.
class MarkingTranslator : public QTranslator {
 public:
  // Returning false makes Qt consult this translator rather than skip it.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* text, const char*, int) const override {
    // Each result is the context in brackets followed by the source text, so a test can read off
    // which context was used.
    return QStringLiteral("[%1]").arg(QLatin1String(context)) + QString::fromUtf8(text);
  }
};

// This adapts Qt's translation to the function form that InstallTextTranslator takes.
std::string TranslateWithQt(const char* context, const char* text) {
  return ToUtf8(QCoreApplication::translate(context, text));
}

// The screen speaks the user's language; the export stays the CLI's CSV,
// byte for byte, whatever the language.
TEST_F(ResultsDockTest, ExportStaysTheCliCsvWhenTheScreenIsTranslated) {
  // The kind is read before any translator is installed, so the expected text is the untranslated
  // kind with the marker added.
  const std::string kind = Cell(0, 1);
  MarkingTranslator marking;
  ASSERT_TRUE(QCoreApplication::installTranslator(&marking));
  InstallTextTranslator(&TranslateWithQt);
  MeasurementResultsDock translated{ui};
  translated.ShowSession(&session);
  auto& model = *translated.findChild<QTableView*>("resultsTable")->model();
  EXPECT_EQ(ToUtf8(translated.windowTitle()), "[MeasurementResultsDock]测量结果");
  EXPECT_EQ(ToUtf8(model.headerData(1, Qt::Horizontal).toString()), "[MeasurementResults]类型");
  EXPECT_EQ(ToUtf8(model.index(0, 1).data().toString()), "[MeasurementResults]" + kind);

  TempDir dir;
  const auto path = dir / "results.csv";
  ui.ExpectSaveFile(path.string());
  translated.findChild<QPushButton*>("exportButton")->click();
  const auto folder = dir / "a folder.csv";
  std::filesystem::create_directory(folder);
  ui.ExpectSaveFile(folder.string()).ExpectMessage("");
  translated.findChild<QPushButton*>("exportButton")->click();
  // Both translators are removed before the assertions, so a failed ASSERT cannot leave them
  // installed for later tests.
  InstallTextTranslator(nullptr);
  QCoreApplication::removeTranslator(&marking);

  ASSERT_TRUE(ui.Done());
  ASSERT_EQ(ui.FileRequests().size(), 2u);
  EXPECT_EQ(ui.FileRequests()[0].filter, "[MeasurementResultsDock]CSV 文件 (*.csv)|*.csv||");
  // The suggested file name is not put through translation.
  EXPECT_EQ(ui.FileRequests()[0].initialName, "测量结果.csv");  // a file name, not a text
  MeasurementSession fresh;
  ASSERT_TRUE(LoadMeasurementFile(kSample, fresh).ok);
  EXPECT_EQ(ReadFileBytes(path), DumpMeasurementsCsv(fresh));
  // One pattern, the path and the reason put in whole.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "[MeasurementResultsDock]无法导出测量结果到文件“" + folder.string() + "”。\n[Reason]不是普通文件");
}

TEST_F(ResultsDockTest, NoMeasuringWindowEmptiesTheTable) {
  // With no session the table is empty and both buttons are disabled. A Refresh must keep it that
  // way, and showing the session again restores everything.
  dock.ShowSession(nullptr);
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_FALSE(Button("copyButton").isEnabled());
  EXPECT_FALSE(Button("exportButton").isEnabled());
  dock.Refresh();
  EXPECT_EQ(Model().rowCount(), 0);

  dock.ShowSession(&session);
  EXPECT_TRUE(Button("copyButton").isEnabled());
  EXPECT_TRUE(Button("exportButton").isEnabled());
  ExpectRowsMatchCsv();
}

}  // namespace
