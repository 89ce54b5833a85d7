/*
 * Shows the active window's measurements in a dock table, and copies or exports them. ShowSession
 * picks the session. Refresh reads the session's rows through MeasurementRows, drops deleted
 * entities and hands the rest to the model. The model turns each row into display text through
 * ShowMeasurement and merges new rows into the old ones, so the view keeps its selection. Copy
 * builds tab-separated text from the model's own display text, headers first. Export writes the
 * session's CSV dump to a chosen file, independent of the table's texts.
 */
#include "measure/ui/measurement_results_dock.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "measure/measurement_dump.h"
#include "measure/measurement_session.h"
#include "platform/atomic_file.h"
#include "platform/reasons.h"
#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"

namespace {

// The table's texts are shown in the user's language; the CSV export writes
// class names and numbers of its own and never sees them.
constexpr const char* kTextContext = "MeasurementResults";

// The kinds as the menus name them. The horizontal dimension line measures a
// vertical spacing (the menu's 垂直间距测量 makes it), and the other way round.
// An unknown class is shown by its name.
std::string KindName(std::string_view className) {
  // Matched by exact class name, so CLine, CDIMLine and CHLine are distinct entries. The texts are
  // only marked here and are translated on lookup.
  static constexpr std::pair<std::string_view, const char*> kNames[] = {
      {"CHLine", UI_TEXT("MeasurementResults", "水平线")},
      {"CVLine", UI_TEXT("MeasurementResults", "垂直线")},
      {"CLine", UI_TEXT("MeasurementResults", "直线")},
      {"CPLine", UI_TEXT("MeasurementResults", "多段线")},
      {"CCircleR", UI_TEXT("MeasurementResults", "圆心半径")},
      {"CCircle2P", UI_TEXT("MeasurementResults", "两点圆")},
      {"CCircle3P", UI_TEXT("MeasurementResults", "三点圆")},
      {"CCircleNP", UI_TEXT("MeasurementResults", "多点圆")},
      {"CDIMHLine", UI_TEXT("MeasurementResults", "垂直间距测量")},
      {"CDIMVLine", UI_TEXT("MeasurementResults", "水平间距测量")},
      {"CDIMLine", UI_TEXT("MeasurementResults", "直线间距测量")},
      {"CAngleDIM", UI_TEXT("MeasurementResults", "角度测量")},
  };
  // A linear search over the twelve entries; the first exact match wins.
  for (const auto& [name, shown] : kNames)
    if (name == className) return Translated(kTextContext, shown);
  return std::string(className);
}

// Formats one double. snprintf returns the length it wanted, so a longer result is cut to the
// buffer's 511 characters, and a negative return gives an empty string.
std::string Printed(const char* format, double value) {
  char text[512];  // "%f" of the largest double
  const int n = std::snprintf(text, sizeof text, format, value);
  return n < 0 ? std::string() : std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

// An angle label's D.MMSS ("45.3020") as 45°30′20″.
std::string DegreesMinutesSeconds(double value) {
  // Always four decimals, so 45.302 prints as 45.3020 and the minutes and seconds are the two
  // digit pairs after the point.
  const std::string text = Printed("%0.4f", value);
  const std::size_t point = text.find('.');
  // Infinity, NaN or any text without exactly four digits after the point is shown as printed. For
  // example, 45.3020 has its point at 2 and length 7, so it becomes 45°30′20″, and -1.5000 becomes
  // -1°50′00″.
  if (!std::isfinite(value) || point == std::string::npos || text.size() != point + 5) return text;
  return text.substr(0, point) + "°" + text.substr(point + 1, 2) + "′" + text.substr(point + 3, 2) + "″";
}

}  // namespace

// Value and unit are chosen by precedence: a DMS angle first, then a recorded area, then
// micrometres, otherwise the row's own unit as it stands. An area therefore wins over the length
// value even when the unit is um.
ShownMeasurement ShowMeasurement(const MeasurementRow& row) {
  ShownMeasurement shown;
  shown.kind = KindName(row.kind);
  if (row.unit == "DMS") {
    shown.value = DegreesMinutesSeconds(row.value);
    shown.unit = "°";
  } else if (row.area) {
    // A closed outline is measured by its area; its length stays in the label.
    shown.value = Printed("%g", *row.area);
    shown.unit = "µm²";
  } else if (row.unit == "um") {
    // %g keeps six significant digits, e.g. 1234.5678 shows as 1234.57.
    shown.value = Printed("%g", row.value);
    shown.unit = "µm";
  } else {
    shown.value = Printed("%g", row.value);
    shown.unit = std::string(row.unit);
  }
  return shown;
}

// The rows of the entities that are not deleted, as text.
class MeasurementResultsModel : public QAbstractTableModel {
 public:
  // The column order is also the header order and the order of the copied cells.
  enum Column { kIndex, kKind, kId, kValue, kUnit, kLabel, kColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // A flat table: only the invisible root has children.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }

