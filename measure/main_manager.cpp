/*
 * Keeps the window's measurements and turns mouse events and menu commands into changes to them.
 * OnMouse picks one handler by toolMode; a handler adds an entity through Create, which appends it
 * and makes it current_, reshapes it on each pointer move, and calls Complete on its last click,
 * which leaves the entity in the list. clickCount, firstPoint, lastPoint and thirdPoint carry a
 * measurement's progress from one event to the next, and SelectTool or the cancel command reset
 * them. CancelCurrent removes the last list element, so nothing may be appended after current_
 * while it is set. DrawAll copies the window's scale into each entity before drawing it.
 */
#include "measure/main_manager.h"

#include <algorithm>
#include <exception>
#include <opencv2/core.hpp>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/geometry.h"
#include "measure/line_entities.h"

// Ids {3, 7} give 8, and an empty list gives 1; a new id is greater than every id in use unless
// UINT32_MAX is taken.
std::uint32_t CMainManager::NextId() const {
  std::uint32_t largest = 0;
  for (const auto& e : entities_) largest = std::max(largest, e->id);
  if (largest != UINT32_MAX) return largest + 1;
  // Only a file can hold the largest id; pick the smallest free one rather
  // than wrap onto an id in use.
  std::vector<std::uint32_t> ids;
  ids.reserve(entities_.size());
  for (const auto& e : entities_) ids.push_back(e->id);
  std::sort(ids.begin(), ids.end());
  std::uint32_t candidate = 1;
  // Walks the sorted ids upward: {1, 2, 4, UINT32_MAX} stops at 4 and returns 3. A duplicate such
  // as {1, 1, 2} leaves candidate unchanged on its second copy, so the result is still 3.
  for (std::uint32_t id : ids) {
    if (id > candidate) break;
    if (id == candidate) ++candidate;
  }
  return candidate;
}

bool CMainManager::MarkDeletedById(std::uint32_t id) {
  // Only the first match is flagged; the entity stays in the list and keeps its id, so NextId
  // still counts it.
  for (auto& e : entities_)
    if (e->id == id) {
      e->deleted = 1;
      return true;
    }
  return false;
}

bool CMainManager::HitAny(cv::Point p) const {
  return std::any_of(entities_.begin(), entities_.end(),
                     [p](const auto& e) { return e->deleted == 0 && e->HitTest(p); });
}

// The pointers are reset here because clearing the list destroys the entities they point to.
void CMainManager::Clear() {
  entities_.clear();
  current_ = nullptr;
  selected_ = nullptr;
  clickCount = 0;
}

std::vector<int> CMainManager::ContextMenus() const {
  std::vector<int> menus;
  if (current_) menus.push_back(current_->CreateMenu());
  if (selected_) menus.push_back(selected_->EditMenu());
  return menus;
}

CMainManager::EntityList CMainManager::TakeEntities() {
  // After the move, Clear still empties the list and drops the pointers that now refer into the
  // returned list.
  EntityList taken = std::move(entities_);
  Clear();
  return taken;
}

void CMainManager::ReplaceEntities(EntityList entities) {
  // Clears first so that current_ and selected_ never point into the replaced list.
  Clear();
  entities_ = std::move(entities);
}

template <class T, class... Args>
T* CMainManager::Create(Args&&... args) {
  // The id is taken before the push, so the new entity is not counted in NextId.
  auto entity = std::make_unique<T>(NextId(), ColourRefFromScalar(defaultEntityColour), defaultLineWidth,
                                    std::forward<Args>(args)...);
  T* raw = entity.get();
  entities_.push_back(std::move(entity));
  // The new entity becomes the one being entered and is the last in the list, as CancelCurrent
  // requires.
  current_ = raw;
  return raw;
}

void CMainManager::ClearSelection() {
  if (selected_) selected_->selected = 0;
  selected_ = nullptr;
}

// The first hit in list order wins; a miss leaves nothing selected, because the old selection was
// cleared first.
void CMainManager::SelectAt(cv::Point p) {
  ClearSelection();
  for (auto& e : entities_)
    if (e->deleted == 0 && e->HitTest(p)) {
      selected_ = e.get();
      selected_->selected = 1;
      return;
    }
}

