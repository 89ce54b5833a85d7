#pragma once
// The options sheet ("选项") on Qt widgets: the cursor page and the drawing
// page over OptionPages. OK refuses a size that is not a whole number in
// range and stays open on that page; otherwise the entered values are in pages.
// Thread-bound: the GUI thread.

#include <QDialog>
#include <filesystem>
#include <vector>

#include "measure/measure_settings.h"
#include "measure/measurement_session.h"
#include "measure/option_pages.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kOptionPages = "optionPages";
inline constexpr const char* kCursorHideField = "cursorHide";
inline constexpr const char* kCursorSizeField = "cursorSize";
inline constexpr const char* kCursorColourButton = "cursorColour";
inline constexpr const char* kShowLabelsField = "showLabels";
inline constexpr const char* kLineWidthField = "lineWidth";
inline constexpr const char* kNodeSizeField = "nodeSize";
inline constexpr const char* kFontSizeField = "fontSize";
inline constexpr const char* kEntityColourButton = "entityColour";
inline constexpr const char* kNodeColourButton = "nodeColour";

class OptionsDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  OptionsDialog(UiServices& ui, const OptionPages& preset, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "COptionSheet"; }
  int RunModal() override;

  OptionPages pages;

 private:
  struct SizeField {
    QLineEdit* edit;
    std::uint32_t OptionPages::*value;
    int page;
  };
  struct ColourButton {
    QPushButton* button;
    ColourRef OptionPages::*value;
  };
  void AddSizeField(QFormLayout& form, int page, const QString& label, const char* name,
                    std::uint32_t OptionPages::*value);
  QPushButton* AddColourButton(QWidget* page, const QString& text, const char* name, ColourRef OptionPages::*value);
  void ShowColour(const ColourButton& b);
  void TryAccept();

  UiServices& ui_;
  QTabWidget* tabs_;
  QCheckBox* cursorHide_;
  QCheckBox* showLabels_;
  std::vector<SizeField> sizes_;
};

// The options command: reloads the options from the settings file into the
// shared settings, shows them, and on OK gives them to the session (for the
// entities entered next) and the shared settings and writes them to the
// settings file (a failed write is reported). Returns false on Cancel,
// which changes and writes nothing.
bool RunOptionsDialog(UiServices& ui, QWidget* parent, MeasureSettings& settings, const std::filesystem::path& file,
                      MeasurementSession& session);
