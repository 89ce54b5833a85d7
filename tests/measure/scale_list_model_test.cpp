/*
 * Tests ScaleListModel, which edits its own copy of a ScaleState list together with a shown x/y
 * pair. The list, selection and pair are written back only when Confirm is called. The tests trace
 * the starting selection, adding a preset, selecting and editing entries, and how the selection
 * moves as entries are removed.
 */
#include "measure/scale_list_model.h"

#include <gtest/gtest.h>

namespace {

ScaleState TwoScales() {
  ScaleState s;
  s.list = {{0.5, 0.6, "A"}, {2.0, 3.0, "B"}};
  s.defaultIndex = 1;
  s.currentX = 7;
  s.currentY = 8;
  return s;
}

TEST(ScaleListModel, OkAtOnceKeepsTheWindowPair) {
  ScaleState app = TwoScales();
  // The shown pair starts as the window's 9.5 and 9.25, not entry 1's 2.0 and 3.0, so confirming
  // at once hands that pair back unchanged.
  ScaleListModel model(app, 9.5, 9.25);
  EXPECT_EQ(model.Selection(), 1);
  EXPECT_EQ(model.ShownX(), 9.5);
  double mx = 0, my = 0;
  model.Confirm(app, mx, my);
  EXPECT_EQ(mx, 9.5);
  EXPECT_EQ(my, 9.25);
  EXPECT_EQ(app.currentX, 9.5);
  EXPECT_EQ(app.defaultIndex, 1);
  EXPECT_EQ(app.list.size(), 2u);
}

TEST(ScaleListModel, AddEditSelect) {
  ScaleState app = TwoScales();
  {
    ScaleListModel model(app, 1, 1);
    const NamedScale preset = ScaleListModel::AddPreset();
    EXPECT_EQ(preset.name, "X10倍显微物镜头");
    EXPECT_EQ(preset.xScale, 20.0);
    // Add appends after the two entries and selects the new one, index 2, showing its values.
    model.Add(preset);
    EXPECT_EQ(model.Selection(), 2);
    EXPECT_EQ(model.ShownY(), 20.0);
    // Dropped without Confirm: Cancel leaves the application list alone.
  }
  EXPECT_EQ(app.list.size(), 2u);

  ScaleListModel model(app, 1, 1);
  model.Select(0);
  EXPECT_EQ(model.ShownX(), 0.5);
  model.Select(5);  // outside: nothing shown changes
  EXPECT_EQ(model.ShownX(), 0.5);
  // After the out-of-range Select there is nothing to edit; selecting 1 makes EditPreset return
  // entry B.
  EXPECT_FALSE(model.EditPreset());
  model.Select(1);
  ASSERT_TRUE(model.EditPreset());
  EXPECT_EQ(model.EditPreset()->name, "B");
  // Edit replaces the selected entry in place, keeps index 1 selected and shows the new x of 4.
  model.Edit({4, 5, "B2"});
  EXPECT_EQ(model.Entries()[1].name, "B2");
  EXPECT_EQ(model.Selection(), 1);
  EXPECT_EQ(model.ShownX(), 4);
}

TEST(ScaleListModel, DeleteRules) {
  ScaleState app;
  app.list = {{1, 1, "A"}, {2, 2, "B"}, {3, 3, "C"}};
  app.defaultIndex = 2;
  ScaleListModel model(app, 0, 0);
  model.RemoveSelected();  // index 2 → the one before it
  EXPECT_EQ(model.Selection(), 1);
  EXPECT_EQ(model.ShownX(), 2);
  model.Select(0);
  model.RemoveSelected();  // index 0 → stays 0, now the next entry
  EXPECT_EQ(model.Selection(), 0);
  EXPECT_EQ(model.Entries()[0].name, "B");
  EXPECT_EQ(model.ShownX(), 2);
  model.RemoveSelected();  // the only entry
  EXPECT_TRUE(model.Entries().empty());
  // With no entries left, the shown pair drops to zero.
  EXPECT_EQ(model.ShownX(), 0);
  EXPECT_EQ(model.ShownY(), 0);
  model.RemoveSelected();  // nothing selected: nothing happens
  double mx = 5, my = 5;
  model.Confirm(app, mx, my);
  // Confirm writes back the empty list, -1 for no selection and the zero pair, replacing the
  // caller's 5.
  EXPECT_EQ(app.defaultIndex, -1);
  EXPECT_TRUE(app.list.empty());
  EXPECT_EQ(mx, 0);
}

}  // namespace
