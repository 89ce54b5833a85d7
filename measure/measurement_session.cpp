/*
 * Implements the measuring session: an owned entity list, a tool, a click counter and three
 * remembered points that drive the entity being entered. OnMouse passes each event to the current
 * tool's handler. The handler creates the entity through Create on the first click, reshapes it as
 * the pointer moves and ends it with Complete. Cancel, Finish, Close and UndoPoint act on that
 * same entity from the commands. The entity being entered is kept as the list's last element,
 * which CancelCurrent relies on to remove it. current_ and selected_ point into the list, so
 * operations that drop entities reset them.
 */
#include "measure/measurement_session.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <opencv2/core.hpp>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/geometry.h"
#include "measure/line_entities.h"

// Scans for the largest id; an empty list gives 0 + 1 = 1.
std::uint32_t MeasurementSession::NextId() const {
  std::uint32_t largest = 0;
  for (const auto& e : entities_) largest = std::max(largest, e->id);
  if (largest != UINT32_MAX) return largest + 1;
  // Only a file can hold the largest id; pick the smallest free one rather
  // than wrap onto an id in use.
  std::vector<std::uint32_t> ids;
  ids.reserve(entities_.size());
  for (const auto& e : entities_) ids.push_back(e->id);
  std::sort(ids.begin(), ids.end());
  // Walks the sorted ids for the first gap from 1: ids 1, 2, 4 and UINT32_MAX give 3. A duplicate
  // id just repeats a value already passed.
  std::uint32_t candidate = 1;
  for (std::uint32_t id : ids) {
    if (id > candidate) break;
    if (id == candidate) ++candidate;
  }
  return candidate;
}

// Only the first entity with the id is marked. It stays in the list, so list positions and file
// records keep their order.
bool MeasurementSession::MarkDeletedById(std::uint32_t id) {
  for (auto& e : entities_)
    if (e->id == id) {
      e->deleted = 1;
      return true;
    }
  return false;
}

// Deleted entities are skipped, as in SelectAt.
bool MeasurementSession::HitAny(cv::Point p) const {
  return std::any_of(entities_.begin(), entities_.end(),
                     [p](const auto& e) { return e->deleted == 0 && e->HitTest(p); });
}

void MeasurementSession::Clear() {
  entities_.clear();
  current_ = nullptr;
  selected_ = nullptr;
  clickCount_ = 0;
}

// The order is fixed: the entering entity's creation menu, then the selection's edit menu. With
// neither, the result is empty.
std::vector<int> MeasurementSession::ContextMenus() const {
  std::vector<int> menus;
  if (current_) menus.push_back(current_->CreateMenu());
  if (selected_) menus.push_back(selected_->EditMenu());
  return menus;
}

void MeasurementSession::Append(std::unique_ptr<Entity> entity) {
  // Inserting before the last element keeps the entering entity last, which CancelCurrent's
  // pop_back depends on.
  const auto at = current_ ? std::prev(entities_.end()) : entities_.end();
  entities_.insert(at, std::move(entity));
}

MeasurementSession::EntityList MeasurementSession::TakeEntities() {
  // Clear runs after the move so that current_ and selected_, which pointed into the handed-over
  // list, are reset.
  EntityList taken = std::move(entities_);
  Clear();
  return taken;
}

void MeasurementSession::ReplaceEntities(EntityList entities) {
  Clear();
  entities_ = std::move(entities);
}

template <class T, class... Args>
T* MeasurementSession::Create(Args&&... args) {
  // Each new entity gets the next id, the default colour and pen width. It is appended last and
  // becomes current.
  auto entity = std::make_unique<T>(NextId(), ColourRefFromScalar(defaults_.entityColour), defaults_.penWidth,
                                    std::forward<Args>(args)...);
  T* raw = entity.get();
  entities_.push_back(std::move(entity));
  current_ = raw;
  return raw;
}

void MeasurementSession::ClearSelection() {
  if (selected_) selected_->selected = 0;
  selected_ = nullptr;
}

