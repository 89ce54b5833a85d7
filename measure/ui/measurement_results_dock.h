#pragma once
// The "测量结果" dock: the measurements of the active measuring window as a
// table, copied as tab-separated text (as shown) or exported as the CLI's CSV.
// Thread-bound: used on the user-interface thread only.

#include <QDockWidget>
#include <string>

#include "platform/ui_services.h"

class MeasurementSession;
class QPushButton;
class QTableView;
class MeasurementResultsModel;
struct MeasurementRow;

// A row as people read it: the kind as the menus and buttons name it, the
// value to the precision of the label drawn on the picture, the unit in its
// proper signs ("µm", "µm²", an angle in degrees, minutes and seconds). The
// CSV export keeps the exact class names and values.
struct ShownMeasurement {
  std::string kind, value, unit;
};
ShownMeasurement ShowMeasurement(const MeasurementRow& row);

class MeasurementResultsDock : public QDockWidget {
  Q_OBJECT

 public:
  explicit MeasurementResultsDock(UiServices& ui, QWidget* parent = nullptr);

  // The session whose measurements are shown; nullptr when the active window
  // measures nothing (empty table, buttons disabled). The dock never owns
  // it: the caller shows nullptr before a session goes.
  void ShowSession(MeasurementSession* session);
  MeasurementSession* Session() const { return session_; }

 public slots:
  // Re-reads the rows after entities were added, edited or deleted or the
  // scale changed. Rows of unchanged measurements stay, so the selection
  // and the scroll position do too.
  void Refresh();

 private:
  void CopyRows();
  void ExportCsv();

  UiServices& ui_;
  MeasurementSession* session_ = nullptr;
  MeasurementResultsModel* model_;
  QTableView* table_;
  QPushButton* copyButton_;
  QPushButton* exportButton_;
};
