#pragma once
// The measuring session of a window: its measurements, the current
// tool and the state of the measurement being entered, the selection, the
// drawing defaults and the window's scale. The view feeds it mouse events in
// picture coordinates; the window's measuring commands call its verbs.
// Thread-bound: used on the user-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <opencv2/core/types.hpp>
#include <optional>
#include <vector>

#include "measure/drawing_defaults.h"
#include "measure/entity_base.h"
#include "platform/picture.h"

// The measuring tools, numbered as the tool modes they are.
enum class MeasureTool : std::int32_t {
  HorizontalLine = 1,
  VerticalLine = 2,
  Line = 3,
  Polyline = 4,
  CircleCentreRadius = 11,
  CircleTwoPoints = 12,
  CircleThreePoints = 13,
  CircleManyPoints = 14,
  VerticalSpacing = 30,
  HorizontalSpacing = 31,
  LineDistance = 32,
  Angle = 33,
  Select = 103,
};

// Mouse events: 1 is a click (left button released); anything else moves.
constexpr int kMouseClick = 1;
constexpr int kMouseMove = 0;

class MeasurementSession {
 public:
  using EntityList = std::vector<std::unique_ptr<Entity>>;
  // Opens the colour chooser with an initial reference; returns the chosen
  // colour, or nothing on Cancel.
  using ColourChooser = std::function<std::optional<ColourRef>(ColourRef initial)>;

  MeasurementSession() = default;
  MeasurementSession(const MeasurementSession&) = delete;
  MeasurementSession& operator=(const MeasurementSession&) = delete;

  // ---- entity list
  const EntityList& Entities() const { return entities_; }
  Entity* Current() const { return current_; }
  Entity* Selected() const { return selected_; }
  // 1 + the largest id (unsigned), 1 for an empty list.
  std::uint32_t NextId() const;
  // Sets deleted on the first entity with this id; false when there is none.
  bool MarkDeletedById(std::uint32_t id);
  // Whether a point hits an entity that is not deleted.
  bool HitAny(cv::Point p) const;
  // Destroys all entities; clears current, selection and click count.
  void Clear();
  // Appends an entity (as read from a file or built by a caller). While one
  // is being entered it goes before that one, which stays last.
  void Append(std::unique_ptr<Entity> entity);
  // Hands the whole list over, leaving this session empty.
  EntityList TakeEntities();
  // Replaces the whole list; current and selection are cleared.
  void ReplaceEntities(EntityList entities);

  // ---- interaction
  void OnMouse(int event, int x, int y);
  // Copies the scale into every entity and draws them in list order.
  // Never throws: an entity whose drawing fails is skipped.
  void DrawAll(Picture& picture);
  // The same for a picture of which only `visible` (buffer rows and columns)
  // will be shown: what falls inside it is exactly what DrawAll draws.
  void DrawAll(Picture& picture, const cv::Rect& visible);

  // The pop-up menus a context request shows, in order: the menu of the
  // entity being entered, then the edit menu of the selected one.
  std::vector<int> ContextMenus() const;

  // ---- verbs of the measuring commands
  // Switches tool: cancels the entity being entered and, except for the
  // selection tool, clears the selection.
  void SelectTool(MeasureTool tool);
  MeasureTool ActiveTool() const { return tool_; }
  // Clicks received for the entity being entered.
  std::int32_t ClickCount() const { return clickCount_; }
  void Finish();     // 完成
  void Close();      // 闭合: a poly line being entered closes and is finished
  void UndoPoint();  // 取消上一点
  void Cancel();     // 取消: removes the entity being entered
  // The verbs on one entity (the one being entered or the selected one) do
  // nothing without one.
  void SetWidth(Entity* entity, std::int32_t width);
  void ToggleLabel(Entity* entity);
  static bool LabelShown(const Entity* entity) { return entity && entity->showLabel != 0; }
  // Remembers the entity's colour as its reference, asks for a new one
  // (Cancel keeps it; without a chooser nothing happens) and sets
  // (blue, green, red, 0).
  void ChangeColour(Entity* entity, const ColourChooser& chooser);
  void DeleteSelected();  // 删除对象
  // 取消 of the edit menu: nothing is selected afterwards.
  void Deselect() { ClearSelection(); }

  // What new entities are drawn with, and the options kept beside it for
  // the options sheet (they do not affect the entities).
  const DrawingDefaults& Defaults() const { return defaults_; }
  void SetDefaults(const DrawingDefaults& defaults) { defaults_ = defaults; }

  // ---- state the view and the scale dialogs set
  cv::Point mousePos;
  double xScale = 1.0, yScale = 1.0;

 private:
  template <class T, class... Args>
  T* Create(Args&&... args);
  void Complete() {
    current_ = nullptr;
    clickCount_ = 0;
  }
  void CancelCurrent();
  void ClearSelection();
  void SelectAt(cv::Point p);
  // Mouse handlers of the tool modes (see OnMouse).
  void MouseAxisLine(bool click, cv::Point m);
  void MouseTwoPoints(bool click, cv::Point m);
  void MousePolyLine(bool click, cv::Point m);
  void MouseCircle3P(bool click, cv::Point m);
  void MouseCircleNP(bool click, cv::Point m);
  void MouseAngle(bool click, cv::Point m);
  void MouseSelect(bool click, cv::Point m);

  EntityList entities_;
  MeasureTool tool_ = MeasureTool::Select;
  std::int32_t clickCount_ = 0;
  cv::Point firstPoint_, lastPoint_, thirdPoint_;
  DrawingDefaults defaults_;
  Entity* current_ = nullptr;  // always the last element when set
  Entity* selected_ = nullptr;
};