  QVariant data(const QModelIndex& index, int role) const override {
    // An index past the current rows yields an empty variant instead of reading rows_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return Text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
      const bool number = index.column() == kIndex || index.column() == kId || index.column() == kValue;
      return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return Header(section);
  }

  // Static so CopyRows can build the header line without a model index; a column out of range
  // gives an empty string.
  static QString Header(int column) {
    static const char* const names[kColumnCount] = {
        UI_TEXT("MeasurementResults", "序号"), UI_TEXT("MeasurementResults", "类型"),
        UI_TEXT("MeasurementResults", "编号"), UI_TEXT("MeasurementResults", "数值"),
        UI_TEXT("MeasurementResults", "单位"), UI_TEXT("MeasurementResults", "标注")};
    return column >= 0 && column < kColumnCount ? QCoreApplication::translate(kTextContext, names[column]) : QString();
  }

  // Recomputes ShowMeasurement for each kind, value and unit cell. CopyRows uses this same text,
  // so copied cells match what is shown.
  QString Text(int row, int column) const {
    const MeasurementRow& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
      case kIndex:
        return QString::number(r.index);
      case kKind:
        return ToQString(ShowMeasurement(r).kind);
      case kId:
        return QString::number(r.id);
      case kValue:
        return ToQString(ShowMeasurement(r).value);
      case kUnit:
        return ToQString(ShowMeasurement(r).unit);
      case kLabel:
        return ToQString(r.label);
      default:
        return {};
    }
  }

  // Takes the new rows as removals, insertions and changes rather than a
  // reset, so the view keeps its selection and scroll position.
  void SetRows(std::vector<MeasurementRow> next) {
    // A row is the same measurement when its list position, class and id
    // are; both lists are ordered by position.
    const auto same = [](const MeasurementRow& a, const MeasurementRow& b) {
      // Value, unit and label are left out of the match, so a changed measurement of the same
      // entity is updated in place instead of being removed and inserted.
      return a.index == b.index && a.id == b.id && a.kind == b.kind;
    };
    // kept[i] marks the old rows found again in next. j only moves forward, which holds because
    // both lists rise in index. For example, old indexes 1, 2, 4 against new 1, 3, 4 keep old rows
    // 0 and 2 and drop row 1.
    std::vector<bool> kept(rows_.size());
    for (std::size_t i = 0, j = 0; i < rows_.size(); ++i) {
      while (j < next.size() && next[j].index < rows_[i].index) ++j;
      kept[i] = j < next.size() && same(rows_[i], next[j]);
    }
    // Removes runs of unkept rows from the back, one notification per run, so positions before a
    // run stay valid. For example, kept 1,0,0,1,0 removes row 4 and then rows 1 to 2.
    for (std::size_t end = rows_.size(); end > 0;) {
      if (kept[end - 1]) {
        --end;
        continue;
      }
      std::size_t begin = end - 1;
      while (begin > 0 && !kept[begin - 1]) --begin;
      beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end) - 1);
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(begin), rows_.begin() + static_cast<std::ptrdiff_t>(end));
      endRemoveRows();
      end = begin;
    }
    // What is left is a subsequence of the new rows.
    int firstChanged = -1, lastChanged = -1;
    for (std::size_t j = 0; j < next.size();) {
      // Same entity with different contents: replaced in place, and the changed span grows to
      // cover it.
      if (j < rows_.size() && same(rows_[j], next[j])) {
        if (!(rows_[j] == next[j])) {
          rows_[j] = std::move(next[j]);
          if (firstChanged < 0) firstChanged = static_cast<int>(j);
          lastChanged = static_cast<int>(j);
        }
        ++j;
        continue;
      }
      // rows_[j] does not match next[j], so next rows from j up to the first one matching rows_[j]
      // are inserted, or up to the end once rows_ is used up. For example, rows A,C against next
      // A,B,C inserts B at 1.
      std::size_t end = j + 1;
      while (end < next.size() && !(j < rows_.size() && same(rows_[j], next[end]))) ++end;
      beginInsertRows({}, static_cast<int>(j), static_cast<int>(end) - 1);
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(j),
                   std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(j)),
                   std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
      endInsertRows();
      j = end;
    }
    // One notice covers the first to the last changed row, including any unchanged rows between
    // them.
    if (firstChanged >= 0) emit dataChanged(index(firstChanged, 0), index(lastChanged, kColumnCount - 1));
  }

 private:
  // Mirrors the view's rows exactly, since every change to it is wrapped in the model's begin and
  // end notifications.
  std::vector<MeasurementRow> rows_;
};

