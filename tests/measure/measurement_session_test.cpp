/*
 * Tests for MeasurementSession as a state machine driven by mouse events and command verbs. Each
 * test builds a list of Steps and feeds them in order. It then inspects the entity list, the
 * entity being entered (Current), the selection and the click count. The tests cover how each tool
 * starts, updates and completes its entity, and how tool switches and Cancel drop an unfinished
 * entry. They also cover selection and deletion, per-entity commands, colour changes, id
 * allocation and label drawing.
 */
#include "measure/measurement_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <opencv2/core.hpp>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"

namespace {

// A mouse event or a verb, as a window's commands call them.
using Step = std::function<void(MeasurementSession&)>;
// Moves update the entity being entered, or create one for tools that follow the mouse; clicks
// place points or complete the entity.
Step Move(int x, int y) {
  return [=](MeasurementSession& m) { m.OnMouse(kMouseMove, x, y); };
}
Step Click(int x, int y) {
  return [=](MeasurementSession& m) { m.OnMouse(kMouseClick, x, y); };
}
Step Tool(MeasureTool tool) {
  return [=](MeasurementSession& m) { m.SelectTool(tool); };
}
// Wraps a no-argument member function so verbs such as Finish and Cancel fit in the same step
// list.
Step Do(void (MeasurementSession::*verb)()) {
  return [=](MeasurementSession& m) { (m.*verb)(); };
}
// The verbs on the entity being entered or on the selected one.
Step EntryWidth(int w) {
  return [=](MeasurementSession& m) { m.SetWidth(m.Current(), w); };
}
Step SelectedWidth(int w) {
  return [=](MeasurementSession& m) { m.SetWidth(m.Selected(), w); };
}
const Step kEntryLabel = [](MeasurementSession& m) { m.ToggleLabel(m.Current()); };
const Step kSelectedLabel = [](MeasurementSession& m) { m.ToggleLabel(m.Selected()); };

// Runs the steps in list order on one session, so state carries from each step to the next.
void Feed(MeasurementSession& m, std::initializer_list<Step> steps) {
  for (const Step& s : steps) s(m);
}

template <class T>
T& At(MeasurementSession& m, std::size_t i) {
  // at() throws on an index past the end; a wrong type gives a null pointer and a test failure.
  auto* e = dynamic_cast<T*>(m.Entities().at(i).get());
  EXPECT_NE(e, nullptr);
  return *e;
}

TEST(ManagerStateMachine, HorizontalLinesFollowTheMouse) {
  MeasurementSession m;
  // With the tool chosen, the first move creates a line at the mouse's y and later moves shift it.
  Feed(m, {Tool(MeasureTool::HorizontalLine), Move(10, 50), Move(12, 60)});
  ASSERT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(At<HorizontalLine>(m, 0).y, 60);
  // The click fixes the line at y 60, and the next move starts a new one.
  Feed(m, {Click(12, 60), Move(3, 70)});
  ASSERT_EQ(m.Entities().size(), 2u);
  EXPECT_EQ(At<HorizontalLine>(m, 1).y, 70);
  // Another tool destroys the line that was following the mouse.
  Feed(m, {Tool(MeasureTool::VerticalLine)});
  ASSERT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(At<HorizontalLine>(m, 0).y, 60);
  Feed(m, {Move(33, 1), Click(33, 1)});
  EXPECT_EQ(At<VerticalLine>(m, 1).x, 33);
  EXPECT_EQ(m.Current(), nullptr);
}

TEST(ManagerStateMachine, TwoClickKinds) {
  struct Case {
    MeasureTool tool;
    const char* kind;
  };
  const Case cases[] = {{MeasureTool::Line, "CLine"},
                        {MeasureTool::VerticalSpacing, "CDIMHLine"},
                        {MeasureTool::HorizontalSpacing, "CDIMVLine"},
                        {MeasureTool::LineDistance, "CDIMLine"}};
  for (const Case& c : cases) {
    MeasurementSession m;
    // The move before the first click leaves nothing lasting. The move after the second click
    // starts no new entity, so only one exists.
    Feed(m, {Tool(c.tool), Move(1, 1), Click(10, 20), Move(40, 60), Click(45, 65), Move(90, 90)});
    ASSERT_EQ(m.Entities().size(), 1u) << c.kind;
    auto& line = At<LineSegment>(m, 0);
    EXPECT_EQ(line.ClassName(), c.kind);
    // The second click completes without moving the end.
    EXPECT_EQ(cv::Point(line.x1, line.y1), cv::Point(10, 20)) << c.kind;
    EXPECT_EQ(cv::Point(line.x2, line.y2), cv::Point(40, 60)) << c.kind;
    EXPECT_EQ(m.Current(), nullptr);
    EXPECT_EQ(m.ClickCount(), 0);
  }
}

TEST(ManagerStateMachine, Circles) {
  MeasurementSession m;
  Feed(m, {Tool(MeasureTool::CircleCentreRadius), Click(100, 100)});
  // A single click gives a centre-and-radius circle a starting radius of 10.
  EXPECT_EQ(At<RadiusCircle>(m, 0).radius, 10);
  Feed(m, {Move(103, 104), Click(0, 0)});
  // The move to (103, 104) is 3 across and 4 down from the centre, so the radius becomes 5. The
  // completing click at (0, 0) does not change it.
  EXPECT_EQ(At<RadiusCircle>(m, 0).radius, 5);

  Feed(m, {Tool(MeasureTool::CircleTwoPoints), Click(0, 0), Move(7, 0), Click(50, 50)});
  // Between (0, 0) and (7, 0), the centre's x and the radius are both 7 / 2, kept as the integer
  // 3.
  EXPECT_EQ(At<DiameterCircle>(m, 1).centre, cv::Point(3, 0));
  EXPECT_EQ(At<DiameterCircle>(m, 1).radius, 3);

  // Three points: completes on the third click with the circle through the
  // first two clicks and the last mouse position.
  Feed(m, {Tool(MeasureTool::CircleThreePoints), Click(3, 7), Move(11, 2), Click(11, 2), Move(5, 13), Click(90, 90)});
  auto& three = At<ThreePointCircle>(m, 2);
  EXPECT_EQ(three.centre, cv::Point(9, 8));
  EXPECT_EQ(three.radius, 6);
  EXPECT_EQ(m.Current(), nullptr);

  // Collinear third point: the circle keeps its previous shape.
  Feed(m, {Click(0, 0), Move(10, 0), Click(10, 0), Move(20, 0)});
  EXPECT_EQ(At<ThreePointCircle>(m, 3).centre, cv::Point(5, 0));
  EXPECT_EQ(At<ThreePointCircle>(m, 3).radius, 5);
}

TEST(ManagerStateMachine, ManyPointCircle) {
  MeasurementSession m;
  // One point gives radius 0, and the move adds no point, since points come only from clicks.
  Feed(m, {Tool(MeasureTool::CircleManyPoints), Click(150, 100), Move(0, 0)});
  EXPECT_EQ(At<FittedCircle>(m, 0).radius, 0);
  // The three clicks all lie 50 from (100, 100), so the fit is exact.
  Feed(m, {Click(100, 150), Click(50, 100), Move(0, 0)});
  EXPECT_EQ(At<FittedCircle>(m, 0).centre, cv::Point(100, 100));
  EXPECT_EQ(At<FittedCircle>(m, 0).radius, 50);
  EXPECT_EQ(m.ClickCount(), 3);
  // UndoPoint drops the last point and lowers the click count with it.
  Feed(m, {Do(&MeasurementSession::UndoPoint)});
  EXPECT_EQ(At<FittedCircle>(m, 0).points.size(), 2u);
  EXPECT_EQ(m.ClickCount(), 2);
  // Finish completes the circle with the points it has, now three.
  Feed(m, {Click(100, 50), Do(&MeasurementSession::Finish)});
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(At<FittedCircle>(m, 0).points.size(), 3u);
}

TEST(ManagerStateMachine, PolyLine) {
  MeasurementSession m;
  Feed(m, {Tool(MeasureTool::Polyline), Click(0, 0), Move(10, 1), Click(10, 0), Move(20, 11), Click(20, 10),
           Move(30, 30), Do(&MeasurementSession::Finish)});
  auto& poly = At<Polyline>(m, 0);
  // Each click keeps the vertex where the last move put it, so (10, 1) and (20, 11) stay. Finish
  // drops the trailing vertex that followed the mouse to (30, 30).
  EXPECT_EQ(poly.vertices, (std::vector<cv::Point>{{0, 0}, {10, 1}, {20, 11}}));
  EXPECT_EQ(poly.closed, 0);
  EXPECT_EQ(m.Current(), nullptr);

  // UndoPoint after the move removes the clicked (5, 5) vertex, and the next move carries the
  // floating vertex to (8, 9).
  Feed(m, {Click(0, 0), Move(5, 5), Click(5, 5), Move(6, 6), Do(&MeasurementSession::UndoPoint), Move(8, 9)});
  auto& second = At<Polyline>(m, 1);
  EXPECT_EQ(second.vertices, (std::vector<cv::Point>{{0, 0}, {8, 9}}));
  EXPECT_EQ(m.ClickCount(), 1);
  // Close drops the vertex following the mouse, as Finish does, and marks the poly line closed.
  Feed(m, {Click(8, 9), Move(0, 9), Click(0, 9), Move(1, 1), Do(&MeasurementSession::Close)});
  EXPECT_EQ(second.vertices, (std::vector<cv::Point>{{0, 0}, {8, 9}, {0, 9}}));
  EXPECT_EQ(second.closed, 1);
}

TEST(ManagerStateMachine, AngleTakesSixClicks) {
  MeasurementSession m;
  Feed(m, {Tool(MeasureTool::Angle), Click(0, 0), Move(100, 1), Click(100, 0), Move(0, 5)});
  auto& angle = At<Angle>(m, 0);
  // The third point follows the mouse until it is clicked.
  EXPECT_EQ(angle.points[2], cv::Point(0, 5));
  EXPECT_EQ(angle.points[3], cv::Point(0, 5));  // P4 moves with P3
  Feed(m, {Click(0, 0), Move(0, 100), Click(0, 100), Move(50, 50), Click(50, 50), Move(7, 8)});
  // After five clicks the angle is still being entered, and its sixth point follows the mouse.
  EXPECT_EQ(m.Current(), &angle);
  EXPECT_EQ(angle.points[5], cv::Point(7, 8));
  // The sixth click completes the angle with the point where the last move left it, not at (99,
  // 99).
  Feed(m, {Click(99, 99)});
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(angle.points, (std::array<cv::Point, 6>{{{0, 0}, {100, 0}, {0, 0}, {0, 100}, {50, 50}, {7, 8}}}));
}

TEST(ManagerStateMachine, CancelRemovesOnlyTheUnfinishedEntity) {
  MeasurementSession m;
  // Clicks at (0, 0) and (5, 5) complete one line, the click at (10, 10) starts a second, and
  // Cancel discards only that second one.
  Feed(m, {Tool(MeasureTool::Line), Click(0, 0), Click(5, 5), Click(10, 10), Move(20, 20),
           Do(&MeasurementSession::Cancel)});
  EXPECT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(m.ClickCount(), 0);
  // The tool stays active, so two more clicks make a new line.
  Feed(m, {Click(1, 1), Click(2, 2)});
  EXPECT_EQ(m.Entities().size(), 2u);
}

// An entity appended while another is being entered goes before it: Cancel
// still removes the unfinished one, never the appended one.
TEST(ManagerStateMachine, AppendDuringAnEntryKeepsTheEntryLast) {
  MeasurementSession m;
  Feed(m, {Tool(MeasureTool::Line), Click(0, 0), Move(9, 9)});
  const Entity* entry = m.Current();
  ASSERT_NE(entry, nullptr);
  m.Append(std::make_unique<HorizontalLine>(7, 255, 1, cv::Point(0, 4)));
  ASSERT_EQ(m.Entities().size(), 2u);
  EXPECT_EQ(m.Entities().back().get(), entry);
  Feed(m, {Do(&MeasurementSession::Cancel)});
  ASSERT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(m.Entities()[0]->ClassName(), "CHLine");
}

TEST(ManagerSelection, FirstUndeletedHitWinsAndToolsClearIt) {
  MeasurementSession m;
  Feed(m, {Tool(MeasureTool::Line)});
  // Three identical lines along y 50 from x 0 to 100, with ids 1 to 3.
  for (int i = 0; i < 3; ++i) Feed(m, {Click(0, 50), Move(100, 50), Click(100, 50)});
  Feed(m, {Tool(MeasureTool::Select), Click(50, 50)});
  ASSERT_EQ(m.Entities().size(), 3u);
  // The first entity hit in list order wins, and its selected flag is set.
  EXPECT_EQ(m.Selected(), m.Entities()[0].get());
  EXPECT_EQ(m.Entities()[0]->selected, 1);

  Feed(m, {Do(&MeasurementSession::DeleteSelected)});
  // Deleting only flags the entity: it stays in the list, and the selection is cleared.
  EXPECT_EQ(m.Entities()[0]->deleted, 1);
  EXPECT_EQ(m.Selected(), nullptr);
  Feed(m, {Click(50, 50)});
  // The deleted first line is skipped, so the same click now selects the second.
  EXPECT_EQ(m.Selected(), m.Entities()[1].get());
  EXPECT_TRUE(m.HitAny({50, 50}));

  Feed(m, {Tool(MeasureTool::Select)});  // keeps the selection
  EXPECT_EQ(m.Selected(), m.Entities()[1].get());
  // A click on empty space clears the selection.
  Feed(m, {Click(500, 500)});
  EXPECT_EQ(m.Selected(), nullptr);
  // Choosing a drawing tool clears both the selection and the entity's flag.
  Feed(m, {Click(50, 50), Tool(MeasureTool::CircleCentreRadius)});
  EXPECT_EQ(m.Selected(), nullptr);
  EXPECT_EQ(m.Entities()[1]->selected, 0);
  EXPECT_EQ(m.ActiveTool(), MeasureTool::CircleCentreRadius);

  m.MarkDeletedById(2);
  m.MarkDeletedById(3);
  // With all three lines deleted nothing is hit, and an unknown id below reports false.
  EXPECT_FALSE(m.HitAny({50, 50}));
  EXPECT_FALSE(m.MarkDeletedById(77));
}

TEST(ManagerCommands, WidthLabelAndTicks) {
  MeasurementSession m;
  EXPECT_EQ(m.ActiveTool(), MeasureTool::Select);
  Feed(m, {Tool(MeasureTool::Line), Click(0, 0), Move(9, 9)});
  EXPECT_EQ(m.ActiveTool(), MeasureTool::Line);
  // New entities show their label.
  EXPECT_TRUE(MeasurementSession::LabelShown(m.Current()));
  Feed(m, {EntryWidth(3), kEntryLabel});
  EXPECT_EQ(m.Current()->lineWidth, 3);
  EXPECT_EQ(m.Current()->showLabel, 0);
  EXPECT_FALSE(MeasurementSession::LabelShown(m.Current()));
  m.Current()->showLabel = 5;  // anything but 1 toggles to 1
  Feed(m, {kEntryLabel, Click(9, 9)});
  EXPECT_EQ(m.Entities()[0]->showLabel, 1);
  // Verbs on an absent entity do nothing.
  EXPECT_FALSE(MeasurementSession::LabelShown(m.Selected()));
  // Nothing is selected and no entry is in progress, so none of these verbs has an entity to act
  // on.
  Feed(m, {SelectedWidth(4), kSelectedLabel, EntryWidth(4), Do(&MeasurementSession::DeleteSelected),
           Do(&MeasurementSession::Finish), Do(&MeasurementSession::Close), Do(&MeasurementSession::UndoPoint)});
  EXPECT_EQ(m.Entities()[0]->lineWidth, 3);
  EXPECT_EQ(m.Entities()[0]->deleted, 0);
}

TEST(ManagerCommands, ColourBookkeeping) {
  MeasurementSession m;
  DrawingDefaults defaults;
  defaults.entityColour = cv::Scalar(17, 34, 51, 0);
  defaults.penWidth = 2;
  m.SetDefaults(defaults);
  Feed(m,
       {Tool(MeasureTool::Line), Click(0, 0), Move(90, 90), Click(90, 90), Tool(MeasureTool::Select), Click(45, 45)});
  ASSERT_NE(m.Selected(), nullptr);
  Entity& e = *m.Selected();
  // The new line takes its colour and pen width from the defaults. MakeColourRef lists red first,
  // so channel 2 (51) is its first argument.
  EXPECT_EQ(e.colourRef, MakeColourRef(51, 34, 17));  // new entities take the defaults
  EXPECT_EQ(e.lineWidth, 2);
  e.drawColour = cv::Scalar(1, 2, 3, 4);

  ColourRef offered = 0;
  // ChangeColour offers a colour to the dialog callback and gets back either a choice or nothing.
  m.ChangeColour(m.Selected(), [&](ColourRef initial) {
    offered = initial;
    return std::optional<ColourRef>(MakeColourRef(200, 100, 50));
  });
  EXPECT_EQ(offered, 0x04010203u);  // the fourth channel in the top byte
  EXPECT_EQ(e.colourRef, 0x04010203u);
  // The chosen colour goes into drawColour in blue, green, red order. colourRef keeps the colour
  // offered, the one before the change.
  EXPECT_EQ(e.drawColour, cv::Scalar(50, 100, 200, 0));

  // A dialog that returns nothing leaves drawColour alone but still sets colourRef to the colour
  // offered, which is the previous choice.
  m.ChangeColour(m.Selected(), [](ColourRef) { return std::optional<ColourRef>(); });
  EXPECT_EQ(e.colourRef, MakeColourRef(200, 100, 50));  // colour before the change
  EXPECT_EQ(e.drawColour, cv::Scalar(50, 100, 200, 0));
}

TEST(Session, NextIdAndDrawAllScale) {
  MeasurementSession m;
  EXPECT_EQ(m.NextId(), 1u);
  m.Append(std::make_unique<HorizontalLine>(5, 255, 1, cv::Point(0, 10)));
  m.Append(std::make_unique<HorizontalLine>(2, 255, 1, cv::Point(0, 20)));
  // The next id is one past the largest in use, here 5 + 1.
  EXPECT_EQ(m.NextId(), 6u);
  m.Append(std::make_unique<HorizontalLine>(UINT32_MAX, 255, 1, cv::Point(0, 20)));
  EXPECT_EQ(m.NextId(), 1u);  // never wraps onto an id in use
  m.Append(std::make_unique<HorizontalLine>(1, 255, 1, cv::Point(0, 20)));
  // With ids 1, 2, 5 and the maximum in use, the next id is 3, the smallest one not taken.
  EXPECT_EQ(m.NextId(), 3u);

  m.xScale = 3;
  m.yScale = 0.5;
  Picture picture(64, 48, true);
  m.DrawAll(picture);
  // DrawAll refreshes each label and copies the session scale into the entity: y 10 at 0.5 um per
  // pixel reads 5.
  EXPECT_EQ(m.Entities()[0]->labelText, "Y=5 um");
  EXPECT_EQ(m.Entities()[0]->xScale, 3);
  m.Clear();
  EXPECT_TRUE(m.Entities().empty());
}

}  // namespace