void MeasurementSession::SelectAt(cv::Point p) {
  // The old selection is cleared first, so a miss leaves nothing selected. Otherwise the first
  // non-deleted hit in list order wins.
  ClearSelection();
  for (auto& e : entities_)
    if (e->deleted == 0 && e->HitTest(p)) {
      selected_ = e.get();
      selected_->selected = 1;
      return;
    }
}

// One handler per tool.
void MeasurementSession::OnMouse(int event, int x, int y) {
  using Handler = void (MeasurementSession::*)(bool click, cv::Point m);
  using enum MeasureTool;
  static constexpr struct {
    MeasureTool tool;
    Handler handler;
  } kHandlers[] = {
      {HorizontalLine, &MeasurementSession::MouseAxisLine},
      {VerticalLine, &MeasurementSession::MouseAxisLine},
      {Line, &MeasurementSession::MouseTwoPoints},
      {VerticalSpacing, &MeasurementSession::MouseTwoPoints},
      {HorizontalSpacing, &MeasurementSession::MouseTwoPoints},
      {LineDistance, &MeasurementSession::MouseTwoPoints},
      {CircleCentreRadius, &MeasurementSession::MouseTwoPoints},
      {CircleTwoPoints, &MeasurementSession::MouseTwoPoints},
      {Polyline, &MeasurementSession::MousePolyLine},
      {CircleThreePoints, &MeasurementSession::MouseCircle3P},
      {CircleManyPoints, &MeasurementSession::MouseCircleNP},
      {Angle, &MeasurementSession::MouseAngle},
      {Select, &MeasurementSession::MouseSelect},
  };
  // Any event other than kMouseClick counts as a move. A tool value with no row in the table is
  // ignored.
  for (const auto& h : kHandlers)
    if (h.tool == tool_) return (this->*h.handler)(event == kMouseClick, cv::Point(x, y));
}

// Horizontal and vertical lines follow the pointer until a click leaves them.
void MeasurementSession::MouseAxisLine(bool click, cv::Point m) {
  const bool horizontal = tool_ == MeasureTool::HorizontalLine;
  // The first event of any kind creates the line at the pointer, so a line appears as soon as the
  // pointer moves.
  if (!current_) {
    if (horizontal)
      Create<HorizontalLine>(m);
    else
      Create<VerticalLine>(m);
  }
  // A click leaves the line where the last event put it; the next event starts a new line.
  if (click) {
    current_ = nullptr;  // the line stays where it is
  } else if (horizontal) {
    if (auto* h = dynamic_cast<HorizontalLine*>(current_)) h->y = m.y;
  } else {
    if (auto* v = dynamic_cast<VerticalLine*>(current_)) v->x = m.x;
  }
}

// Lines, dimensions and two-point circles: a click starts, the pointer
// drags the second point, the next click completes.
void MeasurementSession::MouseTwoPoints(bool click, cv::Point m) {
  if (click) {
    // The second click completes the entity as it was last dragged.
    if (clickCount_ > 0) {
      Complete();
      return;
    }
    if (!current_) {
      switch (tool_) {
        case MeasureTool::Line:
          Create<LineSegment>(m, m);
          break;
        case MeasureTool::VerticalSpacing:
          Create<VerticalSpacing>(m, m);
          break;
        case MeasureTool::HorizontalSpacing:
          Create<HorizontalSpacing>(m, m);
          break;
        case MeasureTool::LineDistance:
          Create<Distance>(m, m);
          break;
        case MeasureTool::CircleCentreRadius:
          Create<RadiusCircle>(10, m);
          break;
        // CircleTwoPoints is the only other tool routed to this handler, so it takes the default
        // branch.
        default:
          Create<DiameterCircle>(10, m);
          break;
      }
    }
    // firstPoint_ anchors the drag: the radius runs from it to the pointer, or the diameter does
    // for a two-point circle.
    firstPoint_ = lastPoint_ = m;
    clickCount_ = 1;
  } else if (current_) {
    auto* circle = dynamic_cast<RadiusCircle*>(current_);
    if (circle && tool_ == MeasureTool::CircleCentreRadius) {
      circle->radius = RadiusToPoint(firstPoint_, m);
    } else if (circle && tool_ == MeasureTool::CircleTwoPoints) {
      const CircleGeometry c = CircleOnDiameter(firstPoint_, m);
      circle->centre = c.centre;
      circle->radius = c.radius;
    } else if (auto* line = dynamic_cast<LineSegment*>(current_)) {
      line->SetEnd(m);
    }
  }
}

