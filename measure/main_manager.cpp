#include "measure/main_manager.h"

#include <algorithm>
#include <exception>
#include <opencv2/core.hpp>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/geometry.h"
#include "measure/line_entities.h"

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
  for (std::uint32_t id : ids) {
    if (id > candidate) break;
    if (id == candidate) ++candidate;
  }
  return candidate;
}

bool CMainManager::MarkDeletedById(std::uint32_t id) {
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

void CMainManager::Clear() {
  entities_.clear();
  current_ = nullptr;
  selected_ = nullptr;
  clickCount = 0;
}

void CMainManager::ReplaceEntities(EntityList entities) {
  Clear();
  entities_ = std::move(entities);
}

template <class T, class... Args>
T* CMainManager::Create(Args&&... args) {
  auto entity = std::make_unique<T>(NextId(), ColourRefFromScalar(defaultEntityColour), defaultLineWidth,
                                    std::forward<Args>(args)...);
  T* raw = entity.get();
  entities_.push_back(std::move(entity));
  current_ = raw;
  return raw;
}

void CMainManager::ClearSelection() {
  if (selected_) selected_->selected = 0;
  selected_ = nullptr;
}

void CMainManager::SelectAt(cv::Point p) {
  ClearSelection();
  for (auto& e : entities_)
    if (e->deleted == 0 && e->HitTest(p)) {
      selected_ = e.get();
      selected_->selected = 1;
      return;
    }
}

void CMainManager::OnMouse(int event, int x, int y) {
  const cv::Point m(x, y);
  const bool click = event == kMouseClick;
  switch (toolMode) {
    case kModeHLine:
    case kModeVLine: {
      const bool horizontal = toolMode == kModeHLine;
      if (!current_) {
        if (horizontal)
          Create<CHLine>(m);
        else
          Create<CVLine>(m);
      }
      if (click) {
        current_ = nullptr;  // the line stays where it is
      } else if (horizontal) {
        if (auto* h = dynamic_cast<CHLine*>(current_)) h->y = m.y;
      } else {
        if (auto* v = dynamic_cast<CVLine*>(current_)) v->x = m.x;
      }
      break;
    }
    case kModeLine:
    case kModeDimHLine:
    case kModeDimVLine:
    case kModeDimLine:
    case kModeCircleR:
    case kModeCircle2P:
      if (click) {
        if (clickCount > 0) {
          Complete();
          break;
        }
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
        firstPoint = lastPoint = m;
        clickCount = 1;
      } else if (current_) {
        auto* circle = dynamic_cast<CCircleR*>(current_);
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
      break;
    case kModePLine:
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
      break;
    case kModeCircle3P: {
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
        if (clickCount == 1) {
          const CircleGeometry c = CircleOnDiameter(firstPoint, m);
          circle->centre = c.centre;
          circle->radius = c.radius;
          lastPoint = m;
        } else if (clickCount == 2) {
          thirdPoint = m;
          if (auto c = CircleThroughThreePoints(firstPoint, lastPoint, thirdPoint)) {
            circle->centre = c->centre;
            circle->radius = c->radius;
          }
        }
      }
      break;
    }
    case kModeCircleNP:
      if (click) {
        if (clickCount <= 0 && !current_) Create<CCircleNP>(0, m);
        auto* circle = dynamic_cast<CCircleNP*>(current_);
        if (!circle) break;
        circle->AppendPoint(m);
        ++clickCount;
      } else if (auto* circle = dynamic_cast<CCircleNP*>(current_)) {
        if (auto c = FittedCircle(circle->points)) {
          circle->centre = c->centre;
          circle->radius = c->radius;
        }
      }
      break;
    case kModeAngle:
      if (click) {
        if (clickCount == 0) {
          if (!current_) Create<CAngleDIM>(m);
          clickCount = 1;
        } else if (clickCount >= 1 && clickCount <= 4) {
          if (auto* angle = dynamic_cast<CAngleDIM*>(current_)) {
            angle->points[static_cast<std::size_t>(clickCount)] = m;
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
      break;
    case kModeSelect:
    case kModeSelectTool:
      if (click) SelectAt(m);
      break;
    default:
      break;
  }
}

void CMainManager::DrawAll(Picture& picture) {
  if (picture.Empty()) return;
  Canvas canvas(picture);
  for (auto& e : entities_) {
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
  CancelCurrent();
  clickCount = 0;
  toolMode = mode;
  if (mode != kModeSelectTool) ClearSelection();
}

void CMainManager::CancelCurrent() {
  if (!current_) return;
  if (selected_ == current_) selected_ = nullptr;
  entities_.pop_back();  // the entity being entered is always the last one
  current_ = nullptr;
}

void CMainManager::Finish() {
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
    if (poly->RemoveLastVertex()) --clickCount;
  } else if (auto* circle = dynamic_cast<CCircleNP*>(current_)) {
    if (circle->RemoveLastPoint()) --clickCount;
  }
}

void CMainManager::SetWidth(CEntityBase_01* entity, std::int32_t width) {
  if (entity) entity->lineWidth = width;
}

void CMainManager::ToggleLabel(CEntityBase_01* entity) {
  if (entity) entity->showLabel = entity->showLabel == 1 ? 0 : 1;
}

void CMainManager::DeleteSelected() {
  if (!selected_) return;
  selected_->deleted = 1;
  selected_->selected = 0;
  selected_ = nullptr;
}

void CMainManager::ChangeColour(CEntityBase_01* entity, const ColourChooser& chooser) {
  if (!entity || !chooser) return;
  const ColourRef initial = ColourRefWithAlpha(entity->drawColour);
  entity->colourRef = initial;
  const ColourRef chosen = chooser(initial).value_or(initial);
  entity->drawColour = cv::Scalar(BlueOf(chosen), GreenOf(chosen), RedOf(chosen), 0);
}

namespace {
struct ToolCommand {
  int command;
  std::int32_t mode;
};
constexpr ToolCommand kTools[] = {
    {measure_cmd::kHLine, kModeHLine},       {measure_cmd::kVLine, kModeVLine},
    {measure_cmd::kLine, kModeLine},         {measure_cmd::kPLine, kModePLine},
    {measure_cmd::kCircleR, kModeCircleR},   {measure_cmd::kCircle2P, kModeCircle2P},
    {measure_cmd::kCircle3P, kModeCircle3P}, {measure_cmd::kCircleNP, kModeCircleNP},
    {measure_cmd::kDimHLine, kModeDimHLine}, {measure_cmd::kDimVLine, kModeDimVLine},
    {measure_cmd::kDimLine, kModeDimLine},   {measure_cmd::kAngle, kModeAngle},
    {measure_cmd::kSelect, kModeSelectTool},
};

const ToolCommand* FindTool(int command) {
  for (const ToolCommand& t : kTools)
    if (t.command == command) return &t;
  return nullptr;
}
}  // namespace

bool CMainManager::OnCommand(int command, const ColourChooser& chooser) {
  using namespace measure_cmd;
  if (const ToolCommand* tool = FindTool(command)) {
    SelectTool(tool->mode);
    return true;
  }
  if (command >= kCurrentWidth1 && command <= kCurrentWidth4) {
    SetWidth(current_, command - kCurrentWidth1 + 1);
    return true;
  }
  if (command >= kSelectedWidth1 && command <= kSelectedWidth4) {
    SetWidth(selected_, command - kSelectedWidth1 + 1);
    return true;
  }
  switch (command) {
    case kFinish:
      Finish();
      return true;
    case kClose:
      FinishClosed();
      return true;
    case kUndoPoint:
      UndoLastPoint();
      return true;
    case kCancel:
      CancelCurrent();
      clickCount = 0;
      return true;
    case kCurrentColour:
      ChangeColour(current_, chooser);
      return true;
    case kSelectedColour:
      ChangeColour(selected_, chooser);
      return true;
    case kCurrentLabel:
      ToggleLabel(current_);
      return true;
    case kSelectedLabel:
      ToggleLabel(selected_);
      return true;
    case kDeleteSelected:
      DeleteSelected();
      return true;
    default:
      return false;
  }
}

CommandState CMainManager::QueryCommand(int command) const {
  using namespace measure_cmd;
  CommandState state;
  if (const ToolCommand* tool = FindTool(command)) {
    return {true, true, toolMode == tool->mode};
  }
  const bool mine = (command >= kCurrentWidth1 && command <= kCurrentWidth4) ||
                    (command >= kSelectedWidth1 && command <= kSelectedWidth4) || command == kFinish ||
                    command == kClose || command == kUndoPoint || command == kCancel || command == kCurrentColour ||
                    command == kSelectedColour || command == kCurrentLabel || command == kSelectedLabel ||
                    command == kDeleteSelected;
  if (!mine) return state;
  state.handled = state.enabled = true;
  if (command == kCurrentLabel) state.checked = current_ && current_->showLabel != 0;
  if (command == kSelectedLabel) state.checked = selected_ && selected_->showLabel != 0;
  return state;
}