namespace {
// Switching tools while an entity of any kind is being entered leaves no
// entity under entry that the new tool would take for one of its own kind.
TEST(ManagerStateMachine, ToolSwitchUnderAnEntityOfAnotherKind) {
  using enum MeasureTool;
  // Every drawing tool; Select is not among them.
  const MeasureTool tools[] = {HorizontalLine,    VerticalLine,       Line,
                               Polyline,          CircleCentreRadius, CircleTwoPoints,
                               CircleThreePoints, CircleManyPoints,   VerticalSpacing,
                               HorizontalSpacing, LineDistance,       Angle};
  for (MeasureTool before : tools) {
    for (MeasureTool after : tools) {
      MeasurementSession m;
      // Two clicks with moves complete some kinds and leave others still being entered.
      Feed(m, {Tool(before), Click(5, 5), Move(6, 6), Click(7, 7), Move(8, 8)});
      ASSERT_FALSE(m.Entities().empty());
      // These are the entities finished before the switch, and the switch must keep exactly these.
      const std::size_t completed = m.Entities().size() - (m.Current() ? 1 : 0);
      Feed(m, {Tool(after)});
      EXPECT_EQ(m.Current(), nullptr);
      EXPECT_EQ(m.ClickCount(), 0);
      ASSERT_EQ(m.Entities().size(), completed);
      // Seven moves and clicks must give the new tool at least one entity of its own, finished or
      // in progress.
      for (int i = 0; i < 7; ++i) Feed(m, {Move(10 + i, 20), Click(10 + i, 20)});
      EXPECT_GT(m.Entities().size(), completed) << static_cast<int>(before) << " then " << static_cast<int>(after);
    }
  }
}
}  // namespace