// One handler per tool mode; modes without one ignore the mouse.
void CMainManager::OnMouse(int event, int x, int y) {
  using Handler = void (CMainManager::*)(bool click, cv::Point m);
  // The first entry with the tool mode wins; any event other than kMouseClick is passed on as a
  // move.
  static constexpr struct {
    std::int32_t mode;
    Handler handler;
  } kHandlers[] = {
      {kModeHLine, &CMainManager::MouseAxisLine},     {kModeVLine, &CMainManager::MouseAxisLine},
      {kModeLine, &CMainManager::MouseTwoPoints},     {kModeDimHLine, &CMainManager::MouseTwoPoints},
      {kModeDimVLine, &CMainManager::MouseTwoPoints}, {kModeDimLine, &CMainManager::MouseTwoPoints},
      {kModeCircleR, &CMainManager::MouseTwoPoints},  {kModeCircle2P, &CMainManager::MouseTwoPoints},
      {kModePLine, &CMainManager::MousePolyLine},     {kModeCircle3P, &CMainManager::MouseCircle3P},
      {kModeCircleNP, &CMainManager::MouseCircleNP},  {kModeAngle, &CMainManager::MouseAngle},
      {kModeSelect, &CMainManager::MouseSelect},      {kModeSelectTool, &CMainManager::MouseSelect},
  };
  for (const auto& h : kHandlers)
    if (h.mode == toolMode) return (this->*h.handler)(event == kMouseClick, cv::Point(x, y));
}

// Horizontal and vertical lines follow the pointer until a click leaves them.
void CMainManager::MouseAxisLine(bool click, cv::Point m) {
  const bool horizontal = toolMode == kModeHLine;
  // A move with no line yet creates one, so the line follows the pointer before any click. A click
  // with none creates one and leaves it at once.
  if (!current_) {
    if (horizontal)
      Create<CHLine>(m);
    else
      Create<CVLine>(m);
  }
  if (click) {
    current_ = nullptr;  // the line stays where it is
  } else if (horizontal) {
    // The cast skips the update when current_ is some other kind of entity.
    if (auto* h = dynamic_cast<CHLine*>(current_)) h->y = m.y;
  } else {
    if (auto* v = dynamic_cast<CVLine*>(current_)) v->x = m.x;
  }
}

// Lines, dimensions and two-point circles: a click starts, the pointer
// drags the second point, the next click completes.
void CMainManager::MouseTwoPoints(bool click, cv::Point m) {
  if (click) {
    // The second click completes without using m, so the entity keeps the end it had at the last
    // move.
    if (clickCount > 0) {
      Complete();
      return;
    }
    // An entity that is already current is reused rather than joined by a second one.
    if (!current_) {
      switch (toolMode) {
        case kModeLine:
          Create<CLine>(m, m);
          break;
        case kModeDimHLine:
          Create<CDIMHLine>(m, m);
          break;
        case kModeDimVLine:
          Create<CDIMVLine>(m, m);
          break;
        case kModeDimLine:
          Create<CDIMLine>(m, m);
          break;
        case kModeCircleR:
          Create<CCircleR>(10, m);
          break;
        default:
          Create<CCircle2P>(10, m);
          break;
      }
    }
    // firstPoint is the fixed end that the later moves measure from.
    firstPoint = lastPoint = m;
    clickCount = 1;
  } else if (current_) {
    auto* circle = dynamic_cast<CCircleR*>(current_);
    // Both circle modes go through the CCircleR cast. The mode decides between a radius to the
    // pointer and a circle on the diameter from firstPoint to m.
    if (circle && toolMode == kModeCircleR) {
      circle->radius = RadiusToPoint(firstPoint, m);
    } else if (circle && toolMode == kModeCircle2P) {
      const CircleGeometry c = CircleOnDiameter(firstPoint, m);
      circle->centre = c.centre;
      circle->radius = c.radius;
    } else if (auto* line = dynamic_cast<CLine*>(current_)) {
      line->SetEnd(m);
    }
  }
}