// Each click adds a vertex; the pointer drags the next one.
void MeasurementSession::MousePolyLine(bool click, cv::Point m) {
  if (click) {
    if (clickCount_ == 0) {
      // Starting a poly line first removes any leftover entering entity.
      CancelCurrent();
      Create<Polyline>(m);
    } else if (auto* poly = dynamic_cast<Polyline*>(current_)) {
      poly->AppendVertex(m);
    }
    if (auto* poly = dynamic_cast<Polyline*>(current_)) poly->RebuildNodes();
    ++clickCount_;
  } else if (auto* poly = dynamic_cast<Polyline*>(current_)) {
    // Each move repositions the vertex at index clickCount_. Finish and Close later drop the last
    // vertex before completing.
    poly->SetVertex(clickCount_, m);
  }
}

// Two clicks fix two points of the circle, the pointer the third.
void MeasurementSession::MouseCircle3P(bool click, cv::Point m) {
  if (click) {
    // The first click is kept as firstPoint_ and the second as lastPoint_; the third click
    // completes the circle.
    if (clickCount_ == 0) {
      if (!current_) Create<ThreePointCircle>(0, m);
      firstPoint_ = m;
      clickCount_ = 1;
    } else if (clickCount_ == 1) {
      lastPoint_ = m;
      clickCount_ = 2;
    } else {
      Complete();
    }
  } else if (auto* circle = dynamic_cast<RadiusCircle*>(current_)) {
    // With one point fixed, the preview is the circle whose diameter runs to the pointer. With
    // two, it is the circle through all three; when CircleThroughThreePoints returns nothing, the
    // previous shape stays.
    if (clickCount_ == 1) {
      const CircleGeometry c = CircleOnDiameter(firstPoint_, m);
      circle->centre = c.centre;
      circle->radius = c.radius;
      lastPoint_ = m;
    } else if (clickCount_ == 2) {
      thirdPoint_ = m;
      if (auto c = CircleThroughThreePoints(firstPoint_, lastPoint_, thirdPoint_)) {
        circle->centre = c->centre;
        circle->radius = c->radius;
      }
    }
  }
}

// Each click adds a point; the circle is fitted to the points when the pointer moves.
void MeasurementSession::MouseCircleNP(bool click, cv::Point m) {
  if (click) {
    // Clicks never complete this circle; it ends through Finish, Close or Cancel.
    if (clickCount_ <= 0 && !current_) Create<FittedCircle>(0, m);
    auto* circle = dynamic_cast<FittedCircle*>(current_);
    if (!circle) return;
    circle->AppendPoint(m);
    ++clickCount_;
  } else if (auto* circle = dynamic_cast<FittedCircle*>(current_)) {
    // The fit runs only on moves. When FitCircle returns nothing, the circle keeps its last centre
    // and radius.
    if (auto c = FitCircle(circle->points)) {
      circle->centre = c->centre;
      circle->radius = c->radius;
    }
  }
}

// Five points: two arms of two points each and the point that picks the wedge.
void MeasurementSession::MouseAngle(bool click, cv::Point m) {
  if (click) {
    // Trace: click 1 creates the angle and sets the count to 1. Clicks 2 to 5 store the pointer in
    // points[1] to points[4], and click 6 completes.
    if (clickCount_ == 0) {
      if (!current_) Create<Angle>(m);
      clickCount_ = 1;
    } else if (clickCount_ >= 1 && clickCount_ <= 4) {
      if (auto* angle = dynamic_cast<Angle*>(current_)) {
        angle->points[static_cast<std::size_t>(clickCount_)] = m;
        // At count 2, points[3] copies points[2], so the second arm has zero length until its far
        // point is placed.
        if (clickCount_ == 2) angle->points[3] = m;
      }
      ++clickCount_;
    } else {
      Complete();
    }
  } else if (auto* angle = dynamic_cast<Angle*>(current_); angle && clickCount_ >= 0 && clickCount_ <= 5) {
    angle->points[static_cast<std::size_t>(clickCount_)] = m;
    if (clickCount_ == 2) angle->points[3] = m;
  }
}

