/*
 * Drives CMainManager with scripted mouse moves, clicks and commands and checks the entities it
 * builds, its selection, its command states and its id allocation. Feed replays a list of Steps in
 * order and At fetches the i-th entity as the expected class. An entity being entered follows
 * later moves until a click fixes it, so where a point lands depends on the last move before a
 * click as much as on the click itself.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "measure/main_manager.h"

namespace {

struct Step {
  enum Kind { kMove, kClick, kCommand } kind;
  int x = 0, y = 0;  // or the command in x
};
Step Move(int x, int y) { return {Step::kMove, x, y}; }
Step Click(int x, int y) { return {Step::kClick, x, y}; }
Step Command(int id) { return {Step::kCommand, id, 0}; }

// Commands go through EXPECT_TRUE, so any command the manager does not handle fails the test at
// that step.
void Feed(CMainManager& m, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    if (s.kind == Step::kMove) {
      m.OnMouse(kMouseMove, s.x, s.y);
    } else if (s.kind == Step::kClick) {
      m.OnMouse(kMouseClick, s.x, s.y);
    } else {
      EXPECT_TRUE(m.OnCommand(s.x));
    }
  }
}

// Fails the test when entity i is not of class T.
template <class T>
T& At(CMainManager& m, std::size_t i) {
  auto* e = dynamic_cast<T*>(m.Entities().at(i).get());
  EXPECT_NE(e, nullptr);
  return *e;
}

TEST(ManagerStateMachine, HorizontalLinesFollowTheMouse) {
  CMainManager m;
  // With the horizontal tool a move alone creates a line at the mouse's y, and the second move
  // shifts that same line to 60.
  Feed(m, {Command(measure_cmd::kHLine), Move(10, 50), Move(12, 60)});
  ASSERT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(At<CHLine>(m, 0).y, 60);
  // The click fixes the line at 60, and the next move starts another one at 70.
  Feed(m, {Click(12, 60), Move(3, 70)});
  ASSERT_EQ(m.Entities().size(), 2u);
  EXPECT_EQ(At<CHLine>(m, 1).y, 70);
  // Another tool destroys the line that was following the mouse.
  Feed(m, {Command(measure_cmd::kVLine)});
  ASSERT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(At<CHLine>(m, 0).y, 60);
  // The vertical line is placed at the click's x, and the click completes it, leaving no current
  // entity.
  Feed(m, {Move(33, 1), Click(33, 1)});
  EXPECT_EQ(At<CVLine>(m, 1).x, 33);
  EXPECT_EQ(m.Current(), nullptr);
}

TEST(ManagerStateMachine, TwoClickKinds) {
  struct Case {
    int tool;
    const char* kind;
  };
  const Case cases[] = {{measure_cmd::kLine, "CLine"},
                        {measure_cmd::kDimHLine, "CDIMHLine"},
                        {measure_cmd::kDimVLine, "CDIMVLine"},
                        {measure_cmd::kDimLine, "CDIMLine"}};
  for (const Case& c : cases) {
    CMainManager m;
    // The first move comes before any click and places nothing; the first click sets the start,
    // and the last move before the second click sets the end.
    Feed(m, {Command(c.tool), Move(1, 1), Click(10, 20), Move(40, 60), Click(45, 65), Move(90, 90)});
    ASSERT_EQ(m.Entities().size(), 1u) << c.kind;
    auto& line = At<CLine>(m, 0);
    EXPECT_EQ(line.ClassName(), c.kind);
    // The second click completes without moving the end.
    EXPECT_EQ(cv::Point(line.x1, line.y1), cv::Point(10, 20)) << c.kind;
    EXPECT_EQ(cv::Point(line.x2, line.y2), cv::Point(40, 60)) << c.kind;
    EXPECT_EQ(m.Current(), nullptr);
    EXPECT_EQ(m.clickCount, 0);
  }
}

TEST(ManagerStateMachine, Circles) {
  CMainManager m;
  // One click starts a radius circle with radius 10; the move to (103, 104) is 3 by 4 from the
  // centre, giving 5, and the click at (0, 0) completes it without changing the radius.
  Feed(m, {Command(measure_cmd::kCircleR), Click(100, 100)});
  EXPECT_EQ(At<CCircleR>(m, 0).radius, 10);
  Feed(m, {Move(103, 104), Click(0, 0)});
  EXPECT_EQ(At<CCircleR>(m, 0).radius, 5);

  // The two-point circle takes its diameter from the first click and the last move, (0, 0) to (7,
  // 0), so centre (3, 0) and radius 3; the click at (50, 50) only completes it.
  Feed(m, {Command(measure_cmd::kCircle2P), Click(0, 0), Move(7, 0), Click(50, 50)});
  EXPECT_EQ(At<CCircle2P>(m, 1).centre, cv::Point(3, 0));
  EXPECT_EQ(At<CCircle2P>(m, 1).radius, 3);

  // Three points: completes on the third click with the circle through the
  // first two clicks and the last mouse position.
  Feed(m, {Command(measure_cmd::kCircle3P), Click(3, 7), Move(11, 2), Click(11, 2), Move(5, 13), Click(90, 90)});
  auto& three = At<CCircle3P>(m, 2);
  EXPECT_EQ(three.centre, cv::Point(9, 8));
  EXPECT_EQ(three.radius, 6);
  EXPECT_EQ(m.Current(), nullptr);

  // Collinear third point: the circle keeps its previous shape.
  Feed(m, {Click(0, 0), Move(10, 0), Click(10, 0), Move(20, 0)});
  EXPECT_EQ(At<CCircle3P>(m, 3).centre, cv::Point(5, 0));
  EXPECT_EQ(At<CCircle3P>(m, 3).radius, 5);
}

TEST(ManagerStateMachine, ManyPointCircle) {
  CMainManager m;
  // One point fixes no circle, so the radius stays 0; after three clicks the fit through (150,
  // 100), (100, 150) and (50, 100) is centre (100, 100), radius 50.
  Feed(m, {Command(measure_cmd::kCircleNP), Click(150, 100), Move(0, 0)});
  EXPECT_EQ(At<CCircleNP>(m, 0).radius, 0);
  Feed(m, {Click(100, 150), Click(50, 100), Move(0, 0)});
  EXPECT_EQ(At<CCircleNP>(m, 0).centre, cv::Point(100, 100));
  EXPECT_EQ(At<CCircleNP>(m, 0).radius, 50);
  EXPECT_EQ(m.clickCount, 3);
  // Undoing a point drops the last one and lowers clickCount to match.
  Feed(m, {Command(measure_cmd::kUndoPoint)});
  EXPECT_EQ(At<CCircleNP>(m, 0).points.size(), 2u);
  EXPECT_EQ(m.clickCount, 2);
  Feed(m, {Click(100, 50), Command(measure_cmd::kFinish)});
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(At<CCircleNP>(m, 0).points.size(), 3u);
}

TEST(ManagerStateMachine, PolyLine) {
  CMainManager m;
  // Each vertex takes the last move before its click, (10, 1) rather than (10, 0), and Finish
  // drops the vertex that was following the mouse at (30, 30).
  Feed(m, {Command(measure_cmd::kPLine), Click(0, 0), Move(10, 1), Click(10, 0), Move(20, 11), Click(20, 10),
           Move(30, 30), Command(measure_cmd::kFinish)});
  auto& poly = At<CPLine>(m, 0);
  EXPECT_EQ(poly.vertices, (std::vector<cv::Point>{{0, 0}, {10, 1}, {20, 11}}));
  EXPECT_EQ(poly.closed, 0);
  EXPECT_EQ(m.Current(), nullptr);

  // Undo removes the fixed (5, 5), while the following vertex stays and moves on to (8, 9),
  // leaving one counted click.
  Feed(m, {Click(0, 0), Move(5, 5), Click(5, 5), Move(6, 6), Command(measure_cmd::kUndoPoint), Move(8, 9)});
  auto& second = At<CPLine>(m, 1);
  EXPECT_EQ(second.vertices, (std::vector<cv::Point>{{0, 0}, {8, 9}}));
  EXPECT_EQ(m.clickCount, 1);
  // Close keeps the three fixed vertices, drops the one following at (1, 1) and marks the line
  // closed.
  Feed(m, {Click(8, 9), Move(0, 9), Click(0, 9), Move(1, 1), Command(measure_cmd::kClose)});
  EXPECT_EQ(second.vertices, (std::vector<cv::Point>{{0, 0}, {8, 9}, {0, 9}}));
  EXPECT_EQ(second.closed, 1);
}

TEST(ManagerStateMachine, AngleTakesSixClicks) {
  CMainManager m;
  Feed(m, {Command(measure_cmd::kAngle), Click(0, 0), Move(100, 1), Click(100, 0), Move(0, 5)});
  auto& angle = At<CAngleDIM>(m, 0);
  EXPECT_EQ(angle.points[2], cv::Point(0, 5));
  EXPECT_EQ(angle.points[3], cv::Point(0, 5));  // P4 moves with P3
  // After five clicks the angle is still being entered and only the sixth point follows the mouse;
  // the sixth click fixes it at the last move, (7, 8), not at (99, 99).
  Feed(m, {Click(0, 0), Move(0, 100), Click(0, 100), Move(50, 50), Click(50, 50), Move(7, 8)});
  EXPECT_EQ(m.Current(), &angle);
  EXPECT_EQ(angle.points[5], cv::Point(7, 8));
  Feed(m, {Click(99, 99)});
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(angle.points, (std::array<cv::Point, 6>{{{0, 0}, {100, 0}, {0, 0}, {0, 100}, {50, 50}, {7, 8}}}));
}

TEST(ManagerStateMachine, CancelRemovesOnlyTheUnfinishedEntity) {
  CMainManager m;
  // Two clicks complete one line and the third click starts another; Cancel removes that one,
  // while the tool stays active for the next two clicks.
  Feed(m, {Command(measure_cmd::kLine), Click(0, 0), Click(5, 5), Click(10, 10), Move(20, 20),
           Command(measure_cmd::kCancel)});
  EXPECT_EQ(m.Entities().size(), 1u);
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(m.clickCount, 0);
  Feed(m, {Click(1, 1), Click(2, 2)});
  EXPECT_EQ(m.Entities().size(), 2u);
}

TEST(ManagerSelection, FirstUndeletedHitWinsAndToolsClearIt) {
  CMainManager m;
  Feed(m, {Command(measure_cmd::kLine)});
  // Three lines lie on row 50 on top of one another, so a click at (50, 50) hits all of them.
  for (int i = 0; i < 3; ++i) Feed(m, {Click(0, 50), Move(100, 50), Click(100, 50)});
  Feed(m, {Command(measure_cmd::kSelect), Click(50, 50)});
  ASSERT_EQ(m.Entities().size(), 3u);
  // The hit search takes the first entity in list order.
  EXPECT_EQ(m.Selected(), m.Entities()[0].get());
  EXPECT_EQ(m.Entities()[0]->selected, 1);

  Feed(m, {Command(measure_cmd::kDeleteSelected)});
  // Deleting only flags the entity: it stays in the list, and the next selection click skips it
  // and finds the second line.
  EXPECT_EQ(m.Entities()[0]->deleted, 1);
  EXPECT_EQ(m.Selected(), nullptr);
  Feed(m, {Click(50, 50)});
  EXPECT_EQ(m.Selected(), m.Entities()[1].get());
  EXPECT_TRUE(m.HitAny({50, 50}));

  Feed(m, {Command(measure_cmd::kSelect)});  // keeps the selection
  EXPECT_EQ(m.Selected(), m.Entities()[1].get());
  Feed(m, {Click(500, 500)});
  EXPECT_EQ(m.Selected(), nullptr);
  Feed(m, {Click(50, 50), Command(measure_cmd::kCircleR)});
  // Picking a drawing tool clears both the selection and the entity's selected flag, and switches
  // toolMode.
  EXPECT_EQ(m.Selected(), nullptr);
  EXPECT_EQ(m.Entities()[1]->selected, 0);
  EXPECT_EQ(m.toolMode, kModeCircleR);

  // Ids were handed out from 1, so 2 and 3 are the other two lines; with all three deleted nothing
  // is hit, and an unknown id returns false.
  m.MarkDeletedById(2);
  m.MarkDeletedById(3);
  EXPECT_FALSE(m.HitAny({50, 50}));
  EXPECT_FALSE(m.MarkDeletedById(77));
}

TEST(ManagerCommands, WidthLabelAndCheckMarks) {
  CMainManager m;
  EXPECT_TRUE(m.QueryCommand(measure_cmd::kSelect).checked);
  Feed(m, {Command(measure_cmd::kLine), Click(0, 0), Move(9, 9)});
  EXPECT_TRUE(m.QueryCommand(measure_cmd::kLine).checked);
  EXPECT_FALSE(m.QueryCommand(measure_cmd::kSelect).checked);
  EXPECT_TRUE(m.QueryCommand(measure_cmd::kCurrentLabel).checked);
  // Width commands are consecutive ids from kCurrentWidth1, so adding 2 gives width 3, and the
  // label command toggles showLabel to 0.
  Feed(m, {Command(measure_cmd::kCurrentWidth1 + 2), Command(measure_cmd::kCurrentLabel)});
  EXPECT_EQ(m.Current()->lineWidth, 3);
  EXPECT_EQ(m.Current()->showLabel, 0);
  EXPECT_FALSE(m.QueryCommand(measure_cmd::kCurrentLabel).checked);
  m.Current()->showLabel = 5;  // anything but 1 toggles to 1
  Feed(m, {Command(measure_cmd::kCurrentLabel), Click(9, 9)});
  EXPECT_EQ(m.Entities()[0]->showLabel, 1);
  // Commands on an absent entity do nothing.
  Feed(m, {Command(measure_cmd::kSelectedWidth4), Command(measure_cmd::kSelectedLabel),
           Command(measure_cmd::kCurrentWidth4), Command(measure_cmd::kDeleteSelected)});
  // The click completed the line, leaving no current or selected entity, so the width stays 3.
  EXPECT_EQ(m.Entities()[0]->lineWidth, 3);
  EXPECT_FALSE(m.OnCommand(32846));  // the scale dialog is the window's
  EXPECT_FALSE(m.QueryCommand(12345).handled);
}

TEST(ManagerCommands, ColourBookkeeping) {
  CMainManager m;
  // A new entity's colourRef comes from the default colour with the channel order reversed,
  // matching MakeColourRef(51, 34, 17).
  m.defaultEntityColour = cv::Scalar(17, 34, 51, 0);
  Feed(m, {Command(measure_cmd::kLine), Click(0, 0), Move(90, 90), Click(90, 90), Command(measure_cmd::kSelect),
           Click(45, 45)});
  ASSERT_NE(m.Selected(), nullptr);
  CEntityBase& e = *m.Selected();
  EXPECT_EQ(e.colourRef, MakeColourRef(51, 34, 17));
  // drawColour is changed directly, so the value offered below must come from it and not from the
  // stored colourRef.
  e.drawColour = cv::Scalar(1, 2, 3, 4);

  ColourRef offered = 0;
  // The callback receives the current colour and returns the chosen one; an empty optional means
  // nothing was chosen.
  EXPECT_TRUE(m.OnCommand(measure_cmd::kSelectedColour, [&](ColourRef initial) {
    offered = initial;
    return std::optional<ColourRef>(MakeColourRef(200, 100, 50));
  }));
  EXPECT_EQ(offered, 0x04010203u);  // the fourth channel in the top byte
  EXPECT_EQ(e.colourRef, 0x04010203u);
  EXPECT_EQ(e.drawColour, cv::Scalar(50, 100, 200, 0));

  m.OnCommand(measure_cmd::kSelectedColour, [](ColourRef) { return std::optional<ColourRef>(); });
  EXPECT_EQ(e.colourRef, MakeColourRef(200, 100, 50));  // colour before the change
  EXPECT_EQ(e.drawColour, cv::Scalar(50, 100, 200, 0));
}

TEST(Manager, NextIdAndDrawAllScale) {
  CMainManager m;
  // An empty manager hands out 1; otherwise the next id is one past the largest, 6 after ids 5 and
  // 2.
  EXPECT_EQ(m.NextId(), 1u);
  m.Append(std::make_unique<CHLine>(5, 255, 1, cv::Point(0, 10)));
  m.Append(std::make_unique<CHLine>(2, 255, 1, cv::Point(0, 20)));
  EXPECT_EQ(m.NextId(), 6u);
  m.Append(std::make_unique<CHLine>(UINT32_MAX, 255, 1, cv::Point(0, 20)));
  EXPECT_EQ(m.NextId(), 1u);  // never wraps onto an id in use
  m.Append(std::make_unique<CHLine>(1, 255, 1, cv::Point(0, 20)));
  // Once UINT32_MAX is in use the next id is the lowest free one: 1, then 3 after 1 is taken,
  // since 2 is in use.
  EXPECT_EQ(m.NextId(), 3u);

  m.xScale = 3;
  m.yScale = 0.5;
  Picture picture(64, 48, true);
  // DrawAll gives each entity the manager's scales before drawing, so the line at y 10 reads 10 ×
  // 0.5 = 5.
  m.DrawAll(picture);
  EXPECT_EQ(m.Entities()[0]->labelText, "Y=5 um");
  EXPECT_EQ(m.Entities()[0]->xScale, 3);
  m.Clear();
  EXPECT_TRUE(m.Entities().empty());
}

}  // namespace

namespace {
// The mode is a plain field; setting it directly while an entity is being
// entered must not treat that entity as another kind.
TEST(ManagerStateMachine, ModeSetDirectlyUnderAnEntityOfAnotherKind) {
  // For each mode an entity of another kind is started, an angle normally and a horizontal line
  // when the mode is the angle's, and toolMode is then overwritten directly.
  for (int mode : {kModeHLine, kModeVLine, kModeLine, kModePLine, kModeCircleR, kModeCircle2P, kModeCircle3P,
                   kModeCircleNP, kModeDimLine, kModeAngle}) {
    CMainManager m;
    m.OnCommand(mode == kModeAngle ? measure_cmd::kHLine : measure_cmd::kAngle);
    m.OnMouse(kMouseClick, 5, 5);
    m.OnMouse(kMouseMove, 6, 6);
    ASSERT_NE(m.Current(), nullptr);
    m.toolMode = mode;
    // Seven move-and-click pairs cover the longest entry, the six-click angle; afterwards the list
    // must not be empty.
    for (int i = 0; i < 7; ++i) {
      m.OnMouse(kMouseMove, 10 + i, 20);
      m.OnMouse(kMouseClick, 10 + i, 20);
    }
    EXPECT_FALSE(m.Entities().empty()) << mode;
  }
}
}  // namespace