// Each click adds a vertex; the pointer drags the next one.
void CMainManager::MousePolyLine(bool click, cv::Point m) {
  // The first click cancels any unfinished entity and starts a poly line with two vertices at m.
  // Later clicks append m, so the list holds clickCount + 1 vertices, and the last one follows the
  // pointer: after clicks at a and b it is [a, b, b] with clickCount 2, and moves set vertex 2.
  if (click) {
    if (clickCount == 0) {
      CancelCurrent();
      Create<CPLine>(m);
    } else if (auto* poly = dynamic_cast<CPLine*>(current_)) {
      poly->AppendVertex(m);
    }
    if (auto* poly = dynamic_cast<CPLine*>(current_)) poly->RebuildNodes();
    ++clickCount;
  } else if (auto* poly = dynamic_cast<CPLine*>(current_)) {
    poly->SetVertex(clickCount, m);
  }
}

// Two clicks fix two points of the circle, the pointer the third.
void CMainManager::MouseCircle3P(bool click, cv::Point m) {
  // The third click completes with the circle as it was last drawn on a move.
  if (click) {
    if (clickCount == 0) {
      if (!current_) Create<CCircle3P>(0, m);
      firstPoint = m;
      clickCount = 1;
    } else if (clickCount == 1) {
      lastPoint = m;
      clickCount = 2;
    } else {
      Complete();
    }
  } else if (auto* circle = dynamic_cast<CCircleR*>(current_)) {
    // After one click the pointer is the other end of a diameter; lastPoint follows it, but the
    // second click overwrites it with its own point.
    if (clickCount == 1) {
      const CircleGeometry c = CircleOnDiameter(firstPoint, m);
      circle->centre = c.centre;
      circle->radius = c.radius;
      lastPoint = m;
    } else if (clickCount == 2) {
      thirdPoint = m;
      // When no circle passes through the three points, the circle keeps its last shape.
      if (auto c = CircleThroughThreePoints(firstPoint, lastPoint, thirdPoint)) {
        circle->centre = c->centre;
        circle->radius = c->radius;
      }
    }
  }
}

// Each click adds a point; the circle is fitted to the points when the pointer moves.
void CMainManager::MouseCircleNP(bool click, cv::Point m) {
  // A click on top of an entity of another kind is ignored, and the count does not advance.
  if (click) {
    if (clickCount <= 0 && !current_) Create<CCircleNP>(0, m);
    auto* circle = dynamic_cast<CCircleNP*>(current_);
    if (!circle) return;
    circle->AppendPoint(m);
    ++clickCount;
  } else if (auto* circle = dynamic_cast<CCircleNP*>(current_)) {
    // Fitting happens only on moves, so a new point shows in the circle at the next pointer
    // movement; a failed fit keeps the last circle. This mode has no completing click.
    if (auto c = FittedCircle(circle->points)) {
      circle->centre = c->centre;
      circle->radius = c->radius;
    }
  }
}

// Five points: two arms of two points each and the point that picks the wedge.
void CMainManager::MouseAngle(bool click, cv::Point m) {
  if (click) {
    // Clicks two to five fix points[1] to points[4] in turn, and the sixth click completes. Before
    // each click, moves write the slot of the current count, so that point follows the pointer.
    if (clickCount == 0) {
      if (!current_) Create<CAngleDIM>(m);
      clickCount = 1;
    } else if (clickCount >= 1 && clickCount <= 4) {
      if (auto* angle = dynamic_cast<CAngleDIM*>(current_)) {
        angle->points[static_cast<std::size_t>(clickCount)] = m;
        // The second arm starts where the first one ends until the next click moves points[3] on
        // its own.
        if (clickCount == 2) angle->points[3] = m;
      }
      ++clickCount;
    } else {
      Complete();
    }
  } else if (auto* angle = dynamic_cast<CAngleDIM*>(current_); angle && clickCount >= 0 && clickCount <= 5) {
    angle->points[static_cast<std::size_t>(clickCount)] = m;
    if (clickCount == 2) angle->points[3] = m;
  }
}

void CMainManager::MouseSelect(bool click, cv::Point m) {
  if (click) SelectAt(m);
}

void CMainManager::DrawAll(Picture& picture) { DrawAll(picture, cv::Rect(0, 0, picture.Width(), picture.Height())); }

