#pragma once
// The measurement entity model: the root with identity and flags, the
// drawable base with colour, width, scale and label, and the grip square
// drawn at an entity's characteristic points.
// Thread-bound: entities are used on the user-interface thread only.

#include <cstdint>
#include <opencv2/core/types.hpp>
#include <string>
#include <string_view>

#include "measure/canvas.h"
#include "platform/colour.h"
#include "platform/object_archive.h"
#include "platform/picture.h"

// Context menus an entity offers (resource numbers of the menus).
constexpr int kMenuPolyLine = 137;
constexpr int kMenuBasicObject = 138;
constexpr int kMenuManyPointCircle = 139;
constexpr int kMenuBasicObjectEdit = 140;

// Class name of the point records inside a stored poly line; the points
// themselves are plain cv::Point values.
inline constexpr std::string_view kPointClassName = "CvPoint_OB";

// What every entity stores first: identity and flags.
class EntityRecord {
 public:
  virtual ~EntityRecord() = default;
  virtual std::string_view ClassName() const = 0;

  // Persistent fields in file order. Load reports a short file through the
  // reader and returns false.
  virtual void Store(ArchiveWriter& ar) const;
  virtual bool Load(ArchiveReader& ar);

  std::uint32_t id = 0;
  ColourRef colourRef = 0;  // bookkeeping of the colour commands; never drawn
  std::int32_t deleted = 0;
  std::int32_t visible = 1;
};

// The drawable base of every measurement kind: colour, width, scale, label.
class Entity : public EntityRecord {
 public:
  // As created before its fields are read from a file.
  Entity() = default;
  // As created by the session: the drawing colour from the reference.
  Entity(std::uint32_t entityId, ColourRef colour, std::int32_t width);

  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;

  // Draws onto the picture; never fails, whatever the fields hold. Deleted
  // and invisible entities draw nothing.
  void Draw(Picture& picture) {
    Canvas canvas(picture);
    DrawOn(canvas);
  }
  virtual void DrawOn(Canvas& canvas);
  virtual bool HitTest(cv::Point p) const;
  virtual int CreateMenu() const { return kMenuBasicObject; }
  // The measured value under the current scale, and the label it shows.
  virtual double MeasuredValue() const { return 0; }
  virtual std::string LabelText() const { return {}; }
  int EditMenu() const { return kMenuBasicObjectEdit; }

  bool Hidden() const { return deleted != 0 || visible == 0; }

  cv::Scalar drawColour{255, 0, 0, 0};  // blue, green, red, fourth
  std::int32_t lineWidth = 2;
  double xScale = 1.0;  // not stored: refreshed from the session before each draw
  double yScale = 1.0;
  std::int32_t showLabel = 1;
  std::string labelText;  // last label drawn
  cv::Point labelPos;     // its text origin
  std::int32_t selected = 0;

 protected:
  // Where a label of this size goes (the kind's rule).
  virtual cv::Point LabelOrigin(const Canvas& canvas, cv::Size text) const;
  // Measures, places, remembers and draws a label.
  void PutLabel(Canvas& canvas, std::string text);
  void DrawLabelAt(Canvas& canvas, std::string text, cv::Point origin);
};

// Colour reference of a drawing colour: channels truncated toward zero,
// low bytes kept, the fourth channel in the top byte.
ColourRef ColourRefWithAlpha(const cv::Scalar& colour);
// Drawing colour of a reference, the top byte as the fourth channel.
cv::Scalar ScalarWithAlpha(ColourRef ref);

// printf of one value into a label (every label format fits 256 bytes).
std::string FormatLabel(const char* format, double value);

// The grip square drawn at an entity's characteristic points.
class Grip : public Entity {
 public:
  explicit Grip(std::int32_t nodeSize = 16) : size(nodeSize) {
    selected = 1;
    colourRef = 255;
  }
  std::string_view ClassName() const override { return "CNode_CV"; }

  // The square of the node's size around the point (integer halves).
  void PlaceAt(cv::Point centre);
  void DrawOn(Canvas& canvas) override;

  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t size = 16;
};

// Draws a built-in node (size 16) of an owner at a characteristic point, as
// the owner's node number `index`, in the owner's colour. The built-in nodes
// are rebuilt for every draw, so they live only for it.
void DrawOwnedNode(Canvas& canvas, int index, const Entity& owner, cv::Point at);
