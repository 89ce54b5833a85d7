/*
 * Edits a private copy of the scale list. Select, Add, Edit and RemoveSelected keep selection_ at
 * -1 or at a valid index, and they update the shown pair through Show. Only Confirm writes the
 * copy, the selection and the shown pair back into the application state and the caller's pair.
 */
#include "measure/scale_list_model.h"

ScaleListModel::ScaleListModel(const ScaleState& app, double managerX, double managerY)
    : entries_(app.list), shownX_(managerX), shownY_(managerY) {
  // An out-of-range default, e.g. 5 with three entries, selects nothing and leaves the manager's
  // pair shown.
  selection_ = Inside(app.defaultIndex) ? app.defaultIndex : -1;
}

// Does no bounds check of its own; every caller first checks the index with Inside or takes it
// from the list's size.
void ScaleListModel::Show(int index) {
  shownX_ = entries_[static_cast<std::size_t>(index)].xScale;
  shownY_ = entries_[static_cast<std::size_t>(index)].yScale;
}

void ScaleListModel::Select(int index) {
  selection_ = Inside(index) ? index : -1;
  if (Inside(index)) Show(index);
}

NamedScale ScaleListModel::AddPreset() {
  NamedScale preset;
  preset.name = "X10倍显微物镜头";
  preset.xScale = 20.0;
  preset.yScale = 20.0;
  return preset;
}

void ScaleListModel::Add(const NamedScale& entry) {
  entries_.push_back(entry);
  selection_ = static_cast<int>(entries_.size()) - 1;
  Show(selection_);
}

std::optional<NamedScale> ScaleListModel::EditPreset() const {
  if (!Inside(selection_)) return std::nullopt;
  return entries_[static_cast<std::size_t>(selection_)];
}

void ScaleListModel::Edit(const NamedScale& entry) {
  if (!Inside(selection_)) return;
  entries_[static_cast<std::size_t>(selection_)] = entry;
  Show(selection_);
}

void ScaleListModel::RemoveSelected() {
  if (!Inside(selection_)) return;
  const int removed = selection_;
  entries_.erase(entries_.begin() + removed);
  // Removing entry 2 selects entry 1; removing entry 0 selects the new first entry when one is
  // left.
  if (removed > 0) {
    selection_ = removed - 1;
    Show(selection_);
  } else if (!entries_.empty()) {
    selection_ = 0;
    Show(0);
  } else {
    selection_ = -1;
    shownX_ = 0;
    shownY_ = 0;
  }
}

void ScaleListModel::Confirm(ScaleState& app, double& managerX, double& managerY) const {
  managerX = shownX_;
  managerY = shownY_;
  app.currentX = shownX_;
  app.currentY = shownY_;
  app.defaultIndex = selection_;
  app.list = entries_;
}