void CMainManager::DrawAll(Picture& picture, const cv::Rect& visible) {
  // An empty picture draws nothing and leaves the entities' scales as they were.
  if (picture.Empty()) return;
  Canvas canvas(picture);
  canvas.SetVisible(visible);
  for (auto& e : entities_) {
    // The scale is copied on every draw so that each Value and label uses the window's current
    // scale.
    e->xScale = xScale;
    e->yScale = yScale;
    try {
      e->DrawOn(canvas);
    } catch (const std::exception&) {
      // Drawing never fails visibly; an entity OpenCV refuses is left out.
    }
  }
}

void CMainManager::SelectTool(std::int32_t mode) {
  // The unfinished entity is dropped and the count reset, so the new tool's first click starts a
  // fresh measurement.
  CancelCurrent();
  clickCount = 0;
  toolMode = mode;
  if (mode != kModeSelectTool) ClearSelection();
}

void CMainManager::CancelCurrent() {
  if (!current_) return;
  // The selection is dropped first, because pop_back destroys the entity it points to.
  if (selected_ == current_) selected_ = nullptr;
  entities_.pop_back();  // the entity being entered is always the last one
  current_ = nullptr;
}

void CMainManager::Finish() {
  // Removes the trailing vertex that follows the pointer, so only clicked points remain.
  if (auto* poly = dynamic_cast<CPLine*>(current_)) poly->RemoveLastVertex();
  Complete();
}

void CMainManager::FinishClosed() {
  if (auto* poly = dynamic_cast<CPLine*>(current_)) {
    poly->RemoveLastVertex();
    poly->closed = 1;
  }
  Complete();
}

void CMainManager::UndoLastPoint() {
  // The count follows the points actually removed, so it never runs ahead
  // of an emptied list.
  if (auto* poly = dynamic_cast<CPLine*>(current_)) {
    // After [a, b, b] with count 2, a removal leaves [a, b] with count 1, and the next move
    // reshapes b.
    if (poly->RemoveLastVertex()) --clickCount;
  } else if (auto* circle = dynamic_cast<CCircleNP*>(current_)) {
    if (circle->RemoveLastPoint()) --clickCount;
  }
}

void CMainManager::SetWidth(CEntityBase* entity, std::int32_t width) {
  if (entity) entity->lineWidth = width;
}

void CMainManager::ToggleLabel(CEntityBase* entity) {
  // Any value other than 1, including 2, becomes 1.
  if (entity) entity->showLabel = entity->showLabel == 1 ? 0 : 1;
}

void CMainManager::DeleteSelected() {
  if (!selected_) return;
  // Deletion only sets the flag; the entity stays in the list and is skipped by hit tests.
  selected_->deleted = 1;
  selected_->selected = 0;
  selected_ = nullptr;
}

void CMainManager::ChangeColour(CEntityBase* entity, const ColourChooser& chooser) {
  if (!entity || !chooser) return;
  // The current colour is stored as the reference and offered first, so Cancel sets back the same
  // colour.
  const ColourRef initial = ColourRefWithAlpha(entity->drawColour);
  entity->colourRef = initial;
  const ColourRef chosen = chooser(initial).value_or(initial);
  entity->drawColour = cv::Scalar(BlueOf(chosen), GreenOf(chosen), RedOf(chosen), 0);
}