void MeasurementSession::MouseSelect(bool click, cv::Point m) {
  // Moves are ignored; only clicks change the selection.
  if (click) SelectAt(m);
}

void MeasurementSession::DrawAll(Picture& picture) {
  DrawAll(picture, cv::Rect(0, 0, picture.Width(), picture.Height()));
}

void MeasurementSession::DrawAll(Picture& picture, const cv::Rect& visible) {
  // An empty picture draws nothing and leaves the entities' scale fields unchanged.
  if (picture.Empty()) return;
  Canvas canvas(picture);
  canvas.SetVisible(visible);
  for (auto& e : entities_) {
    // The scale is copied into each entity before drawing, as MeasurementRows does.
    e->xScale = xScale;
    e->yScale = yScale;
    try {
      e->DrawOn(canvas);
    } catch (const std::exception&) {
      // Drawing never fails visibly; an entity OpenCV refuses is left out.
    }
  }
}

void MeasurementSession::SelectTool(MeasureTool tool) {
  // Cancelling first removes a half-entered entity of the old tool.
  Cancel();
  tool_ = tool;
  if (tool != MeasureTool::Select) ClearSelection();
}

void MeasurementSession::CancelCurrent() {
  if (!current_) return;
  // The selection is dropped before pop_back destroys the entity it may point to.
  if (selected_ == current_) selected_ = nullptr;
  entities_.pop_back();  // the entity being entered is always the last one
  current_ = nullptr;
}

void MeasurementSession::Cancel() {
  CancelCurrent();
  // The count is reset even when no entity was being entered.
  clickCount_ = 0;
}

void MeasurementSession::Finish() {
  // A poly line loses its last vertex before completing; other kinds are completed as they are.
  if (auto* poly = dynamic_cast<Polyline*>(current_)) poly->RemoveLastVertex();
  Complete();
}

void MeasurementSession::Close() {
  if (auto* poly = dynamic_cast<Polyline*>(current_)) {
    poly->RemoveLastVertex();
    // Setting closed to 1 is what makes the listings give this poly line an area and an area
    // label.
    poly->closed = 1;
  }
  Complete();
}

void MeasurementSession::UndoPoint() {
  // The count follows the points actually removed, so it never runs ahead
  // of an emptied list.
  if (auto* poly = dynamic_cast<Polyline*>(current_)) {
    if (poly->RemoveLastVertex()) --clickCount_;
  } else if (auto* circle = dynamic_cast<FittedCircle*>(current_)) {
    if (circle->RemoveLastPoint()) --clickCount_;
  }
}

void MeasurementSession::SetWidth(Entity* entity, std::int32_t width) {
  if (entity) entity->lineWidth = width;
}

void MeasurementSession::ToggleLabel(Entity* entity) {
  // Any value other than 1 becomes 1, so a value of 2 toggles to 1 and then to 0.
  if (entity) entity->showLabel = entity->showLabel == 1 ? 0 : 1;
}

void MeasurementSession::DeleteSelected() {
  if (!selected_) return;
  // The entity is marked, not erased, so its position and its record in the file stay. Its
  // selected flag is cleared along with the pointer.
  selected_->deleted = 1;
  selected_->selected = 0;
  selected_ = nullptr;
}

void MeasurementSession::ChangeColour(Entity* entity, const ColourChooser& chooser) {
  if (!entity || !chooser) return;
  const ColourRef initial = ColourRefWithAlpha(entity->drawColour);
  // The reference is written before the chooser opens, so it holds the old colour even on Cancel.
  entity->colourRef = initial;
  const ColourRef chosen = chooser(initial).value_or(initial);
  // Channels go in blue, green, red order with the fourth set to 0. On Cancel the chosen value is
  // the initial one, so drawColour is rebuilt from it.
  entity->drawColour = cv::Scalar(BlueOf(chosen), GreenOf(chosen), RedOf(chosen), 0);
}