namespace {

// For example, a label "a<tab>b" is pasted as the single cell "a b".
QString TsvCell(QString text) {
  // A cell never spans two cells or two lines.
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

}  // namespace

// Builds a read-only table with whole-row, multi-row selection plus the copy and export buttons.
// It ends with ShowSession(nullptr), so both buttons start disabled and the table starts empty.
MeasurementResultsDock::MeasurementResultsDock(UiServices& ui, QWidget* parent)
    : QDockWidget(tr("测量结果"), parent), ui_(ui) {
  setObjectName(QStringLiteral("measurementResults"));
  auto* body = new QWidget(this);
  model_ = new MeasurementResultsModel(this);
  table_ = new QTableView(body);
  table_->setObjectName(QStringLiteral("resultsTable"));
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  copyButton_ = new QPushButton(tr("复制"), body);
  copyButton_->setObjectName(QStringLiteral("copyButton"));
  exportButton_ = new QPushButton(tr("导出CSV..."), body);
  exportButton_->setObjectName(QStringLiteral("exportButton"));
  connect(copyButton_, &QPushButton::clicked, this, &MeasurementResultsDock::CopyRows);
  connect(exportButton_, &QPushButton::clicked, this, &MeasurementResultsDock::ExportCsv);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(copyButton_);
  buttons->addWidget(exportButton_);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(table_);
  layout->addLayout(buttons);
  setWidget(body);
  ShowSession(nullptr);
}

void MeasurementResultsDock::ShowSession(MeasurementSession* session) {
  // Without this clear, rows of two sessions with equal index, id and class would count as the
  // same measurement and keep their selection.
  if (session != session_) {
    session_ = session;
    // Another window's rows: nothing of the old selection applies.
    model_->SetRows({});
  }
  copyButton_->setEnabled(session_ != nullptr);
  exportButton_->setEnabled(session_ != nullptr);
  // Runs even when the session is unchanged, so calling ShowSession again rereads the rows.
  Refresh();
}

void MeasurementResultsDock::Refresh() {
  if (!session_) {
    model_->SetRows({});
    return;
  }
  std::vector<MeasurementRow> rows = MeasurementRows(*session_);
  // Dropping deleted entities can leave gaps in the index column, which SetRows accepts because it
  // needs only rising indexes.
  std::erase_if(rows, [](const MeasurementRow& r) { return r.deleted != 0; });
  model_->SetRows(std::move(rows));
}

void MeasurementResultsDock::CopyRows() {
  if (!session_) return;
  std::vector<int> rows;
  // The selected rows are not guaranteed to come in table order, hence the sort that follows.
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  // With nothing selected, every row is copied.
  if (rows.empty())
    for (int row = 0; row < model_->rowCount(); ++row) rows.push_back(row);
  QStringList lines;
  QStringList cells;
  for (int column = 0; column < MeasurementResultsModel::kColumnCount; ++column)
    cells << MeasurementResultsModel::Header(column);
  lines << cells.join(QLatin1Char('\t'));
  for (int row : rows) {
    cells.clear();
    for (int column = 0; column < MeasurementResultsModel::kColumnCount; ++column)
      cells << TsvCell(model_->Text(row, column));
    lines << cells.join(QLatin1Char('\t'));
  }
  // Each line ends in a line break, e.g. a header and two rows give three lines.
  QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Writes the session's own CSV dump rather than the table's text, so the file does not depend on
// the user's language.
void MeasurementResultsDock::ExportCsv() {
  if (!session_) return;
  FileChooserRequest request;
  request.title = UiTr("MeasurementResultsDock", "导出CSV");
  request.filter = UiTr("MeasurementResultsDock", "CSV 文件 (*.csv)|*.csv||");
  request.defaultExtension = "csv";
  request.initialName = "测量结果.csv";  // a file name: the same in every language
  const std::optional<std::string> path = ui_.ChooseSaveFile(request);
  // The window may have gone while the chooser was open.
  if (!path || !session_) return;
  std::string error;
  // On failure the path and the reason, as ReasonForUser words it, are shown in an error message;
  // nothing else changes.
  if (!WriteFileAtomically(*path, DumpMeasurementsCsv(*session_), &error))
    ui_.Message(
        FormatText(UiTr("MeasurementResultsDock", "无法导出测量结果到文件“%1”。\n%2"), {*path, ReasonForUser(error)}),
        MessageButtons::Ok, MessageIcon::Error);
}