namespace {

// Every command the manager handles, once: the tool commands select their
// mode (checked while it is on); the others run on the entity being entered
// or the selection, and the label commands are checked while the label shows.
struct ManagerCommand {
  // Width commands map by offset: 32866 is kCurrentWidth1 + 2 and gives width 3.
  int first, last;    // a range of numbers (the four widths) or one number
  std::int32_t mode;  // a tool command's mode, else 0
  void (*run)(CMainManager& m, int command, const CMainManager::ColourChooser& chooser);
  bool (*checked)(const CMainManager& m);
};

// Tool entries have no run or checked, because OnCommand and QueryCommand use mode for them
// instead.
constexpr ManagerCommand Tool(int command, std::int32_t mode) { return {command, command, mode, nullptr, nullptr}; }

const ManagerCommand kCommands[] = {
    Tool(measure_cmd::kHLine, kModeHLine),
    Tool(measure_cmd::kVLine, kModeVLine),
    Tool(measure_cmd::kLine, kModeLine),
    Tool(measure_cmd::kPLine, kModePLine),
    Tool(measure_cmd::kCircleR, kModeCircleR),
    Tool(measure_cmd::kCircle2P, kModeCircle2P),
    Tool(measure_cmd::kCircle3P, kModeCircle3P),
    Tool(measure_cmd::kCircleNP, kModeCircleNP),
    Tool(measure_cmd::kDimHLine, kModeDimHLine),
    Tool(measure_cmd::kDimVLine, kModeDimVLine),
    Tool(measure_cmd::kDimLine, kModeDimLine),
    Tool(measure_cmd::kAngle, kModeAngle),
    Tool(measure_cmd::kSelect, kModeSelectTool),
    {measure_cmd::kCurrentWidth1, measure_cmd::kCurrentWidth4, 0,
     [](CMainManager& m, int c, const auto&) { m.SetWidth(m.Current(), c - measure_cmd::kCurrentWidth1 + 1); },
     nullptr},
    {measure_cmd::kSelectedWidth1, measure_cmd::kSelectedWidth4, 0,
     [](CMainManager& m, int c, const auto&) { m.SetWidth(m.Selected(), c - measure_cmd::kSelectedWidth1 + 1); },
     nullptr},
    {measure_cmd::kFinish, measure_cmd::kFinish, 0, [](CMainManager& m, int, const auto&) { m.Finish(); }, nullptr},
    {measure_cmd::kClose, measure_cmd::kClose, 0, [](CMainManager& m, int, const auto&) { m.FinishClosed(); }, nullptr},
    {measure_cmd::kUndoPoint, measure_cmd::kUndoPoint, 0, [](CMainManager& m, int, const auto&) { m.UndoLastPoint(); },
     nullptr},
    {measure_cmd::kCancel, measure_cmd::kCancel, 0,
     [](CMainManager& m, int, const auto&) {
       // CancelCurrent does not reset the count. Without this reset, a two-point tool would treat
       // the next click as the completing one.
       m.CancelCurrent();
       m.clickCount = 0;
     },
     nullptr},
    {measure_cmd::kCurrentColour, measure_cmd::kCurrentColour, 0,
     [](CMainManager& m, int, const auto& chooser) { m.ChangeColour(m.Current(), chooser); }, nullptr},
    {measure_cmd::kSelectedColour, measure_cmd::kSelectedColour, 0,
     [](CMainManager& m, int, const auto& chooser) { m.ChangeColour(m.Selected(), chooser); }, nullptr},
    {measure_cmd::kCurrentLabel, measure_cmd::kCurrentLabel, 0,
     [](CMainManager& m, int, const auto&) { m.ToggleLabel(m.Current()); },
     [](const CMainManager& m) { return m.Current() && m.Current()->showLabel != 0; }},
    {measure_cmd::kSelectedLabel, measure_cmd::kSelectedLabel, 0,
     [](CMainManager& m, int, const auto&) { m.ToggleLabel(m.Selected()); },
     [](const CMainManager& m) { return m.Selected() && m.Selected()->showLabel != 0; }},
    {measure_cmd::kDeleteSelected, measure_cmd::kDeleteSelected, 0,
     [](CMainManager& m, int, const auto&) { m.DeleteSelected(); }, nullptr},
    {measure_cmd::kDeselect, measure_cmd::kDeselect, 0, [](CMainManager& m, int, const auto&) { m.Deselect(); },
     nullptr},
};

// A linear scan for the first entry whose range holds the number; none of the listed ranges
// overlap.
const ManagerCommand* FindCommand(int command) {
  for (const ManagerCommand& c : kCommands)
    if (command >= c.first && command <= c.last) return &c;
  return nullptr;
}

}  // namespace

bool CMainManager::OnCommand(int command, const ColourChooser& chooser) {
  const ManagerCommand* c = FindCommand(command);
  if (!c) return false;
  // A nonzero mode marks a tool entry, and only other entries have a run function to call.
  if (c->mode != 0)
    SelectTool(c->mode);
  else
    c->run(*this, command, chooser);
  return true;
}

ManagerCommandState CMainManager::QueryCommand(int command) const {
  const ManagerCommand* c = FindCommand(command);
  if (!c) return {};
  // Every handled command reports enabled, even with no entity current or selected. Tools are
  // checked while their mode is on, label commands through their checked function, and the rest
  // never.
  const bool checked = c->mode != 0 ? toolMode == c->mode : c->checked && c->checked(*this);
  return {true, true, checked};
}
