#pragma once
// The scale list dialog's rules without its widgets: the dialog works on
// copies of the application's scale records, shows the window's own pair
// until an entry is picked, and on OK hands the pair, the selection and the
// list back in one step. Cancel is simply dropping the model.

#include <optional>
#include <vector>

#include "measure/named_scale.h"
#include "platform/ui_text.h"

// The application-wide scale state.
struct ScaleState {
  std::vector<NamedScale> list;
  int defaultIndex = -1;  // entry selected when the dialog was last confirmed
  double currentX = 1.0;
  double currentY = 1.0;
};

// Asked by the scale list dialog, which translates it under its own name.
inline constexpr const char* kDeleteScaleQuestion = UI_TEXT("ScaleListDialog", "是否要删除该比例尺设置项？");

class ScaleListModel {
 public:
  // Copies the list; shows the session's pair; selects the default index
  // when it lies in the list.
  ScaleListModel(const ScaleState& app, double managerX, double managerY);

  const std::vector<NamedScale>& Entries() const { return entries_; }
  int Selection() const { return selection_; }
  double ShownX() const { return shownX_; }
  double ShownY() const { return shownY_; }

  // Drop-down selection change: shows the entry's pair when it exists.
  void Select(int index);
  // Preset of the edit dialog for "添加".
  static NamedScale AddPreset();
  // After the edit dialog's OK on "添加": appended, selected and shown.
  void Add(const NamedScale& entry);
  // Preset for "编辑": the selected entry, nothing when none is selected.
  std::optional<NamedScale> EditPreset() const;
  // After the edit dialog's OK on "编辑": stored into the selected entry.
  void Edit(const NamedScale& entry);
  // After "Yes" to the delete question: removes the selected entry and
  // selects its neighbour; shows 0 and 0 once the list is empty.
  void RemoveSelected();

  // OK: the session's pair and the application's current pair become the
  // shown pair, the default index the selection, the list the dialog's list.
  // The caller then writes the settings.
  void Confirm(ScaleState& app, double& managerX, double& managerY) const;

 private:
  bool Inside(int index) const { return index >= 0 && index < static_cast<int>(entries_.size()); }
  void Show(int index);

  std::vector<NamedScale> entries_;
  int selection_ = -1;
  double shownX_ = 0, shownY_ = 0;
};
