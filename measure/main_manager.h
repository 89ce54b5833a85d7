#pragma once
// The entity manager of a measuring window: its measurements, the current
// tool and the state of the measurement being entered, the selection, the
// drawing defaults and the window's scale. The view feeds it mouse events in
// picture coordinates; the document routes the measuring commands to it.
// Thread-bound: used on the user-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <opencv2/core/types.hpp>
#include <optional>
#include <vector>

#include "measure/entity_base.h"
#include "platform/picture.h"

// Tool modes.
enum ToolMode : std::int32_t {
  kModeHLine = 1,
  kModeVLine = 2,
  kModeLine = 3,
  kModePLine = 4,
  kModeCircleR = 11,
  kModeCircle2P = 12,
  kModeCircle3P = 13,
  kModeCircleNP = 14,
  kModeDimHLine = 30,
  kModeDimVLine = 31,
  kModeDimLine = 32,
  kModeAngle = 33,
  kModeSelect = 100,
  kModeSelectTool = 103,
};

// Command numbers handled by the manager.
namespace measure_cmd {
constexpr int kHLine = 32828, kVLine = 32829, kLine = 32830, kPLine = 32831;
constexpr int kCircleR = 32832, kCircle2P = 32833, kCircle3P = 32834, kCircleNP = 32835;
constexpr int kDimHLine = 32839, kDimVLine = 32840, kDimLine = 32841, kAngle = 32849, kSelect = 32871;
constexpr int kFinish = 32857, kClose = 32858, kUndoPoint = 32859, kCancel = 32869;
constexpr int kCurrentColour = 32861, kCurrentWidth1 = 32864, kCurrentWidth4 = 32867, kCurrentLabel = 32902;
constexpr int kSelectedColour = 32895, kSelectedWidth1 = 32896, kSelectedWidth4 = 32899, kSelectedLabel = 32905;
constexpr int kDeleteSelected = 32904;
constexpr int kDeselect = 32900;
}  // namespace measure_cmd

// Mouse events: 1 is a click (left button released); anything else moves.
constexpr int kMouseClick = 1;
constexpr int kMouseMove = 0;

struct ManagerCommandState {
  bool handled = false;
  bool enabled = false;
  bool checked = false;
};

class CMainManager {
 public:
  using EntityList = std::vector<std::unique_ptr<CEntityBase>>;
  // Opens the colour chooser with an initial reference; returns the chosen
  // colour, or nothing on Cancel.
  using ColourChooser = std::function<std::optional<ColourRef>(ColourRef initial)>;

  CMainManager() = default;
  CMainManager(const CMainManager&) = delete;
  CMainManager& operator=(const CMainManager&) = delete;

  // ---- entity list
  const EntityList& Entities() const { return entities_; }
  CEntityBase* Current() const { return current_; }
  CEntityBase* Selected() const { return selected_; }
  // 1 + the largest id (unsigned), 1 for an empty list.
  std::uint32_t NextId() const;
  // Sets deleted on the first entity with this id; false when there is none.
  bool MarkDeletedById(std::uint32_t id);
  // Whether a point hits an entity that is not deleted.
  bool HitAny(cv::Point p) const;
  // Destroys all entities; clears current, selection and click count.
  void Clear();
  // Appends an entity (as read from a file or built by a caller).
  void Append(std::unique_ptr<CEntityBase> entity) { entities_.push_back(std::move(entity)); }
  // Hands the whole list over, leaving this manager empty.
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

  // ---- document commands
  // Runs a command; false when the manager does not handle it. Colour
  // commands call the chooser (nothing happens without one).
  bool OnCommand(int command, const ColourChooser& chooser = {});
  ManagerCommandState QueryCommand(int command) const;
  // Switches tool: cancels the entity being entered and, except for the
  // selection tool, clears the selection.
  void SelectTool(std::int32_t mode);
  void Finish();         // 完成
  void FinishClosed();   // 闭合
  void UndoLastPoint();  // 取消上一点
  void CancelCurrent();  // 取消: removes the entity being entered
  void SetWidth(CEntityBase* entity, std::int32_t width);
  void ToggleLabel(CEntityBase* entity);
  void DeleteSelected();  // 删除对象
  // 取消 of the edit menu: nothing is selected afterwards.
  void Deselect() { ClearSelection(); }
  // The colour command: remembers the entity's colour as its reference,
  // asks for a new one (Cancel keeps it) and sets (blue, green, red, 0).
  void ChangeColour(CEntityBase* entity, const ColourChooser& chooser);

  // ---- state (public like the record it is; the view and options set it)
  std::int32_t toolMode = kModeSelectTool;
  std::int32_t clickCount = 0;
  cv::Point firstPoint, lastPoint, thirdPoint;
  cv::Point mousePos;
  double xScale = 1.0, yScale = 1.0;
  std::int32_t defaultLineWidth = 1;
  cv::Scalar defaultEntityColour{1, 1, 1, 0};
  // Options kept for the options sheet; they do not affect the entities.
  cv::Scalar defaultNodeColour{1, 1, 1, 0};
  std::int32_t nodeSize = 10;
  std::int32_t fontSize = 12;
  std::int32_t showLabels = 0;
  std::int32_t cursorSize = 0;
  std::int32_t cursorHide = 0;
  cv::Scalar cursorColour{1, 1, 1, 0};

 private:
  template <class T, class... Args>
  T* Create(Args&&... args);
  void Complete() {
    current_ = nullptr;
    clickCount = 0;
  }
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
  CEntityBase* current_ = nullptr;  // always the last element when set
  CEntityBase* selected_ = nullptr;
};
